/*
 * Turns a line of text, or places marked on the screen, into a menu, and runs it until a key
 * accepts or aborts it. Text menus are parsed by MenuLayout into MenuItems, drawn by MenuDrawItem
 * and driven by MenuRun; free-placed ones come from MenuDefineItem and are driven by
 * MenuRunDefined. Both loops share CommonKey and leave the result in MenuCurrent, negative after
 * an abort, which the entry functions hand back through choice. Items must be set before they are
 * disabled or run, and MenuBar must come before MenuPullDown, which uses its anchor and the screen
 * state it saved.
 */
#include "support/menus.h"

#include <algorithm>
#include <cstdlib>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t KeypadPlusScan = 0x4E, KeypadMinusScan = 0x4A;
constexpr uint8_t SeparatorLeft = 195, SeparatorLine = 196, SeparatorRight = 180;
constexpr uint8_t FrameJoint = 194;

// End accepts the current item and Abort makes its number negative; Continue waits for another
// key, also after a refused one.
enum class Outcome { Continue, End, Abort };
enum class Move { Next, Previous, First, Last, Refused };

// Positions in MenuText count from 1. Outside the text the answer is '\0', so a look one character
// ahead, as after a final "~", needs no test of its own.
char T(int j) { return j >= 1 && j <= int(MenuText.size()) ? MenuText[size_t(j - 1)] : '\0'; }

// Bit 0 stays clear because items count from 1.
MenuSet ItemRange(int last) {
  MenuSet s;
  for (int n = 1; n <= last && n < 256; ++n) s.set(size_t(n));
  return s;
}

bool Enabled(int n) { return n >= 1 && n <= MenuCount && MenuEnabled[size_t(n)]; }
// A window of a single row counts as horizontal, whatever its width.
bool Vertical() { return MenuWindow.Bottom > MenuWindow.Top; }
// Free-placed items have textStart 0 and do not come from MenuText, so the text says nothing about
// them.
bool IsSeparator(int n) { return !MenuFreePlaced && T(MenuItems[n].textStart) == '='; }

// The next item (step +1 or -1, with wrap) that passes; from when none does.
template <typename Pred>
int StepTo(int from, int step, Pred ok) {
  // At most MenuCount steps are tried, the last of which lands on from itself. With 3 items, from
  // 3 and step +1, the order is 1, 2, 3.
  int n = from;
  for (int k = 0; k < MenuCount; ++k) {
    n += step;
    if (n < 1) n = MenuCount;
    if (n > MenuCount) n = 1;
    if (ok(n)) return n;
  }
  return from;
}

int NextEnabled(int from, int step) { return StepTo(from, step, Enabled); }

// 0 when nothing is enabled; the entry functions test AnyEnabled first and then run no key loop.
int FirstEnabled() {
  for (int n = 1; n <= MenuCount; ++n)
    if (Enabled(n)) return n;
  return 0;
}

int LastEnabled() {
  for (int n = MenuCount; n >= 1; --n)
    if (Enabled(n)) return n;
  return 0;
}

bool AnyEnabled() { return FirstEnabled() != 0; }

// The current item: in range, then forward (with wrap) to an enabled one.
void NormaliseCurrent() {
  // A start of 0 or beyond the last item becomes 1. When no item is enabled the number stays as it
  // is.
  if (MenuCurrent < 1 || MenuCurrent > MenuCount) MenuCurrent = 1;
  if (!Enabled(MenuCurrent)) MenuCurrent = StepTo(MenuCurrent, +1, Enabled);
}

// The current item wins when several share a hot key; otherwise the search starts just after it
// and wraps.
int WithHotKey(uint8_t key) {
  if (Enabled(MenuCurrent) && MenuItems[MenuCurrent].hotKey == key) return MenuCurrent;
  return StepTo(MenuCurrent, +1, [key](int n) { return Enabled(n) && MenuItems[n].hotKey == key; });
}

// ---- layout ----

// Separators keep their room in every layout: the first layout takes them
// out of the enabled set, and a menu called again on the same items must
// look the same.
bool TakesRoom(int n, int j) {
  while (T(j) == ' ') ++j;
  return MenuEnabled[size_t(n)] || MenuShownDisabled[size_t(n)] || T(j) == '=';
}

