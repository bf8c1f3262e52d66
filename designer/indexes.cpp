#include "designer/indexes.h"

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "designer/consent.h"
#include "designer/layoutops.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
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

enum BarItem { AddItem = 1, RemoveItem, RemoveFilesItem, EndItem };

const char BarText[] =
    "Toevoegen extra index   Verwijderen index   verwijderen index~bestanden   Einde";

const char* const ExplanationLines[] = {
    "Het is mogelijk om maximaal 10 indexen te defini\x89ren in een applicatie.",
    "Bij elke index hoort een indexbestand. De extensie van het betand",
    "wordt bepaald door het veldnummer van het veld waaruit de index is",
    "opgebouwd. Veel indexen maken het wijzigen van een kaart langzamer.",
    "Indexen kunnen alfabetisch of omgekeerd alfabetisch gesorteerd zijn.",
    "Met indexen van het type \"formule\" kunt u samengestelde indexen maken.",
    "De indexen worden ALLEEN door Fichora bijgehouden. Indien u",
    "de dBASE bestanden buiten de applicatie om wijzigt, dient u de indexbestanden",
    "achteraf te verwijderen. Nieuwe indexbestanden worden automatisch opgebouwd.",
    "De volgende indexen zijn gedefinieerd (nummer 1 is actief bij opstarten):",
};

constexpr int FirstPlaceRow = 16;  // the ten places, rows 16 to 25
constexpr int AnswerColumn = 32;   // behind the prompts of the add

void ClearRows(int first, int last) {
  ColorStandard();
  ScrollUp(1, first, 80, last, 0);
}

void DrawIndexScreen() {
  ClearWorkArea();
  int row = 3;
  for (const char* line : ExplanationLines) WriteAt(line, 1, row++);
  WriteAt(" # Ext Soort   Veld       Naam            Uniek   Sorteer Zien", 1, 14);
  ColorFrame();
  HLine(1, 15, 80);
  ColorStandard();
  for (int n = 1; n <= MaxIndexDefs; ++n) WriteAt(IndexRowText(n), 1, FirstPlaceRow + n - 1);
}

// The bar, with the list screens' keys: Ins or F9 add, Del removes, F7 ends.
// An item that cannot be chosen now is refused with the menu's tone.
int ChooseAction(int& choice) {
  MenuSetItems(BarText);
  MenuPullDownItems.reset();
  MenuSet off;
  if (IndexCount >= MaxIndexDefs) off.set(AddItem);
  if (IndexCount == 0) off.set(RemoveItem);
  MenuDisableItems(off);
  KeySet listKeys = KeysOf({ScanIns, ScanDel, ScanF1 + 8});
  KeySet had = ExitScans & listKeys;
  AddExitScans(listKeys);
  MenuBar(choice);
  RemoveExitScans(listKeys & ~had);
  if (EndKeyPressed()) return EndItem;
  if (LastChar != 0 || !listKeys[LastScan]) return choice;
  int item = LastScan == ScanDel ? RemoveItem : AddItem;
  if (off[size_t(item)]) {
    Beep(210, 45);
    return 0;
  }
  choice = item;
  return item;
}

// ---- Adding ----

void Prompt(const std::string& text, int row) {
  ColorStandard();
  WriteAt(text, 1, row);
  GotoXY(AnswerColumn, row);
}

// "Veld  Formule", "Alfabetisch  Omgekeerd": the item chosen, 0 after an abort.
int InlineChoice(const std::string& items) {
  ColorEditing();
  MenuSetItems(items);
  int choice = 1;
  MenuInline(choice);
  ColorStandard();
  return IsAbortKey() || choice <= 0 ? 0 : choice;
}

// The place in the list, asked only when there are indexes already.
bool AskPlace(int& place) {
  place = 1;
  if (IndexCount == 0) return true;
  Prompt("Volgnummer index in de lijst : ", 4);
  do {
    place = EditNumber(IndexCount + 1, 0, IndexCount + 1, AnswerColumn, 4, 2);
  } while (place == 0 && !IsAbortKey());
  return !IsAbortKey();
}

