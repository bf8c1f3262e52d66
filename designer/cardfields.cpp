/*
 * Handles single card fields while the card stands as text in the editor. Field n of
 * MainCardLayout belongs to the n-th run of field characters in the text, so a change on one side
 * has to be followed on the other: a new length resizes the run, and a new field's record moves to
 * the place of its run. The property dialogs are reached through procedure variables that
 * CardFieldsUnitInit fills and RunDialog checks for null. The hooks for the status line and the
 * memo lines only read the layout.
 */
#include "designer/cardfields.h"

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/addfield.h"
#include "designer/fieldaspects.h"
#include "designer/fielddefaults.h"
#include "designer/fielddisplay.h"
#include "designer/fieldrestrictions.h"
#include "designer/layoutedit.h"
#include "designer/layoutops.h"
#include "designer/titles.h"
#include "designer/unbuilt.h"
#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtsearch.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr const char* PropertyBar =
    "Veldopmaak   Standaardinhoud   Invoerbeperkingen   Bediening   Weergave   Einde";

// n counts from 1 and is not checked here; IsField is the test for a number taken from the text.
CardField& Field(int n) { return MainCardLayout.fields[size_t(n - 1)]; }
bool IsField(int n) { return n >= 1 && n <= MainCardLayout.count; }

void Unavailable(const char* item) { ItemNotAvailable(item); }

void RunDialog(CardFieldDialog dialog, const char* item, int n) {
  if (dialog)
    dialog(n);
  else
    Unavailable(item);
}

// Item k (1..5) of the property bar on field n.
void RunProperty(int k, int n) {
  switch (k) {
    case 1: RunDialog(EditFieldDisplayProc, "Veldopmaak", n); break;
    case 2: RunDialog(EditDefaultContentProc, "Standaardinhoud", n); break;
    case 3: RunDialog(EditInputRestrictionsProc, "Invoerbeperkingen", n); break;
    case 4: RunDialog(EditOperatingAspectsProc, "Bediening", n); break;
    case 5: RunDialog(EditFieldVisibilityProc, "Weergave", n); break;
    default: break;
  }
}

// The bar once; its item, or its negative after an abort key.
int ChooseProperty(int n) {
  MenuSet off;
  // A linked or formula field keeps only Veldopmaak, Weergave and Einde.
  if (Field(n).link != 0) off.set(2).set(3).set(4);
  SavedValue<bool> frame(WindowFrame, false);
  KeySet tab = KeysOf({9}), shiftTab = KeysOf({15});
  // Tab and Shift-Tab must end the bar here, but they are taken out afterwards only if they were
  // not exit keys already, so a caller's own setting stays.
  bool hadTab = ExitChars[9], hadShiftTab = ExitScans[15];
  AddExitChars(tab);
  AddExitScans(shiftTab);
  MenuSetItems(PropertyBar);
  MenuDisableItems(off);
  int choice = EdPropertyChoice;
  MenuBar(choice);
  if (!hadTab) RemoveExitChars(tab);
  if (!hadShiftTab) RemoveExitScans(shiftTab);
  if (LastChar == 0 && LastScan == KeyScanF7) choice = 6;  // F7 is Einde
  return choice;
}

// The run of the n-th field of the text: its line and column, and the
// line's place from the text start.
bool FindRun(int n, TxtLine*& line, int& column, int& lineNo) {
  int runs = 0;
  lineNo = 1;
  for (line = TxtFirstLine(TxtCurrentWindow); line; line = line->Next, ++lineNo) {
    for (int c = 1, end = TxtLineLength(line); c <= end; ++c) {
      // A run starts at a field character with none before it: runs in columns 3 to 6 and 9 to 10
      // start at 3 and 9.
      if (TxtCharAt(line, c) != TxtFieldChar || (c > 1 && TxtCharAt(line, c - 1) == TxtFieldChar))
        continue;
      if (++runs == n) {
        column = c;
        return true;
      }
    }
  }
  return false;
}

int LineNoOf(const TxtLine* target) {
  int n = 1;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l && l != target; l = l->Next) ++n;
  return n;
}

}  // namespace

