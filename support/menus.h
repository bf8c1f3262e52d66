#pragma once
// Menus: a bar on row 1 with pull-downs under it, framed popups, one-line
// inline choices ("Ja  Nee") and choices among items the caller has written
// on the screen (free-placed items). One menu at a time lives in the globals
// below; every menu call lays its items out again from MenuText.
//
// Item texts are separated by two or more blanks; a single inner blank is
// kept as character 255 (shown as a blank). "~" marks the hot-key letter and
// is not shown; an item beginning with "=" cannot be chosen and is a
// separator line in a vertical menu. Every menu returns the chosen item, or
// its negative after an abort key; the key that ended it stays in
// LastChar/LastScan.
#include <bitset>
#include <cstdint>
#include <string>

#include "support/keys.h"
#include "support/screen.h"

namespace fc {

constexpr int MenuMaxItems = 125;
using MenuSet = std::bitset<256>;  // item numbers

struct MenuItem {
  int column = 0;       // screen column of the first shown character
  int row = 0;
  int width = 0;        // characters in MenuText, "~" included (free-placed: as given)
  uint8_t hotKey = 0;   // upper case; 0 = none
  int textStart = 0;    // 1-based index in MenuText of the first character
  int hotIndex = 0;     // text items: index in MenuText of the "~" or the hot key;
                        // free-placed: 1-based position in the screen text, 0 = none
  bool tilde = false;
};

struct MenuRect {
  int Left = 1, Top = 1, Right = 80, Bottom = 1;  // Bottom below Top: vertical
};

// Unit state, one menu at a time.
inline std::string MenuText;  // up to 254
inline MenuItem MenuItems[MenuMaxItems + 1];  // 1..125
inline int MenuCount = 0;
inline int MenuCurrent = 0;
inline MenuSet MenuEnabled;        // can be chosen
inline MenuSet MenuShownDisabled;  // not enabled but drawn; others are hidden
inline KeySet MenuHotKeys;         // of the enabled items, rebuilt by every layout
inline MenuRect MenuWindow;
inline MenuSet MenuPullDownItems;  // bar items that open a pull-down
inline bool MenuRestoreScreen = true;
inline uint8_t MenuDefinedExit = 0;  // how MenuChooseDefined ended, 0 to 5

// Between the bar and its pull-downs.
inline bool MenuFreePlaced = false;
inline bool PullDownOpen = false;  // the bar's window stays open for the next MenuBar
inline bool MenuAttached = false;  // the vertical menu hangs under the bar
inline WindowRec MenuBarWindow;
inline WindowRec MenuPopupWindow;
inline ScreenState MenuScreenState;
struct MenuAnchorRec {
  int column = 1, width = 0;
};
inline MenuAnchorRec MenuAnchor;  // the chosen bar item

// The text without its first "~".
std::string StripTilde(std::string text);

void MenuSetItems(const std::string& items);
void MenuDisableItems(const MenuSet& items);
void MenuShowDisabled(const MenuSet& items);
std::string MenuItemText(int n);  // up to 80; empty when not enabled
void MenuSetWindow(int left, int top, int right, int bottom);

void MenuLayout();
void MenuDrawItem(int n, int mode);  // 1 menu, 3 disabled, 2 free-placed, 0 / 255 inline

void MenuBar(int& choice);
void MenuPullDown(int& choice);
void MenuVertical(int& choice, int column, int row);  // row < 0: under the bar
void MenuPopup(int& choice);
void MenuInlineWidth(int& choice, int maxWidth);  // maxWidth 0: no limit
void MenuInline(int& choice);
bool MenuYesNoDefaultYes();
bool MenuYesNoDefaultNo();

void MenuDefineItem(int n, int column, int row, int width, uint8_t hotKey);
void MenuChooseDefined(int& choice);
int MenuNextShown(int n, int step);

void ClearWorkArea();  // rows 3 to ScreenRows, cursor to column 1, row 3
void MenuUnitInit();

}  // namespace fc
