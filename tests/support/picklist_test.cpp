/*
 * Exercises the pick list by filling a PickList, feeding it queued keys and comparing its fields
 * and the text screen with the expected result. Fill sets the geometry, stores the items and has
 * the hot keys worked out. AddKeysOf queues input, and PickListRun takes keys until Enter, Esc or
 * a hot key ends it, or a flag limits it to one. Colours, screen, tone log, key queue and heap
 * budget are global, so the fixture prepares them before each test and resets the heap budget
 * after it.
 */
#include "support/picklist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

using test::AddKeysOf;

constexpr uint8_t kOptions = 0x07, kChosen = 0x70, kHot = 0x0E;

class PickListTest : public ::testing::Test {
 protected:
  PickList list;
  void SetUp() override {
    test::StartMessageTest();
    ColorRoles[RoleOptions] = kOptions;
    ColorRoles[RoleChosenOption] = kChosen;
    ColorRoles[RoleOptionHotkey] = kHot;
  }
  void TearDown() override { ResetHeapBudget(); }
  // Items at column 10, row 5, slots of 12 with the shown part from offset 2.
  void Fill(const std::vector<std::string>& items, int rows) {
    // Each slot is 12 bytes, so seven items reserve 84. The buffer has to exist before
    // PickListSetItem can fill a slot in it.
    PickListInit(list, uint32_t(items.size()) * 12);
    list.count = uint16_t(items.size());
    list.slotWidth = 12;
    list.displayOffset = 2;
    list.displayWidth = 8;
    list.rows = uint8_t(rows);
    list.column = 10;
    list.row = 5;
    int n = 0;
    // The "##" fills the two bytes before displayOffset and must not show up in a result. Items
    // are numbered from 1, hence the increment before use.
    for (const std::string& s : items) PickListSetItem(list, "##" + s, ++n);
    PickListHotkeys(list);
  }
  // Columns count from 1, so column 10 is index 9, and 8 is the displayWidth.
  std::string Shown(int row) { return VideoRowText(row).substr(9, 8); }
};

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back("item " + std::to_string(i));
  return items;
}

std::vector<std::string> Tones() {
  std::vector<std::string> out;
  for (const ToneEntry& t : ToneLog()) out.push_back(std::to_string(t.hz) + "/" + std::to_string(t.ms));
  return out;
}

TEST_F(PickListTest, HotKeysFromTildeCapitalOrFirstCharacter) {
  Fill({"~Naam", "Lengte", "type", "veld~Kort", "klein Gr", "~", ""}, 5);
  const struct {
    char key;
    // The position counts from 1 in the text without its tilde: "veld~Kort" has its K at 5.
    // Without a tilde the first capital counts, as the G in "klein Gr", and without a capital the
    // first character in upper case, as in "type". An item with nothing to offer gets a space at
    // 1.
    int pos;
  } want[] = {{'N', 1}, {'L', 1}, {'T', 1}, {'K', 5}, {'G', 7}, {' ', 1}, {' ', 1}};
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(list.hotKeys[size_t(n - 1)], want[n - 1].key);
    EXPECT_EQ(list.hotKeyPos[size_t(n - 1)], want[n - 1].pos);
  }
  EXPECT_EQ(PickListGetItem(list, 1), "~Naam   ");
  EXPECT_EQ(PickListItemText(list, 4), "veldKor");  // 8 shown, one of them the "~"
  EXPECT_EQ(list.hotKeys.size(), 80u);
}

TEST_F(PickListTest, OnlyTheFirst80ItemsHaveHotKeys) {
  std::vector<std::string> items = Numbered(90);
  items[79] = "Yak";
  items[84] = "Zeta";
  Fill(items, 5);
  AddKeysOf("z{Enter}");  // item 85 has no hot key
  PickListRun(list);
  EXPECT_EQ(list.current, 1);
  // No Enter follows: a hot key ends the run by itself.
  AddKeysOf("y");
  PickListRun(list);
  EXPECT_EQ(list.current, 80);
  // 80 - 5 + 1: the chosen item is on the last of the five rows.
  EXPECT_EQ(list.top, 76);
}

TEST_F(PickListTest, DrawingShownRowsAndBlanks) {
  for (int r = 5; r <= 9; ++r) WriteAt(std::string(12, 'x'), 10, r);
  Fill({"~Aap", "Beer", "Cavia"}, 5);
  PickListDraw(list);
  EXPECT_EQ(PickListShown(list), 3);
  EXPECT_EQ(Shown(5), "Aap     ");  // padded: nothing left after the dropped "~"
  EXPECT_EQ(Shown(7), "Cavia   ");
  EXPECT_EQ(Shown(8), std::string(8, ' '));
  EXPECT_EQ(Shown(9), std::string(8, ' '));
  EXPECT_EQ(VideoRowText(5).substr(17, 4), "xxxx");  // right of the list stays
  EXPECT_EQ(VideoCellAttr(10, 5), kHot);
  EXPECT_EQ(VideoCellAttr(11, 5), kOptions);
  // Three items fill less than a page, so PgDn goes to item 3 and the top stays at 1.
  AddKeysOf("{PgDn}{Enter}");
  PickListRun(list);
  EXPECT_EQ(list.current, 3);
  EXPECT_EQ(list.top, 1);
  // The current item in the chosen colour, its hot key not marked.
  EXPECT_EQ(VideoCellAttr(10, 7), kChosen);
  EXPECT_EQ(VideoCellAttr(10, 5), kHot);
}

struct MoveCase {
  const char* name;
  int current, top;
  std::string keys;
  int wantCurrent, wantTop;
  std::vector<std::string> tones;
};