void CardFieldsUnitInit() {
  EditFieldDisplayProc = EditDefaultContentProc = EditInputRestrictionsProc = nullptr;
  EditOperatingAspectsProc = EditFieldVisibilityProc = nullptr;
  AddCardFieldProc = AddCardField;
  EditFieldDisplayProc = EditFieldDisplay;
  // The field property dialogs.
  EditDefaultContentProc = EditDefaultContent;
  EditInputRestrictionsProc = EditInputRestrictions;
  EditOperatingAspectsProc = EditOperatingAspects;
  EditFieldVisibilityProc = [](int n) { EditFieldVisibility(n); };
  FieldDefaultsUnitInit();
}

void EdCardFieldStatus(int n, uint8_t& length) {
  TxtFieldNote1.clear();
  TxtFieldNote2.clear();
  // A run without a field record shows an empty name and type and length 0.
  if (!IsField(n)) {
    TxtFieldName.clear();
    TxtFieldType.clear();
    length = 0;
    return;
  }
  const CardField& f = Field(n);
  TxtFieldName = CutTo(Trim(CardFieldName(n)), 12);
  length = f.screenLength;
  char type = LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).type;
  switch (type) {
    // A time is kept in a C field, so only the input letter T tells it from other text.
    case 'C': TxtFieldType = UpCase(f.inputLetter) == 'T' ? "Tijd" : "Tekst"; break;
    case 'D': TxtFieldType = "Datum"; break;
    case 'L': TxtFieldType = "Ja/Nee"; break;
    case 'M': TxtFieldType = f.link == FormulaFile ? "Bestand" : "Memo"; break;
    case 'N': TxtFieldType = "Getal"; break;
    default: TxtFieldType = std::string(1, type); break;
  }
}

void EdPaintMemoFields() {
  if (EdPrintMode) return;
  for (int n = 1; n <= MainCardLayout.count; ++n) {
    if (TxtKeyWaiting()) return;
    const CardField& f = Field(n);
    // For a memo field decimals holds the number of lines; the first is the run in the text, so
    // one line needs no painting.
    if (UpCase(f.inputLetter) == 'M' && f.decimals > 1) EdPaintMemoField(n, f.screenLength, f.decimals);
  }
}

void EdPaintMemoField(int n, int length, int lines) {
  if (TxtKeyWaiting()) return;
  TxtLine* line = nullptr;
  int column = 0, lineNo = 0;
  const TxtWindow* w = TxtCurrentWindow;
  if (!w || !FindRun(n, line, column, lineNo)) return;
  if (TxtKeyWaiting()) return;
  int row = w->firstTextRow + lineNo - LineNoOf(w->topLine);
  int first = column - w->leftColumn + 1, last = first + length - 1;
  // A run that starts left of the shown columns is clipped to the screen edge; one wholly outside
  // leaves first greater than last.
  first = std::max(first, 1);
  last = std::min(last, TxtScreenColumns);
  if (first > last) return;
  uint8_t attr = TxtAttrTable[n == EdSelectedField ? 1 : 0];
  std::string run(size_t(last - first + 1), char(TxtFieldChar));
  for (int k = 1; k < lines; ++k) {
    if (TxtKeyWaiting()) return;
    int r = row + k;
    if (r >= 3 && r <= ScreenRows) TxtVideoWrite(run, r, first, attr);
  }
}

void EdCardFieldProperties() {
  if (!EdSelectField()) return;
  // After Weergave, the last item before Einde, the next visit starts at the first item again.
  if (EdPropertyChoice == 5) EdPropertyChoice = 1;
  for (;;) {
    // Read again each round, because Tab and Shift-Tab move to another field.
    int n = TxtFieldIndexAtCursor();
    EdSelectedField = n;
    TxtGotoPosition(TxtBlock.begin);
    EdToFieldStart();
    int before = EdFieldLength(n);
    EdRefresh();
    int choice = ChooseProperty(n);
    if (LastChar == 9 || (LastChar == 0 && LastScan == 15)) {
      if (LastChar == 9)
        TxtCmdNextField();
      else
        EdPreviousField();
      if (!EdSelectField()) break;
      continue;
    }
    if (choice <= 0 || choice >= 6) break;
    EdPropertyChoice = choice;
    RunProperty(choice, n);
    // A dialog may have changed the screen length, and the run in the text must stay as wide as
    // the field; n is tested again before its length is read.
    if (IsField(n) && EdFieldLength(n) != before) EdResizeFieldRun(EdFieldLength(n));
  }
  if (!TxtBlock.hidden) TxtToggleBlockHidden();
  EdRefresh();
  EdSelectedField = 0;
}

