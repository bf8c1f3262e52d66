/*
 * Runs ListInput, a one-line entry field that completes typed text from a sorted list, against
 * scripted keys and a readable screen. Each test queues its keys first, then calls the field,
 * which takes them as if typed. The result comes back as the returned string and the inList flag,
 * while tones, unread keys, screen cells and the exit-key set show the side effects. The six items
 * put in by the fixture fix the expected neighbours, so adding one there changes many
 * expectations.
 */
#include "support/listinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/lineedit.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::Snapshots;

// Screen columns and rows count from 1, but row strings and vectors from 0, hence the "- 1" in the
// checks below.
constexpr int kCol = 20, kRow = 10;

// The test framework builds a new fixture for each test, so an item added or deleted in one test
// is not there in the next.
class ListInputTest : public ::testing::Test {
 protected:
  SortedList list;
  void SetUp() override {
    test::StartMessageTest();
    ListUnitInit();
    ASSERT_TRUE(ListCreate(list, 10, 50));
    // The items go in out of order; the list numbers them 1 ALPHA, 2 BETA, 3 BRAVO, 4 BRONS, 5
    // CHARLIE, 6 DELTA.
    for (const char* s : {"DELTA", "BRONS", "ALPHA", "CHARLIE", "BRAVO", "BETA"}) ASSERT_TRUE(ListInsert(list, s));
  }
};

// Turns the log into texts such as "85/123", hertz before milliseconds, so that a failed
// comparison prints readably.
std::vector<std::string> Tones() {
  std::vector<std::string> out;
  for (const ToneEntry& t : ToneLog()) out.push_back(std::to_string(t.hz) + "/" + std::to_string(t.ms));
  return out;
}

// Walks by moving the list's own Current and leaves it one past the last item, so a caller that
// needs the position must set it again.
std::string Items(SortedList& list) {
  std::string out;
  for (list.Current = 1; list.Current <= list.Count; ++list.Current) out += ListCurrentText(list) + " ";
  return out;
}

// One call of the field: start, changes and listOnly are passed in, and the members after keys are
// what must come out.
struct InputCase {
  const char* name;
  std::string start;
  bool changes, listOnly;
  std::string keys;
  std::string result;
  bool inList;
  std::vector<std::string> tones;
};

