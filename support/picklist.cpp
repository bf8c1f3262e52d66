/*
 * Runs a scrolling list whose items lie in fixed-width slots of one buffer, shown through a window
 * of rows that begins at item top. PickListRun reads a key, takes the highlight off, lets ApplyKey
 * move current and top, and puts the highlight on again; the moving routines leave the highlight
 * to it. Single steps scroll and write just the row that comes in, while larger jumps redraw the
 * window. PickListHotkeys works from the stored texts, so it has to be called again after items or
 * count change.
 */
#include "support/picklist.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/memory.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

int LastRow(const PickList& list) { return list.row + list.rows - 1; }
bool Visible(const PickList& list, int n) { return n >= list.top && n < list.top + list.rows; }

// The rectangle of the list, display width wide.
void ScrollRect(const PickList& list, bool up) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleOptions]);
  // A display width of 0 still gives a rectangle one column wide.
  int right = list.column + std::max(int(list.displayWidth), 1) - 1;
  if (up)
    ScrollUp(list.column, list.row, right, LastRow(list), 1);
  else
    ScrollDown(list.column, list.row, right, LastRow(list), 1);
}

// An item that scrolls in: without the hot-key colour.
void WriteScrolledIn(PickList& list, int n) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleOptions]);
  WriteAt(Pad(PickListItemText(list, n), list.displayWidth), list.column, list.row + n - list.top);
}

// True only when a character matched a hot key, which ends PickListRun. Keys with LastChar 0 move
// the list or do nothing.
bool ApplyKey(PickList& list) {
  if (LastChar != 0) return PickListGoTo(list, LastChar);
  switch (LastScan) {
    case ScanDown: PickListDown(list); break;
    case ScanUp: PickListUp(list); break;
    case ScanPgUp: PickListPageUp(list); break;
    case ScanPgDn: PickListPageDown(list); break;
    case ScanHome: PickListHome(list); break;
    case ScanEnd: PickListEnd(list); break;
    default: break;
  }
  return false;
}

}  // namespace

void PickListInit(PickList& list, uint32_t bufferSize) {
  // This clears position, sizes and flags too, so the caller sets them after this call.
  list = PickList{};
  list.hotKeys.assign(PickListHotItems, '\0');
  // Too little memory leaves bufferSize at 0; storing then does nothing and reading gives "".
  if (MaxAvail() < int64_t(bufferSize)) return;
  list.items.assign(bufferSize, ' ');
  list.bufferSize = bufferSize;
}

void PickListFree(PickList& list) {
  // The swap gives the memory back, which clear() need not do.
  std::string().swap(list.items);
  list.bufferSize = 0;
}

// At most the slot's width, and only into a slot that starts in the buffer.
void PickListSetItem(PickList& list, const std::string& text, int n) {
  if (n < 1 || list.bufferSize == 0) return;
  uint64_t at = uint64_t(n - 1) * list.slotWidth;
  if (at >= list.items.size()) return;
  // The last slot may be cut short by the end of the buffer. A shorter text leaves the rest of its
  // slot as it was.
  size_t len = std::min({text.size(), size_t(list.slotWidth), size_t(list.items.size() - at)});
  list.items.replace(size_t(at), len, text, 0, len);
}

std::string PickListGetItem(const PickList& list, int n) {
  if (n < 1) return "";
  // With slots of 20 and displayOffset 4, item 3 is read from 44. Offset and display width
  // together must fit the slot, or the text runs on into the next item.
  uint64_t at = uint64_t(n - 1) * list.slotWidth + list.displayOffset;
  if (at >= list.items.size()) return "";
  return list.items.substr(size_t(at), list.displayWidth);
}

std::string PickListItemText(const PickList& list, int n) { return StripTilde(PickListGetItem(list, n)); }

// The letter after "~", else the first capital, else the first character.
void PickListHotkeys(PickList& list) {
  list.hotKeys.assign(PickListHotItems, '\0');
  list.hotKeyPos.fill(0);
  int last = std::min(int(list.count), PickListHotItems);
  for (int n = 1; n <= last; ++n) {
    std::string s = PickListGetItem(list, n);
    size_t at = s.find('~');
    char key = 0;
    if (at != std::string::npos) {
      key = at + 1 < s.size() ? s[at + 1] : '\0';
    } else {
      at = s.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
      if (at == std::string::npos) at = 0;
      key = at < s.size() ? s[at] : '\0';
    }
    list.hotKeys[size_t(n - 1)] = UpCase(key);
    // The position counts from 1 in the text as shown. In "Bes~tand" the "~" is at index 3, and
    // once it is dropped the "t" stands there, so 4 is right with or without a "~".
    list.hotKeyPos[size_t(n - 1)] = key ? uint8_t(at + 1) : 0;
  }
}

int PickListShown(const PickList& list) {
  // With 12 items, 5 rows and top 10 the rows show 10 to 12, so 3. A top past the end can give
  // less than 0, which PickListDraw raises to 0.
  return list.count < list.rows + list.top ? list.count - list.top + 1 : list.rows;
}

