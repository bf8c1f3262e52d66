/*
 * Runs three configuration screens: the configurations offered in the exit menu, the user
 * configurations that are allowed, and the taking over of parts of the main definition into a user
 * configuration. The first two are loops that redraw, let RunListBar turn a key into an item,
 * carry it out and set ConfigChanged when a list was altered. Both keep their entries in global
 * arrays counted from 1, without gaps. The third asks once and copies from MasterSnapshot into the
 * current layouts and settings. Editing steps tell Enter from an abort by the last key read, so
 * that test must come before anything reads another key.
 */
#include "designer/exitmenus.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "definition/cfgitems.h"
#include "definition/snapshot.h"
#include "designer/pickers.h"
#include "designer/printers.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "storage/cardfiles.h"
#include "storage/picker.h"
#include "support/fields.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t EnterChar = 13;
constexpr int AnswerColumn = 32;   // behind the form's labels
constexpr int FirstPlaceRow = 15;  // the ten places, rows 15 to 24

void ClearRows(int first, int last) {
  ColorStandard();
  ScrollUp(1, first, 80, last, 0);
}

void Prompt(const std::string& text, int row) {
  ColorStandard();
  WriteAt(text, 1, row);
  // Leaves the cursor right behind the label: one of 31 characters puts it in column 32, the
  // AnswerColumn.
  GotoXY(int(text.size()) + 1, row);
}

// Tells how the last input ended, and holds until the next key is read.
bool Entered() { return LastChar == EnterChar; }

// A menu bar of a list screen with its keys: Ins or F9 `add`, Del `remove`,
// F6 `change` (0: none), F7 the last item; `more` are keys that end the bar
// too, for the caller. An item that cannot be chosen now is refused with
// the menu's tone (0).
struct ListBar {
  const char* text;
  int add, remove, change, end;
  MenuSet off;
  KeySet more;
};

int RunListBar(const ListBar& bar, int& choice) {
  // Runs the menu bar once and turns the key that ended it into an item. The result is 0 for a
  // refused item; for a key in `more` it is the unchanged choice, so the caller has to look at
  // LastScan itself before acting on the result.
  MenuSetItems(bar.text);
  MenuDisableItems(bar.off);
  MenuPullDownItems.reset();
  // Down ends the bar only under an item with a pull-down.
  if (bar.more[ScanDown])
    for (int n = 1; n <= bar.end; ++n) MenuPullDownItems.set(size_t(n));
  KeySet keys = KeysOf({ScanIns, ScanDel, ScanF1 + 8}) | bar.more;
  if (bar.change) keys.set(ScanF1 + 5);
  // Remembers which of these keys already ended input before. Below, the newly added ones are
  // taken out again and the others stay in force.
  KeySet had = ExitScans & keys;
  AddExitScans(keys);
  MenuBar(choice);
  RemoveExitScans(keys & ~had);
  MenuPullDownItems.reset();
  RestoreScreenState(MenuScreenState);
  if (EndKeyPressed()) return bar.end;
  // A key with a character, such as Enter, means that the bar itself made the choice. A scan code
  // outside the bar's own keys, or one meant for the caller, is handed back in the same way.
  if (LastChar != 0 || !keys[LastScan] || bar.more[LastScan]) return choice;
  // What remains is Del, F6, Ins or F9. F6 is in the set only when the bar has a change item, so a
  // change of 0 is not picked here.
  int item = LastScan == ScanDel ? bar.remove : LastScan == ScanF1 + 5 ? bar.change : bar.add;
  // A shortcut key goes round the menu's own disabling, so it is tested again: Del on an empty
  // list beeps and removes nothing.
  if (bar.off[size_t(item)]) {
    Beep(210, 45);
    return 0;
  }
  choice = item;
  return item;
}

// ---- Exit-menu configurations ----

enum ExitBarItem { AddExit = 1, RemoveExit, ChangeExit, EndExit };

const char ExitBarText[] =
    "Toevoegen configuratie  Verwijderen configuratie  Wijzigen configuratie  Einde";

