/*
 * Runs the formula screen as a loop: draw the list, show the highlighted source below it, let the
 * bar choose an action, carry it out and rebuild the list. A formula's name, type and width are a
 * field of the formula table, its source an entry of FormulaTable, and both are reached by the
 * same formula number. A source is edited with its own hot keys, which have to be set before the
 * editor opens and reset when it closes. Actions that change something set ConfigChanged, and
 * those that change or delete a formula also deal with the indexes built on it.
 */
#include "designer/formulas.h"

#include <algorithm>
#include <vector>

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "designer/fieldtypes.h"
#include "designer/hotkey.h"
#include "designer/indexes.h"
#include "designer/layoutremove.h"
#include "designer/listbar.h"
#include "designer/pickers.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "editor/memoedit.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/formula.h"
#include "storage/restruct.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

enum BarItem { HelpItem = 1, NewItem, ChangeItem, DeleteItem, CopyItem, EndItem };

const char BarText[] =
    "Help  Nieuwe formule  Wijzig formule  Verwijder formule  Kopieer formule  Einde";

constexpr int LineWidth = 75;
// The list fills rows 5 to 20, between the frame lines that DrawFormulaScreen puts on rows 4 and
// 21.
constexpr int FirstListRow = 5, ListRows = 16;
constexpr int SourceRow = 22;
// At 80 characters a row a full source takes three rows, 22 to 24.
constexpr int MaxSource = 235;
constexpr int AnswerColumn = 30;  // behind the prompts of a new formula
constexpr uint8_t EnterChar = 13;
constexpr uint8_t HelpScan = ScanF1 + 2;
const std::string EditorTitle = "\xC4";

const KeySet HelpKey = KeysOf({HelpScan});

void ClearRows(int first, int last) {
  ColorStandard();
  ScrollUp(1, first, 80, last, 0);
}

// The text in lines of 80 from column 1 of `row` on, in the inverse colour.
void WriteSource(const std::string& text, int row) {
  // The old text is cleared first, since a shorter source would leave its tail standing.
  ClearRows(row, ScreenRows);
  ColorInverse();
  for (size_t at = 0; at < text.size() && row <= ScreenRows; at += 80, ++row)
    WriteAt(text.substr(at, 80), 1, row);
  ColorStandard();
}

DbfFile& FormulaTableFields() { return *CardFileTableOf(FormulaFile); }

// The texts are all seven characters wide, to keep the columns behind them in line.
std::string TypeText(char type) {
  switch (type) {
    case 'C': return "Tekst  ";
    case 'N': return "Getal  ";
    case 'L': return "Ja/Nee ";
    default: return "";
  }
}

std::string Right2(int v) {
  std::string s = IntStr(v);
  return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}

// ---- Names, types and sources ----

// A formula name typed at (column, row), made a valid name no other
// formula has; false unless the input ended with Enter.
bool AskFormulaName(std::string& name, int column, int row) {
  std::string typed;
  {
    // Capitals are forced for this input only; the block ends the setting before a message can
    // appear.
    SavedValue<bool> upper(UpperCaseKeys, true);
    EditString(typed, "", column, row, 10);
  }
  if (LastChar != EnterChar) return false;
  name = TrimRight(typed);
  std::string made = name;
  // On false, `made` has been turned into a usable name, which is shown over the typed one and
  // taken without asking again.
  if (!DbfMakeFieldName(FormulaTableFields(), made)) {
    MessageWait("Formulenaam bestond reeds of was incorrect. Naam is veranderd in " + made + ".");
    ColorEditing();
    WriteAt(Pad(made, 10), column, row);
    ColorStandard();
  }
  name = made;
  return true;
}

void Prompt(const std::string& text, int row) {
  ColorStandard();
  WriteAt(text, 1, row);
  GotoXY(AnswerColumn, row);
}

// The type letter chosen from the bar; 0 after an abort.
char AskType() {
  Prompt("Soort formule             :  ", 7);
  int choice = 1;
  ChooseFromBar(AnswerColumn, 7, "Tekst  Getal  Ja/Nee", choice);
  if (IsAbortKey() || choice <= 0) return 0;
  // The letters stand in the order of the bar's items: choice 2, "Getal", gives 'N'.
  return "CNL"[std::clamp(choice, 1, 3) - 1];
}

