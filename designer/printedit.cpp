/*
 * Turns a print layout into one editable text and back, with dialogs for adding, changing and
 * removing its items. EditPrintLayout installs the hooks, loads the layout, runs the shared editor
 * loop and then rebuilds the layout from the lines. What ties the two together is order: the nth
 * run of field characters belongs to item n, so a command that adds, moves or drops a run must do
 * the same to the layout entry. The dialogs reach the layout through EdPrintLayout, which is set
 * for the length of the edit session.
 */
#include "designer/printedit.h"

#include <string>
#include <vector>

#include "definition/config.h"
#include "definition/layouts.h"
#include "designer/cardfields.h"
#include "designer/fieldtypes.h"
#include "designer/layoutedit.h"
#include "designer/layoutkeys.h"
#include "designer/layoutops.h"
#include "designer/titles.h"
#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtloop.h"
#include "editor/txtmarks.h"
#include "editor/txtstate.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/fields.h"
#include "support/keys.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/sortlist.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t MergeEndOfRecord = 0x05, MergeEndOfField = 0x12;
constexpr uint8_t SpecialCode = 0x04;
constexpr int TextLimit = 254;  // counted characters of one text
constexpr int HeapTextMax = 255;

void Type(uint8_t ch) { TxtInsertChar(ch); }

void TypeText(const std::string& s) {
  for (char c : s) Type(uint8_t(c));
}

// A stored text as the editor shows it; a line end at the start of a text
// after gets a blank before it, so that the run never ends its line.
void TypeMapped(const std::string& s, bool textAfter) {
  // Reverses what the readers below do: a line end is stored as CR LF, so the LF is dropped and
  // the CR becomes a new line. A stored field character becomes a blank, because in the editor it
  // would count as a run and shift the item numbers after it.
  for (size_t k = 0; k < s.size(); ++k) {
    uint8_t c = uint8_t(s[k]);
    switch (c) {
      case MergeEndOfRecord: TypeText("^E"); break;
      case MergeEndOfField: TypeText("^R"); break;
      case 0x0A: break;
      case 0x0D:
        if (textAfter && k == 0) Type(' ');
        TxtCmdNewLine();
        break;
      case TxtFieldChar: Type(' '); break;
      default: Type(c); break;
    }
  }
}

void SetText(PString& p, const std::string& s) {
  if (s.empty())
    DisposeStr(p);
  else
    NewStr(p, s);
}

// ---- reading the text back ----

// Where a text stopped.
enum class Stop { Run, End, Limit, LineBeforeRun };

// The editor's lines, trailing blanks dropped, and a reading position.
struct TextReader {
  std::vector<std::string> lines;
  size_t line = 0, col = 0;

  // A position past the last line is tested first because Cur() may not be called there. The end
  // of the last line is the end of the text, while AtLineEnd covers the earlier lines, so a CR LF
  // is stored between lines and none after the last.
  bool Ended() const { return line >= lines.size() || (col >= Cur().size() && line + 1 >= lines.size()); }
  const std::string& Cur() const { return lines[line]; }
  bool AtLineEnd() const { return col >= Cur().size() && line + 1 < lines.size(); }
  bool AtRun() const { return !Ended() && col < Cur().size() && uint8_t(Cur()[col]) == TxtFieldChar; }
  bool LineHasRun(size_t l, size_t from) const {
    return lines[l].find(char(TxtFieldChar), from) != std::string::npos;
  }
  bool RunAhead() const {
    for (size_t l = line; l < lines.size(); ++l)
      if (LineHasRun(l, l == line ? col : 0)) return true;
    return false;
  }
  // The character at the position as stored ("^E", "^R" as one) and how
  // many characters of the line it takes.
  uint8_t Peek(int& width) const {
    // Needs a position inside the line. A "^" followed by E or R in either case takes two
    // characters and gives one code; "^X" or a "^" at the line's end stays an ordinary "^" of
    // width 1.
    const std::string& s = Cur();
    uint8_t c = uint8_t(s[col]);
    width = 1;
    if (c == '^' && col + 1 < s.size()) {
      char n = UpCase(s[col + 1]);
      if (n == 'E' || n == 'R') {
        width = 2;
        return n == 'E' ? MergeEndOfRecord : MergeEndOfField;
      }
    }
    return c;
  }
  void NextLine() {
    ++line;
    col = 0;
  }
  int ReadRun() {
    int n = 0;
    while (AtRun()) ++n, ++col;
    return n;
  }
};