const char* const ExitExplanation[] = {
    "Via het \"Einde\" menu van Fichora is het mogelijk om een andere configu-",
    "ratie te laden. U kunt dat handmatig doen via de optie \"Andere configuratie\",",
    "maar het is ook mogelijk om het Einde menu uit te breiden met maximaal",
    "10 configuraties die u veel gebruikt. Per configuratienaam kunt u bepalen",
    "welke index actief moet worden en welke kaart de huidige kaart moet worden,",
    "bepaald door de Zoekcode. U kunt kiezen uit de eerste of laatste kaart,",
    "de kaart waarvan de datum vandaag is (gekozen index moet datum veld zijn),",
    "de kaart waarvan de huidige zoekcode gelijk is, of waarvan de zoekcode",
    "gelijk is aan een veld van de huidige configuratie.",
};

const char CardKinds[] = " LDKFV";  // in the order of the pop-up's items

// The text for the list's card column. Kind 'F' with link 2 and field DATUM shows as
// "Veld=2:DATUM", kind 'V' as the fixed value itself.
std::string CardText(const ExitMenuEntry& e) {
  switch (e.kind) {
    case ' ': return "Eerste";
    case 'D': return "Vandaag";
    case 'F': return "Veld=" + IntStr(e.link) + ":" + e.fieldOrValue;
    case 'K': return "Huidige zoekcode";
    case 'L': return "Laatste";
    case 'V': return e.fieldOrValue;
    default: return "Onbekend";
  }
}

void DrawExitMenuScreen() {
  ClearWorkArea();
  int row = 3;
  for (const char* line : ExitExplanation) WriteAt(line, 1, row++);
  WriteAt("Nr  Menunaam         Actieve kaart     Ix Configuratie", 1, 13);
  WriteAt(std::string(78, '-'), 1, 14);
  // Free places are drawn too, with just their number.
  for (int n = 1; n <= MaxExitMenus; ++n) WriteAt(ExitMenuRowText(n), 1, FirstPlaceRow + n - 1);
}

// One of the entries, picked on their rows ("1" to "9", ":" the tenth); 0
// after an abort.
int ChooseExitEntry() {
  // Rows that hold an entry become items, so a free place cannot be picked.
  for (int n = 1; n <= ExitMenuCount; ++n)
    MenuDefineItem(n, 1, FirstPlaceRow + n - 1, 77, uint8_t(n < 10 ? '0' + n : ':'));
  int choice = 1;
  MenuChooseDefined(choice);
  return IsAbortKey() || choice <= 0 ? 0 : choice;
}

void RemoveExitEntryAt(int place) {
  // Closes the gap from the front: removing place 2 of 4 moves 3 to 2 and 4 to 3, then empties
  // place 4. The place must lie between 1 and the count.
  for (int n = place; n < ExitMenuCount; ++n) ExitMenus[size_t(n)] = std::move(ExitMenus[size_t(n + 1)]);
  ExitMenus[size_t(ExitMenuCount)] = ExitMenuEntry{};
  --ExitMenuCount;
}

// The place of a new entry: asked when there are others (the new count
// offered); false after an abort.
bool AskExitPlace(int& place) {
  place = 1;
  // The count already includes the new entry, so 1 means that there are no others and place 1 is
  // the only one possible.
  if (ExitMenuCount == 1) return true;
  Prompt("Volgnummer gerelateerde FC    : ", 4);
  do {
    // 0 can be typed but is no place, so the question returns until the number is at least 1 or
    // the user aborts.
    place = EditNumber(ExitMenuCount, 0, ExitMenuCount, WhereX(), 4, 2);
  } while (place < 1 && !IsAbortKey());
  return !IsAbortKey();
}

// The new entry goes in at its place; an incomplete one goes again.
void AddExitEntry() {
  if (ExitMenuCount >= MaxExitMenus) return;
  // Raised before the place is asked, so that the place behind the last entry can be chosen as
  // well.
  ++ExitMenuCount;
  ClearRows(3, 12);
  int place = 1;
  if (!AskExitPlace(place)) {
    // Nothing has been moved yet, so lowering the count undoes everything.
    --ExitMenuCount;
    return;
  }
  // Works from the end down, so that no entry is overwritten before it has moved: with a count of
  // 4 and place 2, first 3 goes to 4, then 2 to 3.
  for (int n = ExitMenuCount; n > place; --n) ExitMenus[size_t(n)] = std::move(ExitMenus[size_t(n - 1)]);
  ExitMenuEntry& e = ExitMenus[size_t(place)];
  // The place still holds what the move left behind; it starts again with the first card and index
  // 1 as defaults.
  e = ExitMenuEntry{};
  e.kind = ' ';
  e.index = 1;
  if (EditExitMenuEntry(e))
    ConfigChanged = true;
  else
    RemoveExitEntryAt(place);
}