// Width and decimals of a new formula; false after an abort.
bool AskWidth(char type, int& width, int& decimals) {
  decimals = 0;
  if (type == 'L') {
    width = 3;
    return true;
  }
  Prompt("Standaard lengte weergave :  ", 8);
  // A width of 0 is asked again; only an abort key gets out with it.
  do {
    width = EditNumber(type == 'C' ? 20 : 10, 0, 78, AnswerColumn, 8, 2);
  } while (width == 0 && !IsAbortKey());
  if (IsAbortKey()) return false;
  if (type != 'N' || width <= 2) return true;
  Prompt("Cijfers achter de komma   :  ", 9);
  // Two positions of the width stay free of decimals: width 10 allows 0 to 8. At width 2 or less
  // the question is skipped.
  decimals = EditNumber(0, 0, width - 2, AnswerColumn, 9, 2);
  return !IsAbortKey();
}

// The source edited until the formula check accepts it for the type, or
// the editor is left with an abort key (false: nothing to store).
bool EditSource(std::string& source, char type) {
  // A refused source comes back in the editor as it was typed. On false `source` may hold the
  // abandoned edits, so callers pass a copy and drop it.
  for (;;) {
    EditFormulaHooks();
    EditText(1, 21, 80, ScreenRows, source, false, mfEnterAccepts | mfSoftAsBlank, EditorTitle,
             MaxSource);
    // Read before the redraw, while the key state is still that of the editor.
    bool accepted = IsExitKey();
    // Padded to the full length, so that the inverse colour covers the whole input area and not
    // just the text.
    WriteSource(Pad255(source, MaxSource), SourceRow);
    ResetFormulaHooks();
    if (!accepted) return false;
    if (CheckFormula(source, type)) return true;
  }
}

// ---- The actions ----

void NewFormula() {
  if (FormulaCount() >= MaxFormulas) return;
  ShowTitleLine("Nieuwe formule");
  Prompt("Naam van formule          :  ", 6);
  std::string name;
  if (!AskFormulaName(name, AnswerColumn, 6)) return;
  char type = AskType();
  int width = 0, decimals = 0;
  // Nothing is stored until the last answer is in, so an abort at any question leaves the formula
  // table as it was.
  if (type == 0 || !AskWidth(type, width, decimals)) return;
  std::string source;
  if (!EditSource(source, type)) return;
  AddFormula(name, type, width, decimals, source);
  ConfigChanged = true;
}

// The files of every formula index go: a formula can use another through
// "@:", so any of them may hold keys of the old source.
void EraseFormulaIndexFiles() {
  for (int i = 1; i <= IndexCount; ++i)
    if (IndexDefs[size_t(i)].formula) EraseIndexFile(IndexFileName(i));
}

void ChangeFormula(int n) {
  if (n < 1 || n > FormulaCount()) return;
  std::string source = FormulaSource(n);
  // The type stays what it was; the new source is checked against it.
  if (!EditSource(source, FormulaTableFields().fields[size_t(n)].type)) return;
  if (source != FormulaSource(n)) {
    // Fields count from 1 but sources from 0: formula 3 is fields[3] and sources[2].
    NewStr(FormulaTable->sources[size_t(n - 1)], source);
    EraseFormulaIndexFiles();
  }
  ConfigChanged = true;
}

bool DeleteFormulaAt(int n) {
  if (n < 1 || n > FormulaCount()) return false;
  // The name has to be fetched before the deletion, which goes by name; the layouts and indexes
  // are then cleared by the number the formula had.
  std::string name = DbfFieldName(FormulaTableFields(), n);
  if (!AskYesNo("Formule " + Trim(name) + " verwijderen")) return false;
  DeleteFormula(name);
  RemoveFieldEverywhere(n, FormulaFile);
  RemoveFieldFromIndexes(n, true);
  ConfigChanged = true;
  return true;
}

bool CopyFormula(int n) {
  if (n < 1 || n > FormulaCount() || FormulaCount() >= MaxFormulas) return false;
  ShowTopLine("Naam nieuwe formule: ");
  std::string name;
  // The prompt on the top line is 21 characters long, so the answer starts in column 22.
  if (!AskFormulaName(name, 22, 1)) return false;
  DuplicateFormula(name, n);
  ConfigChanged = true;
  return true;
}

// ---- The screen ----

void DrawFormulaScreen(FormulaScreen& s) {
  BuildFormulaList(s);
  ClearWorkArea();
  WriteAt("Naam       Type  Len Num Formule                          Aantal formules : " +
              IntStr(FormulaCount()),
          1, 3);
  ColorFrame();
  HLine(1, 4, 80);
  HLine(1, 21, 80);
  ColorStandard();
  DrawScreenList(s.list);
}

