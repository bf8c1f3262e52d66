// The designer's small inputs that name a card file, a field, a field
// reference or a formula, driven by scripted keys.
#include "designer/pickers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "definition/config.h"
#include "platform/console.h"
#include "platform/video.h"
#include "storage/cardfiles.h"
#include "support/keys.h"
#include "support/screen.h"
#include "tests/common/keynames.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

// The text of every video row, from top to bottom. Tests take it before a picker runs and again
// afterwards, so a list left standing or a row not put back shows up as a difference.
std::vector<std::string> Screen() {
  std::vector<std::string> rows;
  for (int r = 1; r <= VideoRows(); ++r) rows.push_back(VideoRowText(r));
  return rows;
}

struct PickersTest : LayoutTest {
  void SetUp() override {
    LayoutTest::SetUp();
    // The order fixes the field numbers that the cases expect: NAAM is 1, PLAATS 2 and BEDRAG 3.
    MainTableFields({{"NAAM", 'C', 0, 20, 0}, {"PLAATS", 'C', 0, 15, 0}, {"BEDRAG", 'N', 0, 8, 2}});
    CardFiles[0].name = "KLANTEN";
    ColorStandard();
    ClrScr();
  }
  // NAAM is field 1 of the main table and field 2 of LANDEN, so a result of table 2, field 2
  // proves that the name was looked up in the chosen table and not in the main one.
  void Links() {
    LinkedTableFields(1, "PLAATSEN", {{"CODE", 'C', 0, 4, 0}, {"PNAAM", 'C', 0, 20, 0}});
    LinkedTableFields(2, "LANDEN", {{"LCODE", 'C', 0, 2, 0}, {"NAAM", 'C', 0, 20, 0}});
  }
  // Formulas are numbered in the order they are added, so BRUTO is 1 and NETTO is 2.
  void Formulas() {
    AddFormula("BRUTO", 'N', 10, 2, "BEDRAG*1.19");
    AddFormula("NETTO", 'N', 10, 2, "BEDRAG");
  }
};

// With neither links nor formulas there is nothing to choose: the picker answers 0 at once, even
// for a current table of 5, and touches neither screen nor cursor.
TEST_F(PickersTest, OnlyTheMainTableIsChosenWithoutAList) {
  GotoXY(12, 7);
  std::vector<std::string> before = Screen();
  // Any value but 13 will do: the check below then proves that the picker itself reports Enter,
  // although no key was read.
  LastChar = 'x';
  EXPECT_EQ(PickLinkedFile(5), 0);
  EXPECT_EQ(LastChar, 13);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(WhereX(), 12);
  EXPECT_EQ(WhereY(), 7);
}

