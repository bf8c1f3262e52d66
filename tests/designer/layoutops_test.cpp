// The designer's routines over whole layouts: generated list and clipboard
// layouts, the print layout copied from the card, display names, moves,
// table lengths into the layouts, and the pick lists of field names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/layouts.h"
#include "designer/layoutops.h"
#include "platform/memory.h"
#include "storage/cardfiles.h"
#include "support/strings.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

using LayoutOpsTest = LayoutTest;

// Keeps a null text apart from an empty one, so that a test can demand that no text was made at
// all.
std::string Text(const PString& p) { return p ? *p : "<nil>"; }

// Every item of a print layout as the printer writes it, a field as "X"s.
std::string Printed(const PrintLayout& L) {
  // Nothing is put between the items: line ends, margins and captions must all come from the texts
  // around the fields. Comparing this one string checks the whole printed picture without fixing
  // which text holds which part of it.
  std::string out;
  for (int n = 0; n < L.count; ++n) {
    const PrintField& f = L.fields[size_t(n)];
    out += HeapText(f.textBefore) + std::string(f.printLength, 'X') + HeapText(f.textAfter);
  }
  return out;
}

// Walks the list through its own Current, which counts from 1, so the caller's position is lost:
// it ends at Count + 1. An empty list gives an empty vector.
std::vector<std::string> ListItems(SortedList& list) {
  std::vector<std::string> items;
  for (list.Current = 1; list.Current <= list.Count; ++list.Current)
    items.push_back(ListCurrentText(list));
  return items;
}

// A column of ten counts for 11, its blank included. The sum is compared before a column is added,
// so the last column may pass the limit; comparing after the addition would stop at 15 columns.
TEST_F(LayoutOpsTest, DefaultListLayoutTestsTheWidthBeforeEachColumn) {
  // Twenty fields of ten: after 15 columns 165 are taken, so a 16th still
  // comes (176) and then no more.
  MainTableFields({});
  for (int n = 1; n <= 20; ++n) {
    // The offsets run 1, 11, 21 and so on to 191, because byte 0 of a dBASE record is the deletion
    // mark. The descriptors are appended by hand here, so fieldCount has to be raised along with
    // them.
    MainDbf.fields.push_back({"VELD" + std::to_string(n), 'C', uint16_t(10 * n - 9), 10, 0});
    MainDbf.fieldCount = uint8_t(n);
  }
  NewCard({});
  // The place given, column 81 on row 0, plays no part in this test: the columns follow the order
  // in which the fields were added to the card.
  for (int n = 1; n <= 20; ++n) CardLayoutAddField(MainCardLayout, n, 81, 0, 0);
  CreateDefaultListLayout();
  ASSERT_EQ(MainListLayout.count, 16);
  EXPECT_TRUE(MainListLayout.selectionColumn);
  EXPECT_EQ(MainListLayout.links, &CardFiles);
  for (int n = 1; n <= 16; ++n) {
    const ListField& c = MainListLayout.fields[size_t(n - 1)];
    EXPECT_EQ(c.fieldNo, n);
    EXPECT_EQ(c.width, 10);
    // The blank separates two columns, so the first has none, although the width sum counts 11 for
    // it as well.
    EXPECT_EQ(c.blanksBefore, n == 1 ? 0 : 1);
  }
}

// The width depends on type and length: text of 80 is cut to 78, a memo gets 40 whatever its 10 in
// the table, and a logical field of 1 gets 3. NAAM of the linked table and the formula BRUTO, link
// 17, drop out; the other three keep the card's order.
TEST_F(LayoutOpsTest, DefaultListLayoutTakesOnlyMainTableFieldsAtMost78Wide) {
  MainTableFields({{"LANG", 'C', 0, 80, 0}, {"NOTITIE", 'M', 0, 10, 0}, {"LID", 'L', 0, 1, 0}});
  LinkedTableFields(1, "PLAATS", {{"NAAM", 'C', 0, 20, 0}});
  AddFormula("BRUTO", 'N', 10, 2, "1");
  NewCard({});
  for (auto [field, link] : std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {1, 17}, {3, 0}})
    CardLayoutAddField(MainCardLayout, field, 81, 0, LinkNumber(link));
  // Switched off first, so that the true found at the end can only come from the routine.
  MainListLayout.selectionColumn = false;
  CreateDefaultListLayout();
  ASSERT_EQ(MainListLayout.count, 3);
  std::vector<std::vector<int>> got;
  for (int n = 0; n < 3; ++n) {
    const ListField& c = MainListLayout.fields[size_t(n)];
    got.push_back({c.fieldNo, c.link, c.width, int(c.type)});
  }
  std::vector<std::vector<int>> want = {{1, 0, 78, 'C'}, {2, 0, 40, 'M'}, {3, 0, 3, 'L'}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(MainListLayout.selectionColumn);
}

