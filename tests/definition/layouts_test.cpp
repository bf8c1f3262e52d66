/*
 * Checks list and print layouts from single fields up to whole lines: field values are brought
 * into their legal ranges, fields are added to and deleted from a layout, and a list layout is
 * turned into the text line of a card. That line is then followed into an index, where it serves
 * as the key. Layouts reach their tables through the global CardFiles, while line text and
 * formulas work on the current card, so the order of setting the card and then asking for text
 * matters.
 */
#include "definition/layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "definition/cardlayout.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "tests/definition/definition_fixture.h"

namespace fc {
namespace {

using namespace test;  // the fixture's field numbers

// LegalListField corrects the field in place and returns true when it had nothing to correct. A
// number gives up decimals that do not fit: width 3 leaves 1 decimal, width 2 leaves none. For a
// date the correction is added to what decimals already holds: at width 16 a value of 0 becomes 8
// and 32 becomes 40.
TEST(LegalListField, Cases) {
  struct {
    char type;
    int width, dbf, decimals;
    char wantType;
    int wantWidth, wantDecimals;
    bool unchanged;
  } cases[] = {
      {'D', 16, 8, 0, 'D', 16, 8, false},  // weekday part of 8
      {'D', 10, 8, 0, 'D', 10, 0, true},
      {'D', 16, 8, 32, 'D', 16, 40, false},  // year first stays
      {'D', 25, 8, 0, 'D', 20, 12, false},
      {'L', 10, 1, 0, 'L', 3, 0, false},
      {'N', 20, 8, 2, 'N', 8, 2, false},  // not wider than the field
      {'N', 3, 8, 2, 'N', 3, 1, false},
      {'N', 2, 8, 1, 'N', 2, 0, false},
      {'C', 30, 20, 0, 'C', 20, 0, false},
      {'C', 20, 20, 0, 'C', 20, 0, true},
      {'X', 10, 20, 0, 'C', 10, 0, false},
      {'c', 10, 20, 0, 'C', 10, 0, false},  // the letter is case-sensitive
      {'M', 0, 10, 0, 'M', 1, 0, false},
      {'M', 90, 10, 0, 'M', 78, 0, false},
      {'M', 40, 10, 0, 'M', 40, 0, true},
  };
  for (const auto& c : cases) {
    ListField f;
    f.type = c.type;
    f.width = uint8_t(c.width);
    f.dbfLength = uint8_t(c.dbf);
    f.decimals = uint8_t(c.decimals);
    // Two date rows share the trace "D16"; the decimals wanted, 8 or 40, tell them apart.
    SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.width));
    EXPECT_EQ(LegalListField(f), c.unchanged);
    EXPECT_EQ(f.type, c.wantType);
    EXPECT_EQ(f.width, c.wantWidth);
    EXPECT_EQ(f.decimals, c.wantDecimals);
  }
}

// Here the table length is checked as well: a date given as 10 goes back to 8, a memo given as 12
// to 10. The print length has limits of its own: a number asked at 16 gets 14, and text asked at
// 90 gets 40 from a field of 40 but 80 from a field of 85.
TEST(LegalPrintField, Cases) {
  struct {
    char type;
    int length, dbf, decimals;
    char wantType;
    int wantLength, wantDbf, wantDecimals;
    bool unchanged;
  } cases[] = {
      {'D', 14, 8, 36, 'D', 14, 8, 36, true},  // as a card's date field
      {'D', 12, 10, 36, 'D', 12, 8, 36, false},
      {'D', 9, 8, 1, 'D', 11, 8, 3, false},
      {'A', 20, 10, 2, 'A', 10, 10, 2, false},  // totals as numbers
      {'N', 12, 16, 2, 'N', 12, 16, 2, true},
      {'N', 16, 16, 2, 'N', 14, 16, 2, false},
      {'N', 2, 8, 2, 'N', 2, 8, 0, false},
      {'M', 120, 12, 0, 'M', 120, 10, 0, false},  // memos may print wider than 80
      {'C', 90, 40, 0, 'C', 40, 40, 0, false},
      {'C', 90, 85, 0, 'C', 80, 85, 0, false},
      {'L', 5, 1, 0, 'L', 3, 1, 0, false},
      {'Q', 10, 20, 0, 'C', 10, 20, 0, false},
  };
  for (const auto& c : cases) {
    PrintField f;
    f.type = c.type;
    f.printLength = uint8_t(c.length);
    f.dbfLength = uint8_t(c.dbf);
    f.decimals = uint8_t(c.decimals);
    SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.length));
    EXPECT_EQ(LegalPrintField(f), c.unchanged);
    EXPECT_EQ(f.type, c.wantType);
    EXPECT_EQ(f.printLength, c.wantLength);
    EXPECT_EQ(f.dbfLength, c.wantDbf);
    EXPECT_EQ(f.decimals, c.wantDecimals);
  }
}