TEST_F(PickListTest, KeyLoopMoves) {
  const MoveCase cases[] = {
      {"Down", 1, 1, "{Down}{Enter}", 2, 1, {}},
      {"Down on the last", 20, 16, "{Down}{Enter}", 20, 16, {"100/40"}},
      {"Up on the first", 1, 1, "{Up}{Esc}", 1, 1, {"200/40"}},
      {"Down past the last row scrolls one", 5, 1, "{Down}{Down}{Enter}", 7, 3, {}},
      {"Up above the top scrolls back", 6, 6, "{Up}{Enter}", 5, 5, {}},
      {"PgDn inside the rows", 1, 1, "{PgDn}{Enter}", 6, 6, {}},
      {"PgDn near the end", 18, 16, "{PgDn}{Enter}", 20, 16, {}},
      {"PgUp", 12, 10, "{PgUp}{Enter}", 7, 5, {}},
      {"PgUp near the start", 3, 2, "{PgUp}{Enter}", 1, 1, {}},
      {"End and Home", 3, 1, "{End}{Enter}", 20, 16, {}},
      {"Home", 13, 10, "{Home}{Enter}", 1, 1, {}},
      {"a hot key ends on the last row", 1, 1, "m", 12, 8, {}},
      {"a lower-case hot key", 1, 1, "c", 3, 1, {}},
      {"a character without an item goes on", 1, 1, "y{Down}{Enter}", 2, 1, {}},
      {"another extended key does nothing", 4, 1, "{F5}{Enter}", 4, 1, {}},
  };
  std::vector<std::string> items = Numbered(20);
  // Capitals give items 3 and 12 hot keys of their own; the other items all share I.
  items[2] = "Cees";
  items[11] = "Marie";
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToneLog().clear();
    Fill(items, 5);
    // Set after Fill, which starts the list anew through PickListInit. A jump by hot key scrolls
    // no more than needed: item 12 gives top 12 - 5 + 1 = 8, while item 3 is already in view and
    // leaves the top at 1.
    list.current = uint16_t(c.current);
    list.top = uint16_t(c.top);
    PickListDraw(list);
    AddKeysOf(c.keys);
    PickListRun(list);
    EXPECT_EQ(list.current, c.wantCurrent);
    EXPECT_EQ(list.top, c.wantTop);
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
    // The rows show the items from the top on.
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(Shown(5 + r), Pad(PickListItemText(list, list.top + r), 8)) << "row " << r;
  }
}

TEST_F(PickListTest, ScrollsMoveOnlyTheListsColumns) {
  for (int r = 4; r <= 10; ++r) {
    WriteAt(std::string(1, char(179)), 9, r);
    WriteAt(std::string(1, char(179)), 18, r);
  }
  Fill(Numbered(10), 3);
  PickListDraw(list);
  // Four times Down gives item 5 with top 3, then three times Up gives item 2, which pulls the top
  // back to 2.
  AddKeysOf("{Down}{Down}{Down}{Down}{Up}{Up}{Up}{Enter}");
  PickListRun(list);
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(list.top, 2);
  for (int r = 4; r <= 10; ++r) {
    EXPECT_EQ(VideoCellChar(9, r), 179) << r;
    EXPECT_EQ(VideoCellChar(18, r), 179) << r;
  }
  EXPECT_EQ(Shown(5), "item 2  ");
  EXPECT_EQ(Shown(7), "item 4  ");
}

TEST_F(PickListTest, FlagsOneKeyAndTheLastKey) {
  Fill(Numbered(10), 5);
  // Both flags: the key already read is applied once, none is read.
  list.flags = plOneKey | plUseLastKey;
  LastChar = 0;
  LastScan = ScanDown;
  PickListRun(list);
  EXPECT_EQ(list.current, 2);
  // One key: read, applied, back.
  list.flags = plOneKey;
  AddKeysOf("{End}");
  PickListRun(list);
  EXPECT_EQ(list.current, 10);
  // The last key alone: applied first, then keys are read as usual.
  list.flags = plUseLastKey;
  LastChar = 0;
  LastScan = ScanUp;
  AddKeysOf("{Up}{Enter}");
  PickListRun(list);
  // From 10, the stored Up gives 9 and the queued one 8.
  EXPECT_EQ(list.current, 8);
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(PickListTest, SlotsTakeAtMostTheirWidth) {
  PickListInit(list, 30);
  list.slotWidth = 10;
  list.displayWidth = 10;
  list.count = 3;
  PickListSetItem(list, "Eerste", 1);
  PickListSetItem(list, std::string(25, 'L'), 2);  // longer than its slot
  PickListSetItem(list, "buiten", 4);              // no slot 4 in 30 bytes
  PickListSetItem(list, "nul", 0);
  EXPECT_EQ(list.items, "Eerste    " + std::string(10, 'L') + std::string(10, ' '));
  // An item that was never set is blank over its full width; an item number without a slot gives
  // an empty string.
  EXPECT_EQ(PickListGetItem(list, 3), std::string(10, ' '));
  EXPECT_EQ(PickListGetItem(list, 4), "");
}

TEST_F(PickListTest, ShortMemoryAndEmptyLists) {
  // One byte short of the 100 asked for: the list then has no buffer at all and ignores
  // PickListSetItem.
  HeapBudget = 99;
  PickListInit(list, 100);
  EXPECT_EQ(list.bufferSize, 0u);
  PickListSetItem(list, "x", 1);
  EXPECT_TRUE(list.items.empty());
  ResetHeapBudget();
  PickListInit(list, 100);
  EXPECT_EQ(list.bufferSize, 100u);
  EXPECT_EQ(list.items, std::string(100, ' '));
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.top, 1);
  EXPECT_EQ(list.column, 1);
  PickListRun(list);  // count 0: no key is read
  PickListFree(list);
  EXPECT_EQ(list.bufferSize, 0u);
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
}  // namespace fc