void RemoveExitEntry() {
  int n = ChooseExitEntry();
  if (n == 0) return;
  if (!AskYesNo("Wilt u \"" + Trim(HeapText(ExitMenus[size_t(n)].menuText)) +
                "\" verwijderen van het Einde menu"))
    return;
  RemoveExitEntryAt(n);
  ConfigChanged = true;
}

void ChangeExitEntry() {
  int n = ChooseExitEntry();
  // Edits the entry in its place, without a copy.
  if (n != 0 && EditExitMenuEntry(ExitMenus[size_t(n)])) ConfigChanged = true;
}

// The .CFG files of the directory, then its .DEF files; only the .DEF files
// (with their errors said) when there is no .CFG. False when nothing was
// chosen: the name stays.
bool ChooseConfigFile(const std::string& dir, std::string& name) {
  // The names are collected in memory so that two searches can fill one list.
  SavedValue<bool> inMemory(DirListInMemory, true);
  bool anyCfg = false;
  {
    // Finding no .CFG is an ordinary outcome here and must not raise a message.
    SavedValue<bool> quiet(ShowErrors, false);
    anyCfg = ReadDirEntries(dir + "*.CFG") && DirList.memory.Count > 0;
    if (anyCfg) {
      // Without this the .DEF names would replace the .CFG names instead of following them.
      SavedValue<bool> append(DirListAppend, true);
      ReadDirEntries(dir + "*.DEF");
    }
  }
  if (!anyCfg) ReadDirEntries(dir + "*.DEF");
  // Clears the failure that a search without result may have left, so that later steps do not take
  // it for their own.
  IOFailed = false;
  std::string chosen = name;
  ChooseDirEntry(chosen);
  FreeDirList();
  chosen = Trim(chosen);
  // The caller's name changes only after Enter on a real choice; up to here the work is done on a
  // copy.
  if (!Entered() || chosen.empty()) return false;
  name = chosen;
  return true;
}

bool AskMenuName(ExitMenuEntry& e) {
  Prompt("Menu naam configuratie       : ", 7);
  std::string start = Trim(HeapText(e.menuText));
  // An entry without a menu name is offered one made from its file name.
  if (start.empty()) start = CapitalisedBaseName(HeapText(e.target));
  std::string name;
  // Menu names may have small letters, so the conversion to capitals is off during this input.
  SavedValue<bool> upper(UpperCaseKeys, false);
  EditString(name, start, AnswerColumn, 7, 15);
  NewStr(e.menuText, name);
  return Entered();
}

// The pop-up of the six kinds beside the label; false after an abort.
bool AskCardKind(ExitMenuEntry& e) {
  const int row = 9;
  Prompt("Kaart die actief moet worden : ", row);
  int end = AnswerColumn - 1;
  MenuSetItems("Eerste kaart  Laatste kaart  Datum vandaag  Huidige zoekcode  "
               "Zoekcode uit ander veld  Vaste waarde");
  // The window covers columns 32 to 54 and rows 9 to 14, one row for each of the six items.
  MenuSetWindow(end + 1, row, end + 23, row + 5);
  // The position in CardKinds gives the item: 'K' stands at index 3, so the bar starts on item 4.
  // A kind of 0 is read as a blank, because strchr would find the closing zero for it; an unknown
  // kind starts on item 1.
  const char* at = std::strchr(CardKinds, e.kind ? e.kind : ' ');
  int choice = at && *at ? int(at - CardKinds) + 1 : 1;
  MenuPopup(choice);
  if (IsAbortKey() || choice <= 0) return false;
  e.kind = CardKinds[choice - 1];
  ColorEditing();
  WriteAt(StripTilde(MenuItemText(choice)), end + 1, row);
  ColorStandard();
  return true;
}