// Scans one item from j; the column advances by step for every character.
// Characters count toward the width while they fit left of the window's
// right edge (the "~" takes no cell). While the hot key is a character
// above "Z", the first counted one at or below it takes its place.
void ScanItem(MenuItem& item, int& j, int& column, int step) {
  while (j <= int(MenuText.size()) && T(j) != ' ') {
    uint8_t c = static_cast<uint8_t>(T(j));
    if (c == '~') {
      item.tilde = true;
      // hotIndex is the place of the "~", which is where the letter stands once the "~" is taken
      // out. In "E~xit" from position 1 it is 2, and x is the second character of "Exit".
      item.hotKey = static_cast<uint8_t>(UpCase(T(j + 1)));
      item.hotIndex = j;
    }
    // width counts the "~" as well, because ShownText cuts the raw text before stripping it; hence
    // the one extra at the right edge. In columns 1 to 4, "E~xit" gets width 5 and shows 4 cells.
    if (item.column + item.width <= MenuWindow.Right + (item.tilde ? 1 : 0)) {
      ++item.width;
      // The hot key starts as the first character, so in "saveAs" the s gives way to A, at
      // position 5. A text wholly in lower-case letters keeps its first one, which FinishLayout
      // makes upper case.
      if (item.hotKey > 'Z' && c <= 'Z') {
        item.hotKey = c;
        item.hotIndex = item.tilde ? j - 1 : j;
      }
    }
    column += step;
    ++j;
  }
}

void FinishLayout() {
  // The last item also has width 0 when it would have started right of the window.
  if (MenuCount > 0 && MenuItems[MenuCount].width == 0) --MenuCount;  // trailing blanks
  MenuHotKeys.reset();
  for (int n = 1; n <= MenuCount; ++n) {
    MenuItem& item = MenuItems[n];
    item.hotKey = static_cast<uint8_t>(UpCase(static_cast<char>(item.hotKey)));
    // A separator leaves the enabled set, so no move can stop on it and its "=" does not become a
    // hot key.
    if (T(item.textStart) == '=')
      MenuEnabled.reset(size_t(n));
    else if (MenuEnabled[size_t(n)] && item.hotKey != 0)
      MenuHotKeys.set(item.hotKey);
  }
  // MenuSetItems enables every possible number; here those beyond the real count drop out, before
  // the current item is chosen.
  MenuEnabled &= ItemRange(MenuCount);
  NormaliseCurrent();
}

// ---- drawing ----

std::string ShownText(int n) {
  const MenuItem& item = MenuItems[n];
  // Items from MenuDefineItem have textStart 0 and so give an empty text.
  if (item.textStart < 1 || item.textStart > int(MenuText.size())) return "";
  return StripTilde(MenuText.substr(size_t(item.textStart - 1), size_t(item.width)));
}

void PutAttr(int column, int row, int count, ColorRole role) {
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[role]);
  SetAttrAt(column, row, count);
}

void ClearMenuRow(int row) { ScrollUp(MenuWindow.Left, row, MenuWindow.Right, row, 0); }

void DrawChoice(int n) {
  const MenuItem& item = MenuItems[n];
  SavedValue<uint8_t> attr(TextAttr,
                           ColorRoles[n == MenuCurrent ? RoleChosenOption : RoleOptions]);
  // Clearing in the item's colour first makes the bar span the whole window, not just the text.
  if (Vertical()) ClearMenuRow(item.row);
  WriteAt(ShownText(n), item.column, item.row);
  // hotIndex less textStart is the offset from the item's first cell. The current item keeps one
  // colour throughout.
  if (n != MenuCurrent)
    PutAttr(item.column + item.hotIndex - item.textStart, item.row, 1, RoleOptionHotkey);
}

// A shown-disabled item, or a separator: in a vertical menu a line across
// the frame, joined to its sides.
void DrawDisabled(int n) {
  const MenuItem& item = MenuItems[n];
  SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleDisabledOption]);
  bool vertical = Vertical();
  // MenuVertical lowers Bottom after the layout, so a hidden item behind the last shown one holds
  // the row just below the window; drawing it there would wipe that row.
  if (vertical && item.row > MenuWindow.Bottom) return;
  if (vertical) ClearMenuRow(item.row);
  if (vertical && IsSeparator(n)) {
    TextAttr = ColorRoles[RoleFrames];
    // The line runs from one column left of the window to one right of it, and the joints stand
    // two columns out. For columns 10 to 19 it is 12 long, with joints at 8 and 21.
    int inner = MenuWindow.Right - MenuWindow.Left + 3;
    std::string line = char(SeparatorLeft) + std::string(size_t(std::max(inner, 0)), char(SeparatorLine)) +
                       char(SeparatorRight);
    WriteAt(line, MenuWindow.Left - 2, item.row);
  } else {
    WriteAt(ShownText(n), item.column, item.row);
  }
}