struct LayoutTest : DefinitionTest {
  DbfFile table;
  void SetUp() override {
    DefinitionTest::SetUp();
    MakeDescriptors(table, {{"NAAM", 'C', 0, 20, 0},
                            {"LID", 'L', 0, 1, 0},
                            {"OPMERK", 'M', 0, 10, 0},
                            {"BEDRAG", 'N', 0, 8, 2}});
    // Entered after the base set-up, which resets the configuration; the layouts find the
    // descriptors through this pointer.
    CardFiles[0].table = &table;
  }
};

// Both layouts start with capacity 0, so adding has to make the room itself. The first column gets
// no blank and no fill-out, the later ones one blank and fill-out. A logical field is 3 wide
// although it takes 1 byte in the table, and a memo is 40 wide in a list but 50 in print.
TEST_F(LayoutTest, AddFieldDefaults) {
  ListLayout list;
  PrintLayout print;
  ListLayoutInit(list, 0, &CardFiles);
  PrintLayoutInit(print, 0, &CardFiles);
  EXPECT_TRUE(list.fields.empty());
  for (int n = 1; n <= 4; ++n) {
    ListLayoutAddField(list, n, 0);
    PrintLayoutAddField(print, n, 0);
  }
  ASSERT_EQ(list.count, 4);
  EXPECT_EQ(list.capacity, 4);
  ASSERT_EQ(print.count, 4);
  struct {
    int width, blanks;
    bool fillOut;
    int printLength;
  } want[] = {{20, 0, false, 20}, {3, 1, true, 3}, {40, 1, true, 50}, {8, 1, true, 8}};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    const ListField& c = list.fields[size_t(n - 1)];
    const PrintField& p = print.fields[size_t(n - 1)];
    EXPECT_EQ(c.width, want[n - 1].width);
    EXPECT_EQ(c.blanksBefore, want[n - 1].blanks);
    EXPECT_EQ(c.fillOut, want[n - 1].fillOut);
    // Table fields are indexed from 1 by field number, layout fields from 0.
    EXPECT_EQ(c.offset, table.fields[size_t(n)].offset);
    EXPECT_EQ(p.printLength, want[n - 1].printLength);
    EXPECT_EQ(p.fillOut, want[n - 1].fillOut);
    EXPECT_FALSE(p.textBefore);
    EXPECT_FALSE(p.textAfter);
  }
  EXPECT_EQ(list.fields[3].decimals, 2);
  EXPECT_EQ(print.fields[2].dbfLength, 10);
  // A memo was among the fields added, so the memo buffer must exist now, though this test never
  // asks for it.
  EXPECT_FALSE(MemoBuffer.empty());
}

// Deleting takes a field number counted from 1, closes the gap and clears the slot left over,
// while the capacity stays. The list's 1, 2, 3 becomes 2, 3, 0 after deleting 1.
TEST_F(LayoutTest, DeleteMovesTheRestDown) {
  ListLayout list;
  PrintLayout print;
  ListLayoutInit(list, 3, &CardFiles);
  PrintLayoutInit(print, 3, &CardFiles);
  for (int n = 1; n <= 3; ++n) {
    ListLayoutAddField(list, n, 0);
    PrintLayoutAddField(print, n, 0);
    // The number in each text shows which field a slot holds after the move.
    NewStr(print.fields[size_t(n - 1)].textBefore, "voor " + std::to_string(n));
  }
  ListLayoutDeleteField(list, 1);
  PrintLayoutDeleteField(print, 2);
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.fields[0].fieldNo, 2);
  EXPECT_EQ(list.fields[1].fieldNo, 3);
  EXPECT_EQ(list.fields[2].fieldNo, 0);
  ASSERT_EQ(print.count, 2);
  EXPECT_EQ(HeapText(print.fields[1].textBefore), "voor 3");
  // The text moved along with its field; a pointer left here would give it two owners.
  EXPECT_FALSE(print.fields[2].textBefore);
  EXPECT_EQ(print.capacity, 3);
  PrintLayoutFree(print);
  EXPECT_EQ(print.capacity, 0);
  EXPECT_EQ(print.links, nullptr);
  EXPECT_TRUE(print.fields.empty());
}

// The list line of the fixture's cards: NAAM 10 wide at 1, PLAATS 15 wide
// filling out after two blanks, BEDRAG after one blank, the linked table's
// NAAM after one blank.
struct ListLineTest : ApplicationTest {
  ListLayout list;
  void SetUp() override {
    ApplicationTest::SetUp();
    ListLayoutInit(list, 4, &CardFiles);
    ListLayoutAddField(list, kNaam, 0);
    ListLayoutAddField(list, kPlaats, 0);
    ListLayoutAddField(list, kBedrag, 0);
    // Field 2 of card file 1, the linked table, whose card is found through the main card's PCODE.
    ListLayoutAddField(list, 2, 1);
    list.fields[0].width = 10;
    list.fields[1].blanksBefore = 2;
    list.fields[2].fillOut = false;
    list.fields[3].fillOut = false;
  }
  static std::string Blanks(int n) { return std::string(size_t(n), ' '); }
};