void EdNewCardField() {
  bool added = AddCardFieldProc ? AddCardFieldProc() : (Unavailable("Nieuw veld"), false);
  if (!added) return;
  // AddCardFieldProc appends, so the new field has the highest number until it is moved.
  int n = MainCardLayout.count;
  if (Field(n).link == 0 && AskYesNo("Wilt u direkt de veldkenmerken instellen")) {
    const CardFieldDialog dialogs[] = {EditDefaultContentProc, EditInputRestrictionsProc,
                                       EditOperatingAspectsProc, EditFieldVisibilityProc};
    const char* items[] = {"Standaardinhoud", "Invoerbeperkingen", "Bediening", "Weergave"};
    for (int k = 0; k < 4; ++k) {
      RunDialog(dialogs[k], items[k], n);
      // An abort skips the remaining dialogs, but the field stays on the card.
      if (IsAbortKey()) break;
    }
  }
  TxtQueueRedisplay();
  const CardField& f = Field(n);
  std::string name = Pad(LinkFieldDesc(MainCardLayout.links, f.link, f.fieldNo).name, 10);
  std::string label = CutTo(CapitalStr(name) + " : ", 15);
  for (char c : label) TxtInsertChar(uint8_t(c));
  TxtInsertFieldRun(f.screenLength);
  // The cursor stands after the new run; one step left brings it into the run, so that its number
  // can be asked. With five fields and the run typed between the second and third, to is 3 and
  // record 6 moves to 3.
  TxtCmdCharLeft();
  TxtSnapToFieldStart();
  int to = TxtFieldIndexAtCursor();
  TxtCmdCharRight();
  MoveCardEntry(MainCardLayout, n, to);
}

bool EdDeleteCardField(bool silent) {
  int n = TxtFieldIndexAtCursor();
  if (!IsField(n)) return true;  // a run without a field: nothing to keep
  if (!silent &&
      !AskYesNo("Mag veld " + Trim(CardFieldName(n)) + " verwijderd worden uit de schermweergave"))
    return false;
  // Only the record goes here; the run in the text is left to the caller.
  CardLayoutDeleteField(MainCardLayout, n);
  return true;
}

void EdCardLayoutHelp() {
  static const char* const text[] = {
      "In het kaartontwerp kunt u de opmaak bepalen van het scherm waarmee de",
      "kaarten ingevoerd en getoond worden. U kunt op het scherm tekst",
      "intikken zoals u dat ook in uw tekstverwerker gewend bent. Het scherm",
      "kan verfraaid worden door lijnen te \"tekenen\".",
      "",
      "Met het kaartontwerp definieert u ook de velden die in uw database voorkomen.",
      "Zodra u een veld definieert, moet u de eigenschappen daarvan opgeven.",
      "Het programma zal zonodig de struktuur van het bijbehorende dBASE bestand",
      "aanpassen.",
      "",
      "Betekenis van toetsen:",
      ""};
  static const char* const keys[][2] = {
      {"F1, F7 of Esc   = Verlaat kaartontwerp", "Cursortoetsen  = Verplaats cursor"},
      {"F2              = Zoek tekst", "Ctrl-\x1B Ctrl-\x1A  = Volgend/vorig woord"},
      {"F3 of Alt-H     = Dit Helpscherm", "TAB/Shift-TAB  = Volgend/vorig veld"},
      {"Ctrl-F3, Alt-L  = Lijnen tekenen", "BackSpace      = Wis laatste teken"},
      {"F5 of Alt-V     = Verplaats, veldlengte", "Delete         = Wis huidig teken"},
      {"F6 of Alt-W     = Wijzig veldgegevens", "Ctrl-End       = Wis tot einde regel"},
      {"F9 of Alt-N     = Definieer Nieuw veld", "Ctrl-Y         = Wis gehele regel"},
      {"", "Ctrl-BackSpace = Wis tot einde woord"}};
  ShowTitleLine("Kaartontwerp");
  ColorStandard();
  // Twelve lines from row 4 and eight key rows end at row 23, just above the message on row 24.
  int row = 4;
  for (const char* line : text) WriteAt(line, 1, row++);
  for (const auto& pair : keys) {
    WriteAt(Pad(Pad(pair[0], 43) + pair[1], 80), 1, row++);
  }
  SetMessagePos(10, 24);
  MessageText.clear();
  WaitMessage();
  SetMessagePos(3, 3);
}

}  // namespace fc