TEST_F(PickersTest, TheListShowsTheTablesAndEscKeepsTheScreen) {
  struct Case {
    const char* name;
    bool links;
    int x, y, current;
    std::vector<std::string> items;  // top to bottom
    // The screen rows of the first item and of the highlighted one. In the last case table 9 does
    // not exist, so the highlight falls on the last item: four items from row 21 put "Formule" on
    // row 24.
    int firstRow, chosenRow;
  };
  const std::vector<Case> cases = {
      {"formulas only", false, 20, 6, 0, {"KLANTEN", "Formule"}, 6, 6},
      {"links and formulas", true, 20, 6, 1, {"KLANTEN", "PLAATSEN", "LANDEN", "Formule"}, 6, 7},
      // Near the bottom the list moves up to end above the last row.
      {"near the bottom", true, 30, 24, 9, {"KLANTEN", "PLAATSEN", "LANDEN", "Formule"}, 21, 24},
  };
  Formulas();
  for (const Case& c : cases) {
    // Nothing in this loop takes links away again, so the case without them has to come first.
    if (c.links) Links();
    ClrScr();
    ConWrite("achtergrond");
    GotoXY(c.x, c.y);
    TextAttr = 0x1E;
    std::vector<std::string> before = Screen();
    // The checks run while the list waits for a key; the empty key string then stands for Esc.
    ScriptWaits({{[&] {
                    for (size_t i = 0; i < c.items.size(); ++i)
                      EXPECT_EQ(Row(c.firstRow + int(i)).substr(size_t(c.x - 1), 15),
                                Pad(c.items[i], 15))
                          << c.name << " " << i;
                    // The corner of the frame lies one row above the first item and two columns
                    // left of its text: for x = 20 this is column 18.
                    EXPECT_EQ(Row(c.firstRow - 1).substr(size_t(c.x - 3), 1), "\xDA") << c.name;
                    // A row that is not highlighted, to compare colours with: the second item when
                    // the first is chosen, otherwise the first.
                    int other = c.chosenRow == c.firstRow ? c.firstRow + 1 : c.firstRow;
                    EXPECT_NE(AttrAt(c.x, c.chosenRow), AttrAt(c.x, other)) << c.name;
                    EXPECT_NE(Row(25).substr(size_t(c.x - 1), 7), "KLANTEN") << c.name;
                  },
                  ""}});
    // Esc gives back the number passed in, even one without a table such as 9, not the item that
    // was highlighted.
    EXPECT_EQ(PickLinkedFile(uint8_t(c.current)), c.current) << c.name;
    EXPECT_EQ(WaitsMet, 1) << c.name;
    EXPECT_TRUE(IsAbortKey()) << c.name;
    EXPECT_EQ(Screen(), before) << c.name;
    EXPECT_EQ(WhereX(), c.x) << c.name;
    EXPECT_EQ(WhereY(), c.y) << c.name;
    // Text and cursor return to what they were, but the colour is expected to be the default role,
    // whatever was set before the call.
    EXPECT_EQ(TextAttr, ColorRoles[RoleDefault]) << c.name;
  }
}

// The formulas answer 17 however many links there are, so the result is not the position in the
// list: with two links "Formule" is the fourth item and still gives 17.
TEST_F(PickersTest, TheChosenItemGivesTheTable) {
  struct Case {
    bool links, formulas;
    int current;
    std::string keys;
    int result;
  } cases[] = {
      {false, true, 0, "{Enter}", 0},      {false, true, 0, "{Down}{Enter}", 17},
      {true, true, 1, "{Enter}", 1},       {true, true, 2, "{Down}{Enter}", 17},
      {true, true, 16, "{Enter}", 17},     // beyond: the last item
      {true, true, 17, "{Up}{Enter}", 2},  {true, false, 9, "{Enter}", 2},
      {true, false, 0, "{End}{Enter}", 2},
  };
  for (const Case& c : cases) {
    // Each case starts without links and formulas, so the list holds just what its two flags ask
    // for.
    LinkCount = 0;
    ClearFormulas();
    if (c.links) Links();
    if (c.formulas) Formulas();
    AddKeysOf(c.keys);
    GotoXY(5, 5);
    EXPECT_EQ(PickLinkedFile(uint8_t(c.current)), c.result) << c.current << c.keys;
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_TRUE(IsExitKey());
  }
}

// Both numbers go in as the current choice and come back changed only when table and field are
// both confirmed: with {1, 2}, Enter on the table and Esc at the name leave {1, 2}. For link 17
// the field number is that of the formula.
TEST_F(PickersTest, PickFieldChoosesATableThenOneOfItsFields) {
  Links();
  Formulas();
  struct Case {
    int link, field;
    std::string keys;
    bool chosen;
    int linkAfter, fieldAfter;
  } cases[] = {
      {0, 2, "{Enter}{Enter}", true, 0, 2},             // the current field offered
      {0, 2, "{Down}{Down}{Enter}naam{Enter}", true, 2, 2},
      {2, 1, "{Up}{Up}{Enter}bed{Enter}", true, 0, 3},  // another table: the name starts empty
      {0, 1, "{Down}{Down}{Down}{Enter}NETTO{Enter}", true, 17, 2},
      {0, 3, "{Esc}", false, 0, 3},
      {1, 2, "{Enter}{Esc}", false, 1, 2},
  };
  for (const Case& c : cases) {
    uint8_t link = uint8_t(c.link), field = uint8_t(c.field);
    AddKeysOf(c.keys);
    EXPECT_EQ(PickField(link, field, 70, 10), c.chosen) << c.keys;
    EXPECT_EQ(link, c.linkAfter) << c.keys;
    EXPECT_EQ(field, c.fieldAfter) << c.keys;
    EXPECT_EQ(KeysLeft(), 0) << c.keys;
  }
}