void PickListDrawItem(PickList& list, int n) {
  if (n < 1 || !Visible(list, n)) return;
  int row = list.row + n - list.top;
  WriteAt(Pad(PickListItemText(list, n), list.displayWidth), list.column, row);
  if (n > PickListHotItems || list.hotKeys.size() < size_t(n) || list.hotKeys[size_t(n - 1)] == 0) return;
  // The caller's TextAttr tells whether this is the highlighted item, whose bar stays in one
  // colour.
  if (TextAttr == ColorRoles[RoleChosenOption]) return;
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleOptionHotkey]);
  SetAttrAt(list.column + list.hotKeyPos[size_t(n - 1)] - 1, row, 1);
}

void PickListDraw(PickList& list) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleOptions]);
  int shown = std::max(PickListShown(list), 0);
  for (int i = 0; i < shown; ++i) PickListDrawItem(list, list.top + i);
  // Rows below the last item are blanked, or a former page would show through.
  for (int i = shown; i < list.rows; ++i)
    WriteAt(std::string(list.displayWidth, ' '), list.column, list.row + i);
}

void PickListDrawCurrent(PickList& list, bool chosen) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[chosen ? RoleChosenOption : RoleOptions]);
  PickListDrawItem(list, list.current);
}

void PickListScrollDown(PickList& list, int steps) {
  // Stops with the last item on the bottom row: 20 items, 5 rows and top 14 allow 2 steps. Zero or
  // less scrolls nothing.
  steps = std::min(steps, list.count - list.rows - list.top + 1);
  for (int i = 0; i < steps; ++i) {
    ScrollRect(list, true);
    ++list.top;
    WriteScrolledIn(list, list.top + list.rows - 1);
  }
}

void PickListScrollUp(PickList& list, int steps) {
  steps = std::min(steps, list.top - 1);
  for (int i = 0; i < steps; ++i) {
    ScrollRect(list, false);
    --list.top;
    WriteScrolledIn(list, list.top);
  }
}

void PickListDown(PickList& list) {
  if (list.current >= list.count) {
    Beep(100, 40);
    return;
  }
  // The item moves first and may leave the window by one row, which the single scroll makes good.
  ++list.current;
  if (list.current > list.top + list.rows - 1) PickListScrollDown(list, 1);
}

void PickListUp(PickList& list) {
  if (list.current <= 1) {
    list.current = 1;
    Beep(200, 40);
    return;
  }
  --list.current;
  if (list.current < list.top) PickListScrollUp(list, 1);
}

void PickListPageUp(PickList& list) {
  list.top = uint16_t(std::max(list.top - list.rows, 1));
  // Uses the new top as its floor, so the order matters: 5 rows, top 3 and current 6 give top 1
  // and current 1.
  list.current = uint16_t(std::max(list.current - list.rows, int(list.top)));
  PickListDraw(list);
}

void PickListPageDown(PickList& list) {
  list.current = uint16_t(std::min(list.current + list.rows, int(list.count)));
  // The window moves only when the item has left it. With 12 items and 5 rows, top 6 and current 8
  // become top 11 and current 12, with three blank rows below.
  if (list.current > list.top + list.rows - 1)
    list.top = uint16_t(std::min(list.top + list.rows, int(list.count)));
  PickListDraw(list);
}

void PickListHome(PickList& list) {
  list.current = 1;
  list.top = 1;
  PickListDraw(list);
}

void PickListEnd(PickList& list) {
  list.current = list.count;
  // Unlike a page down this fills the window: 12 items in 5 rows give top 8.
  list.top = uint16_t(std::max(list.count - list.rows + 1, 1));
  PickListDraw(list);
}

// The first item with the key as its hot key, on the last visible row.
bool PickListGoTo(PickList& list, uint8_t key) {
  char k = UpCase(static_cast<char>(key));
  int last = std::min({int(list.count), PickListHotItems, int(list.hotKeys.size())});
  for (int n = 1; n <= last; ++n) {
    // Items without a hot key hold 0, so a key of 0 must not match. Of equal hot keys the first
    // item wins each time.
    if (k == 0 || list.hotKeys[size_t(n - 1)] != k) continue;
    list.current = uint16_t(n);
    list.top = uint16_t(std::max(n - list.rows + 1, 1));
    PickListDraw(list);
    return true;
  }
  return false;
}

// With plUseLastKey the key read before the call is applied on the first
// pass only: later passes read keys, so the loop cannot spin on it.
void PickListRun(PickList& list) {
  if (list.count == 0) return;
  uint16_t cursor = GetCursorWord();
  HideCursor();
  PickListDrawCurrent(list, true);
  for (bool first = true;; first = false) {
    if (!(first && (list.flags & plUseLastKey))) GetKey();
    // Must come before the key is applied: afterwards current is another item, and a scroll would
    // carry the highlight along.
    PickListDrawCurrent(list, false);
    bool ends = IsExitKey() || IsAbortKey();
    // Exit and abort keys leave current where it was; the caller tells them apart by LastChar and
    // LastScan.
    if (!ends) ends = ApplyKey(list);
    PickListDrawCurrent(list, true);
    if (ends || (list.flags & plOneKey)) break;
  }
  SetCursorWord(cursor);
}

}  // namespace fc