// With no field on the card the routine leaves the list as it is: the entry added by hand is still
// there and the selection column stays off. An empty card therefore does not wipe a list made
// earlier.
TEST_F(LayoutOpsTest, DefaultListLayoutNeedsCardFields) {
  MainTableFields({{"NAAM", 'C', 0, 20, 0}});
  NewCard({});
  ListLayoutInit(MainListLayout, 1, &CardFiles);
  ListLayoutAddField(MainListLayout, 1, 0);
  CreateDefaultListLayout();
  EXPECT_EQ(MainListLayout.count, 1);
  EXPECT_FALSE(MainListLayout.selectionColumn);
}

// The entry put in beforehand must disappear, as the layout is rebuilt in the card's order with
// the tables' lengths 8, 15 and 20. Character 18 closes a merge field; after the last field
// character 5 closes the record. No text comes before a field, not even an empty one.
TEST_F(LayoutOpsTest, DefaultClipLayoutIsOneMergeRecordPerCard) {
  MainTableFields({{"NAAM", 'C', 0, 20, 0}, {"BEDRAG", 'N', 0, 8, 2}});
  LinkedTableFields(1, "PLAATS", {{"NAAM", 'C', 0, 15, 0}});
  NewCard({});
  CardLayoutAddField(MainCardLayout, 2, 81, 0, 0);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 1);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 0);
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipListLayout, 1, 0);
  CreateDefaultClipLayout(ClipListLayout);
  ASSERT_EQ(ClipListLayout.count, 3);
  const std::vector<std::vector<int>> want = {{2, 0, 8}, {1, 1, 15}, {1, 0, 20}};
  for (int n = 0; n < 3; ++n) {
    const PrintField& f = ClipListLayout.fields[size_t(n)];
    EXPECT_EQ((std::vector<int>{f.fieldNo, f.link, f.printLength}), want[size_t(n)]) << n;
    EXPECT_EQ(Text(f.textBefore), "<nil>");
    EXPECT_EQ(Text(f.textAfter), n == 2 ? "\x12\r\n\x05\r\n" : "\x12\r\n") << n;
  }
}

// The rows are image rows from screen row 3 on, so a field on row 5 belongs to the third string.
struct CardCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::vector<int>> fields;  // column, row, screen length
};

