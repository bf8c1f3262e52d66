/*
 * Drives the menu unit through its layout step and each way of choosing: bar, pull-down, pop-up,
 * inline choice, yes/no and items placed freely on the screen. A test sets the item text first,
 * then the disabled sets and the window or anchor where needed, queues keys and calls the menu.
 * The choice goes in and out through one int, which comes back negated when Esc aborts. Text,
 * sets, window, anchor, colours and key sets are globals shared by the calls, so much of the
 * checking is about what a call leaves behind.
 */
#include "support/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::Snapshots;

// Options, chosen, hot key, disabled and frames each get a colour of their
// own, so that every cell tells which role drew it.
constexpr uint8_t kOptions = 0x07, kChosen = 0x70, kHot = 0x0E, kDisabled = 0x08, kFrames = 0x0A;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartMessageTest();
    // The colours go in after the unit's own start-up, so that nothing set there can replace them.
    MenuUnitInit();
    ColorRoles[RoleOptions] = kOptions;
    ColorRoles[RoleChosenOption] = kChosen;
    ColorRoles[RoleOptionHotkey] = kHot;
    ColorRoles[RoleDisabledOption] = kDisabled;
    ColorRoles[RoleFrames] = kFrames;
  }
};

// Bit n stands for item n, counted from 1, so bit 0 is left clear by these tests.
MenuSet Items(std::initializer_list<int> numbers) {
  MenuSet s;
  for (int n : numbers) s.set(size_t(n));
  return s;
}

std::vector<std::string> Tones() {
  std::vector<std::string> out;
  for (const ToneEntry& t : ToneLog()) out.push_back(std::to_string(t.hz) + "/" + std::to_string(t.ms));
  return out;
}

// Takes a column counted from 1, as the screen calls do, and turns it into a string offset.
std::string Cells(int row, int from, int count) { return VideoRowText(row).substr(size_t(from - 1), size_t(count)); }

struct LaidOut {
  // The width counts the "~" of an item although no cell shows it: "~Drie" is 5 wide.
  int column, row, width;
  uint8_t hot;
  int hotCell;  // screen column of the hot-key letter
  std::string text;  // MenuItemText
};

// An item in disabled alone is hidden; one in both sets is shown but cannot be chosen.
struct LayoutCase {
  const char* name;
  std::string text;
  MenuRect window;
  MenuSet disabled, shownDisabled;
  std::vector<LaidOut> items;
};