// What a character counts towards TextLimit: 04h and 0Fh weigh 31, so a text takes at most 8 of
// them (8 x 31 = 248) with 6 plain characters beside them.
int Cost(uint8_t c) { return c == SpecialCode || c == 0x0F ? 31 : 1; }

// One text before: up to a run, the end, the limit, or a line end after
// which the next line holds a run.
std::string ReadTextBefore(TextReader& r, Stop& why) {
  std::string text;
  int count = 0;
  for (;;) {
    if (r.AtRun()) { why = Stop::Run; return text; }
    if (r.Ended()) { why = Stop::End; return text; }
    if (r.AtLineEnd()) {
      if (count + 2 > TextLimit) { why = Stop::Limit; return text; }
      text += "\r\n";
      count += 2;
      r.NextLine();
      // Cuts the text here so that the next line's run gets its own text before. For "Kop" above
      // "Naam ###" this returns "Kop" CR LF for a text-only item, and the next call returns "Naam
      // " with Stop::Run.
      if (r.LineHasRun(r.line, 0)) { why = Stop::LineBeforeRun; return text; }
      continue;
    }
    int width = 1;
    uint8_t c = r.Peek(width);
    // The test comes before the position moves, so the character that no longer fits starts the
    // next item's text.
    if (count + Cost(c) > TextLimit) { why = Stop::Limit; return text; }
    text += char(c);
    count += Cost(c);
    r.col += size_t(width);
  }
}

// A full layout has no item for the text: it stays in this item's text
// before as far as 255 characters reach, up to the next run.
std::string ReadOnToRun(TextReader& r, std::string text) {
  // Goes on from where ReadTextBefore stopped and keeps moving past the 255 characters, so that
  // the reader ends on the run even when the tail of the text is cut off.
  while (!r.AtRun() && !r.Ended()) {
    if (r.AtLineEnd()) {
      text += "\r\n";
      r.NextLine();
      continue;
    }
    int width = 1;
    text += char(r.Peek(width));
    r.col += size_t(width);
  }
  return CutTo(text, HeapTextMax);
}

// The text after a run: line ends, blanks and "^" codes, when nothing else
// on the line follows it.
std::string ReadTextAfter(TextReader& r) {
  std::string text;
  // With another run further on the line, the text between belongs to that run's item as its text
  // before, so nothing is taken here.
  if (r.Ended() || r.LineHasRun(r.line, r.col)) return text;
  int count = 0;
  while (!r.Ended()) {
    if (r.AtLineEnd()) {
      if (count + 2 > TextLimit) break;
      text += "\r\n";
      count += 2;
      r.NextLine();
      continue;
    }
    int width = 1;
    uint8_t c = r.Peek(width);
    bool code = c == MergeEndOfRecord || c == MergeEndOfField;
    // A visible character ends the text and is left for the next item. A run also ends it, since
    // the field character is not in this set.
    if (!(c == ' ' || c == '^' || code) || count + Cost(c) > TextLimit) break;
    text += char(c);
    count += Cost(c);
    r.col += size_t(width);
  }
  return text;
}

TextReader ReaderOfEditorText() {
  TextReader r;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l; l = l->Next) {
    std::string s;
    for (int c = 1, end = TxtLineLength(l); c <= end; ++c) {
      uint8_t ch = TxtCharAt(l, c);
      s += char(ch == TxtBlankChar() ? ' ' : ch);
    }
    r.lines.push_back(s);
  }
  return r;
}

// An item without a field at place i: a field of the main table made
// into text only.
void InsertTextOnlyItem(PrintLayout& layout, int i) {
  // The new item is appended and then moved, which pushes the items from place i on one further.
  // The reference is taken after the move, when place i holds the new item.
  PrintLayoutAddField(layout, 1, 0);
  MovePrintEntry(layout, layout.count, i);
  PrintField& f = layout.fields[size_t(i - 1)];
  f.printLength = 0;
  f.decimals = 0;
  f.fieldNo = 0;
  f.dbfLength = 1;
}