void AskKeySource(ExitMenuEntry& e) {
  const int row = 10;
  if (e.kind == 'F') {
    Prompt("Kies veld (\x18\x19=kies)          : ", row);
    uint8_t link = e.link, field = 0;
    // The entry keeps the field by name while the picker works with numbers, so the name is looked
    // up first. Without a table the picker starts at 0.
    if (const DbfFile* t = CardFileTableOf(e.link)) field = uint8_t(DbfFieldNo(*t, e.fieldOrValue));
    // Link and field are set after a completed pick, together; an abort leaves the old pair.
    if (!PickField(link, field, 33, row)) return;
    const DbfFile* t = CardFileTableOf(link);
    e.link = link;
    e.fieldOrValue = t ? Trim(DbfFieldName(*t, field)) : "";
  } else if (e.kind == 'V') {
    Prompt("Vaste waarde voor index      : ", row);
    SavedValue<bool> upper(UpperCaseKeys, true);
    EditString(e.fieldOrValue, e.fieldOrValue, AnswerColumn, row, 30);
  } else {
    // The other kinds need no text, and what an earlier kind left would no longer belong to the
    // entry.
    e.fieldOrValue.clear();
  }
}

}  // namespace

std::string ExitMenuRowText(int n) {
  std::string row = (n < 10 ? " " : "") + IntStr(n) + "  ";
  // A number outside the list gives just the number, which is how free places appear on the
  // screen.
  if (n < 1 || n > ExitMenuCount) return row;
  const ExitMenuEntry& e = ExitMenus[size_t(n)];
  row += Pad(HeapText(e.menuText), 17) + Pad(CardText(e), 17) + " " + IntStr(e.index) + "  " +
         ShortPath(HeapText(e.target), 32);
  return CutTo(row, 80);
}

bool EditExitMenuEntry(ExitMenuEntry& e) {
  ClearRows(3, 12);
  std::string target = HeapText(e.target);
  // The target is edited as directory and file name and joined again once a file has been chosen.
  std::string dir = DirPart(target), name = NamePart(target);
  Prompt("Directory gerelateerde FC    : ", 4);
  EditDirectory(dir, dir, AnswerColumn, 4, 40);
  if (!Entered()) return false;
  Prompt("                  FC bestand : ", 5);
  if (!ChooseConfigFile(dir, name)) return false;
  NewStr(e.target, dir + name);
  Prompt("Actieve index nummer         : ", 6);
  int index = EditNumber(e.index, 0, MaxIndexDefs, AnswerColumn, 6, 2);
  if (!Entered()) return false;
  e.index = uint8_t(index);
  // From here an abort ends the questions but not the entry: what was filled in stays, and the
  // result is true, so a new entry is kept.
  if (AskMenuName(e) && AskCardKind(e)) AskKeySource(e);
  return true;
}

void EditExitMenuConfigs() {
  // Lives outside the loop, so the bar opens again on the item used last.
  int choice = AddExit;
  for (;;) {
    DrawExitMenuScreen();
    // Built anew each round, because the items that are off depend on the count, which the last
    // action may have changed.
    ListBar bar{ExitBarText, AddExit, RemoveExit, ChangeExit, EndExit, {}, {}};
    if (ExitMenuCount >= MaxExitMenus) bar.off.set(AddExit);
    if (ExitMenuCount == 0) bar.off.set(RemoveExit).set(ChangeExit);
    switch (RunListBar(bar, choice)) {
      case AddExit: AddExitEntry(); break;
      case RemoveExit: RemoveExitEntry(); break;
      case ChangeExit: ChangeExitEntry(); break;
      case EndExit: return;
      default: break;  // an abort: the bar again
    }
    if (QuitRequested) return;
  }
}

// ---- Allowed user configurations ----

