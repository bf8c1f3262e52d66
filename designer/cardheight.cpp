#include "designer/cardheight.h"

#include <algorithm>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/keydecode.h"
#include "storage/cardfiles.h"
#include "support/keys.h"
#include "support/saved.h"
#include "support/screen.h"

namespace fc {

namespace {

constexpr int LowestBottom = 3;

// The card down to its bottom row: what lies below the line under it is
// not part of the card at this height.
void DrawCardDownTo(const CardLayout& card) {
  DrawCard(card, 0);
  if (card.bottom + 2 <= ScreenRows) ScrollUp(1, card.bottom + 2, 80, ScreenRows, 0);
}

void HeightKey(CardLayout& card) {
  int b = card.bottom;
  switch (LastScan) {
    case ScanHome:
      b = card.top + card.lineCount - 1;
      card.firstShownLine = 0;
      break;
    case ScanUp:
      if (b > ScreenRows) b = ScreenRows - 1;
      else if (b >= LowestBottom + 1) --b;
      else Beep(100, 50);
      break;
    case ScanPgUp: b = LowestBottom; break;
    case ScanDown:
      if (b < ScreenRows) ++b;
      else Beep(200, 50);
      break;
    case ScanEnd: b = ScreenRows; break;
    case ScanPgDn: b = ScreenRows - 1; break;
    default: break;
  }
  card.bottom = ClampByte(b);
}

// ---- Lookup lists ----

constexpr unsigned RefusedHz = 600, RefusedMs = 50;

// The list's window over the card, with the bar on the field's row.
void DrawLookupList(const std::string& title) {
  ShowTopLine(title);
  ColorFrame();
  HLine(1, 2, 80);
  DrawCard(MainCardLayout, 0);
  int x1 = std::max(LookupListColumn - 1, 1), x2 = std::min(x1 + 5, 80);
  int y1 = std::max(LookupListRow - LookupListRowsAbove - 1, 2);
  int y2 = std::min<int>(LookupListRow + LookupListRowsBelow + 1, ScreenRows);
  FrameBox(x1, y1, x2, y2);
  ColorChosen();
  if (x2 - x1 >= 2) WriteAt(std::string(size_t(x2 - x1 - 1), ' '), x1 + 1, LookupListRow);
  ColorStandard();
}

// value + step when allowed, else the refusal tone.
void Step(int& value, int step, bool allowed) {
  if (allowed)
    value += step;
  else
    Beep(RefusedHz, RefusedMs);
}

void PlaceKey() {
  int& row = LookupListRow;
  int& column = LookupListColumn;
  switch (LastScan) {
    case ScanUp: Step(row, -1, row >= 4); break;
    case ScanDown: Step(row, +1, row < ScreenRows - 2); break;
    case ScanLeft: Step(column, -1, column >= 3); break;
    case ScanRight: Step(column, +1, column <= 77); break;
    default: break;
  }
}

// The height above grows with Up, the one below with Down.
void HeightOf(int& height, uint8_t grow, uint8_t shrink) {
  if (LastScan == grow) Step(height, +1, height < ScreenRows - 3);
  if (LastScan == shrink) Step(height, -1, height > 0);
}
void AboveKey() { HeightOf(LookupListRowsAbove, ScanUp, ScanDown); }
void BelowKey() { HeightOf(LookupListRowsBelow, ScanDown, ScanUp); }

// One phase: keys until an exit or abort key; false after the abort.
bool LookupPhase(const std::string& title, void (*key)()) {
  for (;;) {
    DrawLookupList(title);
    GetKey();
    if (IsAbortKey()) return false;
    if (IsExitKey()) return true;
    if (LastChar == 0) key();
  }
}

}  // namespace

bool EditHeight(CardLayout& card, uint8_t& setting, const std::string& label) {
  SavedValue<uint8_t> bottom(card.bottom), first(card.firstShownLine);
  ShowTopLine("\x18\x19=Wijzig " + label +
              " kaarthoogte  Home=Standaard hoogte  F7=Einde  F1=Opheffen");
  if (setting != 0) card.bottom = setting;
  for (;;) {
    DrawCardDownTo(card);
    GetKey();
    if (IsExitKey() || IsAbortKey()) break;
    if (LastChar == 0) HeightKey(card);
  }
  EndKeyPressed();  // the normal cursor back
  if (IsAbortKey() || setting == card.bottom) return false;
  setting = card.bottom;
  return true;
}

// The save screen compares no heights: a changed one must say so itself.
void CardHeight(CardLayout& card) {
  bool changed = EditHeight(card, CardLastLine, "");
  if (!IsAbortKey() && DefaultDetailLink != 0)
    changed = EditHeight(card, CardDetailLastLine, "dochterlijst") || changed;
  if (changed) ConfigChanged = true;
}

void MainCardHeight() { CardHeight(MainCardLayout); }

void LookupListPosition() {
  const int before[] = {LookupListColumn, LookupListRow, LookupListRowsAbove, LookupListRowsBelow};
  if (LookupPhase("Wijzig positie met cursortoetsen en druk op RETURN", PlaceKey) &&
      LookupPhase("Wijzig BOVENKANT hoogte met cursortoetsen en druk op RETURN", AboveKey))
    LookupPhase("Wijzig ONDERKANT hoogte met cursortoetsen en druk op RETURN", BelowKey);
  const int after[] = {LookupListColumn, LookupListRow, LookupListRowsAbove, LookupListRowsBelow};
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) ConfigChanged = true;
}

}  // namespace fc
