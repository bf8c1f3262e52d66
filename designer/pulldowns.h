#pragma once
// The six pull-downs of the main menu. Each is one table of items: the text
// the menu shows ("~" before the hot key) and the routine it runs; an item
// without a routine answers that this version does not have it. The item a
// pull-down opens on is its remembered choice (designer/state.h), which
// holds its result afterwards: the chosen item, or its negative after an
// abort key.
#include <string>
#include <vector>

#include "support/menus.h"
#include "support/messages.h"

namespace fc {

struct PullDownItem {
  std::string text;
  Proc action = nullptr;  // nullptr: not in this version
};

// The menu text of the items, separated by two blanks.
std::string PullDownText(const std::vector<PullDownItem>& items);
// The item's routine, or the message that it is not there.
void RunPullDownItem(const PullDownItem& item);
// Shows the items under the bar item last chosen (the disabled ones hidden)
// and runs the chosen one. Nothing runs after F7 or an abort; the chosen
// item, or nullptr.
const PullDownItem* RunPullDown(const std::vector<PullDownItem>& items, const MenuSet& disabled,
                                int& choice);

// The tables, for the tests and for whoever adds an item's routine.
extern const std::vector<PullDownItem> CardDesignItems;
extern const std::vector<PullDownItem> FileItems;
extern const std::vector<PullDownItem> PrintItems;
extern const std::vector<PullDownItem> ClipboardItems;
extern const std::vector<PullDownItem> OptionsItems;
// "Lijst": the two fixed items; a detail list item for each detail link.
extern const std::vector<PullDownItem> ListItems;

void CardDesignMenu();  // "Kaartontwerp"; without card fields its first item at once
void ListMenu();        // "Lijst"
void FileMenu();        // "Bestand"
void PrintMenu();       // "Afdrukken"
void ClipboardMenu();   // "WP-Shell"
void OptionsMenu();     // "Opties"

// The linked tables whose detail lists "Lijst" offers, in menu order.
std::vector<int> DetailListLinks();
// "Wilt u de bestaande kaart (lijst) opmaak overschrijven met een nieuwe",
// asked only when that clipboard layout has fields.
bool ConfirmReplaceLayout(bool cardLayout);

}  // namespace fc