namespace {

enum UserBarItem { AddUser = 1, RemoveUser, EndUser };

const char UserBarText[] = "Toevoegen configuratie     Verwijderen configuratie      Einde";

constexpr int UserSlot = 80;
constexpr int UserListRow = 11;

void DrawUserConfigScreen(PickList& list) {
  ClearWorkArea();
  int row = 3;
  for (const char* line :
       {"Normaal kunt u zoveel gebruikersconfiguraties bij een hoofdconfiguratie",
        "defini\x89ren als u wilt. Specifiek voor netwerkgebruik kan het echter",
        "handig zijn om alleen de aan de systeembeheerder bekende gebruikers-",
        "configuraties toe te staan. Hieronder kunt u de bij deze configuratie",
        "toegestane bestandsnamen (.CFG-namen) opgeven."})
    WriteAt(line, 1, row++);
  WriteAt("Toegestane gebruikersconfiguraties:", 1, 9);
  ColorFrame();
  HLine(1, 10, 80);
  ColorStandard();
  PickListDraw(list);
  // An empty list has no current item to highlight.
  if (list.count > 0) PickListDrawCurrent(list, true);
}

void AddUserConfig() {
  if (AllowedUserConfigCount >= MaxAllowedUserConfigs) return;
  ClearRows(9, 9);
  const std::string label = "Bestandsnaam: ";
  WriteAt(label, 1, 9);
  std::string input;
  {
    SavedValue<bool> upper(UpperCaseKeys, true);
    EditString(input, "", int(label.size()) + 1, 9, 80 - int(label.size()));
  }
  if (!Entered()) return;
  std::string name = AllowedUserConfigName(input);
  // Empty input, or a name already refused with a message; there is nothing to add.
  if (name.empty()) return;
  // The count goes up first, so the name lands behind the last one: with 3 names it becomes number
  // 4.
  NewStr(AllowedUserConfigs[size_t(++AllowedUserConfigCount)], name);
  ConfigChanged = true;
}

void RemoveUserConfig(PickList& list) {
  // The list's position is also the index in the array, as FillUserConfigList puts name n in item
  // n.
  int n = list.current;
  if (n < 1 || n > AllowedUserConfigCount) return;
  if (!AskYesNo("Configuratie verwijderen uit lijst")) return;
  for (int k = n; k < AllowedUserConfigCount; ++k)
    AllowedUserConfigs[size_t(k)] = std::move(AllowedUserConfigs[size_t(k + 1)]);
  // The names behind the removed one have moved up, so the last place is surplus and is cleared
  // before the count drops.
  DisposeStr(AllowedUserConfigs[size_t(AllowedUserConfigCount)]);
  --AllowedUserConfigCount;
  ConfigChanged = true;
}

}  // namespace

void FillUserConfigList(PickList& list) {
  // Read before PickListInit and put back below, fitted to the new count.
  uint16_t current = list.current, top = list.top;
  PickListInit(list, uint32_t(MaxAllowedUserConfigs) * UserSlot);
  list.slotWidth = UserSlot;
  list.displayWidth = UserSlot;
  // On a screen of 25 rows the list gets 14, rows 11 to 24.
  list.rows = uint8_t(ScreenRows - 11);
  list.column = 1;
  list.row = UserListRow;
  list.flags = plOneKey;
  list.count = uint16_t(AllowedUserConfigCount);
  for (int n = 1; n <= AllowedUserConfigCount; ++n)
    PickListSetItem(list, Pad(HeapText(AllowedUserConfigs[size_t(n)]), UserSlot), n);
  // The highlight stays where it was, within the list.
  list.current = std::clamp<uint16_t>(current, 1, std::max<uint16_t>(list.count, 1));
  list.top = std::clamp<uint16_t>(top, 1, list.current);
  // Scrolls just far enough to show the current item: with 14 rows, top 1 and current 20, top
  // becomes 7 and rows 7 to 20 show.
  if (list.current >= list.top + list.rows) list.top = uint16_t(list.current - list.rows + 1);
}

std::string AllowedUserConfigName(const std::string& input) {
  std::string text = Trim(input);
  if (text.empty()) return "";
  if (text.find_first_of("*?") != std::string::npos) {
    ShowError("Een naam met * of ? is hier niet toegestaan.");
    return "";
  }
  // Path and extension are completed before the comparison. That is exact and the stored names
  // went through the same step, so what was typed cannot be compared directly.
  std::string name = ChangeExt(CfgCompletePath(text), ".CFG");
  for (int n = 1; n <= AllowedUserConfigCount; ++n)
    if (HeapText(AllowedUserConfigs[size_t(n)]) == name) {
      ShowError("Gebruikersconfiguratie " + name + " staat al in de lijst.");
      return "";
    }
  return name;
}