void TooManyItems(bool& told) {
  if (!told) ShowError("Maximum aantal velden overschreden.");
  told = true;
}

// ---- the dialogs ----

void WriteRows(int row, std::initializer_list<const char*> lines) {
  for (const char* line : lines) WriteAt(line, 1, row++);
}

bool YesNoAt(int column, int row, bool current) {
  GotoXY(column, row);
  return current ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
}

// The field name typed or chosen from the fields not yet in the layout;
// empty after an abort.
std::string AskFieldName(const PrintLayout& layout, int link) {
  // The name is not limited to the list: a field that is already in the layout can be typed.
  // AddPrintLayoutField does the check against the table.
  const std::string prompt = "Veldnaam op te nemen in opmaak: ";
  WriteAt(prompt, 1, 17);
  SortedList list;
  if (!FillFileFieldPickList(layout, list, PickNotOnLayout, link)) {
    ListFree(list);
    return "";
  }
  list.MaxLen = 10;
  bool inList = false;
  std::string name = Trim(ListInput(list, "", int(prompt.size()) + 1, 17, 2, false, false, true, inList));
  ListFree(list);
  return IsAbortKey() ? "" : name;
}

// For a memo, decimals holds the number of lines to print, with 0 for the whole text. A number
// becomes type 'A' when its total is wanted, a question asked only while EdTotalsAllowed is set.
void AskItemDetails(PrintField& f) {
  if (f.type == 'M') {
    WriteAt("Aantal afgedrukte regels tekst :     (0 = Allemaal)", 1, 22);
    f.decimals = uint8_t(EditNumber(f.decimals, 0, 50, 34, 22, 2));
  } else if (f.type == 'N' && EdTotalsAllowed) {
    WriteAt("Totaal afdrukken in plaats van veldinhoud huidige kaart? ", 1, 22);
    f.type = YesNoAt(77, 22, false) ? 'A' : 'N';
  }
}

const char* const SpecialCodeLines[] = {
    "0 = Paginanummer (bij \"afdruk\") of Kaartnummer (bij \"lijst naar prikbord\")",
    "1 = Systeemdatum in opmaak \"25-09-91\"",
    "2 = Systeemdatum in opmaak \"25-09-1991\"",
    "3 = Systeemdatum in opmaak \"25 september 1991\"",
    "4 = Dag van de week \"maandag\"",
    "5 = Systeemtijd in opmaak \"12:36\"",
    "6 = Systeemtijd in opmaak \"12:36:02\"",
    "7 = Lege string (om velden te laten aansluiten)",
    "8 = (gereserveerd)",
    "9 = Gebruikersnaam (alleen bij Novell netwerk)",
};

}  // namespace

void PrintEditUnitInit() { FieldTypesUnitInit(); }

void EditPrintLayout(PrintLayout& layout) {
  TxtIdleHook = EdPaintMemoFields;
  EdSelectedField = 0;
  if (!TxtOpenMainWindow()) return;
  TxtQueueCommandKeys();
  TxtKeyHook = EdLayoutKeyHandler;
  TxtShowEndLine = false;
  TxtFieldInfoHook = EdPrintFieldStatus;
  EdPrintLayout = &layout;
  EdPrintMode = true;
  EdPropertyChoice = 1;
  EdPrint = {EdPrintFieldProperties, EdNewPrintField, EdDeletePrintField, EdPrintLayoutHelp,
             EdInsertSpecialCode, MovePrintEntry};
  EdLoadPrintLayout(layout);
  // An unbound key first: the key hook writes the prompt line.
  TxtKeyPushString(std::string("\0\x14", 2));
  TxtEditLoop();
  // Read back before the window's text is freed: the lines are the source of the new texts and
  // lengths.
  EdUpdatePrintLayout(layout);
  TxtFreeWindowText(TxtCurrentWindow);
  TxtReleaseWindow(TxtCurrentWindow);
  TxtRestoreCursor();
  TxtKeyHook = TxtDefaultKeyHook;
  TxtIdleHook = TxtDefaultIdle;
  TxtFieldInfoHook = TxtDefaultFieldInfo;
  EdPrintMode = false;
  EdPrintLayout = nullptr;
}

