#include "designer/links.h"

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/layoutops.h"
#include "designer/layoutremove.h"
#include "designer/listbar.h"
#include "designer/pickers.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/picker.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/sortlist.h"
#include "support/strings.h"

namespace fc {

namespace {

enum BarItem { AddItem = 1, RemoveItem, ChangeItem, DetailItem, EndItem };

const char BarText[] =
    "koppeling Toevoegen  Verwijderen  Wijzigen  Moeder-~Dochters koppeling  Einde";

const char* const ExplanationLines[] = {
    "Hieronder staat aangegeven welke koppelingen tussen configuraties bestaan.",
    "Een koppeling wordt vastgelegd door een veld van een \"controlerende\"",
    "configuratie te laten overeenstemmen met een veld van een \"gecontroleerde\"",
    "configuratie. Meestal zal de \"controlerende\" configuratie de huidige zijn.",
    "Op het gekozen veld van de \"gecontroleerde\" configuratie moet een index zijn.",
    "Verder kunt u aangeven of de inhoud van de gekoppelde velden EXACT met",
    "elkaar moeten overeenstemmen, of niet. U doet dit door het aantal relevante",
    "posities op te geven en door aan te geven of de inhoud exact gelijk moet zijn.",
};

constexpr int LineWidth = 80;
constexpr int FirstListRow = 18, ListRows = 8;
constexpr int AnswerColumn = 38;  // behind the form's prompts
constexpr uint8_t EnterChar = 13;

void ClearRows(int first, int last) {
  ColorStandard();
  ScrollUp(1, first, 80, last, 0);
}

void Prompt(const std::string& text, int row) {
  ColorStandard();
  WriteAt(text, 1, row);
  GotoXY(AnswerColumn, row);
}

std::string Ordinal(int n) { return IntStr(n) + "e koppeling"; }

// ---- The linked tables' records ----

// A linked table as the designer keeps it: its structure only.
void CloseLinkedTable(DbfFile& t) {
  if (t.file.mode != fmClosed)
    DbfClose(t);
  else
    DbtClose(t);
  t = DbfFile{};
}

void FreeLinkRecords(CardFileEntry& e) {
  if (e.table) CloseLinkedTable(*e.table);
  if (e.index) {
    if (e.index->id != 0) IdxClose(*e.index);
    *e.index = IdxFile{};
  }
  if (e.detailList) ListLayoutFree(*e.detailList);
}

void ClearEntry(int n) {
  CardFiles[size_t(n)] = CardFileEntry{};
  CardFiles[size_t(n)].exact = true;
}

// Entry n and its records (table, index, detail list) take place n - 1:
// each entry keeps using the records of its own place.
void MoveEntryDown(int n) {
  size_t to = size_t(n - 1), from = size_t(n);
  CardFileEntry e = CardFiles[from];
  LinkedTables[to] = std::move(LinkedTables[from]);
  LinkedIndexes[to] = LinkedIndexes[from];
  DetailLists[to] = std::move(DetailLists[from]);
  if (e.table) e.table = &LinkedTables[to];
  if (e.index) e.index = &LinkedIndexes[to];
  if (e.detailList) e.detailList = &DetailLists[to];
  CardFiles[to] = e;
  LinkedTables[from] = DbfFile{};
  LinkedIndexes[from] = IdxFile{};
  DetailLists[from] = ListLayout{};
}

// ---- The control field on the card ----

// The card field showing main-table field `name`; 0 when none.
int ControlCardField(const std::string& name) {
  std::string trimmed = Trim(name);
  if (trimmed.empty()) return 0;
  int field = DbfFieldNo(MainDbf, trimmed);
  return field == 0 ? 0 : CardLayoutFindField(MainCardLayout, field, 0);
}

CardField& CardFieldAt(int n) { return MainCardLayout.fields[size_t(n - 1)]; }

// The card field takes its table field's own input again, without lookup.
void RestoreInputLetter(int n) {
  CardField& f = CardFieldAt(n);
  f.inputLetter = DbfFieldType(MainDbf, f.fieldNo);
  DisposeStr(f.minText);
}

// Asks whether the linked table's index serves as the control field's
// lookup list: Ja makes it so (letter V, lookup text "n,1"), Nee takes a
// V away again.
void AskLookupList(int link, const std::string& source) {
  int n = ControlCardField(source);
  if (n == 0) return;
  CardField& f = CardFieldAt(n);
  std::string question =
      "Wilt u de indexbestanden als opzoeklijst tijdens het wijzigen van het veld " + Trim(source);
  bool wasV = f.inputLetter == 'V';
  bool yes = wasV ? AskYesNoDefaultYes(question) : AskYesNo(question);
  if (yes) {
    f.inputLetter = 'V';
    NewStr(f.minText, IntStr(link) + ",1");
  } else if (wasV) {
    RestoreInputLetter(n);
  }
}

// ---- The form ----

struct LinkForm {
  int n = 0;
  uint8_t parent = 0;
  std::string source, def, name, keyField;
  std::string indexFile;
  int keyLength = 0;
  bool aborted = false;
  DbfFile previous;  // the table the link had before the form opened another
};

// The controlling file: the main table, an earlier link or the formulas. A
// link cannot hang on itself or on a later one (the reader would drop that).
bool AskControllingFile(LinkForm& f) {
  for (;;) {
    Prompt("Configuratie met het controle veld:  ", 4);
    uint8_t chosen = PickLinkedFile(f.parent);
    if (IsAbortKey()) return false;
    if (chosen == FormulaFile || chosen < f.n) {
      f.parent = chosen;
      ColorStandard();
      WriteAt(chosen == FormulaFile ? std::string("Formule")
                                    : CutTo(CardFiles[chosen].name, 15),
              AnswerColumn, 4);
      return true;
    }
  }
}

// A field of a card file from the list of its names; only Enter takes it.
bool AskFieldOf(int link, const std::string& start, int row, std::string& result) {
  SortedList names;
  bool ok = FillFieldPickList(names, PickAllFields, link);
  if (ok) {
    bool inList = false;
    std::string name =
        TrimRight(ListInput(names, Trim(start), AnswerColumn, row, 2, false, true, true, inList));
    ok = LastChar == EnterChar && inList;
    if (ok) result = name;
  }
  ListFree(names);
  return ok;
}

bool AskControlField(LinkForm& f) {
  Prompt("Controle veld (\x18\x19=kies)           :  ", 5);
  return AskFieldOf(f.parent, f.source, 5, f.source);
}

bool AskLinkedDefinition(LinkForm& f) {
  const CardFileEntry& e = CardFiles[size_t(f.n)];
  std::string start = e.table ? ChangeExt(FileNameOf(e.table->file), ".DEF") : "";
  std::string chosen;
  {
    SavedValue<bool> upper(UpperCaseKeys, true);
    PickFile(chosen, start, "*.DEF", "Specificeer te koppelen configuratie", pfMustExist);
  }
  if (chosen.empty()) return false;
  ColorStandard();
  WriteAt("Gekoppelden configuratie          :  " + ShortPath(chosen, 35), 1, 6);
  f.def = chosen;
  return true;
}

bool AskDisplayName(LinkForm& f) {
  Prompt("Welke naam wilt u gebruiken       :  ", 7);
  std::string start = Trim(f.name).empty() ? CapitalisedBaseName(f.def) : f.name;
  SavedValue<bool> upper(UpperCaseKeys, false);
  std::string typed;
  EditString(typed, CutTo(start, 15), AnswerColumn, 7, 15);
  if (IsAbortKey()) return false;
  f.name = TrimRight(typed);
  return true;
}

// The linked table opened for its structure; the entry takes it only when
// it opened, so that a table that cannot be read changes nothing. The one
// it had is kept until the key field is chosen.
bool OpenLinkedTable(LinkForm& f) {
  std::string file = ChangeExt(f.def, ".DBF");
  DbfFile t;
  bool readOnly = !FileCanOpen(file);
  {
    SavedValue<bool> quiet(DbfVerbose, false);
    if (!(readOnly ? DbfOpenReadOnly(t, file) : DbfOpen(t, file))) return false;
  }
  CloseFile(t.file);  // only the structure is needed
  DbtClose(t);
  CardFileEntry& e = CardFiles[size_t(f.n)];
  if (!e.table) e.table = &LinkedTables[size_t(f.n)];
  if (!e.index) e.index = &LinkedIndexes[size_t(f.n)];
  f.previous = std::move(*e.table);
  *e.table = std::move(t);
  e.readOnly = readOnly;
  return true;
}

// The key field of the linked table, with its index file and key length
// (a memo's key takes the longest key, as the reader builds it).
bool AskKeyField(LinkForm& f) {
  Prompt("Veld gekoppelde FC configuratie   :  ", 9);
  if (!AskFieldOf(f.n, f.keyField, 9, f.keyField)) return false;
  const DbfFile& t = *CardFiles[size_t(f.n)].table;
  int field = DbfFieldNo(t, f.keyField);
  f.indexFile = ChangeExt(FileNameOf(t.file), "." + IndexExtensionText(field));
  const FieldDesc& d = t.fields[size_t(field)];
  f.keyLength = d.type == 'M' ? IdxMaxKeyLen : std::min<int>(d.length, IdxMaxKeyLen);
  return true;
}

bool YesNoAt(const std::string& prompt, int row, bool start) {
  Prompt(prompt, row);
  ColorEditing();
  bool yes = start ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
  ColorStandard();
  return yes;
}

// The sort field of the daughter cards, by field number.
void AskSortField(int link, CardFileEntry& e) {
  const DbfFile& t = *e.table;
  std::string start = e.sortField ? DbfFieldName(t, e.sortField) : Trim(e.keyField);
  Prompt("Sorteerveld voor dochterskaarten  :  ", 13);
  std::string name;
  if (AskFieldOf(link, start, 13, name)) e.sortField = uint8_t(DbfFieldNo(t, name));
}

void MakeDetailLink(LinkForm& f, CardFileEntry& e) {
  if (DefaultDetailLink == 0) DefaultDetailLink = f.n;
  if (!e.detailList) {
    ListLayout& L = DetailLists[size_t(f.n)];
    ListLayoutFree(L);
    CopyListLayout(MainListLayout, L);
    e.detailList = &L;
  }
  AskSortField(f.n, e);
}

// LEN, EXACT, DETAILLNK and the sort field, once the index is there.
void AskMatching(LinkForm& f, CardFileEntry& e) {
  if (e.keyLength == 0 || e.keyLength > f.keyLength) e.keyLength = uint8_t(f.keyLength);
  Prompt("Aantal relevante karakters        :  ", 10);
  e.keyLength = uint8_t(EditNumber(e.keyLength, 1, f.keyLength, AnswerColumn, 10, 2));
  if (LastChar == EnterChar) {
    e.exact = YesNoAt("Veldinhoud exact gelijk           :  ", 11, e.exact);
  } else {
    e.exact = false;
  }
  f.aborted = IsAbortKey();
  if (f.aborted) return;
  e.detailLink = YesNoAt("Dochters-koppeling is mogelijk    :  ", 12, e.detailLink);
  f.aborted = IsAbortKey();
  if (f.aborted || !e.detailLink) return;
  MakeDetailLink(f, e);
  f.aborted = IsAbortKey();
}

// The card's control fields after the form: the old one gets its own
// input back, the new one is offered the linked index as lookup list.
void UpdateControlFields(const LinkForm& f, const std::string& oldSource) {
  const CardFileEntry& e = CardFiles[size_t(f.n)];
  if (!oldSource.empty() && (e.parent != 0 || Trim(e.sourceField) != oldSource)) {
    if (int n = ControlCardField(oldSource)) RestoreInputLetter(n);
  }
  if (e.parent == 0) AskLookupList(f.n, e.sourceField);
}

bool FormSteps(LinkForm& f, bool& opened) {
  CardFileEntry& e = CardFiles[size_t(f.n)];
  if (!AskControllingFile(f) || !AskControlField(f)) return false;
  e.parent = f.parent;
  e.sourceField = f.source;
  if (!AskLinkedDefinition(f) || !AskDisplayName(f)) return false;
  e.name = f.name;
  opened = OpenLinkedTable(f);
  return opened;
}


// ---- The screen ----

void DrawLinkScreen(LinkScreen& s) {
  ClearWorkArea();
  int row = 3;
  for (const char* line : ExplanationLines) WriteAt(line, 1, row++);
  WriteAt("U kunt maximaal " + IntStr(LastLinkedFile) + " koppelingen defini\x89ren.", 1, row);
  WriteAt("Gedefinieerde koppelingen:", 1, 14);
  WriteAt("#  Naam       Veld         Gekoppelde FC configuratie     Koppelveld Len Exa M-D", 1,
          16);
  ColorFrame();
  HLine(1, 17, 80);
  ColorStandard();
  BuildLinkList(s);
  DrawScreenList(s.list);
}

int ChooseAction(LinkScreen& s, int& choice) {
  ListBar bar{BarText,
              {{ScanF1 + 5, ChangeItem}, {ScanF1 + 8, AddItem}, {ScanIns, AddItem},
               {ScanDel, RemoveItem}},
              EndItem};
  bar.off.set(DetailItem);
  bar.shownOff.set(DetailItem);
  if (LinkCount >= LastLinkedFile) bar.off.set(AddItem);
  if (LinkCount == 0) {
    bar.off.set(RemoveItem);
    bar.off.set(ChangeItem);
  }
  return RunListBar(bar, s.list, choice, s.current, s.top);
}

void AddLink(LinkScreen& s) {
  int n = LinkCount + 1;
  if (n > LastLinkedFile) return;
  ClearEntry(n);
  s.link = n;
  if (EditLink(s)) {
    LinkCount = n;
    ConfigChanged = true;
    s.current = n;
    return;
  }
  FreeLinkRecords(CardFiles[size_t(n)]);
  if (DefaultDetailLink == n) DefaultDetailLink = 0;
  ClearEntry(n);
}

// Why link n cannot go now; '' when it can. Another link hanging on it, or
// an exit menu taking one of its fields, would name the next link after
// the renumbering (a link its own parent).
std::string RemovalRefused(int n) {
  for (int k = 1; k <= LinkCount; ++k)
    if (k != n && CardFiles[size_t(k)].parent == n)
      return "De " + Ordinal(n) + " controleert de " + Ordinal(k) +
             " en kan niet verwijderd worden.";
  for (int m = 1; m <= ExitMenuCount && m <= MaxExitMenus; ++m) {
    const ExitMenuEntry& x = ExitMenus[size_t(m)];
    if (UpCase(x.kind) == 'F' && x.link == n)
      return "Configuratie eindemenu " + IntStr(m) + " gebruikt een veld van de " + Ordinal(n) +
             ", die daarom niet verwijderd kan worden.";
  }
  return "";
}

void RemoveLink(LinkScreen& s) {
  int n = s.list.current;
  if (n < 1 || n > LinkCount) return;
  std::string refused = RemovalRefused(n);
  if (!refused.empty()) {
    ShowError(refused);
    return;
  }
  if (!AskYesNo("Wilt u inderdaad de " + Ordinal(n) + " verwijderen")) return;
  CardFileEntry& e = CardFiles[size_t(n)];
  std::string control = e.parent == 0 ? e.sourceField : "";
  RemoveFileEverywhere(n);
  if (int field = ControlCardField(control)) RestoreInputLetter(field);
  FreeLinkRecords(e);
  for (int k = n + 1; k <= LastLinkedFile; ++k) MoveEntryDown(k);
  ClearEntry(LastLinkedFile);
  MessageWait("Let op dat u handmatig alle verwijzingen naar de " + Ordinal(n) + " verwijdert!");
  if (n < LinkCount)
    MessageWait("Alle verwijzingen naar koppelingnummers boven de " + IntStr(n) +
                " dienen handmatig aangepast te worden (1 verlagen)!");
  if (DefaultDetailLink == n)
    DefaultDetailLink = 0;
  else if (DefaultDetailLink > n)
    --DefaultDetailLink;
  --LinkCount;
  ConfigChanged = true;
}

void ChangeLink(LinkScreen& s) {
  s.link = s.list.current;
  if (s.link < 1 || s.link > LinkCount) return;
  if (EditLink(s)) ConfigChanged = true;
}

}  // namespace

void LinkMaintenance() {
  if (UserConfigMode) return;
  LinkScreen s;
  int choice = AddItem;
  for (;;) {
    DrawLinkScreen(s);
    int item = ChooseAction(s, choice);
    if (item == EndItem || QuitRequested) break;
    switch (item) {
      case AddItem: AddLink(s); break;
      case RemoveItem: RemoveLink(s); break;
      case ChangeItem: ChangeLink(s); break;
      default: break;  // a list key or an abort: the bar again
    }
    PickListFree(s.list);
  }
  PickListFree(s.list);
}

std::string LinkLineText(int n) {
  const CardFileEntry& e = CardFiles[size_t(n)];
  std::string control =
      (e.parent == FormulaFile ? std::string("@") : IntStr(e.parent)) + ":" + Trim(e.sourceField);
  std::string path = e.table ? ShortPath(FileNameOf(e.table->file), 30) : "";
  std::string line = Pad(IntStr(n), 2) + " " + Pad(CutTo(e.name, 10), 11) + Pad(control, 13) +
                     Pad(path, 31) + Pad(Trim(e.keyField), 11) + Pad(IntStr(e.keyLength), 2) +
                     "  " + Pad(JaNee(e.exact), 4) + JaNee(e.detailLink);
  return CutTo(line, LineWidth);
}

void BuildLinkList(LinkScreen& s) {
  FillScreenList(s.list, LinkCount, LineWidth, ListRows, FirstListRow, LinkLineText, s.current,
                 s.top);
}

bool EditLink(LinkScreen& s) {
  ClearRows(3, 14);
  LinkForm f;
  f.n = s.link;
  CardFileEntry& e = CardFiles[size_t(f.n)];
  CardFileEntry before = e;
  f.parent = e.parent;
  f.source = Trim(e.sourceField);
  f.name = e.name;
  f.keyField = Trim(e.keyField);
  std::string oldSource = e.parent == 0 ? Trim(e.sourceField) : "";
  // Until a key field of its table is chosen the entry stays as it was: it
  // must not name a table with another's field list.
  bool opened = false;
  if (!FormSteps(f, opened) || !AskKeyField(f)) {
    if (opened) *e.table = std::move(f.previous);
    e = before;
    return false;
  }
  CloseLinkedTable(f.previous);
  e.keyField = Pad(f.keyField, 10);
  if (!FileExists(f.indexFile)) {
    ShowError("Veld " + f.keyField + " heeft geen index, of indexbestand " + f.indexFile +
              " is verwijderd.");
    return false;
  }
  AskMatching(f, e);
  if (!f.aborted) UpdateControlFields(f, oldSource);
  return true;
}

}  // namespace fc