bool AskKind(bool& formula) {
  Prompt("Soort index (\x18\x19=kies)        : ", 5);
  int kind = InlineChoice("Veld  Formule");
  if (kind == 0) return false;
  formula = kind == 2;
  if (formula && FormulaCount() == 0) {
    ShowError("Er zijn geen formules gedefinieerd.");
    return false;
  }
  return true;
}

// The field or formula from the list of all of them; only Enter takes it.
bool AskIndexedField(bool formula, std::string& name) {
  Prompt("Indexveld (\x18\x19=kies)          : ", 6);
  SortedList names;
  bool ok = FillFieldPickList(names, PickAllFields, formula ? FormulaFile : 0);
  if (ok) {
    bool inList = false;
    name = TrimRight(ListInput(names, "", AnswerColumn, 6, 2, false, true, true, inList));
    ok = LastChar == 13 && inList;
  }
  ListFree(names);
  return ok;
}

bool AskMenuName(const std::string& field, std::string& menuName) {
  Prompt("Naam index in menus          : ", 7);
  std::string start = field;
  CapitalStr(start);
  SavedValue<bool> upper(UpperCaseKeys, false);
  EditString(menuName, start, AnswerColumn, 7, 15);
  return !IsAbortKey();
}

bool AskYesNoAt(const std::string& prompt, int row, bool& answer) {
  Prompt(prompt, row);
  answer = MenuYesNoDefaultNo();
  return !IsAbortKey();
}

bool AskOrder(bool& reverse) {
  Prompt("Sorteer volgorde (\x18\x19=kies)   : ", 9);
  int order = InlineChoice("Alfabetisch  Omgekeerd");
  reverse = order == 2;
  return order != 0;
}

// Every answer of a new definition but its place; false after an abort or
// when the index exists already.
bool AskNewIndex(IndexDef& d) {
  if (!AskKind(d.formula)) return false;
  std::string field;
  if (!AskIndexedField(d.formula, field)) return false;
  if (IndexDefined(field, d.formula ? FormulaFile : 0)) {
    ShowError("Een index op het veld " + field + " bestaat reeds.");
    return false;
  }
  const DbfFile* table = d.formula ? CardFileTableOf(FormulaFile) : &MainDbf;
  d.fieldNo = ClampByte(table ? DbfFieldNo(*table, field) : 0);
  bool invisible = false;
  if (d.fieldNo == 0 || !AskMenuName(field, d.name) ||
      !AskYesNoAt("Moet de index uniek zijn     : ", 8, d.unique) || !AskOrder(d.reverse) ||
      !AskYesNoAt("Menukeuze index onzichtbaar  : ", 10, invisible))
    return false;
  d.visible = !invisible;
  return true;
}

void InsertIndexDef(int place, const IndexDef& d) {
  for (int n = IndexCount; n >= place; --n) IndexDefs[size_t(n + 1)] = IndexDefs[size_t(n)];
  IndexDefs[size_t(place)] = d;
  ++IndexCount;
}

void RemoveIndexDef(int n) {
  for (int k = n; k < IndexCount; ++k) IndexDefs[size_t(k)] = IndexDefs[size_t(k + 1)];
  IndexDefs[size_t(IndexCount)] = IndexDef{};
  --IndexCount;
}

// The entries after n move up; the active index follows its definition and
// is the first when its own goes.
void DeleteIndexDef(int n) {
  RemoveIndexDef(n);
  if (ActiveIndex == n || IndexCount == 0)
    ActiveIndex = 1;
  else if (ActiveIndex > n)
    --ActiveIndex;
}

// The new definition goes in only after its last answer, and only when
// an old file of its name is gone: the new index must not open a file
// built for another.
void AddIndex() {
  if (IndexCount >= MaxIndexDefs) return;
  ClearRows(3, 13);
  int place = 1;
  IndexDef d;
  if (!AskPlace(place) || !AskNewIndex(d)) return;
  InsertIndexDef(place, d);  // its file name comes from its place
  if (!EraseIndexFile(IndexFileName(place))) {
    RemoveIndexDef(place);
    return;
  }
  ActiveIndex = place;
  ConfigChanged = true;
}

// ---- Removing ----