void EdLoadPrintLayout(PrintLayout& layout) {
  TxtQueueRedisplay();
  SavedValue<bool> insert(TxtCurrentWindow->insert, true);
  bool previousHadNoTextAfter = false;
  int i = 1;
  while (i <= layout.count) {
    PrintField& f = layout.fields[size_t(i - 1)];
    // Two runs with nothing between them would read back as one and shift the later items. With
    // lengths 5 and 3 the line gets 5 field characters, a blank and 3 more.
    if (previousHadNoTextAfter && HeapText(f.textBefore).empty()) Type(' ');
    TypeMapped(HeapText(f.textBefore), false);
    for (int k = 0; k < f.printLength; ++k) Type(TxtFieldChar);
    TypeMapped(HeapText(f.textAfter), true);
    previousHadNoTextAfter = HeapText(f.textAfter).empty();
    // A text-only item has no run to stand for it, so it leaves the layout once its texts are
    // typed; EdUpdatePrintLayout makes such items anew. The index stays, as the next item has
    // moved into place i.
    if (f.printLength == 0)
      PrintLayoutDeleteField(layout, i);
    else
      ++i;
  }
  TxtGotoPosition({TxtFirstLine(TxtCurrentWindow), 1});
}

// Walks the text and the items side by side. A text that ends at a run goes to the item already at
// place i; other text gets a text-only item inserted there, so the items behind it keep their
// order and still meet their own runs.
void EdUpdatePrintLayout(PrintLayout& layout) {
  TextReader r = ReaderOfEditorText();
  if (r.Ended()) return;
  bool told = false;
  for (int i = 1; !r.Ended() && i <= MaxLayoutFields; ++i) {
    Stop why = Stop::Run;
    std::string before = ReadTextBefore(r, why);
    bool textOnly = why != Stop::Run;
    // With the layout full no item can be inserted. If a run is still to come, the text is joined
    // to what stands before it; otherwise the rest of the text is dropped.
    if (textOnly && layout.count >= MaxLayoutFields) {
      TooManyItems(told);
      if (!r.RunAhead()) break;  // nothing left to hold the text
      before = ReadOnToRun(r, before);
      textOnly = false;
    }
    if (textOnly)
      InsertTextOnlyItem(layout, i);
    else if (i > layout.count)
      break;  // a run without an item: the editor keeps them in step
    PrintField& f = layout.fields[size_t(i - 1)];
    SetText(f.textBefore, before);
    // Done before ReadTextAfter, which has to start just behind the run. A run longer than 255 is
    // read to its end but stored as 255.
    f.printLength = textOnly ? 0 : uint8_t(std::min(r.ReadRun(), 255));
    SetText(f.textAfter, ReadTextAfter(r));
  }
}

void EdPrintFieldStatus(int n, uint8_t& length) {
  TxtFieldNote1.clear();
  TxtFieldNote2.clear();
  TxtFieldName.clear();
  TxtFieldType.clear();
  length = 0;
  const PrintLayout* layout = EdPrintLayout;
  if (!layout || n < 1 || n > layout->count) return;
  const PrintField& f = layout->fields[size_t(n - 1)];
  TxtFieldName = CutTo(Trim(PrintFieldName(*layout, n)), 12);
  length = f.printLength;
  if (f.fillOut) TxtFieldNote1 = "Vast";
  if (f.skipWhenEmpty) TxtFieldNote2 = "Skipleeg";
  FieldDesc d = LinkFieldDesc(layout->links, f.link, f.fieldNo);
  switch (d.type) {
    // A text field with decimals is shown as a time, and a memo that comes from the formulas as a
    // file.
    case 'C': TxtFieldType = d.decimals ? "Tijd" : "Tekst"; break;
    case 'D': TxtFieldType = "Datum"; break;
    case 'L': TxtFieldType = "Ja/Nee"; break;
    case 'M': TxtFieldType = f.link == FormulaFile ? "Bestand" : "Memo"; break;
    case 'N': TxtFieldType = "Getal"; break;
    default: TxtFieldType = std::string(1, d.type); break;
  }
}