TEST_F(PickersTest, PickFieldWithPrefixKeepsOrEmptiesTheName) {
  Links();
  Formulas();
  // Gives the longest name a pick can produce here, a two-digit table and ten letters:
  // "12:ABCDEFGHIJ". In the list End goes to the formulas, and Up from there to this table.
  LinkedTableFields(12, "VERRE", {{"ABCDEFGHIJ", 'C', 0, 4, 0}});
  struct Case {
    std::string start, keys;
    bool picked;
    std::string result;
  } cases[] = {
      {"2:naam", "{Enter}{Enter}", true, "2:NAAM"},  // table 2 again: at its name
      {"2:NAAM", "{Home}{Enter}BEDRAG{Enter}", true, "BEDRAG"},
      {"PLAATS", "{Enter}{Enter}", true, "PLAATS"},
      {"@:BRUTO", "{Enter}{Enter}", true, "@:BRUTO"},
      {"BEDRAG", "{Down}{Enter}pn{Enter}", true, "1:PNAAM"},
      {"BEDRAG", "{End}{Up}{Enter}abc{Enter}", true, "12:ABCDEFGHIJ"},
      {"2:NAAM", "{Esc}", false, "2:NAAM"},
      {"@:BRUTOBRUTOBRUTO", "{Esc}", false, "@:BRUTOBRUTOBRU"},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so the Esc cases show that the start name is copied to the
    // result even when nothing is picked.
    std::string result = "x";
    AddKeysOf(c.keys);
    EXPECT_EQ(PickFieldWithPrefix(result, c.start, 10, 10), c.picked) << c.start << c.keys;
    EXPECT_EQ(result, c.result) << c.start << c.keys;
    // The limit shows in the last case: "@:" and fifteen letters make 17 characters, of which the
    // first 15 remain.
    EXPECT_LE(result.size(), 15u);
    EXPECT_EQ(KeysLeft(), 0) << c.start << c.keys;
  }
}

// Without formulas the message takes the place of the input, and the result is emptied even though
// it held a name before.
TEST_F(PickersTest, PickFormulaNeedsFormulas) {
  std::string result = "BRUTO";
  ScriptWaits({{[] {
                  EXPECT_TRUE(MessageIs(
                      "Er zijn nog geen formules gedefinieerd. Dit dient u te doen via de "
                      "menukeuzes \"bestand\", \"formules\"."));
                },
                ""}});
  PickFormula(result, "@:BRUTO", 10, 10);
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(result, "");
}

// The name comes back as the formula spells it: "@:netto" gives "NETTO". Esc keeps the start name,
// but also without its "@:".
TEST_F(PickersTest, PickFormulaTakesTheNameWithoutItsPrefix) {
  Formulas();
  struct Case {
    std::string start, keys, result;
  } cases[] = {
      {"@:netto", "{Enter}", "NETTO"},
      {"@:BRUTO", "{Down}{Enter}", "NETTO"},
      {"", "b{Enter}", "BRUTO"},
      {"@:NETTO", "{Esc}", "NETTO"},
  };
  for (const Case& c : cases) {
    std::string result = "x";
    AddKeysOf(c.keys);
    PickFormula(result, c.start, 10, 10);
    EXPECT_EQ(result, c.result) << c.start << c.keys;
    EXPECT_EQ(KeysLeft(), 0) << c.start << c.keys;
  }
}

}  // namespace
}  // namespace fc::test
