/*
 * Shows the pull-downs of the main menu and runs the item picked from them. A menu function works
 * out which items to hide and passes its table, that set and its remembered choice to RunPullDown,
 * which calls the routine of the picked entry. Item numbers are positions in the tables counted
 * from 1, so the hidden sets, the tests on numbers and the values written to the choices must
 * follow any reordering. The routines take no arguments: they work on shared layouts and may move
 * the remembered choice, so that the next opening starts on another item.
 */
#include "designer/pulldowns.h"

#include "definition/config.h"
#include "definition/snapshot.h"
#include "designer/carddesign.h"
#include "designer/cardheight.h"
#include "designer/cardopts.h"
#include "designer/colours.h"
#include "designer/docreport.h"
#include "designer/exitmenus.h"
#include "designer/formulas.h"
#include "designer/indexes.h"
#include "designer/layoutops.h"
#include "designer/links.h"
#include "designer/listedit.h"
#include "designer/printedit.h"
#include "designer/printers.h"
#include "designer/settings.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "designer/unbuilt.h"
#include "designer/unusedfields.h"
#include "platform/console.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// Bit n stands for menu item n, counted from 1; bit 0 is not used by the menus here.
MenuSet Items(std::initializer_list<int> numbers) {
  MenuSet s;
  for (int n : numbers) s.set(size_t(n));
  return s;
}

// Card fields that show a field of the main table.
int MainTableCardFields() {
  int n = 0;
  for (int i = 0; i < MainCardLayout.count; ++i) {
    const CardField& f = MainCardLayout.fields[size_t(i)];
    // Link 0 is the main table itself; a field number of 0 or less is not counted as a table
    // field.
    if (f.link == 0 && f.fieldNo > 0) ++n;
  }
  return n;
}

MenuSet CardDesignDisabled() {
  MenuSet off;
  if (UserConfigMode) off |= Items({4, 6});
  // Item 4 removes unused fields. With 12 fields in the table and 12 counted on the card there is
  // nothing left to remove, so it is hidden.
  if (MainTableCardFields() >= MainDbf.fieldCount) off.set(4);
  return off;
}

// The tables hold routines without parameters, so wrappers like this one fix the layout to edit.
void EditClipRecordLayout() { EditPrintLayout(ClipRecordLayout); }
void EditClipListLayout() { EditPrintLayout(ClipListLayout); }

void CopyClipListToCard() {
  // The flag names the target of the copy, not its source: true asks about the card layout that is
  // about to be overwritten.
  if (ConfirmReplaceLayout(true)) CopyPrintLayout(ClipListLayout, ClipRecordLayout);
  // Set whatever the answer was, so the menu next opens on the editor of the card layout.
  ClipboardMenuChoice = 1;
}

void CopyClipCardToList() {
  if (ConfirmReplaceLayout(false)) CopyPrintLayout(ClipRecordLayout, ClipListLayout);
  ClipboardMenuChoice = 2;
}

// ---- The generated layouts (designer/layoutops) ----

void MakeDefaultListLayout() {
  // An empty list is filled without a question. After a refusal the remembered choice stays on
  // this item, because the return comes before it is set.
  if (MainListLayout.count > 0 &&
      !AskYesNo("Wilt u de bestaande lijstopmaak overschrijven met een standaard lijstopmaak"))
    return;
  CreateDefaultListLayout();
  ListMenuChoice = 1;
}

void MakeDefaultClipCard() {
  if (ConfirmReplaceLayout(true)) CreateDefaultClipLayout(ClipRecordLayout);
  ClipboardMenuChoice = 1;
}

void MakeDefaultClipList() {
  if (ConfirmReplaceLayout(false)) CreateDefaultClipLayout(ClipListLayout);
  ClipboardMenuChoice = 2;
}

const char* const ListHelpLines[] = {
    "De lijstopmaak kan ook in de applicatie zelf veranderd worden.",
    "Bij het opnieuw laden van de applicatie wordt echter steeds",
    "de hier gedefinieerde lijstopmaak weer als standaard genomen.",
    "",
    "Voor elk veld (behalve het eerste) kunt u met F6 kiezen uit:",
    "  - een vaste positie, of",
    "  - een aansluitende positie.",
    "Bij een aansluitende positie wordt de inhoud van het veld op het ",
    "scherm direct achter de inhoud van het vorige veld \"geplakt\".",
    "",
    "Als de cursor op het eerste veld staat, kunt u met de \"*\"-toets kiezen",
    "of een \"*\" aan het begin van die kaarten zichtbaar moet zijn die deel",
    "uitmaken van een selectie. Dit maakt het bladeren door kaarten in een",
    "lijst wel enigszins langzamer.",
    "",
    "F7=Einde, F1=Opheffen",
};