void EditAllowedUserConfigs() {
  // The list belongs to the main configuration and is not offered while a user configuration is
  // edited.
  if (UserConfigMode) return;
  PickList list;
  int choice = AddUser;
  for (;;) {
    // Refilled each round, which shows an added or removed name and also resets the flags that the
    // cursor keys change below.
    FillUserConfigList(list);
    DrawUserConfigScreen(list);
    ListBar bar{UserBarText, AddUser, RemoveUser, 0, EndUser, {},
                KeysOf({ScanHome, ScanUp, ScanPgUp, ScanEnd, ScanDown, ScanPgDn})};
    if (AllowedUserConfigCount >= MaxAllowedUserConfigs) bar.off.set(AddUser);
    if (AllowedUserConfigCount == 0) bar.off.set(RemoveUser);
    int item = RunListBar(bar, choice);
    // A cursor key ended the bar. The list handles that same key once and the bar returns, so bar
    // and list seem active together; the item returned is not used.
    if (LastChar == 0 && bar.more[LastScan]) {
      list.flags = plOneKey | plUseLastKey;
      PickListRun(list);
      continue;
    }
    switch (item) {
      case AddUser: AddUserConfig(); break;
      case RemoveUser: RemoveUserConfig(list); break;
      // Returning from inside the switch passes by the release after the loop, so the list is
      // freed here too.
      case EndUser: PickListFree(list); return;
      default: break;
    }
    if (QuitRequested) break;
  }
  PickListFree(list);
}

// ---- Taking over the definition's parts ----

namespace {

enum TakeOverItem { TakeCard = 1, TakeList, TakeClipCard, TakeClipList, TakeSettings };
constexpr int FirstPrinterChoice = 6;

}  // namespace

// Printer k's row i (1..8) and column l (1 left, 2 right) number it.
int TakeOverPrinterChoice(int k) {
  // Numbers run along the rows, two per printer. Printer 1 has 6 and 7, printer 9 beside it 8 and
  // 9, printer 2 on the next row 10 and 11. Printer 10 is row 2, column 2: 6 + 4 + 2 = 12.
  int i = k <= 8 ? k : k - 8, l = k <= 8 ? 1 : 2;
  return FirstPrinterChoice + 4 * (i - 1) + 2 * (l - 1);
}

int PrinterOfChoice(int choice) {
  // The reverse of TakeOverPrinterChoice for both of a printer's numbers: 12 and 13 give 6 and 7
  // here, both row 2 and column 2, so printer 10. Choices below 6 are no printer and give 0.
  int j = choice - FirstPrinterChoice;
  if (j < 0) return 0;
  int i = j / 4 + 1, l = (j % 4) / 2 + 1;
  return i + 8 * (l - 1);
}

namespace {

// One item of the screen. The number is what the menu returns and also decides what is copied, so
// it must be unique.
struct PlacedChoice {
  int number;
  std::string text;
  char hotKey;
  int column, row;
};

std::vector<PlacedChoice> TakeOverChoices() {
  std::vector<PlacedChoice> c = {{TakeCard, "Kaartopmaak", 'K', 5, 11},
                                 {TakeList, "Lijstopmaak", 'L', 5, 12},
                                 {TakeClipCard, "Kaartopmaak prikbord", 'P', 5, 13},
                                 {TakeClipList, "Lijstopmaak prikbord", 'R', 5, 14},
                                 {TakeSettings, "Overige gegevens", 'O', 5, 15}};
  int defined = CountDefinedPrinters(PrinterCount);
  for (int k = 1; k <= defined; ++k) {
    int column = k <= 8 ? 5 : 45, row = 16 + (k <= 8 ? k : k - 8);
    int n = TakeOverPrinterChoice(k);
    c.push_back({n, "Definitie", 0, column + 12, row});
    c.push_back({n + 1, "Opmaak", 0, column + 24, row});
  }
  // The printers were added in their own order, which is not that of the numbers: printer 2 has
  // 10, printer 9 has 8. ChooseTakeOver walks the list in step with rising numbers and needs it
  // sorted.
  std::sort(c.begin(), c.end(), [](const PlacedChoice& a, const PlacedChoice& b) {
    return a.number < b.number;
  });
  return c;
}

void DrawTakeOverScreen(const std::vector<PlacedChoice>& choices) {
  ShowTitleLine("Overnemen hoofdgegevens");
  int row = 4;
  for (const char* line :
       {"U bent momenteel de gebruikersgegevens aan het wijzigen van een configuratie.",
        "Toen deze gebruikersgegevens voor het eerst werden aangemaakt, heeft FCDESIGN",
        "een kopie gemaakt van de Hoofdgegevens. Inmiddels kunnen de Hoofdgegevens",
        "door u zijn gewijzigd. Hieronder kunt u aangeven welke gegevens u opnieuw",
        "wenst over te nemen van de Hoofdgegevens.", "",
        "Kies met de pijltjestoetsen en druk RETURN (F1=niets kopi\x89ren)"})
    WriteAt(line, 1, row++);
  WriteAt("<-- Kleuren/Geluiden/Rechten/Toetsen/Prikbord bewaren", 26, 15);
  for (const PlacedChoice& c : choices) {
    // Each printer has two items, so its label is tied to the first, 12 columns to the left.
    if (c.number >= FirstPrinterChoice && c.text == "Definitie")
      WriteAt("Printer " + IntStr(PrinterOfChoice(c.number)) + ":", c.column - 12, c.row);
    WriteAt(c.text, c.column, c.row);
  }
}

}  // namespace