// The text is on the screen already, so only colours change. hotIndex counts from 1 here, with 0
// for a hot key not found in the text.
void DrawDefined(int n) {
  const MenuItem& item = MenuItems[n];
  PutAttr(item.column, item.row, item.width, n == MenuCurrent ? RoleChosenOption : RoleOptions);
  if (n != MenuCurrent && item.hotIndex > 0)
    PutAttr(item.column + item.hotIndex - 1, item.row, 1, RoleOptionHotkey);
}

void DrawAll(int mode) {
  for (int n = 1; n <= MenuCount; ++n) MenuDrawItem(n, mode);
}

// ---- key loop ----

Move TranslateScan(uint8_t scan, int mode) {
  // An inline menu shows one item at a time, so every arrow steps through it; the other menus take
  // only the arrows along their own direction.
  bool vertical = Vertical();
  switch (scan) {
    case ScanDown: return mode == 0 || vertical ? Move::Next : Move::Refused;
    case ScanUp: return mode == 0 || vertical ? Move::Previous : Move::Refused;
    case ScanRight: return mode == 0 || !vertical ? Move::Next : Move::Refused;
    case ScanLeft: return mode == 0 || !vertical ? Move::Previous : Move::Refused;
    case ScanPgDn: return mode == 0 ? Move::Next : Move::Last;
    case ScanPgUp: return mode == 0 ? Move::Previous : Move::First;
    case ScanHome: return Move::First;
    case ScanEnd: return Move::Last;
    case ScanShiftTab: return Move::Previous;
    default: return Move::Refused;
  }
}

// Leaving the top of a pull-down by Up or Shift-Tab goes back to the bar,
// as Shift-Tab; Backspace wraps.
Outcome ApplyMove(Move move) {
  switch (move) {
    case Move::Next: MenuCurrent = NextEnabled(MenuCurrent, +1); break;
    case Move::Previous:
      if (MenuAttached && MenuCurrent <= FirstEnabled()) {
        // The key is rewritten so that MenuVertical sees Shift-Tab and sets PullDownOpen. MenuRun
        // then clears that flag for the bar, which waits for a fresh key.
        LastChar = 0;
        LastScan = ScanShiftTab;
        return Outcome::Abort;
      }
      MenuCurrent = NextEnabled(MenuCurrent, -1);
      break;
    case Move::First: MenuCurrent = FirstEnabled(); break;
    case Move::Last: MenuCurrent = LastEnabled(); break;
    case Move::Refused: Beep(210, 45); break;
  }
  return Outcome::Continue;
}

// Hot keys, exit and abort keys and the character keys, alike in every
// menu (keypad keys count as their cursor keys); an extended key that is
// none of these is left to the menu (extended set).
Outcome CommonKey(bool& extended) {
  extended = false;
  // Hot keys come before the exit and abort characters and so win over them. The test also
  // precedes KeypadAsScan and sees the character as it was typed.
  if (LastChar != 0 && MenuHotKeys[LastChar]) {
    MenuCurrent = WithHotKey(LastChar);
    return Outcome::End;
  }
  KeypadAsScan();
  if (LastChar != 0) {
    if (ExitChars[LastChar]) return Outcome::End;
    if (AbortChars[LastChar]) return Outcome::Abort;
    if (LastChar == ' ' || LastChar == 9)
      MenuCurrent = NextEnabled(MenuCurrent, +1);
    else if (LastChar == 8)
      MenuCurrent = NextEnabled(MenuCurrent, -1);
    else
      Beep(165, 70);
    return Outcome::Continue;
  }
  // Exit scans are tested before any movement; this is how Down, once MenuBar has added it, ends
  // the bar instead of being refused.
  if (ExitScans[LastScan]) return Outcome::End;
  if (AbortScans[LastScan]) return Outcome::Abort;
  extended = true;
  return Outcome::Continue;
}

Outcome ApplyMenuKey(int mode) {
  bool extended = false;
  Outcome outcome = CommonKey(extended);
  return extended ? ApplyMove(TranslateScan(LastScan, mode)) : outcome;
}

