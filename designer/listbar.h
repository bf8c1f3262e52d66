#pragma once
// The bar of a list screen (links, formulas): the items of the bar over a
// pick list that stays on the screen, the screen's shortcut keys that choose
// an item directly, and the list keys that move the list's highlight while
// the bar waits.
#include <cstdint>
#include <string>
#include <vector>

#include "support/menus.h"
#include "support/picklist.h"

namespace fc {

// A key that chooses a bar item.
struct BarShortcut {
  uint8_t scan;
  int item;
};

struct ListBar {
  std::string items;                 // the bar's menu text
  std::vector<BarShortcut> keys;     // F7 always ends, as endItem
  int endItem = 0;
  MenuSet off;                       // cannot be chosen now
  MenuSet shownOff;                  // of those, drawn in the disabled colour
};

// The list of a list screen: `count` lines of `width` from column 1 of
// `row`, `rows` shown, one key a run; line n is line(n). The highlight and
// the top line are kept where they can stand. No lines when memory ran short.
void FillScreenList(PickList& list, int count, int width, int rows, int row,
                    std::string (*line)(int), int current, int top);

// The list drawn with its highlight.
void DrawScreenList(PickList& list);

// Runs the bar with `choice` preselected. The chosen item; endItem after F7;
// 0 when a list key moved the highlight, after an abort key and after a
// shortcut of an item that cannot be chosen now (which sounds the refused
// item's tone). current and top take the list's highlight and top line
// afterwards, for the screen's next list.
int RunListBar(const ListBar& bar, PickList& list, int& choice, int& current, int& top);

}  // namespace fc