namespace {

std::string ChoiceText(int choice, const std::vector<PlacedChoice>& choices) {
  // From 6 on, even numbers are a printer's definition and odd ones its layout, as TakeOver also
  // reads them.
  if (choice >= FirstPrinterChoice)
    return std::string(choice % 2 == 0 ? "Definitie" : "Opmaak") + " van printer " +
           IntStr(PrinterOfChoice(choice));
  for (const PlacedChoice& c : choices)
    if (c.number == choice) return c.text;
  return "";
}

void TakeOver(int choice) {
  const MasterSnapshotRec& m = MasterSnapshot;
  switch (choice) {
    case TakeCard: CopyCardLayout(m.card, MainCardLayout); return;
    case TakeList: CopyListLayout(m.list, MainListLayout); return;
    case TakeClipCard: CopyPrintLayout(m.clipCard, ClipRecordLayout); return;
    case TakeClipList: CopyPrintLayout(m.clipList, ClipListLayout); return;
    case TakeSettings: RestoreMasterSettings(); return;
    default: break;
  }
  // The screen counts printers by number; both arrays are indexed by slot, so the number is
  // translated first and a result outside the range copies nothing.
  int slot = PrinterSlotOfNumber(PrinterOfChoice(choice));
  if (slot < 1 || slot > PrinterCount) return;
  const PrinterDef& from = m.printers[size_t(slot)];
  PrinterDef& to = Printers[size_t(slot)];
  if (choice % 2 == 0) {
    CopyPrinterSettings(from, to);
  } else {
    // Copies the layouts and leaves the printer's settings as they are; the even choice does the
    // opposite.
    for (int k = 0; k < PrinterLayoutCount; ++k)
      CopyPrintLayout(from.layouts[size_t(k)], to.layouts[size_t(k)]);
  }
}

// The choices as free-placed items, numbered as the screen counts them;
// the numbers between them (printers that are not defined) cannot be reached.
int ChooseTakeOver(const std::vector<PlacedChoice>& choices) {
  for (const PlacedChoice& c : choices)
    MenuDefineItem(c.number, c.column, c.row, int(c.text.size()), uint8_t(c.hotKey));
  MenuSet gaps;
  // Steps through the menu numbers and the sorted choices together. With two printers defined the
  // choices are 1 to 7, 10 and 11, so 8 and 9 are gaps and get disabled.
  for (int n = 1, at = 0; n <= MenuCount; ++n) {
    if (at < int(choices.size()) && choices[size_t(at)].number == n)
      ++at;
    else
      gaps.set(size_t(n));
  }
  MenuDisableItems(gaps);
  int choice = TakeOverChoice;
  MenuChooseDefined(choice);
  return IsAbortKey() || choice <= 0 ? 0 : choice;
}

}  // namespace

void TakeOverMainData() {
  // Outside user mode there is no separate main definition to copy from, so the screen does not
  // open.
  if (!UserConfigMode) return;
  std::vector<PlacedChoice> choices = TakeOverChoices();
  DrawTakeOverScreen(choices);
  int choice = ChooseTakeOver(choices);
  if (choice == 0) return;
  // Remembered before the confirmation, so the menu opens on this choice next time even if the
  // answer is no.
  TakeOverChoice = choice;
  if (!AskYesNo("Weet u zeker dat u de hoofdgegevens \"" + ChoiceText(choice, choices) +
                "\" (opnieuw) wilt overnemen"))
    return;
  TakeOver(choice);
}

// Item 1, the card layout, is present whatever printers are defined, which makes it a valid first
// position for the menu.
void ExitMenusUnitInit() { TakeOverChoice = 1; }

}  // namespace fc
