#include "designer/listbar.h"

#include <algorithm>
#include <cstdlib>

#include "designer/titles.h"
#include "platform/keydecode.h"
#include "support/keys.h"
#include "support/screen.h"

namespace fc {

namespace {

const KeySet ListKeys = KeysOf({ScanHome, ScanUp, ScanPgUp, ScanEnd, ScanDown, ScanPgDn});

// The highlight moved by the list key in LastScan.
void MoveInList(PickList& list) {
  if (list.count == 0) return;
  PickListDrawCurrent(list, false);
  uint8_t flags = list.flags;
  list.flags = plOneKey | plUseLastKey;
  PickListRun(list);
  list.flags = flags;
  PickListDrawCurrent(list, true);
}

KeySet ShortcutKeys(const ListBar& bar) {
  KeySet keys = ListKeys;
  for (const BarShortcut& k : bar.keys) keys.set(k.scan);
  return keys;
}

// The item of the shortcut key in LastScan; 0, with the refused item's
// tone, when it cannot be chosen now.
int ShortcutItem(const ListBar& bar, int& choice) {
  for (const BarShortcut& k : bar.keys) {
    if (k.scan != LastScan) continue;
    if (bar.off[size_t(k.item)]) break;
    choice = k.item;
    return k.item;
  }
  Beep(210, 45);
  return 0;
}

// Runs the bar; the item chosen, or 0 (see RunListBar).
int BarChoice(const ListBar& bar, PickList& list, int& choice) {
  const KeySet keys = ShortcutKeys(bar);
  MenuSetItems(bar.items);
  // Every item counts as opening a pull-down, so that Down ends the bar too.
  MenuPullDownItems.reset();
  for (int n = 1; n <= MenuMaxItems; ++n) MenuPullDownItems.set(size_t(n));
  MenuDisableItems(bar.off);
  MenuShowDisabled(bar.shownOff);
  KeySet before = ExitScans & keys;
  AddExitScans(keys);
  MenuBar(choice);
  ExitScans = (ExitScans & ~keys) | before;
  MenuPullDownItems.reset();
  PullDownOpen = false;
  if (EndKeyPressed()) return bar.endItem;
  if (LastChar == 0 && ListKeys[LastScan]) {
    MoveInList(list);
    return 0;
  }
  if (LastChar == 0 && keys[LastScan]) return ShortcutItem(bar, choice);
  if (IsAbortKey() || choice <= 0) return 0;
  return choice;
}

}  // namespace

void FillScreenList(PickList& L, int count, int width, int rows, int row,
                    std::string (*line)(int), int current, int top) {
  PickListInit(L, uint32_t(std::max(count, 1) * width));
  L.slotWidth = uint8_t(width);
  L.displayWidth = uint8_t(width);
  L.rows = uint8_t(rows);
  L.column = 1;
  L.row = uint8_t(row);
  L.flags = plOneKey;
  if (L.bufferSize == 0) return;
  L.count = uint16_t(count);
  for (int n = 1; n <= count; ++n) PickListSetItem(L, line(n), n);
  L.current = uint16_t(std::clamp(current, 1, std::max(count, 1)));
  L.top = uint16_t(std::clamp(top, std::max(1, L.current - rows + 1), int(L.current)));
}

void DrawScreenList(PickList& list) {
  PickListDraw(list);
  if (list.count > 0) PickListDrawCurrent(list, true);
}

int RunListBar(const ListBar& bar, PickList& list, int& choice, int& current, int& top) {
  int item = BarChoice(bar, list, choice);
  current = list.current;
  top = list.top;
  return item;
}

}  // namespace fc