// The expected page is drawn straight from the image, with the fields laid over it, and compared
// with the layout's items printed one after the other. The cases cover text before, between and
// after the fields, touching fields and fields below the image.
TEST_F(LayoutOpsTest, ClipLayoutFromCardPrintsTheCardAsItShows) {
  const std::vector<CardCase> cases = {
      {"two fields a row, blank rows, text after the last field",
       {"  Naam :            Plaats:", "", "  Bedrag:        EUR", "", "  -- einde --"},
       {{10, 3, 10}, {29, 3, 8}, {11, 5, 6}}},
      {"a field at the top left and one on the last row",
       {"           is de naam", "", "Bedrag"},
       {{1, 3, 10}, {8, 5, 6}}},
      {"rows above the first field, fields touching",
       {"Kop", "  tweede regel  ", "", "A:", "B:"},
       {{3, 6, 4}, {7, 6, 3}, {3, 7, 5}}},
      {"fields beyond the image rows", {"Alleen tekst"}, {{5, 4, 2}, {1, 6, 3}}},
  };
  MainTableFields({{"A", 'C', 0, 10, 0}, {"B", 'C', 0, 10, 0}, {"C", 'C', 0, 10, 0}});
  for (const CardCase& c : cases) {
    NewCard({});
    for (const std::string& r : c.rows) CardLayoutAddScreenLine(MainCardLayout, r);
    int fieldNo = 0;
    for (const std::vector<int>& f : c.fields) {
      CardLayoutAddField(MainCardLayout, ++fieldNo, f[0], f[1], 0);
      // The three table fields are 10 long, so lengths such as 8 and 6 show that the printed
      // length follows the card and not the table.
      LastCardField().screenLength = uint8_t(f[2]);
    }
    // The layout is not emptied between the cases. The routine has to drop the entries of the case
    // before, or the count checked below would be too high.
    ClipLayoutFromCard(MainCardLayout, ClipRecordLayout);
    // The image with every field as "X"s, rows right-trimmed.
    std::vector<std::string> image(c.rows.begin(), c.rows.end());
    for (const std::vector<int>& f : c.fields) {
      // Screen row 3 is image[0]. In the last case the field on row 6 has index 3, so the image
      // grows from one string to four, and the empty row 5 must come out as a bare line end.
      size_t row = size_t(f[1] - 3);
      if (image.size() <= row) image.resize(row + 1);
      std::string& r = image[row];
      // The row must reach the field's end before the replacement, as replace throws for a start
      // past the end of the string. In the first case column 29 with length 8 needs 29 - 1 + 8 =
      // 36 characters.
      if (r.size() < size_t(f[0] - 1 + f[2])) r.resize(size_t(f[0] - 1 + f[2]), ' ');
      r.replace(size_t(f[0] - 1), size_t(f[2]), std::string(size_t(f[2]), 'X'));
    }
    std::string want;
    // Blanks at the end of a row are dropped but its line end is kept, also on the last row. In
    // the first case the text after the last field thus carries the rest of row 5, the blank row 6
    // and the closing line.
    for (const std::string& r : image) want += TrimRight(r) + "\r\n";
    EXPECT_EQ(Printed(ClipRecordLayout), want) << c.name;
    ASSERT_EQ(ClipRecordLayout.count, int(c.fields.size())) << c.name;
    for (int n = 0; n < ClipRecordLayout.count; ++n)
      EXPECT_EQ(ClipRecordLayout.fields[size_t(n)].printLength, c.fields[size_t(n)][2]) << c.name;
  }
}

// Five rows of 78 with their line ends make 400 characters before the memo on row 8, of which the
// first 255 are kept. The memo fills columns 1 to 50, so 60 - 1 - 50 = 9 blanks remain before the
// second field.
TEST_F(LayoutOpsTest, ClipLayoutFromCardTakesMemoLinesAndDecimalsAndCutsTexts) {
  MainTableFields({{"NOTITIE", 'M', 0, 10, 0}, {"BEDRAG", 'N', 0, 10, 2}});
  std::vector<std::string> rows(5, std::string(78, 'r'));
  NewCard({});
  for (const std::string& r : rows) CardLayoutAddScreenLine(MainCardLayout, r);
  CardLayoutAddField(MainCardLayout, 1, 1, 8, 0);
  // The table gives the memo 0 decimals, so a 4 in the print layout can only come from the card
  // field.
  LastCardField().decimals = 4;
  CardLayoutAddField(MainCardLayout, 2, 60, 8, 0);
  ClipLayoutFromCard(MainCardLayout, ClipRecordLayout);
  ASSERT_EQ(ClipRecordLayout.count, 2);
  const PrintField& memo = ClipRecordLayout.fields[0];
  EXPECT_EQ(memo.printLength, 50);
  EXPECT_EQ(memo.decimals, 4);
  EXPECT_EQ(HeapText(memo.textBefore), (rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] + "\r\n" +
                                        rows[3] + "\r\n" + rows[4] + "\r\n").substr(0, 255));
  EXPECT_EQ(ClipRecordLayout.fields[1].decimals, 2);
  EXPECT_EQ(HeapText(ClipRecordLayout.fields[1].textBefore), std::string(9, ' '));
}

// Texts hang on fields, so an image without fields gives no entries. Unlike
// CreateDefaultListLayout, which leaves its list alone, this routine clears the old entry.
TEST_F(LayoutOpsTest, ClipLayoutFromAnEmptyCardIsEmpty) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}});
  NewCard({"tekst"});
  PrintLayoutInit(ClipRecordLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipRecordLayout, 1, 0);
  ClipLayoutFromCard(MainCardLayout, ClipRecordLayout);
  EXPECT_EQ(ClipRecordLayout.count, 0);
  EXPECT_EQ(ClipRecordLayout.links, &CardFiles);
}