// The definition to remove: the only one, or one of the place rows.
int ChooseIndexToRemove(int& last) {
  if (IndexCount == 1) return 1;
  ClearRows(12, 12);
  WriteAt("Selecteer index die verwijderd moet worden (\x18\x19=kies) :", 1, 12);
  for (int n = 1; n <= IndexCount; ++n)
    MenuDefineItem(n, 1, FirstPlaceRow + n - 1, 80, uint8_t('0' + n));  // ":" is the tenth
  int choice = last;
  MenuChooseDefined(choice);
  if (IsAbortKey() || choice <= 0) return 0;
  last = choice;
  return choice;
}

void RemoveIndex(int& lastChoice) {
  ClearRows(12, 12);
  int n = ChooseIndexToRemove(lastChoice);
  if (n == 0 ||
      !AskYesNo("Wilt u inderdaad de index op het veld " + IndexFieldName(n) + " verwijderen"))
    return;
  // A file in use stays (named); the definition goes all the same.
  EraseIndexFile(IndexFileName(n));
  DeleteIndexDef(n);
  ConfigChanged = true;
}

bool AnyIndexFileExists() {
  for (int n = 1; n <= IndexCount; ++n) {
    std::string name = IndexFileName(n);
    if (!name.empty() && FileExists(name)) return true;
  }
  return false;
}

}  // namespace

std::string IndexRowText(int n) {
  std::string row = (n < 10 ? " " : "") + IntStr(n);
  if (n < 1 || n > IndexCount) return row;
  const IndexDef& d = IndexDefs[size_t(n)];
  row += " " + IndexExtension(n) + " " + (d.formula ? "Formule " : "Veld    ") +
         Pad(IndexFieldName(n), 11) + Pad(d.name, 16) + Pad(JaNee(d.unique), 8) +
         (d.reverse ? "Omgek.  " : "Alfab.  ") + Pad(JaNee(d.visible), 5);
  return CutTo(row, 80);
}

void IndexMaintenance() {
  if (UserConfigMode) return;
  int choice = AddItem, removeChoice = 1;
  for (;;) {
    DrawIndexScreen();
    switch (ChooseAction(choice)) {
      case AddItem:
        AddIndex();
        break;
      case RemoveItem:
        RemoveIndex(removeChoice);
        break;
      case RemoveFilesItem:
        RemoveIndexFiles(false);
        break;
      case EndItem:
        return;
      default:
        break;  // an abort: the bar again
    }
  }
}

bool IndexDefined(const std::string& name, int file) {
  std::string wanted = Trim(CutTo(name, 10));
  for (int n = 1; n <= IndexCount; ++n)
    if (IndexDefs[size_t(n)].formula == (file == FormulaFile) && Trim(IndexFieldName(n)) == wanted)
      return true;
  return false;
}

bool EraseIndexFile(const std::string& name) {
  if (name.empty() || !FileExists(name)) return true;
  if (FileInUse(name)) {
    ShowError("Indexbestand " + name + " is in gebruik en is niet verwijderd.");
    return false;
  }
  return EraseFile(name);
}

bool RemoveIndexFiles(bool silent) {
  if (!AnyIndexFileExists()) {
    if (!silent) MessageWait("De indexbestand(en) bestaan (nog) niet.");
    return true;
  }
  if (!silent && !AskYesNo("Wilt u de indexbestand(en) verwijderen zodat de applicatie nieuwe "
                           "indexbestand(en) kan opbouwen"))
    return false;
  int erased = 0;
  for (int n = 1; n <= IndexCount; ++n) {
    std::string name = IndexFileName(n);
    if (!name.empty() && FileExists(name) && EraseIndexFile(name)) ++erased;
  }
  if (erased > 0) MessageWait("Oude indexbestand(en) zijn verwijderd.");
  return !AnyIndexFileExists();
}

void CompressCardFile() {
  if (!CompressOnSave) {
    CheckDiskSpaceForRebuild();
    if (!AskYesNo("Wilt u het dBASE bestand comprimeren zodat alle verwijderde kaarten "
                  "definitief weg zijn"))
      return;
  }
  CompressOnSave = true;
  ConfigChanged = true;
  RemoveIndexFiles(true);
}

}  // namespace fc
