#pragma once
// A one-line input field over a sorted list: what is typed is completed from
// the list (or refused, when only its items may be chosen), a pop-up can
// show the neighbouring items, Up, Down, PgUp and PgDn move through the
// list, Del offers to remove the item shown and a new text is offered to be
// added.
#include <cstdint>
#include <string>

#include "support/sortlist.h"

namespace fc {

// The pop-up's place: a fixed window (left and right columns set), or, with
// left or right 0, one that follows the field, top and bottom then counting
// the rows above and below the field row.
struct ListInputGeometry {
  uint8_t left = 0, top = 4, right = 0, bottom = 4;
};
inline ListInputGeometry ListInputPopup;

// Edits at column, row, MaxLen wide. The result is the accepted text, or the
// start after an abort key; inList tells whether it is an item of the list.
std::string ListInput(SortedList& list, const std::string& start, int column, int row,
                      uint8_t popupMode, bool changesAllowed, bool listOnly, bool upperCase,
                      bool& inList);
void ListInputWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void ListUnitInit();

}  // namespace fc