// A main-table name has no prefix, a linked one its link number and a formula an "@". The name
// itself is filled out to ten, the prefix is not, so a link of two digits gives 13 characters;
// that is why twelve tables are set up.
TEST_F(LayoutOpsTest, DisplayNamesCarryTheReferencePrefix) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}});
  for (int n = 1; n <= 12; ++n) LinkedTableFields(n, "T" + std::to_string(n), {{"CODE", 'C', 0, 4, 0}});
  AddFormula("BRUTOBEDRA", 'N', 10, 2, "1");
  NewCard({});
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "NAAM      "}, {2, "2:CODE      "}, {12, "12:CODE      "}, {17, "@:BRUTOBEDRA"}};
  int n = 0;
  for (const auto& [link, want] : cases) {
    CardLayoutAddField(MainCardLayout, 1, 81, 0, LinkNumber(link));
    PrintLayoutAddField(ClipListLayout, 1, LinkNumber(link));
    // Both layouts gain one entry per case, so the same n, counted from 1, finds the case's field
    // in either. Afterwards n is 4, which makes 5 and 0 the numbers just outside the range.
    ++n;
    EXPECT_EQ(CardFieldName(n), want);
    EXPECT_EQ(PrintFieldName(ClipListLayout, n), want);
  }
  EXPECT_EQ(CardFieldName(n + 1), "");
  EXPECT_EQ(PrintFieldName(ClipListLayout, 0), "");
}

// Mind the argument order: FieldOnCard takes the field first, CardFieldIndexOf the link first.
// Main field 1 is on the card at places 1 and 3, and the last place is returned; 0 means not
// found. FieldIsForeign takes a place on the card, and place 4, past the end, is not foreign.
TEST_F(LayoutOpsTest, QueriesFindFieldsByTableFieldAndLink) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}, {"CODE", 'C', 0, 4, 0}});
  LinkedTableFields(1, "PLAATS", {{"NAAM", 'C', 0, 10, 0}});
  NewCard({});
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 0);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 1);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 0);
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipListLayout, 2, 0);
  EXPECT_TRUE(FieldOnCard(1, 0));
  EXPECT_TRUE(FieldOnCard(1, 1));
  EXPECT_FALSE(FieldOnCard(2, 0));
  EXPECT_EQ(CardFieldIndexOf(MainCardLayout, 0, 1), 3);
  EXPECT_EQ(CardFieldIndexOf(MainCardLayout, 1, 1), 2);
  EXPECT_EQ(CardFieldIndexOf(MainCardLayout, 1, 2), 0);
  EXPECT_TRUE(FieldInPrintLayout(2, ClipListLayout, 0));
  EXPECT_FALSE(FieldInPrintLayout(2, ClipListLayout, 1));
  EXPECT_FALSE(FieldIsForeign(1));
  EXPECT_TRUE(FieldIsForeign(2));
  EXPECT_FALSE(FieldIsForeign(4));
  EXPECT_EQ(CountFieldsOfFile(0), 2);
  EXPECT_EQ(CountFieldsOfFile(1), 1);
  EXPECT_EQ(CountFieldsOfFile(17), 0);
}

TEST_F(LayoutOpsTest, MovedCardEntriesLeaveTheEditNumbersWithThePlaces) {
  MainTableFields({{"A", 'C', 0, 5, 0}, {"B", 'C', 0, 5, 0}, {"C", 'C', 0, 5, 0}, {"D", 'C', 0, 5, 0}});
  NewCard({});
  for (int n = 1; n <= 4; ++n) CardLayoutAddField(MainCardLayout, n, 81, 0, 0);
  const uint8_t edits[] = {3, 1, 4, 2};
  for (int n = 0; n < 4; ++n) MainCardLayout.fields[size_t(n)].editNo = edits[n];
  struct Move {
    int from, to;
    std::vector<int> fields;
  };
  // The moves build on one another: 1 to 3 turns 1234 into 2314, and 4 to 1 turns that into 4231.
  // The other three must change nothing: one stays at its place, and places 0 and 5 lie outside
  // the four fields.
  for (const Move& m : std::vector<Move>{{1, 3, {2, 3, 1, 4}}, {4, 1, {4, 2, 3, 1}}, {2, 2, {4, 2, 3, 1}},
                                         {0, 2, {4, 2, 3, 1}}, {2, 5, {4, 2, 3, 1}}}) {
    MoveCardEntry(MainCardLayout, m.from, m.to);
    std::vector<int> fields;
    for (int n = 0; n < 4; ++n) {
      fields.push_back(MainCardLayout.fields[size_t(n)].fieldNo);
      EXPECT_EQ(MainCardLayout.fields[size_t(n)].editNo, edits[n]) << m.from << ">" << m.to;
    }
    EXPECT_EQ(fields, m.fields) << m.from << ">" << m.to;
  }
}

