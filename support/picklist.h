#pragma once
// A scrolling list of fixed-width items in a rectangle of the screen, picked
// with the cursor keys or an item's hot-key letter. The caller fills the
// slots, sets the fields marked below, draws the list and runs its key loop;
// the record keeps the current and the top item between runs.
#include <array>
#include <cstdint>
#include <string>

namespace fc {

constexpr int PickListHotItems = 80;  // only these can have hot keys
constexpr uint8_t plOneKey = 1;       // flags: return after one key
constexpr uint8_t plUseLastKey = 2;   // the first pass takes the key already read

struct PickList {
  std::string items;          // the slots, blank-filled
  uint8_t displayOffset = 0;  // set by the caller: where the shown part of a slot starts
  uint16_t count = 0;         // set by the caller
  uint8_t slotWidth = 0;      // set by the caller: item n's slot starts at (n-1) * slotWidth
  uint8_t displayWidth = 0;   // set by the caller
  uint8_t rows = 0;           // set by the caller: visible rows
  uint16_t current = 1;
  uint16_t top = 1;           // item on the first row
  uint8_t column = 1, row = 1;  // set by the caller: the first row's position
  uint8_t flags = 0;
  uint32_t bufferSize = 0;    // bytes of slots; 0 when none
  std::string hotKeys;        // of items 1..80, upper case; 0 = none
  std::array<uint8_t, PickListHotItems> hotKeyPos{};  // 1-based in the shown text
};

void PickListInit(PickList& list, uint32_t bufferSize);
void PickListFree(PickList& list);
void PickListSetItem(PickList& list, const std::string& text, int n);
std::string PickListGetItem(const PickList& list, int n);   // the display-width part
std::string PickListItemText(const PickList& list, int n);  // without its first "~"
void PickListHotkeys(PickList& list);
void PickListDraw(PickList& list);
void PickListRun(PickList& list);

// The steps of the key loop.
int PickListShown(const PickList& list);  // rows that show an item
void PickListDrawItem(PickList& list, int n);
void PickListDrawCurrent(PickList& list, bool chosen);
void PickListScrollDown(PickList& list, int steps);  // top moves down
void PickListScrollUp(PickList& list, int steps);
void PickListDown(PickList& list);
void PickListUp(PickList& list);
void PickListPageUp(PickList& list);
void PickListPageDown(PickList& list);
void PickListHome(PickList& list);
void PickListEnd(PickList& list);
bool PickListGoTo(PickList& list, uint8_t key);  // false when no item has that hot key

}  // namespace fc