bool AddPrintLayoutField(PrintLayout& layout) {
  if (layout.count >= MaxLayoutFields) {
    ShowError("Maximum aantal velden overschreden.");
    return false;
  }
  ShowTitleLine("Toevoegen velden in print-/prikbordopmaak");
  uint8_t link = 0;
  if (!AskFieldSource(link)) return false;
  ClearWorkArea();
  WriteRows(4, {"Toevoegen van velden in de opmaak definitie voor afdrukken en voor",
                "het prikbord. U kunt hier alleen kiezen uit bestaande veldnamen van",
                "het dBASE bestand. Als u extra velden wilt toevoegen aan het dBASE",
                "bestand, dient u dat via \"Kaartontwerp\" te doen.", "",
                "In de onderstaande lijst komen alleen namen voor van velden die nog niet",
                "in de opmaak definitie voorkomen. Een veld kan echter meerdere keren in",
                "een afdruk-/prikborddefinitie opgenomen worden. U kunt de dubbel op te nemen",
                "veldnamen hieronder gewoon intikken."});
  std::string name = AskFieldName(layout, link);
  if (name.empty()) return false;
  const DbfFile* table = layout.links ? (*layout.links)[link].table : nullptr;
  int field = table ? DbfFieldNo(*table, name) : 0;
  if (field <= 0) {
    ShowError("Het veld " + name + " komt niet voor in het dBASE bestand. U kunt " +
              "nieuwe velden aan het dBASE bestand toevoegen via \"Kaartontwerp\".");
    return false;
  }
  const std::string question = "Wilt u de naam van het veld zelf opnemen in de opmaak? ";
  WriteAt(question, 1, 20);
  // The answer stays in the shared setting: it is the default next time, and EdNewPrintField reads
  // it to decide on typing the name.
  EdIncludeFieldName = YesNoAt(int(question.size()) + 1, 20, EdIncludeFieldName);
  PrintLayoutAddField(layout, field, link);
  PrintField& f = layout.fields[size_t(layout.count - 1)];
  f.fillOut = true;
  f.skipWhenEmpty = false;
  AskItemDetails(f);
  return true;
}

void EdNewPrintField() {
  PrintLayout& layout = *EdPrintLayout;
  if (!AddPrintLayoutField(layout)) {
    TxtRequestRedraw();
    return;
  }
  TxtQueueRedisplay();
  TxtRequestRedraw();
  int n = layout.count;
  const PrintField& f = layout.fields[size_t(n - 1)];
  if (EdIncludeFieldName) {
    std::string name = Pad(LinkFieldDesc(layout.links, f.link, f.fieldNo).name, 10);
    TypeText(CutTo(CapitalStr(name) + " : ", 15));
  }
  // The new item is still last in the layout while its run stands at the cursor. Stepping back
  // into the run gives the run's number in the text, and the entry moves to that place: if it is
  // item 5 and its run is the second in the text, entry 5 moves to 2.
  TxtInsertFieldRun(f.printLength);
  TxtCmdCharLeft();
  TxtSnapToFieldStart();
  int to = TxtFieldIndexAtCursor();
  TxtCmdCharRight();
  MovePrintEntry(layout, n, to);
}

// The result tells the caller whether the run may go; false comes only from a "no" to the
// question, which silent skips.
bool EdDeletePrintField(bool silent) {
  PrintLayout& layout = *EdPrintLayout;
  int n = TxtFieldIndexAtCursor();
  if (n < 1 || n > layout.count) return true;  // a run without an item: nothing to keep
  if (!silent && !AskYesNo("Mag veld " + Trim(PrintFieldName(layout, n)) + " verwijderd worden"))
    return false;
  PrintLayoutDeleteField(layout, n);
  return true;
}

void EdPrintFieldProperties() {
  if (!EdSelectField()) return;
  PrintLayout& layout = *EdPrintLayout;
  int n = TxtFieldIndexAtCursor();
  if (n < 1 || n > layout.count) return;
  EdSelectedField = n;
  TxtGotoPosition(TxtBlock.begin);
  EdToFieldStart();
  EdRefresh();
  // Kept to see whether the dialog changed the length; the run in the text is resized only then.
  int before = layout.fields[size_t(n - 1)].printLength;
  if (EditFieldPrintSettings) EditFieldPrintSettings(layout, n);
  PrintField& f = layout.fields[size_t(n - 1)];
  // A run of 0 would vanish from the text while its item stays, and every
  // later run would read into the item before it.
  if (f.printLength == 0) f.printLength = 1;
  if (f.printLength != before) EdResizeFieldRun(f.printLength);
  if (!TxtBlock.hidden) TxtToggleBlockHidden();
  TxtRequestRedraw();
  EdRefresh();
  EdSelectedField = 0;
}