// Bar, popup, pull-down (mode 1) and inline (mode 0) menus. While the bar
// moves between pull-downs (PullDownOpen), the key that closed the last
// pull-down is used once more and a bar item with a pull-down ends the bar
// at once.
void MenuRun(int mode) {
  bool downExit = ExitScans[ScanDown];
  // Only Left and Right carry on from a closed pull-down to its neighbour. After another key the
  // bar stays on its item and reads a new one.
  if (!(LastChar == 0 && (LastScan == ScanLeft || LastScan == ScanRight))) PullDownOpen = false;
  for (;;) {
    int previous = MenuCurrent;
    // With Right still in LastScan the first pass moves the bar one item without reading a key. If
    // that item has a pull-down the loop ends; if not, the next pass waits for a key.
    if (!(PullDownOpen && MenuPullDownItems[size_t(MenuCurrent)])) GetKeyUpper();
    // Down must not end the bar on an item without a pull-down, so it is taken out for this one
    // key and put back right after.
    if (mode == 1 && !MenuPullDownItems[size_t(MenuCurrent)]) ExitScans.reset(ScanDown);
    Outcome outcome = ApplyMenuKey(mode);
    if (downExit) ExitScans.set(ScanDown);
    // The old item is drawn first, so the current one ends up highlighted when both are the same,
    // and is the one left showing in an inline menu.
    MenuDrawItem(previous, mode);
    MenuDrawItem(MenuCurrent, mode);
    if (outcome == Outcome::Continue && PullDownOpen && MenuPullDownItems[size_t(MenuCurrent)])
      outcome = Outcome::End;
    // The sign changes only after the drawing, which needs a positive number.
    if (outcome == Outcome::Abort) MenuCurrent = -MenuCurrent;
    if (outcome != Outcome::Continue) break;
  }
  PullDownOpen = false;
}

void CloseMenuWindow(WindowRec& window) {
  if (MenuRestoreScreen)
    CloseWindow(window);
  else
    DiscardWindow(window);
}

// Items of MenuText that take room, and the widest shown text among them.
void ShownItems(int& shown, int& width) {
  // Items are numbered just as MenuLayout numbers them, because the enabled sets go by that
  // number. MenuVertical needs these figures before it has a window to lay out in.
  shown = 0;
  width = 1;
  size_t j = 0;
  int n = 0;
  while (n < MenuMaxItems) {
    j = MenuText.find_first_not_of(' ', j);
    if (j == std::string::npos) break;
    size_t end = std::min(MenuText.find(' ', j), MenuText.size());
    std::string item = MenuText.substr(j, end - j);
    ++n;
    if (MenuEnabled[size_t(n)] || MenuShownDisabled[size_t(n)] || item[0] == '=') {
      ++shown;
      width = std::max(width, int(StripTilde(item).size()));
    }
    j = end;
  }
}

// ---- free-placed items ----

bool Inside(int n) {
  // Only the first cell is tested; an item that runs past the right edge still counts as inside.
  const MenuItem& item = MenuItems[n];
  return item.column >= MenuWindow.Left && item.column <= MenuWindow.Right &&
         item.row >= MenuWindow.Top && item.row <= MenuWindow.Bottom;
}

// Compares columns only, whatever the rows. Columns 5 to 9 and 9 to 12 overlap, as they share
// column 9.
bool Overlaps(int a, int b) {
  const MenuItem& x = MenuItems[a];
  const MenuItem& y = MenuItems[b];
  return x.column <= y.column + y.width - 1 && y.column <= x.column + x.width - 1;
}

void Refuse() { Beep(220, 55); }

// Up (step -1) and Down (+1): the nearest overlapping item on an earlier
// (later) row, and along that row the neighbour that overlaps too; with
// none, the item before (after) the start.
int Vertically(int start, int step) {
  // The search goes by item number and wraps, so it can come out on the wrong side of the start;
  // the row test below rejects that. It relies on items being numbered row by row.
  int found = StepTo(start, step, [start](int n) { return Enabled(n) && Overlaps(n, start); });
  bool beyond = step < 0 ? MenuItems[found].row < MenuItems[start].row
                         : MenuItems[found].row > MenuItems[start].row;
  if (found == start || !beyond) return NextEnabled(start, step);
  // Up meets the highest number on the row first and walks back, Down the lowest and walks on. If
  // items 4 and 5 on the row above both overlap item 6, Up from 6 finds 5 and ends on 4.
  for (int next = found + step; next >= 1 && next <= MenuCount && Enabled(next) &&
                                Overlaps(next, start) && MenuItems[next].row == MenuItems[found].row;
       next += step)
    found = next;
  return found;
}