TEST_F(LayoutOpsTest, MovedPrintEntriesKeepTheirTexts) {
  MainTableFields({{"A", 'C', 0, 5, 0}, {"B", 'C', 0, 5, 0}, {"C", 'C', 0, 5, 0}});
  PrintLayoutInit(ClipRecordLayout, 3, &CardFiles);
  for (int n = 1; n <= 3; ++n) {
    PrintLayoutAddField(ClipRecordLayout, n, 0);
    // The letter matches the field number, so a text left behind by the move would show as a wrong
    // pair, such as 3a.
    NewStr(ClipRecordLayout.fields[size_t(n - 1)].textBefore, std::string(1, char('a' + n - 1)));
  }
  MovePrintEntry(ClipRecordLayout, 3, 1);
  std::string order;
  for (int n = 0; n < 3; ++n)
    order += std::to_string(ClipRecordLayout.fields[size_t(n)].fieldNo) +
             HeapText(ClipRecordLayout.fields[size_t(n)].textBefore);
  EXPECT_EQ(order, "3c1a2b");
}

// An entry printed at the full old length of 20 follows the table to 30, while one set to 12 stays
// at 12; dbfLength becomes 30 in both. The entry of the linked table has the same old length and
// field number, so it shows that the link is compared too.
TEST_F(LayoutOpsTest, TableLengthsReachEveryLayoutButAChosenPrintLength) {
  MainTableFields({{"NAAM", 'C', 0, 20, 0}, {"CODE", 'C', 0, 4, 0}});
  LinkedTableFields(1, "PLAATS", {{"NAAM", 'C', 0, 20, 0}});
  ListLayoutInit(MainListLayout, 1, &CardFiles);
  ListLayoutAddField(MainListLayout, 1, 0);
  ListLayoutAddField(MainListLayout, 2, 0);
  PrintLayout* layouts[] = {&ClipRecordLayout, &ClipListLayout, &Printers[16].layouts[PrintGroupFooter]};
  for (PrintLayout* L : layouts) {
    PrintLayoutInit(*L, 1, &CardFiles);
    PrintLayoutAddField(*L, 1, 0);  // printed at the table length
    PrintLayoutAddField(*L, 1, 0);
    L->fields[1].printLength = 12;  // chosen by the user
    PrintLayoutAddField(*L, 1, 1);  // a linked table's
  }
  // Index 1 is field 1 here, whereas the layouts' entries count from 0. The layouts keep their
  // copied lengths until SyncLayoutLengths runs.
  MainDbf.fields[1].length = 30;  // widened
  MainDbf.fields[2].length = 2;   // narrowed
  SyncLayoutLengths();
  for (PrintLayout* L : layouts) {
    EXPECT_EQ(L->fields[0].printLength, 30);
    EXPECT_EQ(L->fields[0].dbfLength, 30);
    EXPECT_EQ(L->fields[1].printLength, 12);
    EXPECT_EQ(L->fields[1].dbfLength, 30);
    EXPECT_EQ(L->fields[2].dbfLength, 20);
  }
  EXPECT_EQ(MainListLayout.fields[0].dbfLength, 30);
  EXPECT_EQ(MainListLayout.fields[0].width, 20);  // the list keeps its width
  EXPECT_EQ(MainListLayout.fields[1].dbfLength, 2);
  EXPECT_EQ(MainListLayout.fields[1].width, 2);  // but no wider than the field
}