void EdInsertSpecialCode() {
  ShowTitleLine("Invoegen van speciale functies");
  const std::string code(1, char(SpecialCode));
  WriteRows(4, {"Bij het wijzigen van de opmaak voor een printer of voor het prikbord",
                "kunt u speciale codes opnemen. Deze codes hebben een bepaalde betekenis",
                "tijdens het printen of naar het prikbord sturen van kaarten. De codes"});
  WriteAt("worden binnen FCDESIGN weergegeven door het teken \"" + code +
              "\" gevolgd door een cijfer.",
          1, 7);
  WriteAt("Zo zal het opnemen van de code \"" + code +
              "1\" in een print-opmaak tot gevolg hebben,",
          1, 8);
  WriteAt("dat de huidige systeemdatum wordt afgedrukt.", 1, 9);
  WriteAt("Geef hieronder \x82\x82n van de volgende codes op:", 1, 12);
  int row = 13;
  for (const char* line : SpecialCodeLines) WriteAt(line, 1, row++);
  const std::string prompt = "Keuze (F1=opheffen) : ";
  WriteAt(prompt, 1, row + 1);
  GotoXY(int(prompt.size()) + 1, row + 1);
  GetKey();
  // The pair is typed as two characters, 04h and the digit, which the readers later weigh as 31 +
  // 1. Another key inserts nothing.
  if (LastChar >= '0' && LastChar <= '9') {
    Type(SpecialCode);
    Type(LastChar);
  }
  TxtRequestRedraw();
}

void EdPrintLayoutHelp() {
  static const char* const text[] = {
      "Met behulp van dit scherm kunt u de opmaak bepalen van afdrukken van kaarten",
      "en lijsten, zoals die op printers verschijnen en in het prikbord van",
      "WordPerfect Office worden gezet.",
      "U definieert welke (reeds bestaande) velden in de opmaak moeten voorkomen.",
      "Zodra u een veld definieert, moet u enkele eigenschappen ervan opgeven.",
      "Tevens kunt u op het scherm tussen de velden tekst intikken, op een wijze",
      "zoals u dat ook in uw tekstverwerker gewend bent.",
      "Het scherm kan verfraaid worden door lijnen te \"tekenen\".",
      "",
      "Betekenis van toetsen:",
      ""};
  static const char* const keys[][2] = {
      {"F1, F7 of Esc   = Verlaat opmaakscherm", "Cursortoetsen  = Verplaats cursor"},
      {"F2              = Zoek tekst", "Ctrl-\x1B Ctrl-\x1A  = Volgend/vorig woord"},
      {"F3 of Alt-H     = Dit Helpscherm", "TAB/Shift-TAB  = Volgend/vorig veld"},
      {"Ctrl-F3, Alt-L  = Lijnen tekenen", "BackSpace      = Wis laatste teken"},
      {"F5 of Alt-V     = Verplaats, veldlengte", "Delete         = Wis huidig teken"},
      {"Shift-F5, Alt-S = Speciale functies", "Ctrl-End       = Wis tot einde regel"},
      {"F6 of Alt-W     = Wijzig veldgegevens", "Ctrl-R         = WP-Merge ^R teken"},
      {"F9 of Alt-N     = Invoegen Nieuw veld", "Ctrl-E         = WP-Merge ^E teken"},
      {"Ctrl-BackSpace  = Wis tot einde woord", ""}};
  ShowTitleLine("Wijzigen opmaak van uitvoer naar Printer/Prikbord");
  ColorStandard();
  int row = 4;
  for (const char* line : text) WriteAt(line, 1, row++);
  for (const auto& pair : keys) WriteAt(Pad(Pad(pair[0], 43) + pair[1], 80), 1, row++);
  SetMessagePos(50, 24);
  MessageText.clear();
  WaitMessage();
  SetMessagePos(3, 3);
  TxtRequestRedraw();
}

}  // namespace fc