int ChooseAction(FormulaScreen& s, int& choice) {
  ListBar bar{BarText,
              {{HelpScan, HelpItem},
               {ScanF1 + 5, ChangeItem},
               {ScanDel, DeleteItem},
               {ScanF1 + 8, NewItem},
               {ScanIns, NewItem}},
              EndItem};
  // Without formulas only help, new and end remain; at the maximum, new and copy are off.
  if (FormulaCount() == 0) {
    bar.off.set(ChangeItem);
    bar.off.set(DeleteItem);
    bar.off.set(CopyItem);
  }
  if (FormulaCount() >= MaxFormulas) {
    bar.off.set(NewItem);
    bar.off.set(CopyItem);
  }
  return RunListBar(bar, s.list, choice, s.current, s.top);
}

}  // namespace

std::string FormulaLineText(int n) {
  const FieldDesc& d = FormulaTableFields().fields[size_t(n)];
  // Everything before the source takes 24 characters, so with 50 of the source the line is 74 long
  // and fits in LineWidth.
  std::string line = Pad(d.name, 11) + TypeText(d.type) + " " + Right2(d.length) +
                     Right2(d.decimals) + " " + CutTo(FormulaSource(n), 50);
  return CutTo(line, LineWidth);
}

void BuildFormulaList(FormulaScreen& s) {
  FillScreenList(s.list, FormulaCount(), LineWidth, ListRows, FirstListRow, FormulaLineText,
                 s.current, s.top);
}

void ShowFormulaText(int n) {
  ClearRows(SourceRow, ScreenRows);
  if (n < 1 || n > FormulaCount()) return;
  WriteSource(FormulaSource(n), SourceRow);
}

void FormulaMaintenance() {
  if (UserConfigMode) return;
  FormulaScreen s;
  int choice = NewItem;
  // True when the list must be filled and drawn again. The actions write over its rows even when
  // aborted, whereas the help restores the screen itself.
  bool rebuild = true;
  for (;;) {
    if (rebuild) DrawFormulaScreen(s);
    rebuild = true;
    ShowFormulaText(s.list.count > 0 ? s.list.current : 0);
    int item = ChooseAction(s, choice);
    if (item == EndItem || QuitRequested) break;
    switch (item) {
      case HelpItem: FormulaHelp(); rebuild = false; break;
      case NewItem: NewFormula(); break;
      case ChangeItem: ChangeFormula(s.current); break;
      case DeleteItem:
        // The old number may now be another formula or none, so the highlight returns to the top.
        if (DeleteFormulaAt(s.current)) s.current = s.top = 1;
        break;
      case CopyItem:
        if (CopyFormula(s.current)) {
          // The copy is the last formula; it is highlighted with the bar on change, ready for
          // editing.
          s.current = FormulaCount();
          choice = ChangeItem;
        }
        break;
      default: rebuild = false; break;  // a list key or an abort: the bar again
    }
    // Freed before DrawFormulaScreen fills it anew; leaving the loop skips this, hence the second
    // call below.
    if (rebuild) PickListFree(s.list);
  }
  PickListFree(s.list);
}

// ---- Hooks while a source is edited ----

void EditFormulaHooks() {
  SetHotkeyProc(EditFormulaText);
  AddHotkeyScans(HelpKey);
  UpperCaseKeys = false;
  MemoF9Hook = ChooseFieldName;
  ShowTopLine("Wijzig de inhoud van de formule.  F3=Help  RETURN=Einde  F9=Kies veld");
}

void ResetFormulaHooks() {
  SetHotkeyProc(ShellHotKey);
  RemoveHotkeyScans(HelpKey);
  MemoF9Hook = EmptyProc;
}

void EditFormulaText() {
  uint8_t attr = TextAttr;
  // Noted first, because the help reads keys of its own and overwrites the key state.
  bool help = LastChar == 0 && LastScan == HelpScan;
  // The hooks are off meanwhile, so F3 pressed inside the help does not open it again.
  ResetFormulaHooks();
  if (help)
    FormulaHelp();
  else
    ShellHotKey();  // acts on Ctrl-F1 only
  EditFormulaHooks();
  TextAttr = attr;
  // The key that closed the help must not reach the editor, where an abort key would end the edit.
  LastChar = 0;
  LastScan = 0;
}

void ChooseFieldName() {
  std::vector<uint8_t> rows;
  // Rows 3 to 20 only: the editor below stays in view while the field is picked.
  SaveRect(rows, 1, 3, 80, 20);
  int x = WhereX(), y = WhereY();
  uint8_t attr = TextAttr;
  ClearRows(3, 20);
  WriteAt("Kies veldnaam  :   ", 1, 10);
  std::string reference;
  MessageText = PickFieldWithPrefix(reference, "", 20, 10) ? reference : "";
  RestoreRect(rows, 1, 3, 80, 20);
  TextAttr = attr;
  GotoXY(x, y);
}

}  // namespace fc