// A column without fill-out keeps its full width; one with it takes the length of its text. For
// card 1, NAAM fills 1 to 10, PLAATS starts at 13 and ends at 19, so BEDRAG starts at 21. The
// width does not cut a column: from 3 with width 12 the result is 10 blanks and UTRECHT, 17
// characters. A width of 100 still gives a line of 80.
TEST_F(ListLineTest, ColumnsGapsFillOutAndLinkedCards) {
  struct {
    int card, first, width;
    std::string line;
  } cases[] = {
      {1, 1, 60, "JANSEN" + Blanks(6) + "UTRECHT" + Blanks(1) + "  100.00" + Blanks(1) +
                     "Utrecht Centrum" + Blanks(16)},
      // An empty column still ends at its full width for the next fill-out.
      {2, 1, 40, "PIETERS" + Blanks(6) + "    1.50" + Blanks(19)},
      // A slice: a column that starts left of it is left out whole.
      {1, 13, 20, "UTRECHT" + Blanks(1) + "  100.00" + Blanks(1) + "Utrecht Centrum"},
      {1, 3, 12, Blanks(10) + "UTRECHT"},
      // Columns that start past the width are not read.
      {1, 1, 12, "JANSEN" + Blanks(6) + "UTRECHT"},
      {3, 1, 100, "DE VRIES" + Blanks(4) + "ZWOLLE" + Blanks(1) + "   12.00" + Blanks(1) +
                      "Amsterdam" + Blanks(80 - 37)},
      // A card that cannot be read: width blanks.
      {9, 1, 30, Blanks(30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.card) + " from " + std::to_string(c.first));
    IdxDataRef = c.card;
    // Without this the linked column could still show the card belonging to the previous row.
    ResetLinkedRecords();
    EXPECT_EQ(ListLayoutLineText(list, c.first, c.width), c.line);
  }
}

// The value of invisible is a formula number, or 255 for hidden on any card. Card 1 is a member,
// so PLAATS is empty and BEDRAG starts at 10 + 2 + 0 + 1 + 1 = 14; card 3 is not, so ZWOLLE
// appears.
TEST_F(ListLineTest, ColumnsHiddenOnTheCardAreEmpty) {
  AddFormula("VERBORGEN", 'L', 1, 0, "LID");
  CardLayout card;
  CardLayoutInit(card, 1, 3, 80, 24, 1, &CardFiles);
  CardLayoutAddField(card, kPlaats, 10, 3, 0);
  CardLayoutAddField(card, 2, 10, 4, 1);
  card.fields[0].invisible = 1;  // hidden while the card is a member
  card.fields[1].invisible = 255;
  FormulaCardLayout = &card;
  IdxDataRef = 1;
  EXPECT_EQ(ListLayoutLineText(list, 1, 40), "JANSEN" + Blanks(7) + "  100.00" + Blanks(19));
  IdxDataRef = 3;
  ResetLinkedRecords();
  EXPECT_EQ(ListLayoutLineText(list, 1, 40),
            "DE VRIES" + Blanks(4) + "ZWOLLE" + Blanks(1) + "   12.00" + Blanks(13));
  // The global points at a local layout and has to let go before that is freed.
  FormulaCardLayout = nullptr;
  CardLayoutFree(card);
}

// The card-file unit's key procedure takes the list line for keys of several
// fields: the first 30 characters, upper case.
TEST_F(ListLineTest, KeysOfSeveralFieldsComeFromTheListLine) {
  // Leaves NAAM and PLAATS as the key's columns; the other two stay in the array unused.
  list.count = 2;
  SetKeySource(&MainDbf, 0, 0, &list);
  IdxFile ix;
  ASSERT_TRUE(IdxBuild(ix, "D:\\KLANT.IXL", 30, true));
  std::vector<std::pair<std::string, int32_t>> keys;
  IdxClearKey(ix);
  // IdxClearKey puts the position before the first key; each step then fills IdxKey and
  // IdxDataRef, until IdxOk turns false.
  for (IdxNextKey(ix); IdxOk; IdxNextKey(ix)) keys.emplace_back(IdxKey, IdxDataRef);
  IdxClose(ix);
  std::vector<std::pair<std::string, int32_t>> want = {
      {"DE VRIES    ZWOLLE" + Blanks(12), 3},
      {"JANSEN      UTRECHT" + Blanks(11), 1},
      {"PIETERS" + Blanks(23), 2},
  };
  EXPECT_EQ(keys, want);
}

// Flag 0 is never set and 255 is set without a formula; other values name a formula that is worked
// out for the current card. An unknown number counts as not set and gives no message.
TEST_F(ApplicationTest, FormulaFlagSetByItsFormula) {
  AddFormula("ISLID", 'L', 1, 0, "LID");
  EXPECT_FALSE(FormulaFlagSet(0));
  EXPECT_TRUE(FormulaFlagSet(255));
  Card(1);
  EXPECT_TRUE(FormulaFlagSet(1));
  Card(2);
  EXPECT_FALSE(FormulaFlagSet(1));
  EXPECT_FALSE(FormulaFlagSet(7));  // no such formula
  EXPECT_TRUE(WaitedMessages.empty());
}

}  // namespace
}  // namespace fc