TEST_F(ListInputTest, CompletionRefusalMovesAndResults) {
  // With "bx" the b completes to BETA and no item starts with BX. A list-only field refuses the x
  // and stays on BETA; a free field drops the completion and keeps BX. As a start, BX sorts
  // between BRONS and CHARLIE, so Down gives CHARLIE and Up gives BRONS. PgDn and PgUp go by first
  // letter: from BRAVO, PgUp stops at BETA, and only from BETA does it reach ALPHA.
  const InputCase cases[] = {
      {"a letter completes", "", false, true, "b{Enter}", "BETA", true, {}},
      {"typing on along the item", "", false, true, "br{Enter}", "BRAVO", true, {}},
      {"a third letter", "", false, true, "bro{Enter}", "BRONS", true, {}},
      {"lower case is typed upper", "", false, true, "c{Enter}", "CHARLIE", true, {}},
      {"list values only: refused", "", false, true, "bx{Enter}", "BETA", true, {"85/123"}},
      {"free text: cut at the cursor", "", false, false, "bx{Enter}", "BX", false, {"115/8"}},
      {"Esc gives the start", "DELTA", true, false, "bx{Esc}", "DELTA", true, {"115/8"}},
      {"a start not in the list: the next item", "BX", false, true, "{Enter}", "CHARLIE", true, {}},
      {"free text keeps the start", "BX", false, false, "{Enter}", "BX", false, {}},
      {"PgDn: the next initial", "ALPHA", false, true, "{PgDn}{Enter}", "BETA", true, {}},
      {"PgDn twice", "ALPHA", false, true, "{PgDn}{PgDn}{Enter}", "CHARLIE", true, {}},
      {"PgDn past the last initial", "DELTA", false, true, "{PgDn}{Enter}", "ALPHA", true, {}},
      {"PgUp: the first of the initial", "BRAVO", false, true, "{PgUp}{Enter}", "BETA", true, {}},
      {"PgUp from there: the initial before", "BETA", false, true, "{PgUp}{Enter}", "ALPHA", true, {}},
      {"PgUp from the first of its initial", "CHARLIE", false, true, "{PgUp}{Enter}", "BETA", true, {}},
      {"PgUp from the first item: the last", "ALPHA", false, true, "{PgUp}{Enter}", "DELTA", true, {}},
      {"Up and Down", "BETA", false, true, "{Up}{Down}{Down}{Enter}", "BRAVO", true, {}},
      {"Up wraps", "ALPHA", false, true, "{Up}{Enter}", "DELTA", true, {}},
      {"Down wraps", "DELTA", false, true, "{Down}{Enter}", "ALPHA", true, {}},
      {"Down from a free text", "BX", false, false, "{Down}{Enter}", "CHARLIE", true, {}},
      {"Up from a free text", "BX", false, false, "{Up}{Enter}", "BRONS", true, {}},
      {"an empty text is not offered", "", true, false, "{Enter}", "", false, {}},
      {"Ins is no exit key on an item", "BETA", true, false, "{Ins}{Enter}", "BETA", true, {}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToneLog().clear();
    AddKeysOf(c.keys);
    // Starts as the opposite of the expected value, so the check fails if the call leaves the flag
    // alone.
    bool inList = !c.inList;
    std::string result = ListInput(list, c.start, kCol, kRow, 0, c.changes, c.listOnly, true, inList);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(inList, c.inList);
    EXPECT_EQ(Tones(), c.tones);
    // A key left over means that the field ended earlier than the script intended.
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(VideoRowText(kRow).substr(kCol - 1, 10), Pad(c.result, 10));
    EXPECT_EQ(list.Count, 6u);
    // The key sets are shared and not reset between cases, so an exit key left behind would also
    // change the cases after it.
    EXPECT_TRUE((ExitScans & KeysOf({ScanPgUp, ScanPgDn, ScanUp, ScanDown, ScanIns})).none());
  }
}

TEST_F(ListInputTest, AddingANewText) {
  AddKeysOf("bx{Enter}");
  test::SnapshotAtKeyRead();  // the question takes Esc: Nee
  bool inList = true;
  std::string result = ListInput(list, "", kCol, kRow, 0, true, false, true, inList);
  // An assert, since the next line indexes the vector and must not run when it is empty.
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Toevoegen aan index ? (J/N) Nee"));
  EXPECT_EQ(result, "BX");
  EXPECT_FALSE(inList);
  EXPECT_EQ(list.Count, 6u);

  test::StartKeyScript();
  AddKeysOf("bx{Enter}J");
  result = ListInput(list, "", kCol, kRow, 0, true, false, true, inList);
  EXPECT_EQ(result, "BX");
  EXPECT_TRUE(inList);
  EXPECT_EQ(Items(list), "ALPHA BETA BRAVO BRONS BX CHARLIE DELTA ");

  // Ins ends the field on a new text and offers it too.
  AddKeysOf("dz{Ins}N");
  result = ListInput(list, "", kCol, kRow, 0, true, false, true, inList);
  EXPECT_EQ(result, "DZ");
  EXPECT_FALSE(inList);
  // The last key read is the N, so the question did come up after Ins had ended the field.
  EXPECT_EQ(LastChar, 'N');
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(ListInputTest, AFullListSaysTheTextWasNotAdded) {
  // With no room left the insertion must fail even though the question is answered with J; the
  // typed text is still returned.
  list.Capacity = list.Count;
  AddKeysOf("bx{Enter}J");
  test::SnapshotAtKeyRead();
  bool inList = true;
  std::string result = ListInput(list, "", kCol, kRow, 0, true, false, true, inList);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(Snapshots[0], "Fout: Key BX niet aan index gevoegd"));
  EXPECT_EQ(result, "BX");
  EXPECT_FALSE(inList);
}

TEST_F(ListInputTest, DeletingTheItemShown) {
  AddKeysOf("{Del}N{Enter}");
  bool inList = false;
  EXPECT_EQ(ListInput(list, "BETA", kCol, kRow, 0, true, false, true, inList), "BETA");
  EXPECT_EQ(list.Count, 6u);
  EXPECT_EQ(Tones(), std::vector<std::string>{"200/180"});

  // Once BETA is gone BRAVO takes its place at number 2, and Enter accepts that.
  AddKeysOf("{Del}J{Enter}");
  EXPECT_EQ(ListInput(list, "BETA", kCol, kRow, 0, true, false, true, inList), "BRAVO");
  EXPECT_TRUE(inList);
  EXPECT_EQ(Items(list), "ALPHA BRAVO BRONS CHARLIE DELTA ");

  // The last item: the one before its place comes up.
  AddKeysOf("{Del}J{Enter}");
  EXPECT_EQ(ListInput(list, "DELTA", kCol, kRow, 0, true, false, true, inList), "CHARLIE");

  // Without changes allowed Del only edits the line, and the text before
  // the cursor is completed again.
  AddKeysOf("{Right}{Del}{Enter}");
  // BETA was deleted above, so the "B" before the cursor completes to BRAVO again.
  EXPECT_EQ(ListInput(list, "BRAVO", kCol, kRow, 0, false, true, true, inList), "BRAVO");
  EXPECT_EQ(list.Count, 4u);
}

TEST_F(ListInputTest, TheCallersKeySetsStayAsTheyWere) {
  // A form: Up and Down leave the field, so PgUp and PgDn step one item.
  AddExitScans(KeysOf({ScanUp, ScanDown}));
  // BETA to BRAVO, to BRONS, back to BRAVO, and Up ends the field there. Steps by first letter
  // would have ended on CHARLIE.
  AddKeysOf("{PgDn}{PgDn}{PgUp}{Up}");
  bool inList = false;
  EXPECT_EQ(ListInput(list, "BETA", kCol, kRow, 0, false, true, true, inList), "BRAVO");
  EXPECT_EQ(LastScan, ScanUp);
  EXPECT_EQ(ExitScans, KeysOf({ScanUp, ScanDown}));

  ResetKeySets();
  // Ins and PgDn are keys the field handles itself, so taking them out on return would rob the
  // caller of them.
  AddExitScans(KeysOf({ScanIns, ScanPgDn}));
  AddKeysOf("b{Enter}");
  ListInput(list, "", kCol, kRow, 0, true, false, true, inList);
  EXPECT_EQ(ExitScans, KeysOf({ScanIns, ScanPgDn}));
}

// Reads the pop-up while the field waits for a key (F10 is a hot key, which
// the field then refuses).
struct PopupProbe {
  // Static, because HotkeyProc takes a plain function that has no object to store into.
  static inline std::vector<std::string> rows;
  static inline std::vector<std::vector<uint8_t>> attrs;
  static void Take() {
    rows.clear();
    attrs.clear();
    for (int r = 1; r <= 25; ++r) {
      rows.push_back(VideoRowText(r));
      std::vector<uint8_t> a;
      for (int c = 1; c <= 80; ++c) a.push_back(VideoCellAttr(c, r));
      attrs.push_back(a);
    }
  }
};

TEST_F(ListInputTest, PopupFollowsTheFieldWithItsColourRule) {
  HotScans = KeysOf({0x44});
  HotkeyProc = PopupProbe::Take;
  AddKeysOf("{F10}{Esc}");
  bool inList = false;
  ListInput(list, "BRAVO", kCol, kRow, 2, false, true, true, inList);
  // Refers to the probe's static vector, so after the second run below the same name shows the new
  // screen.
  const auto& rows = PopupProbe::rows;
  ASSERT_EQ(rows.size(), 25u);
  auto at = [&](int row) { return rows[size_t(row - 1)].substr(kCol - 1, 10); };
  // The frame spans columns 18 to 31: the ten cells of the field at 20 to 29, a blank on either
  // side, then the corners.
  EXPECT_EQ(rows[4].substr(17, 14), char(218) + std::string(12, char(196)) + char(191));  // row 5
  EXPECT_EQ(at(6), Pad("", 10));
  // BRAVO, item 3, lies on the field's row 10, so item n is on row 7 + n: ALPHA on 8, DELTA on 13.
  EXPECT_EQ(at(8), Pad("ALPHA", 10));
  EXPECT_EQ(at(9), Pad("BETA", 10));
  EXPECT_EQ(at(10), Pad("BRAVO", 10));
  EXPECT_EQ(at(11), Pad("BRONS", 10));
  EXPECT_EQ(at(13), Pad("DELTA", 10));
  EXPECT_EQ(at(14), Pad("", 10));
  EXPECT_EQ(rows[14].substr(17, 1), std::string(1, char(192)));  // row 15
  // Nothing typed: every neighbour in the highlight colour.
  const auto& attrs = PopupProbe::attrs;
  EXPECT_EQ(attrs[8 - 1][kCol - 1], ColorRoles[RoleHighlight]);
  EXPECT_EQ(attrs[12 - 1][kCol - 1], ColorRoles[RoleHighlight]);
  EXPECT_EQ(attrs[10 - 1][kCol - 1], ColorRoles[RoleEditing]);

  // "b" typed: BETA in the field; below it the items that start with B are
  // highlighted, the rest and the rows above are standard.
  test::StartKeyScript();
  AddKeysOf("b{F10}{Esc}");
  ListInput(list, "", kCol, kRow, 2, false, true, true, inList);
  // Now item 2 is on row 10 and the others move down one row, ALPHA to 9 and CHARLIE to 13.
  EXPECT_EQ(at(10), Pad("BETA", 10));
  EXPECT_EQ(at(9), Pad("ALPHA", 10));
  EXPECT_EQ(attrs[9 - 1][kCol - 1], ColorRoles[RoleDefault]);
  EXPECT_EQ(attrs[11 - 1][kCol - 1], ColorRoles[RoleHighlight]);  // BRAVO
  EXPECT_EQ(attrs[12 - 1][kCol - 1], ColorRoles[RoleHighlight]);  // BRONS
  EXPECT_EQ(attrs[13 - 1][kCol - 1], ColorRoles[RoleDefault]);    // CHARLIE
  // Closed again afterwards, the screen as it was.
  EXPECT_EQ(VideoRowText(5), std::string(80, ' '));
}

TEST_F(ListInputTest, PopupModesAndPlaces) {
  bool inList = false;
  // Looks for the top-left corner in the first snapshot, so it has to be called before the next
  // snapshot is set up.
  auto framed = [](int row, int col) { return Snapshots[0].rows[size_t(row - 1)][size_t(col - 1)] == char(218); };
  // Mode 1: only once an extended key has ended an edit.
  test::SnapshotAtKeyRead();
  ListInput(list, "ALPHA", kCol, kRow, 1, false, true, true, inList);
  ASSERT_EQ(Snapshots.size(), 1u);
  EXPECT_FALSE(framed(5, 18));
  AddKeysOf("{Down}");
  test::SnapshotAtKeyRead();
  ListInput(list, "ALPHA", kCol, kRow, 1, false, true, true, inList);
  EXPECT_TRUE(framed(5, 18));
  // Mode 0: never.
  AddKeysOf("{Down}");
  test::SnapshotAtKeyRead();
  ListInput(list, "ALPHA", kCol, kRow, 0, false, true, true, inList);
  EXPECT_FALSE(framed(5, 18));
  // Near the top the pop-up starts on row 2 (its frame on row 1).
  test::SnapshotAtKeyRead();
  // Mode 2 opens the pop-up before a key is read. Four rows above field row 3 would lie off the
  // screen.
  ListInput(list, "ALPHA", kCol, 3, 2, false, true, true, inList);
  EXPECT_TRUE(framed(1, 18));
  // A fixed window: its columns, at most MaxLen wide, centred on its middle row.
  ListInputWindow(50, 5, 65, 9);
  test::SnapshotAtKeyRead();
  ListInput(list, "BRAVO", kCol, kRow, 2, false, true, true, inList);
  const auto& rows = Snapshots[0].rows;
  EXPECT_TRUE(framed(4, 48));
  EXPECT_EQ(rows[4].substr(49, 11), "ALPHA     " + std::string(1, ' '));
  EXPECT_EQ(rows[6].substr(49, 10), Pad("BRAVO", 10));
  EXPECT_EQ(rows[8].substr(49, 10), Pad("CHARLIE", 10));
  EXPECT_EQ(rows[5][60], char(179));  // 10 wide: the frame at 59 + 2
}

}  // namespace
}  // namespace fc