// PgUp (step -1): the first overlapping item, when it lies above; PgDn: the
// last, when it lies below.
int Page(int start, int step) {
  int found = 0;
  // The start overlaps itself, so it is the answer when nothing lies beyond it, and the key is
  // then refused.
  for (int n = 1; n <= MenuCount; ++n)
    if (Enabled(n) && Overlaps(n, start) && (step > 0 || found == 0)) found = n;
  bool beyond = found != 0 && (step < 0 ? MenuItems[found].row < MenuItems[start].row
                                        : MenuItems[found].row > MenuItems[start].row);
  if (beyond) return found;
  Refuse();
  return start;
}

int EndItem(int start, int item) {
  if (item == start || item == 0) {
    Refuse();
    return start;
  }
  return item;
}

void DefinedScan(int start) {
  switch (LastScan) {
    case ScanLeft: case ScanShiftTab: MenuCurrent = NextEnabled(MenuCurrent, -1); break;
    case ScanRight: MenuCurrent = NextEnabled(MenuCurrent, +1); break;
    case ScanHome: MenuCurrent = EndItem(start, FirstEnabled()); break;
    case ScanEnd: MenuCurrent = EndItem(start, LastEnabled()); break;
    case ScanUp: MenuCurrent = Vertically(start, -1); break;
    case ScanDown: MenuCurrent = Vertically(start, +1); break;
    case ScanPgUp: MenuCurrent = Page(start, -1); break;
    case ScanPgDn: MenuCurrent = Page(start, +1); break;
    // These keys leave the current item alone; the code they set makes MenuRunDefined return.
    case ScanCtrlPgDn: MenuDefinedExit = 4; break;
    case ScanCtrlPgUp: MenuDefinedExit = 5; break;
    default:
      if (LastBiosScan == KeypadPlusScan)
        MenuDefinedExit = 2;
      else if (LastBiosScan == KeypadMinusScan)
        MenuDefinedExit = 3;
      else
        Beep(210, 45);
      break;
  }
}

Outcome DefinedKey(int start) {
  bool extended = false;
  Outcome outcome = CommonKey(extended);
  if (extended) DefinedScan(start);
  return outcome;
}

// Ends on an exit or abort key, or with MenuDefinedExit: 1 the current item
// lies outside MenuWindow (the caller scrolls and calls again), 2 keypad "+",
// 3 keypad "-", 4 Ctrl-PgDn, 5 Ctrl-PgUp.
void MenuRunDefined() {
  for (;;) {
    int start = MenuCurrent;
    MenuDefinedExit = 0;
    GetKeyUpper();
    Outcome outcome = DefinedKey(start);
    if (Inside(MenuCurrent)) {
      MenuDrawItem(start, 2);
      MenuDrawItem(MenuCurrent, 2);
    } else {
      // Neither item is redrawn, as the new one has no place in the window until the caller
      // scrolls. This code replaces one set by the key itself.
      MenuDefinedExit = 1;
    }
    if (outcome == Outcome::Abort) MenuCurrent = -MenuCurrent;
    if (outcome != Outcome::Continue || MenuDefinedExit != 0) return;
  }
}

}  // namespace

std::string StripTilde(std::string text) {
  // Only the first "~" goes; a later one stays as text.
  size_t at = text.find('~');
  if (at != std::string::npos) text.erase(at, 1);
  return text;
}

void MenuSetItems(const std::string& items) {
  MenuText = CutTo(items, 254);
  // A single blank between two words becomes character 255 and so stays inside the item; two or
  // more blanks separate items. "Save as  Quit" gives two items, not three.
  for (size_t i = 1; i + 1 < MenuText.size(); ++i)
    if (MenuText[i] == ' ' && MenuText[i - 1] != ' ' && MenuText[i + 1] != ' ') MenuText[i] = '\xFF';
  // The count is known only after the layout, so every number is enabled. Earlier disabling is
  // lost, so MenuDisableItems and MenuShowDisabled must come after this call.
  MenuEnabled = ItemRange(MenuMaxItems);
  MenuShownDisabled.reset();
  MenuFreePlaced = false;
}

void MenuDisableItems(const MenuSet& items) { MenuEnabled &= ~items; }
// Has effect only on items that are also disabled; disabled items outside this set are neither
// drawn nor given room.
void MenuShowDisabled(const MenuSet& items) { MenuShownDisabled |= items; }