TEST_F(LayoutOpsTest, FieldPickListsTakeTheFieldsTheModeAsks) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}, {"CODE", 'C', 0, 4, 0}, {"BEDRAG", 'N', 0, 8, 2}});
  LinkedTableFields(2, "PLAATS", {{"PNAAM", 'C', 0, 10, 0}});
  AddFormula("BRUTO", 'N', 10, 2, "1");
  NewCard({});
  CardLayoutAddField(MainCardLayout, 3, 81, 0, 0);
  CardLayoutAddField(MainCardLayout, 1, 81, 0, 17);
  struct Case {
    int mode, link;
    std::vector<std::string> want;
  };
  // The order is that of the texts with their prefix: "2" sorts before "@", and "@" before the
  // letters. Link 1 has no fields and gives an empty list, which still counts as success. BRUTO is
  // absent from the last case because it is on the card.
  const std::vector<Case> cases = {
      {PickOnLayout, 0, {"BEDRAG"}},
      {PickNotOnLayout, 0, {"CODE", "NAAM"}},
      {PickAllFields, 0, {"BEDRAG", "CODE", "NAAM"}},
      {PickAllFields, 2, {"PNAAM"}},
      {PickAllFields, 1, {}},
      {PickOnLayout, 17, {"BRUTO"}},
      {PickAllFields, AllCardFiles, {"2:PNAAM", "@:BRUTO", "BEDRAG", "CODE", "NAAM"}},
      {PickNotOnLayout, AllCardFiles, {"2:PNAAM", "CODE", "NAAM"}},
  };
  for (const Case& c : cases) {
    SortedList list;
    // Cleared for each case, so that the 4s found below come from this call.
    ListInputPopup = {};
    ASSERT_TRUE(FillFieldPickList(list, c.mode, c.link)) << c.mode << "/" << c.link;
    EXPECT_EQ(ListItems(list), c.want) << c.mode << "/" << c.link;
    EXPECT_EQ(list.MaxLen, c.link == AllCardFiles ? 13 : 10);
    // One file asks for 126, all card files together for 17 * 125 + 126 = 2251. The 13 of MaxLen
    // leaves room for a prefix such as "12:" before a name of ten.
    EXPECT_EQ(list.Capacity, c.link == AllCardFiles ? 17u * 125 + 126 : 126u);
    EXPECT_EQ(ListInputPopup.top, 4);
    EXPECT_EQ(ListInputPopup.bottom, 4);
    ListFree(list);
  }
}

// What counts as on the layout is decided by the print layout passed in, not by the card. It holds
// field 2 of both tables: CODE in the main table but PNAAM in PLAATS, so the link must be compared
// as well as the number.
TEST_F(LayoutOpsTest, FileFieldPickListsFollowThePrintLayout) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}, {"CODE", 'C', 0, 4, 0}});
  LinkedTableFields(1, "PLAATS", {{"CODE", 'C', 0, 4, 0}, {"PNAAM", 'C', 0, 10, 0}});
  PrintLayoutInit(ClipListLayout, 1, &CardFiles);
  PrintLayoutAddField(ClipListLayout, 2, 0);
  PrintLayoutAddField(ClipListLayout, 2, 1);
  const std::vector<std::vector<std::string>> want = {{"CODE"}, {"NAAM"}, {"CODE", "NAAM"}};
  // Counts through the pick modes by number: on the layout, not on it, and all fields.
  for (int mode = 1; mode <= 3; ++mode) {
    SortedList list;
    ASSERT_TRUE(FillFileFieldPickList(ClipListLayout, list, mode, 0));
    EXPECT_EQ(ListItems(list), want[size_t(mode - 1)]) << mode;
    ListFree(list);
  }
  SortedList list;
  ASSERT_TRUE(FillFileFieldPickList(ClipListLayout, list, PickOnLayout, 1));
  EXPECT_EQ(ListItems(list), std::vector<std::string>{"PNAAM"});
  ListFree(list);
}

TEST_F(LayoutOpsTest, APickListWithoutMemoryIsRefused) {
  MainTableFields({{"NAAM", 'C', 0, 10, 0}});
  SortedList list;
  // Too little for the list's 126 entries, so the fill must return false. The budget is shared by
  // the whole program and is put back before the list is freed.
  HeapBudget = 100;
  EXPECT_FALSE(FillFieldPickList(list, PickAllFields, 0));
  ResetHeapBudget();
  ListFree(list);
}

}  // namespace
}  // namespace fc::test