// The explanation above the list editor, from row 6 on; lines that would
// fall below the screen are left out rather than scroll the screen.
void ShowListHelp(bool detail) {
  std::vector<std::string> lines;
  if (detail) {
    lines = {"U kunt hier de opmaak van de lijst op het scherm wijzigen voor de",
             "Moeder-Dochter relaties. Met deze lijst kunt u de dochters bekijken, die",
             "aan een bepaalde Moederkaart gekoppeld zijn."};
  } else {
    lines = {"U kunt hier de opmaak van de lijst op het scherm wijzigen."};
  }
  lines.insert(lines.end(), {"", ""});
  lines.insert(lines.end(), std::begin(ListHelpLines), std::end(ListHelpLines));
  ClearWorkArea();
  ColorFrame();
  HLine(1, 4, 80);
  ColorStandard();
  int row = 6;
  for (const std::string& line : lines) {
    // The main list text has 19 lines and fills rows 6 to 24; the detail text has 21 and would
    // reach row 26, so a screen of 25 rows loses its last line.
    if (row > ScreenRows) break;
    WriteAt(line, 1, row++);
  }
}

void EditMainList() {
  ShowListHelp(false);
  EditListLayout(MainListLayout);
}

std::string DetailItemText(int link) {
  return "dochterslijst van " + Trim(CardFiles[size_t(link)].name);
}

// Item k of "Lijst" from 3 on: the (k - 2)-th linked table with a detail list.
void EditDetailList() {
  // Built again here rather than passed on, so it must give the same order as when ListMenu added
  // the items.
  std::vector<int> links = DetailListLinks();
  // Choice 3 gives index 0, choice 4 index 1. A choice below 3 wraps round to a huge unsigned
  // number and is caught by the size test that follows.
  size_t k = size_t(ListMenuChoice - 3);
  if (k >= links.size()) return;
  ListLayout* list = CardFiles[size_t(links[k])].detailList;
  // A detail list without fields starts as a copy of the main list. ListMenu hides these items
  // while the main list is empty, so there is something to copy.
  if (list->count == 0) CopyListLayout(MainListLayout, *list);
  ShowListHelp(true);
  EditListLayout(*list);
  // Tests the key that ended the editor, so it has to come directly after it.
  if (!IsAbortKey()) ConfigChanged = true;
}

}  // namespace

// CardDesignDisabled hides items 4 and 6 by number and CardDesignMenu runs the first entry
// directly, so a new entry in between means changing those too.
const std::vector<PullDownItem> CardDesignItems = {
    {"Kaartopmaak", EditCardLayout},
    {"Volgorde wijzigen velden", FieldOrder},
    {"Instellingen ~memovelden", MemoOptions},
    {"Verwijderen ~ongebruikte velden", RemoveUnusedFields},
    {"Betekenis ~pijltjestoetsen", ArrowKeyOptions},
    {"Voorwaarde ~bewaar/wijzig kaart", CardConditions},
    {"Bestandsnaam ~zichtbaar", FileNameOption},
    {"Wijzigen kaart~hoogte", MainCardHeight},
    {"Pos~itie opzoeklijstjes", LookupListPosition},
};

// ListMenu appends the detail lists from item 3 on, and EditDetailList subtracts that 3; a third
// fixed entry would shift both.
const std::vector<PullDownItem> ListItems = {
    {"Wijzigen ~lijstopmaak", EditMainList},
    {"Aanmaken standaard opmaak", MakeDefaultListLayout},
};

const std::vector<PullDownItem> FileItems = {
    {"Index onderhoud", IndexMaintenance},
    {"Comprimeren kaartenbestand", CompressCardFile},
    {"Ge~koppelde configuraties", LinkMaintenance},
    {"Formules", FormulaMaintenance},
    {"Bestandsbeheer"},
    {"Multiuser gebruik (netwerk)", SetMultiuser},
    {"Rechten veranderen", SetRights},
};

const std::vector<PullDownItem> PrintItems = {
    {"Printerdefinities  ", EditPrinters},
};

const std::vector<PullDownItem> ClipboardItems = {
    {"Kaartopmaak prikbord", EditClipRecordLayout},
    {"Lijstopmaak prikbord", EditClipListLayout},
    {"Kopie l~ijstopmaak naar kaartopmaak", CopyClipListToCard},
    {"Kopie kaart~opmaak naar lijstopmaak", CopyClipCardToList},
    {"Aanmaken ~standaard kaartopmaak", MakeDefaultClipCard},
    {"Aanmaken s~tandaard lijstopmaak", MakeDefaultClipList},
    {"Automatisch bewaren prikbord", SetClipboardAutoSave},
    {"On~zichtbare velden op prikbord", SetInvisibleOnClipboard},
};