std::string MenuItemText(int n) {
  if (n < 1 || n > MenuMaxItems || !MenuEnabled[size_t(n)]) return "";
  const MenuItem& item = MenuItems[n];
  if (!MenuFreePlaced) return CutTo(ShownText(n), FieldTextMax);
  std::string text;
  // A free-placed item has no stored text; it is read back from the screen and must still be
  // there.
  ReadScreen(text, item.column, item.row, std::min(item.width, 80));
  return text;
}

void MenuSetWindow(int left, int top, int right, int bottom) {
  ClampPos(left, top);
  ClampPos(right, bottom);
  MenuWindow = {left, top, right, bottom};
}

// Lays the items of MenuText out in MenuWindow: one a row in a vertical
// menu; in a horizontal one side by side with the blanks of the text between
// them, hidden items taking no room.
void MenuLayout() {
  bool horizontal = !Vertical();
  int len = int(MenuText.size());
  int j = 1, column = MenuWindow.Left, row = MenuWindow.Top, shown = 0;
  MenuCount = 0;
  while (j < len && MenuCount < MenuMaxItems && row <= MenuWindow.Bottom &&
         column <= MenuWindow.Right) {
    int n = ++MenuCount;
    bool room = TakesRoom(n, j);
    int step = 0;
    if (horizontal && room) {
      ++shown;
      step = 1;
    }
    while (j <= len && T(j) == ' ') {
      ++j;
      // Blanks count before item 1 and between shown items, but not before the first shown item
      // when others are hidden ahead of it. From column 1, "File  Edit" puts Edit at 7; with File
      // hidden, Edit is at 1.
      if (horizontal) column += (shown > 1 ? step : 0) + (n == 1 ? 1 : 0);
    }
    MenuItem& item = MenuItems[n];
    item = MenuItem{column, row, 0, static_cast<uint8_t>(T(j)), j, j, false};
    ScanItem(item, j, column, step);
    // A hidden item leaves the row as it is, so the next item takes that row.
    if (!horizontal && room) ++row;
  }
  FinishLayout();
}

void MenuDrawItem(int n, int mode) {
  if (n < 1 || n > MenuCount) return;
  // Separators and shown-disabled items are caught before the Enabled test, which would otherwise
  // drop them.
  if (mode == 3 || (mode == 1 && ((!Enabled(n) && MenuShownDisabled[size_t(n)]) || IsSeparator(n)))) {
    DrawDisabled(n);
    return;
  }
  if (!Enabled(n)) return;
  switch (mode) {
    case 1: DrawChoice(n); break;
    case 2: DrawDefined(n); break;
    case 0:
      ScrollUp(MenuWindow.Left, MenuWindow.Top, MenuWindow.Right, MenuWindow.Bottom, 0);
      WriteAt(ShownText(n), MenuWindow.Left, MenuWindow.Top);
      // The cursor goes back to the item's first cell, counted from 0 here; MenuYesNo relies on
      // finding it there.
      VideoSetCursor(MenuWindow.Left - 1, MenuWindow.Top - 1);
      break;
    case 255: WriteAt(ShownText(n), MenuWindow.Left, MenuWindow.Top); break;
    default: break;
  }
}

void MenuBar(int& choice) {
  MenuCurrent = std::abs(choice);
  MenuAttached = false;
  MenuWindow = MenuRect{};
  MenuLayout();
  // When the bar returns from a pull-down the state is already saved; saving again would keep the
  // hidden cursor as the state to go back to.
  if (!PullDownOpen) {
    SaveScreenState(MenuScreenState);
    HideCursor();
    OpenWindow(1, 1, 80, 1, MenuBarWindow);
    DiscardWindow(MenuBarWindow);  // the bar is never put back
  }
  DrawAll(1);
  bool down = ExitScans[ScanDown];  // Down opens the pull-down
  ExitScans.set(ScanDown);
  if (AnyEnabled()) MenuRun(1);
  ExitScans[ScanDown] = down;
  PullDownOpen = false;
  choice = MenuCurrent;
  // With a pull-down to follow, the state stays saved and MenuVertical puts it back.
  if (choice < 0 || !MenuPullDownItems[size_t(choice)]) RestoreScreenState(MenuScreenState);
  const MenuItem& item = MenuItems[std::abs(choice)];
  MenuAnchor = {item.column, item.width};
}

// The negative row marks the menu as attached to the bar. Items start on row 3, which leaves row 2
// for the frame under the bar.
void MenuPullDown(int& choice) { MenuVertical(choice, MenuAnchor.column, -3); }