TEST_F(MenuTest, LayoutColumnsWidthsHotKeysAndTexts) {
  const std::string nb = "\xFF";  // an inner blank
  // In a bar the next item starts two columns after the end of the last: 1 + 11 + 2 = 14, then 14
  // + 24 + 2 = 40. A hidden item adds neither width nor gap, so Drie moves from 12 to 6. The hot
  // key is the letter after "~", else the first capital, else the first character; a "~" before
  // byte 0x82 yields to the capital A. A window of one row lays out a bar, a higher one a column
  // with one item per row.
  const LayoutCase cases[] = {
      {"inner blanks belong to the item", "Kaartopmaak  Volgorde wijzigen velden  Instellingen ~memovelden",
       {1, 1, 80, 1}, {}, {},
       {{1, 1, 11, 'K', 1, "Kaartopmaak"},
        {14, 1, 24, 'V', 14, "Volgorde" + nb + "wijzigen" + nb + "velden"},
        {40, 1, 24, 'M', 53, "Instellingen" + nb + "memovelden"}}},
      {"leading blanks shift the bar", "  Ja  Nee", {1, 1, 80, 1}, {}, {},
       {{3, 1, 2, 'J', 3, "Ja"}, {7, 1, 3, 'N', 7, "Nee"}}},
      {"a hidden item takes no room", "Een  Twee  Drie", {1, 1, 80, 1}, Items({2}), {},
       {{1, 1, 3, 'E', 1, "Een"}, {4, 1, 4, 'T', 4, ""}, {6, 1, 4, 'D', 6, "Drie"}}},
      {"a shown-disabled item keeps its room", "Een  Twee  Drie", {1, 1, 80, 1}, Items({2}), Items({2}),
       {{1, 1, 3, 'E', 1, "Een"}, {6, 1, 4, 'T', 6, ""}, {12, 1, 4, 'D', 12, "Drie"}}},
      {"hot-key fallbacks", "memo  aBc  ab~cD  ~\x82" "A  \x82" "clair", {1, 1, 80, 1}, {}, {},
       {{1, 1, 4, 'M', 1, "memo"},
        {7, 1, 3, 'B', 8, "aBc"},
        {12, 1, 5, 'C', 14, "abcD"},
        {19, 1, 3, 'A', 20, "\x82" "A"},
        {24, 1, 6, 0x82, 24, "\x82" "clair"}}},
      {"cut at the window's right edge", "Abcdefgh  Ijklmn", {1, 1, 12, 1}, {}, {},
       {{1, 1, 8, 'A', 1, "Abcdefgh"}, {11, 1, 2, 'I', 11, "Ij"}}},
      {"the tilde takes no cell at the edge", "Ab  ~Cdef", {1, 1, 6, 1}, {}, {},
       {{1, 1, 2, 'A', 1, "Ab"}, {5, 1, 3, 'C', 5, "Cd"}}},
      {"nothing starts right of the window", "Abcdefgh  Ijklmn", {1, 1, 10, 1}, {}, {},
       {{1, 1, 8, 'A', 1, "Abcdefgh"}}},
      {"a last item of one character", "Ja  N", {1, 1, 80, 1}, {}, {},
       {{1, 1, 2, 'J', 1, "Ja"}, {5, 1, 1, 'N', 5, "N"}}},
      {"trailing blanks make no item", "Een  Twee   ", {1, 1, 80, 1}, {}, {},
       {{1, 1, 3, 'E', 1, "Een"}, {6, 1, 4, 'T', 6, "Twee"}}},
      {"vertical, with a separator", "Een  Twee  =  ~Drie", {10, 5, 20, 12}, {}, {},
       {{10, 5, 3, 'E', 10, "Een"}, {10, 6, 4, 'T', 10, "Twee"}, {10, 7, 1, '=', 10, ""},
        {10, 8, 5, 'D', 10, "Drie"}}},
      {"vertical, hidden", "Een  Twee  Drie", {10, 5, 20, 12}, Items({2}), {},
       {{10, 5, 3, 'E', 10, "Een"}, {10, 6, 4, 'T', 10, ""}, {10, 6, 4, 'D', 10, "Drie"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuSetItems(c.text);
    // Both sets are written for each case, also when empty, so that no case depends on the sets of
    // the one before.
    MenuDisableItems(c.disabled);
    MenuShowDisabled(c.shownDisabled);
    MenuWindow = c.window;
    MenuLayout();
    // An assert, because the loop below indexes the expected items by MenuCount.
    ASSERT_EQ(MenuCount, int(c.items.size()));
    for (int n = 1; n <= MenuCount; ++n) {
      SCOPED_TRACE(n);
      const LaidOut& e = c.items[size_t(n - 1)];
      const MenuItem& item = MenuItems[n];
      EXPECT_EQ(item.column, e.column);
      EXPECT_EQ(item.row, e.row);
      EXPECT_EQ(item.width, e.width);
      EXPECT_EQ(item.hotKey, e.hot);
      // hotIndex less textStart is the letter's offset in the item as shown, without the "~": for
      // "ab~cD" at column 12 it is 2, which gives cell 14.
      EXPECT_EQ(item.column + item.hotIndex - item.textStart, e.hotCell);
      EXPECT_EQ(MenuItemText(n), e.text);
    }
  }
}

TEST_F(MenuTest, TextsAndItemsAreCut) {
  MenuSetItems(std::string(300, 'x'));
  EXPECT_EQ(MenuText.size(), 254u);
  // Defining number 3 alone makes the count 3: the count follows the highest number, not how many
  // were defined.
  MenuDefineItem(3, 1, 1, 5, 'A');
  MenuDefineItem(126, 1, 2, 5, 'B');  // beyond the last item number: ignored
  EXPECT_EQ(MenuCount, 3);
  // Only the first tilde goes; a second one stays as text.
  EXPECT_EQ(StripTilde("a~b~c"), "ab~c");
  EXPECT_EQ(StripTilde("abc"), "abc");
}

TEST_F(MenuTest, BarCellsAndColours) {
  MenuSetItems("~Bestand  ~Lijst  =Leeg  Opties");
  MenuDisableItems(Items({4}));
  MenuShowDisabled(Items({4}));
  test::SnapshotAtKeyRead();  // Esc
  int choice = 1;
  MenuBar(choice);
  EXPECT_EQ(choice, -1);
  // The "~" advances the column though it is not shown.
  EXPECT_EQ(Cells(1, 1, 32), "Bestand   Lijst   =Leeg  Opties ");
  // The chosen item has one colour throughout, its hot-key letter included.
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(VideoCellAttr(col, 1), kChosen);
  EXPECT_EQ(VideoCellAttr(11, 1), kHot);  // the L of Lijst
  for (int col = 12; col <= 15; ++col) EXPECT_EQ(VideoCellAttr(col, 1), kOptions);
  EXPECT_EQ(VideoCellAttr(19, 1), kDisabled);  // "=Leeg" cannot be chosen
  EXPECT_EQ(VideoCellAttr(26, 1), kDisabled);  // shown-disabled
  for (int col : {8, 9, 10, 16, 32}) EXPECT_EQ(VideoCellAttr(col, 1), kFrames);  // the bar's window
  EXPECT_EQ(Cells(2, 1, 80), std::string(80, char(196)));  // its lower frame line
  // A pull-down opened next takes its place from this anchor, here the column of the current item.
  EXPECT_EQ(MenuAnchor.column, 1);
}

// The caller's side of a bar with pull-downs: each bar item opens a
// pull-down; an abort there goes back to the bar.
struct BarWalk {
  std::vector<int> opened;  // pull-downs in the order they opened
  int bar = 1, pick = 0;
};

// Entry 0 is empty so that the bar's item numbers 1 to 3 can be used directly as index.
const char* const kPullDowns[] = {"", "~Nieuw  ~Openen  =  ~Stoppen", "~Kaarten  ~Velden",
                                  "~Kleuren  ~Geluid  ~Printer"};

// Ends on Esc in the bar or on a choice in a pull-down, so each script has to finish with one of
// these. Left or Right in a pull-down aborts it, and the bar, called again, then moves and opens
// the neighbour without another key. After Esc or Up the bar waits for a key instead.
BarWalk Walk(const std::string& keys) {
  BarWalk w;
  AddKeysOf(keys);
  for (;;) {
    // The bar and the pull-down share one item text, so it has to be set again before each of
    // them.
    MenuSetItems("~Bestand  ~Lijst  ~Opties");
    MenuBar(w.bar);
    if (w.bar < 0) break;
    w.opened.push_back(w.bar);
    MenuSetItems(kPullDowns[w.bar]);
    w.pick = 1;
    MenuPullDown(w.pick);
    if (w.pick > 0) break;
  }
  return w;
}

TEST_F(MenuTest, WalkOverTheBarAndItsPullDowns) {
  const struct {
    const char* name;
    std::string keys;
    std::vector<int> opened;
    int bar, pick;
  } cases[] = {
      {"Down opens, Enter chooses", "{Down}{Down}{Enter}", {1}, 1, 2},
      {"Right across three and round", "{Down}{Right}{Right}{Right}{Enter}", {1, 2, 3, 1}, 1, 1},
      {"Left from the first", "{Down}{Left}{Enter}", {1, 3}, 3, 1},
      {"Up on the top item goes back to the bar", "{Down}{Up}{Right}{Down}{Enter}", {1, 2}, 2, 1},
      {"Backspace wraps to the bottom item", "{Down}{BS}{Enter}", {1}, 1, 4},
      {"Down skips the separator", "{Down}{Down}{Down}{Enter}", {1}, 1, 4},
      {"Esc goes back to the bar, Esc there ends", "{Down}{Esc}{Esc}", {1}, -1, -1},
      {"a bar hot key opens at once", "o{Down}{Enter}", {3}, 3, 2},
      {"a pull-down hot key chooses", "{Enter}s", {1}, 1, 4},
      {"the bar moves from a pull-down it left", "{Down}{Esc}{Right}{Enter}{Enter}", {1, 2}, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with empty key sets, so that a key found at the end was left by the walk
    // itself.
    ResetKeySets();
    BarWalk w = Walk(c.keys);
    EXPECT_EQ(w.opened, c.opened);
    EXPECT_EQ(w.bar, c.bar);
    EXPECT_EQ(w.pick, c.pick);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_FALSE(PullDownOpen || ExitScans[ScanDown] || AbortScans[ScanLeft] || AbortScans[ScanRight]);
  }
}

// Down and Left belong to the caller here and must survive, while Right, which the caller did not
// set, must be gone.
TEST_F(MenuTest, BarAndPullDownPutTheKeySetsBack) {
  AddExitScans(KeysOf({ScanDown}));
  AddAbortScans(KeysOf({ScanLeft}));
  BarWalk w = Walk("{Down}{Right}{Enter}");
  EXPECT_EQ(w.opened, (std::vector<int>{1, 2}));
  EXPECT_TRUE(ExitScans[ScanDown]);
  EXPECT_TRUE(AbortScans[ScanLeft]);
  EXPECT_FALSE(AbortScans[ScanRight]);
}

TEST_F(MenuTest, PullDownFrameJointsSeparatorAndPlace) {
  MenuSetItems("~Bestand  ~Lijst");
  // The bar has to run first: it draws the line on row 2 that the pull-down's frame joins and sets
  // the anchor.
  AddKeysOf("{Enter}");
  int bar = 1;
  MenuBar(bar);
  ASSERT_EQ(bar, 1);
  MenuSetItems("~Nieuw  ~Openen  =  ~Stoppen");
  MenuDisableItems(Items({2}));
  MenuShowDisabled(Items({2}));
  test::SnapshotAtKeyRead();
  int pick = 1;
  MenuPullDown(pick);
  ASSERT_EQ(Snapshots.size(), 1u);
  const std::vector<std::string>& rows = Snapshots[0].rows;
  // Items at columns 3..9 (raised from the anchor at 1), rows 3 to 6, the
  // frame two columns and one row outside them, joined to the bar's line.
  EXPECT_EQ(MenuWindow.Left, 3);
  EXPECT_EQ(MenuWindow.Right, 9);
  EXPECT_EQ(MenuWindow.Bottom, 6);
  // Row 2 at columns 1 and 11: T-pieces instead of corners, since the bar's line runs on through
  // them.
  EXPECT_EQ(rows[1][0], char(194));
  EXPECT_EQ(rows[1][10], char(194));
  EXPECT_EQ(rows[2].substr(0, 11), std::string(1, char(179)) + " Nieuw   " + char(179));
  // Item 3 is the separator on row 5; it is drawn from one side of the frame to the other.
  EXPECT_EQ(rows[4].substr(0, 11), char(195) + std::string(9, char(196)) + char(180));
  EXPECT_EQ(rows[6].substr(0, 11), char(192) + std::string(9, char(196)) + char(217));
  EXPECT_EQ(pick, -1);
  EXPECT_TRUE(PullDownOpen);  // Esc: back to the bar, which stays open
}

TEST_F(MenuTest, PullDownColoursWhileOpen) {
  MenuSetItems("~Nieuw  ~Openen  =  ~Stoppen");
  MenuDisableItems(Items({2}));
  MenuShowDisabled(Items({2}));
  MenuAnchor = {1, 5};
  // One Down goes from item 1 past the disabled 2 and the separator 3 to item 4 on row 6, which
  // the probe then checks.
  AddKeysOf("{Down}");
  struct Probe {
    static void At() {
      // The highlight spans the menu's width; the separator is in the
      // frame colour, the shown-disabled item in its own.
      for (int col = 3; col <= 9; ++col) EXPECT_EQ(VideoCellAttr(col, 6), kChosen);
      EXPECT_EQ(VideoCellAttr(3, 3), kHot);
      EXPECT_EQ(VideoCellAttr(4, 3), kOptions);
      EXPECT_EQ(VideoCellAttr(3, 4), kDisabled);
      EXPECT_EQ(VideoCellAttr(5, 5), kFrames);
      // The script ends with F10, so the Enter that closes the menu comes only from here, once the
      // colours have been checked.
      AddKeysOf("{Enter}");
    }
  };
  HotScans = KeysOf({0x44});  // F10 runs the probe, then means nothing to the menu
  HotkeyProc = Probe::At;
  AddKeysOf("{F10}");
  int pick = 1;
  MenuPullDown(pick);
  EXPECT_EQ(pick, 4);
  EXPECT_EQ(Tones(), std::vector<std::string>{"210/45"});  // F10 refused
}

TEST_F(MenuTest, PullDownPlaceAtTheScreenEdges) {
  const struct {
    int anchor;
    // Left is held between 3 and 71. With 8 cells, 71 ends at 78, which leaves columns 79 and 80
    // for the frame.
    int left;
  } cases[] = {{1, 3}, {2, 3}, {40, 40}, {71, 71}, {72, 71}, {78, 71}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anchor);
    MenuSetItems("Kopieren  Plakken");  // widest 8
    MenuAnchor = {c.anchor, 8};
    test::SnapshotAtKeyRead();
    int pick = 1;
    MenuPullDown(pick);
    EXPECT_EQ(MenuWindow.Left, c.left);
    EXPECT_EQ(MenuWindow.Right, c.left + 7);
  }
}

struct KeyCase {
  const char* name;
  int start;
  std::string keys;
  int choice;
  std::vector<std::string> tones;
};

// Sets text and window afresh for each case, then checks the choice, the tones and that the script
// was used up.
void RunPopupCases(const std::string& items, MenuRect window, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToneLog().clear();
    MenuSetItems(items);
    // Written before each call, so that a case does not depend on the window as the menu before it
    // left it.
    MenuWindow = window;
    AddKeysOf(c.keys);
    int choice = c.start;
    MenuPopup(choice);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
  }
}

// The items are 1 Kaart, 2 Kleur, 3 the separator, 4 Lijst and 5 Print; K belongs to 1 and 2. From
// 4 the search for K passes 5 and wraps to 1, while from 2 it stays, as 2 has that key itself.
// Space, Tab and Backspace from 1 go to 2, over the separator to 4 and back to 2.
TEST_F(MenuTest, VerticalPopupKeys) {
  RunPopupCases("~Kaart  ~Kleur  =  Lijst  ~Print", {30, 5, 45, 9},
                {{"Down skips the separator", 2, "{Down}{Enter}", 4, {}},
                 {"Up wraps in a popup", 1, "{Up}{Enter}", 5, {}},
                 {"PgDn last, PgUp first", 2, "{PgDn}{Enter}", 5, {}},
                 {"PgUp", 5, "{PgUp}{Enter}", 1, {}},
                 {"Home and End", 2, "{End}{Home}{Down}{Enter}", 2, {}},
                 {"Space and Tab next, Backspace previous", 1, " {Tab}{BS}{Enter}", 2, {}},
                 {"Left and Right are refused", 1, "{Left}{Right}{Enter}", 1, {"210/45", "210/45"}},
                 {"another character is refused", 1, "x{Enter}", 1, {"165/70"}},
                 {"keypad 2 is Down", 1, "{KP2}{Enter}", 2, {}},
                 {"a hot key ends at once", 4, "p", 5, {}},
                 {"a shared hot key keeps the current item", 2, "k", 2, {}},
                 {"a shared hot key goes to the next with it", 4, "k", 1, {}},
                 {"lower-case hot keys", 1, "l", 4, {}},
                 {"Esc aborts with the current item negated", 1, "{Down}{Esc}", -2, {}},
                 {"a negative start counts as positive", -2, "{Enter}", 2, {}},
                 {"a start out of range is 1", 9, "{Enter}", 1, {}},
                 {"a start on the separator moves on", 3, "{Enter}", 4, {}}});
}

// The window is one row high, so the items lie side by side; Left and Right now move and Up and
// Down are refused, the reverse of the column above.
TEST_F(MenuTest, HorizontalPopupKeys) {
  RunPopupCases("Een  Twee  Drie", {10, 5, 60, 5},
                {{"Right next, Left previous", 1, "{Right}{Right}{Left}{Enter}", 2, {}},
                 {"Left wraps", 1, "{Left}{Enter}", 3, {}},
                 {"Up and Down are refused", 1, "{Up}{Down}{Enter}", 1, {"210/45", "210/45"}},
                 {"PgDn and PgUp", 1, "{PgDn}{Enter}", 3, {}}});
}

TEST_F(MenuTest, PopupScreenRestoreAndRepeat) {
  // The dots on row 6, which the pop-up covers, make a screen that was not put back show up.
  WriteRow(std::string(80, '.'), 6);
  const std::string before = VideoRowText(6);
  MenuWindow = {30, 5, 40, 8};
  std::vector<std::vector<std::string>> shown;
  // Text and window are set once, outside the loop, because the second run must find them usable
  // as the first left them.
  MenuSetItems("Een  =  Twee");
  for (int run = 0; run < 2; ++run) {  // the second run on the items as the first left them
    test::SnapshotAtKeyRead();
    int choice = 1;
    MenuPopup(choice);
    ASSERT_EQ(Snapshots.size(), 1u);
    shown.push_back(Snapshots[0].rows);
    EXPECT_EQ(VideoRowText(6), before);
  }
  // A menu called again keeps its separator and its size.
  EXPECT_EQ(shown[0], shown[1]);
  // Row 6 holds the separator, item 2. Its line starts at column 28, in the frame two columns left
  // of the window.
  EXPECT_EQ(shown[1][5].substr(27, 3), char(195) + std::string(2, char(196)));

  MenuRestoreScreen = false;
  MenuSetItems("Een  Twee");
  AddKeysOf("{Enter}");
  int choice = 1;
  MenuPopup(choice);
  EXPECT_EQ(Cells(5, 30, 3), "Een");  // left on the screen
}

TEST_F(MenuTest, AMenuWithoutEnabledItemsReadsNoKey) {
  MenuSetItems("Een  Twee");
  MenuDisableItems(Items({1, 2}));
  MenuWindow = {30, 5, 40, 6};
  int choice = 2;
  MenuPopup(choice);  // an empty script fails the test if a key is read
  // With nothing to choose the call returns at once and leaves the caller's number as it was, not
  // negated as after Esc.
  EXPECT_EQ(choice, 2);
  // A text that starts with "=" cannot be chosen, so these two items alone make a bar without a
  // choice.
  MenuSetItems("=Een  =Twee");
  choice = 1;
  MenuBar(choice);
  EXPECT_EQ(choice, 1);
}

// The field starts at the cursor and is as wide as the widest item, 6 cells here, unless a limit
// is given; a limit of 0 means none.
TEST_F(MenuTest, InlineChoiceOnTheCursorLine) {
  const struct {
    const char* name;
    int start, maxWidth;
    std::string keys;
    int choice;
    std::string field;  // the 6 cells from the cursor column afterwards
  } cases[] = {
      {"Right twice", 1, 0, "{Right}{Right}{Enter}", 3, "Rechts"},
      {"Down, PgDn and Up", 1, 0, "{Down}{PgDn}{Up}{Enter}", 2, "Midden"},
      {"Left wraps", 1, 0, "{Left}{Enter}", 3, "Rechts"},
      {"a shorter choice after a longer one", 2, 0, "{PgUp}{Enter}", 1, "Links "},
      {"the width limit", 3, 3, "{Enter}", 3, "Rec..."},
      {"a hot key", 1, 0, "m", 2, "Midden"},
      {"Esc leaves the current item", 1, 0, "{Right}{Esc}", -2, "Midden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Dots show which cells the field wrote. Links is padded to "Links " over the longer Midden,
    // while a limit of 3 leaves the dots after "Rec" alone.
    WriteRow(std::string(80, '.'), 5);
    TextAttr = 0x1F;
    GotoXY(10, 5);
    MenuSetItems("Links  Midden  Rechts");
    AddKeysOf(c.keys);
    int choice = c.start;
    MenuInlineWidth(choice, c.maxWidth);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(Cells(5, 10, 6), c.field);
    EXPECT_EQ(VideoCellAttr(10, 5), 0x1F);  // the caller's colour
    // The inline choice works with a window of its own, so the shared one has to be put back
    // before it returns.
    EXPECT_EQ(MenuWindow.Right, 80);        // the caller's window is back
  }
}

// Esc gives the default, a hot key answers at once, and a move needs Enter to confirm it.
TEST_F(MenuTest, JaNeeChoices) {
  const struct {
    bool defaultYes;
    std::string keys;
    bool result;
    std::string field;
  } cases[] = {
      {true, "{Enter}", true, "Ja "},   {true, "{Esc}", true, "Ja "},   {true, "n", false, "Nee"},
      {true, "{Right}{Enter}", false, "Nee"}, {false, "{Esc}", false, "Nee"},
      {false, "j", true, "Ja "},        {false, " {Enter}", true, "Ja "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteRow(std::string(80, '.'), 5);
    GotoXY(20, 5);
    AddKeysOf(c.keys);
    // The two functions differ in the choice they start on, which is also the answer that Esc
    // gives in these cases.
    EXPECT_EQ(c.defaultYes ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo(), c.result);
    EXPECT_EQ(Cells(5, 20, 3), c.field);
    EXPECT_EQ(VideoCellAttr(20, 5), ColorRoles[RoleEditing]);
    // The field is left in the editing colour, but TextAttr itself must be back for what the
    // caller writes next.
    EXPECT_EQ(TextAttr, 0x07);
  }
}

// Free-placed items on a small grid:
//   row 5:  1 Naam (10..19)   2 Adres (30..39)   6 Extra (50..57)
//   row 6:  3 Plaats (10..19) 4 Land (30..39)
//   row 7:  5 Code (10..39)
void DefineGrid() {
  const struct {
    int col, row, width;
    const char* text;
  } items[] = {{10, 5, 10, "Naam"},   {30, 5, 10, "Adres"}, {10, 6, 10, "Plaats"},
               {30, 6, 10, "Land"},   {10, 7, 30, "Code"},  {50, 5, 8, "Extra"}};
  int n = 0;
  for (const auto& i : items) {
    WriteAt(i.text, i.col, i.row);
    MenuDefineItem(++n, i.col, i.row, i.width, uint8_t(i.text[0]));
  }
}

// Up and Down look for an item on the next row that shares columns: from Code, 10 to 39, both
// Plaats and Land qualify and the lower number, 3, wins. Where no row follows in that direction
// the number decides, so Down from 5 gives 6 and Up from 1 wraps to 6. The Ctrl and keypad keys
// end the choice without Enter and report themselves through MenuDefinedExit, leaving the item
// unchanged.
TEST_F(MenuTest, FreePlacedMoves) {
  const struct {
    const char* name;
    int start;
    std::string keys;
    int choice;
    int exitCode;
    std::vector<std::string> tones;
  } cases[] = {
      {"Down to the row below", 1, "{Down}{Enter}", 3, 0, {}},
      {"Down to the wide item", 3, "{Down}{Enter}", 5, 0, {}},
      {"Down from the lowest row: the next number", 5, "{Down}{Enter}", 6, 0, {}},
      {"Down along the row to the higher number", 2, "{Down}{Enter}", 4, 0, {}},
      {"Up from the wide item: the lower number", 5, "{Up}{Enter}", 3, 0, {}},
      {"Up from the top row: the item before", 1, "{Up}{Enter}", 6, 0, {}},
      {"PgUp to the first above", 5, "{PgUp}{Enter}", 1, 0, {}},
      {"PgUp on the top row is refused", 1, "{PgUp}{Enter}", 1, 0, {"220/55"}},
      {"PgDn to the last below", 2, "{PgDn}{Enter}", 5, 0, {}},
      {"PgDn on the lowest row is refused", 5, "{PgDn}{Enter}", 5, 0, {"220/55"}},
      {"Home on the first is refused", 1, "{Home}{Enter}", 1, 0, {"220/55"}},
      {"End", 1, "{End}{Enter}", 6, 0, {}},
      {"Right wraps, Left wraps back", 6, "{Right}{Left}{Left}{Enter}", 5, 0, {}},
      {"Tab, Space and Backspace", 1, "{Tab} {BS}{Enter}", 2, 0, {}},
      {"a hot key", 1, "p", 3, 0, {}},
      {"Ctrl-PgDn", 2, "{CPgDn}", 2, 4, {}},
      {"Ctrl-PgUp", 2, "{CPgUp}", 2, 5, {}},
      {"keypad plus", 2, "{KP+}", 2, 2, {}},
      {"keypad minus", 2, "{KP-}", 2, 3, {}},
      {"the main keyboard's plus is refused", 2, "+{Enter}", 2, 0, {"165/70"}},
      {"another extended key", 2, "{F5}{Enter}", 2, 0, {"210/45"}},
      {"Esc", 4, "{Esc}", -4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToneLog().clear();
    // Draws the grid again for each case, as the menu before it recoloured the cells of the items.
    DefineGrid();
    AddKeysOf(c.keys);
    int choice = c.start;
    MenuChooseDefined(choice);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(MenuDefinedExit, c.exitCode);
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
  }
}

TEST_F(MenuTest, FreePlacedItemsLeavingTheWindowAndTheirColours) {
  DefineGrid();
  EXPECT_EQ(MenuCount, 6);
  // The text was only written to the screen, so it is read back from there over the full width of
  // 10, trailing blanks included.
  EXPECT_EQ(MenuItemText(3), "Plaats    ");
  EXPECT_EQ(MenuItems[2].hotIndex, 1);
  // Only rows 5 and 6 are shown now. Down goes from 1 to 3 and then to 5 on row 7, which ends the
  // call with exit code 1 and no Enter.
  MenuSetWindow(1, 5, 80, 6);
  AddKeysOf("{Down}{Down}");
  int choice = 1;
  MenuChooseDefined(choice);
  EXPECT_EQ(choice, 5);  // moved below the window: the caller scrolls
  EXPECT_EQ(MenuDefinedExit, 1);
  // A start outside the window moves to the first shown item after it.
  TextAttr = 0x1E;
  test::SnapshotAtKeyRead();
  choice = 5;
  MenuChooseDefined(choice);
  // Item 5 is outside the window, so the choice starts on 6, and Esc returns that negated.
  EXPECT_EQ(choice, -6);
  // Afterwards every item inside the window has the attribute of the call.
  for (int col = 10; col <= 19; ++col) EXPECT_EQ(VideoCellAttr(col, 5), 0x1E);
  EXPECT_EQ(VideoCellAttr(10, 7), 0x07);  // item 5 is outside
}

TEST_F(MenuTest, FreePlacedColoursWhileChoosing) {
  DefineGrid();
  struct Probe {
    static void At() {
      // The highlight covers the defined width of 10, not just the five letters of Adres.
      for (int col = 30; col <= 39; ++col) EXPECT_EQ(VideoCellAttr(col, 5), kChosen);
      EXPECT_EQ(VideoCellAttr(10, 5), kHot);  // N of Naam
      EXPECT_EQ(VideoCellAttr(11, 5), kOptions);
      AddKeysOf("{Enter}");
    }
  };
  HotScans = KeysOf({0x44});
  HotkeyProc = Probe::At;
  // Right makes item 2 the current one before F10 runs the probe, which also supplies the closing
  // Enter.
  AddKeysOf("{Right}{F10}");
  int choice = 1;
  MenuChooseDefined(choice);
  EXPECT_EQ(choice, 2);
}

TEST_F(MenuTest, ClearWorkArea) {
  for (int r = 1; r <= 25; ++r) WriteRow(std::string(80, 'x'), r);
  // Differs from the default role, so the colour check shows that the cleared cells take theirs
  // from the role and not from TextAttr.
  TextAttr = 0x1E;
  ClearWorkArea();
  // Rows 1 and 2, where a bar and its line are, lie above the area; clearing starts at row 3.
  EXPECT_EQ(Cells(2, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(Cells(3, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Cells(25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(VideoCellAttr(1, 3), ColorRoles[RoleDefault]);
  EXPECT_EQ(VideoCursorX(), 0);
  // The cursor calls count from 0, so 0 and 2 mean column 1 of row 3, the first cell of the
  // cleared area.
  EXPECT_EQ(VideoCursorY(), 2);
}

}  // namespace
}  // namespace fc