// OptionsMenu hides items 5, 8 and 10 by their number in this table.
const std::vector<PullDownItem> OptionsItems = {
    {"Kleurenscherm", EditColourScreenSet},
    {"Zwart-wit scherm", EditMonoScreenSet},
    {"Aanmaken ~documentatiebestand", CreateDocumentationFile},
    {"Commentaar ~configuratie", SetConfigComments},
    {"Overnemen hoofdgegevens", TakeOverMainData},
    {"Configuraties ~eindemenu", EditExitMenuConfigs},
    {"Uitschakelen menu opties", DisableMenuOptions},
    {"Routinematige ~handelingen"},
    {"Bellen via modem", SetModemDialling},
    {"Gebruikersconfiguraties", EditAllowedUserConfigs},
};

std::string PullDownText(const std::vector<PullDownItem>& items) {
  std::string text;
  for (const PullDownItem& item : items) {
    if (!text.empty()) text += "  ";
    text += item.text;
  }
  return text;
}

void RunPullDownItem(const PullDownItem& item) {
  if (item.action)
    CallProc(item.action);
  else
    ItemNotAvailable(item.text);
}

const PullDownItem* RunPullDown(const std::vector<PullDownItem>& items, const MenuSet& disabled,
                                int& choice) {
  MenuSetItems(PullDownText(items));
  MenuDisableItems(disabled);
  MenuPullDown(choice);
  // An end key is tested apart from the choice, since it must run nothing even when the choice is
  // a valid number.
  if (EndKeyPressed() || choice <= 0 || size_t(choice) > items.size()) return nullptr;
  // Bound before the routine runs, because the routine may change choice through the shared
  // variable.
  const PullDownItem& item = items[size_t(choice - 1)];
  RunPullDownItem(item);
  // Points into the caller's table, so it is valid no longer than that table. It is also returned
  // for an entry without a routine.
  return &item;
}

void CardDesignMenu() {
  if (MainCardLayout.count == 0) {
    // Without card fields there is no menu to show: the saved screen is put back and the card
    // editor starts, leaving CardMenuChoice as it was.
    RestoreScreenState(MenuScreenState);
    RunPullDownItem(CardDesignItems[0]);
    return;
  }
  RunPullDown(CardDesignItems, CardDesignDisabled(), CardMenuChoice);
}

std::vector<int> DetailListLinks() {
  std::vector<int> links;
  for (int n = 1; n <= LinkCount && n <= LastLinkedFile; ++n) {
    const CardFileEntry& e = CardFiles[size_t(n)];
    // Both conditions are needed: EditDetailList uses the detailList pointer without testing it
    // again.
    if (e.detailLink && e.detailList) links.push_back(n);
  }
  return links;
}

void ListMenu() {
  // A copy, so the detail items added for the present links do not pile up in the fixed table.
  std::vector<PullDownItem> items = ListItems;
  for (int n : DetailListLinks()) items.push_back({DetailItemText(n), EditDetailList});
  MenuSet off;
  if (MainListLayout.count == 0) {
    off.set(1);
    // With an empty main list and two detail links there are 4 items, and 1, 3 and 4 are hidden;
    // making a default list remains.
    for (size_t k = 3; k <= items.size(); ++k) off.set(k);
  }
  RunPullDown(items, off, ListMenuChoice);
}

void FileMenu() {
  MenuSet off = Items({5});
  // In a user configuration this leaves item 7.
  if (UserConfigMode) off |= Items({1, 2, 3, 4, 5, 6});
  RunPullDown(FileItems, off, FileMenuChoice);
}

void PrintMenu() {
  PrintMenuChoice = 1;
  RunPullDown(PrintItems, MenuSet(), PrintMenuChoice);
}

void ClipboardMenu() { RunPullDown(ClipboardItems, MenuSet(), ClipboardMenuChoice); }

void OptionsMenu() {
  // Item 8 has no routine. Of the other two, a user configuration hides 10 and a main
  // configuration hides 5.
  MenuSet off = Items({8, UserConfigMode ? 10 : 5});
  const PullDownItem* item = RunPullDown(OptionsItems, off, OptionsMenuChoice);
  // Marks the configuration as changed once a routine has run, whatever its outcome; after an
  // abort item is nullptr.
  if (item && item->action) ConfigChanged = true;
}

bool ConfirmReplaceLayout(bool cardLayout) {
  // The same flag picks the layout tested and the word in the question, so the two cannot
  // disagree.
  const PrintLayout& target = cardLayout ? ClipRecordLayout : ClipListLayout;
  if (target.count == 0) return true;
  return AskYesNo(std::string("Wilt u de bestaande ") + (cardLayout ? "kaart" : "lijst") +
                  " opmaak overschrijven met een nieuwe");
}

}  // namespace fc