void MenuVertical(int& choice, int column, int row) {
  MenuCurrent = std::abs(choice);
  MenuAttached = row < 0;
  int top = std::abs(row);
  int shown = 0, width = 1;
  ShownItems(shown, width);
  // The frame stands two columns outside the items, so they keep to columns 3 to 78. A width of 20
  // too far right is moved to 59 to 78, with the frame at 57 and 80.
  column = std::max(column, 3);
  if (column + width >= 80) column = 79 - width;
  MenuWindow = {column, top, column + width - 1, ScreenRows};
  MenuLayout();
  // The layout ran with the window open to the bottom of the screen; now it shrinks to the rows in
  // use.
  MenuWindow.Bottom = top - 1 + shown;
  OpenWindow(MenuWindow.Left, MenuWindow.Top, MenuWindow.Right, MenuWindow.Bottom, MenuPopupWindow);
  if (WindowFrame && MenuAttached) {
    SavedValue<uint8_t> attr(TextAttr, ColorRoles[RoleFrames]);
    WriteAt(std::string(1, char(FrameJoint)), MenuWindow.Left - 2, top - 1);
    WriteAt(std::string(1, char(FrameJoint)), MenuWindow.Right + 2, top - 1);
  }
  DrawAll(1);
  const KeySet sides = KeysOf({ScanLeft, ScanRight});
  KeySet before = AbortScans & sides;
  // Left and Right close an attached pull-down, so that the bar can use the same key to move on.
  if (MenuAttached) AbortScans |= sides;
  if (AnyEnabled()) MenuRun(1);
  choice = MenuCurrent;
  // Must be worked out while Left and Right are still in AbortScans, before the caller's set is
  // put back.
  PullDownOpen = AbortScans[LastScan] || LastScan == ScanShiftTab || AbortChars[LastChar];
  AbortScans = (AbortScans & ~sides) | before;
  CloseMenuWindow(MenuPopupWindow);
  // After an abort the bar takes over and the state stays saved. It is not saved in this function,
  // so the caller must have done that.
  if (!PullDownOpen) RestoreScreenState(MenuScreenState);
}

// The window must have been set beforehand, since the layout and the frame both use MenuWindow as
// it stands.
void MenuPopup(int& choice) {
  SaveScreenState(MenuScreenState);
  HideCursor();
  MenuAttached = false;
  PullDownOpen = false;
  MenuCurrent = std::abs(choice);
  MenuLayout();
  OpenWindow(MenuWindow.Left, MenuWindow.Top, MenuWindow.Right, MenuWindow.Bottom, MenuPopupWindow);
  DrawAll(1);
  if (AnyEnabled()) MenuRun(1);
  choice = MenuCurrent;
  CloseMenuWindow(MenuPopupWindow);
  RestoreScreenState(MenuScreenState);
}

void MenuInlineWidth(int& choice, int maxWidth) {
  MenuCurrent = std::abs(choice);
  MenuAttached = false;
  PullDownOpen = false;
  NormalCursor();
  SavedValue<MenuRect> window(MenuWindow);
  int x = VideoCursorX() + 1, y = VideoCursorY() + 1;
  // A single row makes the layout horizontal, and the wide right edge keeps long items from being
  // cut.
  MenuWindow = {x, y, 127, y};
  MenuLayout();
  int widest = 0;
  for (int n = 1; n <= MenuCount; ++n) {
    if (maxWidth > 0) MenuItems[n].width = std::min(MenuItems[n].width, maxWidth);
    widest = std::max(widest, MenuItems[n].width);
  }
  // The window becomes as wide as the widest item, so that clearing it before each draw leaves
  // nothing of a longer one.
  MenuWindow.Right = std::max(x + 1, x + widest - 1);
  MenuDrawItem(MenuCurrent, 0);
  if (AnyEnabled()) MenuRun(0);
  choice = MenuCurrent;
  if (choice > 0) MenuDrawItem(choice, 255);
}

void MenuInline(int& choice) { MenuInlineWidth(choice, 0); }

namespace {

// "Ja  Nee" in the editing colour; an abort keeps the default and shows it.
bool MenuYesNo(bool yes) {
  SavedValue<uint8_t> remembered(RememberedAttr);
  PushEditColor();
  // This replaces MenuText and the enabled set, so a caller with a menu of its own must set its
  // items again afterwards.
  MenuSetItems("Ja  Nee");
  int choice = yes ? 1 : 2;
  MenuInline(choice);
  // The item on show may be the other one by now. "Ja " has a blank so that it covers all of
  // "Nee".
  if (choice < 0) WriteAt(yes ? "Ja " : "Nee", VideoCursorX() + 1, VideoCursorY() + 1);
  PopColor();
  // An abort gives -1 or -2: with default yes that is not 2, so yes; with default no it is not 1,
  // so no.
  return yes ? choice != 2 : choice == 1;
}

}  // namespace

bool MenuYesNoDefaultYes() { return MenuYesNo(true); }
bool MenuYesNoDefaultNo() { return MenuYesNo(false); }

void MenuDefineItem(int n, int column, int row, int width, uint8_t hotKey) {
  if (n < 1 || n > MenuMaxItems) return;
  // The last number defined becomes the count and higher ones are disabled below, so items must be
  // defined in rising order.
  MenuCount = n;
  MenuItem& item = MenuItems[n];
  uint8_t key = static_cast<uint8_t>(UpCase(static_cast<char>(hotKey)));
  item = MenuItem{column, row, width, key, 0, 0, false};
  std::string shown;
  // The text must be on the screen before this call, because the hot key's place is looked up
  // there. For S in "1 Save" hotIndex becomes 3.
  ReadScreen(shown, column, row, std::min(width, 80));
  UpperStr(shown);
  size_t at = key == 0 ? std::string::npos : shown.find(char(key));
  item.hotIndex = at == std::string::npos ? 0 : int(at) + 1;
  MenuEnabled.set(size_t(n));
  MenuEnabled &= ItemRange(n);
  MenuFreePlaced = true;
  // Each definition resets the window to the whole screen, so a smaller one has to be set after
  // the last item.
  MenuWindow = {1, 1, 80, ScreenRows};
}

void MenuChooseDefined(int& choice) {
  SaveScreenState(MenuScreenState);
  HideCursor();
  PullDownOpen = false;
  MenuCurrent = std::abs(choice);
  // No layout runs for free-placed items, so the hot keys are gathered here.
  MenuHotKeys.reset();
  for (int n = 1; n <= MenuCount; ++n)
    if (Enabled(n) && MenuItems[n].hotKey != 0) MenuHotKeys.set(MenuItems[n].hotKey);
  // Starts on an item within the window, which matters when the caller has scrolled and calls
  // again.
  MenuCurrent = MenuNextShown(MenuCurrent, +1);
  NormaliseCurrent();
  uint8_t attr = TextAttr;
  for (int n = 1; n <= MenuCount; ++n)
    if (Inside(n)) MenuDrawItem(n, 2);
  if (AnyEnabled()) MenuRunDefined();
  choice = MenuCurrent;
  TextAttr = attr;
  // Takes the menu colours off again, in the attribute that held before the menu; the text stays.
  for (int n = 1; n <= MenuCount; ++n)
    if (Enabled(n) && Inside(n)) SetAttrAt(MenuItems[n].column, MenuItems[n].row, MenuItems[n].width);
  RestoreScreenState(MenuScreenState);
}

int MenuNextShown(int n, int step) {
  if (MenuCount < 1) return n;
  int i = n;
  // n itself is tried first, and is also the answer when no item is inside. With 5 items, n 4 and
  // only 1 and 2 inside, a step of +1 tries 4, 5, 1.
  for (int k = 0; k < MenuCount; ++k) {
    if (i < 1) i = MenuCount;
    if (i > MenuCount) i = 1;
    if (Inside(i)) return i;
    i += step;
  }
  return n;
}

void ClearWorkArea() {
  ColorStandard();
  ScrollUp(1, 3, 80, ScreenRows, 0);
  VideoSetCursor(0, 2);
}

void MenuUnitInit() {
  MenuText.clear();
  MenuCount = 0;
  MenuCurrent = 0;
  MenuRestoreScreen = true;
  // Until a caller narrows this set, every bar item counts as having a pull-down, so Down ends the
  // bar on each of them.
  MenuPullDownItems = ItemRange(255);
  MenuWindow = MenuRect{};
  MenuEnabled = ItemRange(MenuMaxItems);
  MenuShownDisabled.reset();
  MenuHotKeys.reset();
  MenuDefinedExit = 0;
  MenuFreePlaced = false;
  PullDownOpen = false;
  MenuAttached = false;
  MenuAnchor = MenuAnchorRec{};
  WindowFrame = true;
}

}  // namespace fc
