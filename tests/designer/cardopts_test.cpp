// The card options of the card design menu on the test screen: the input
// order of the fields, the memo settings, the save and rights conditions,
// the card heights and the lookup-list position.
#include "designer/cardopts.h"

#include <string>
#include <vector>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/cardheight.h"
#include "designer/state.h"
#include "storage/cardfiles.h"
#include "support/screen.h"
#include "tests/common/keynames.h"
#include "tests/common/tones.h"
#include "tests/designer/layout_fixture.h"

namespace fc::test {
namespace {

// Drives the card option screens with scripted keys and then compares the globals and layout
// values they leave behind. Run suits cases where only the outcome counts. Where the screen itself
// must be looked at, ScriptWaits is set up first, AddKeysOf then queues the keys that lead to the
// wait, and WaitsMet afterwards proves that the check took place. The screens work on shared state
// such as MainCardLayout, ConfigChanged and the tone log, so tables of cases reset what they
// compare before each run. OrderCard builds the synthetic card that the field order and height
// tests start from.
struct CardOptionsTest : LayoutTest {
  void SetUp() override {
    LayoutTest::SetUp();
    // Cleared here so that a later check for true shows that the screen under test set it.
    ConfigChanged = false;
  }
  // Runs the screen on keys typed ahead; all of them must be read.
  template <typename Screen>
  void Run(Screen screen, const std::string& keys) {
    AddKeysOf(keys);
    screen();
    // A key left over means the screen closed earlier than the script expected, even if the
    // resulting values happen to match.
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
};

// ---- Field order ----

// A card of `rows` image rows with `count` fields of `width` characters,
// `perRow` a row from row 3 on, each edit number its place.
void OrderCard(int count, int perRow, int width, int rows) {
  std::vector<FieldDesc> d;
  CardLayoutFree(MainCardLayout);
  // The card starts at screen row 3, so its bottom is 2 + rows: nine image rows end at row 11.
  CardLayoutInit(MainCardLayout, 1, 3, 80, 2 + rows, 1, &CardFiles);
  for (int r = 0; r < rows; ++r) CardLayoutAddScreenLine(MainCardLayout, "");
  // Slot 0 is a placeholder, because field numbers count from 1 and field n must stand at index n.
  MainDbf.fields.assign(1, FieldDesc{});
  for (int n = 1; n <= count; ++n) {
    FieldDesc f;
    f.name = "F" + IntStr(n);
    f.type = 'C';
    f.length = uint8_t(width);
    MainDbf.fields.push_back(f);
  }
  MainDbf.fieldCount = uint8_t(count);
  // Two blanks separate neighbours, so width 5 gives columns 1, 8, 15, 22 and 29. With 20 fields
  // of width 2 a row, field 100 lands at column 1 + 19 * 4 = 77 and row 3 + 99 / 20 = 7.
  for (int n = 1; n <= count; ++n)
    CardLayoutAddField(MainCardLayout, n, 1 + ((n - 1) % perRow) * (width + 2),
                       3 + (n - 1) / perRow, 0);
}

// The result is in layout order: index 0 is the first place on the card, whatever its turn in the
// input order.
std::vector<int> EditNumbers() {
  std::vector<int> out;
  for (int n = 0; n < MainCardLayout.count; ++n) out.push_back(MainCardLayout.fields[size_t(n)].editNo);
  return out;
}

TEST_F(CardOptionsTest, FieldOrderMovesTheNumbersBetween) {
  struct Case {
    const char* keys;
    std::vector<int> numbers;
  };
  // A field given a new number pushes the ones between by one, so the numbers stay a permutation
  // without gaps. Field 3 given 1 turns 1 and 2 into 2 and 3; field 1 given 5 lowers fields 2 to 5
  // to 1 to 4. Leaving with Esc keeps the numbers already entered, while Esc inside the input
  // drops only that input.
  const Case cases[] = {
      {"{Right}{Right}{Enter}1{Enter}{F7}", {2, 3, 1, 4, 5}},  // field 3 of 5 given 1
      {"{Right}{Right}{Enter}0{Enter}{F7}", {1, 2, 3, 4, 5}},  // 0 keeps
      {"{Enter}5{Enter}{F7}", {5, 1, 2, 3, 4}},                 // field 1 given 5
      {"{Enter}5{Enter}{Right}{Enter}1{Enter}{Esc}", {5, 1, 2, 3, 4}},  // back again
      {"{Right}{Right}{Right}{Enter}2{Esc}{F7}", {1, 2, 3, 4, 5}},      // input aborted
      {"{End}{Enter}", {1, 2, 3, 4, 5}},                                // "Einde"
  };
  for (const Case& c : cases) {
    // The card is rebuilt for each case, or the renumbering of one case would be the start of the
    // next.
    OrderCard(5, 5, 5, 6);
    Run(FieldOrder, c.keys);
    EXPECT_EQ(EditNumbers(), c.numbers) << c.keys;
  }
}

TEST_F(CardOptionsTest, FieldOrderShowsTheNumbersOnTheWholeCard) {
  OrderCard(5, 5, 5, 6);
  // The image has six rows, 3 to 8, so a bottom of 5 would show only half of them. The screen must
  // open the card fully, which puts "Einde" on row 9, and put the 5 back when it ends.
  MainCardLayout.bottom = 5;  // a card height that hides rows
  // Fields 2 and 4 trade numbers so that the screen shows whether it paints edit numbers or merely
  // places.
  MainCardLayout.fields[1].editNo = 4;
  MainCardLayout.fields[3].editNo = 2;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).rfind(
                                "Instellen volgorde wijzigen velden. Kies veld met \x18\x19\x1A\x1B en "
                            "RETURN. F7=Einde", 0), 0u);
                  // Each number covers the start of its field's run: five runs of 5 and four gaps
                  // of 2 make 33 characters.
                  EXPECT_EQ(Row(3).substr(0, 33), "1\x16\x16\x16\x16  4\x16\x16\x16\x16  "
                                                  "3\x16\x16\x16\x16  2\x16\x16\x16\x16  "
                                                  "5\x16\x16\x16\x16");
                  EXPECT_EQ(Row(9).substr(73, 5), "Einde");  // under the whole card
                },
                ""}});
  FieldOrder();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(MainCardLayout.bottom, 5);
  EXPECT_EQ(MainCardLayout.firstShownLine, 0);
}

TEST_F(CardOptionsTest, FieldOrderScrollsACardTallerThanTheScreen) {
  OrderCard(40, 1, 5, 40);  // one field a row, rows 3 to 42
  MainCardLayout.bottom = 20;
  ScriptWaits({{[] {
                  // Field 30 (row 32) came into view, field 1 went out of it.
                  EXPECT_NE(RowOf("30\x16\x16\x16"), 0);
                  // Four run characters after the 1 can only follow a one-digit number in a field
                  // of width 5. Fields 11, 21 or 31 leave just three, so they cannot be mistaken
                  // for field 1.
                  EXPECT_EQ(RowOf("1\x16\x16\x16\x16"), 0);
                },
                "{Enter}1{Enter}{Home}{F7}"}});  // the wait's Esc left the number
  // These keys are queued before the wait and read first: 29 steps down go from field 1 to field
  // 30, and Enter opens its number input.
  for (int k = 0; k < 29; ++k) AddKeysOf("{Down}");
  AddKeysOf("{Enter}");
  FieldOrder();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(MainCardLayout.fields[29].editNo, 1);
  EXPECT_EQ(MainCardLayout.fields[0].editNo, 2);
  // Field 30 took number 1, so fields 1 to 29 each moved up by one and field 29 now holds 30.
  EXPECT_EQ(MainCardLayout.fields[28].editNo, 30);
  EXPECT_EQ(MainCardLayout.bottom, 20);
  EXPECT_EQ(MainCardLayout.firstShownLine, 0);
}

TEST_F(CardOptionsTest, FieldOrderOfAHundredFieldsTakesThreeDigits) {
  OrderCard(100, 20, 2, 5);  // twenty 2-wide fields a row, columns 1 to 77
  ScriptWaits({{[] {
                  // Field 100 (column 77, row 7): its number entered as 3 digits.
                  EXPECT_EQ(Row(7).substr(76, 3), "100");
                  EXPECT_EQ(Row(1).substr(0, 32), "Vul volgnummer in en druk RETURN");
                },
                "{Enter}1{Enter}{F7}"}});  // the wait's Esc left the number
  // End goes to "Einde" behind the fields, and Left steps back from there to the last field,
  // number 100.
  AddKeysOf("{End}{Left}{Enter}");
  FieldOrder();
  EXPECT_EQ(WaitsMet, 1);
  std::vector<int> numbers = EditNumbers();
  EXPECT_EQ(numbers[99], 1);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[98], 100);
}

TEST(ColumnForNumber, KeepsTheDigitsOnTheScreen) {
  struct Case {
    int n, at78, at79, at80;
  };
  // A start column is pulled left only when the digits would pass column 80. One digit may start
  // at 80, while 50 has to start at 79 at the latest. 99 already gets room for three digits, so it
  // starts no further right than 78, like 120.
  const Case cases[] = {{5, 78, 79, 80}, {50, 78, 79, 79}, {99, 78, 78, 78}, {120, 78, 78, 78}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnForNumber(78, c.n), c.at78) << c.n;
    EXPECT_EQ(ColumnForNumber(79, c.n), c.at79) << c.n;
    EXPECT_EQ(ColumnForNumber(80, c.n), c.at80) << c.n;
  }
}

// ---- Memo options ----

TEST_F(CardOptionsTest, MemoOptionsAskAgainBelow512AndStopAtAnAbort) {
  struct Case {
    const char* keys;
    int size, lines;
    bool menu, changed;
  };
  // The questions come in the order buffer size, lines shown, menu. A size of 100 is refused and
  // asked again, and Enter alone keeps the present value. Answers completed before an Esc stay:
  // 4096 followed by Esc leaves the new size and counts as a change.
  const Case cases[] = {
      {"100{Enter}512{Enter}{Enter}{Enter}", 512, 13, false, true},
      {"{Esc}", 2048, 13, false, false},
      {"100{Enter}{Esc}", 2048, 13, false, false},
      {"4096{Enter}{Esc}", 4096, 13, false, true},
      {"{Enter}10{Enter}{Esc}", 2048, 10, false, true},
      {"{Enter}{Enter}J", 2048, 13, true, true},
  };
  for (const Case& c : cases) {
    EnsureMemoBuffer();
    // The cases that never enter an accepted size expect 2048, which is this default.
    SetMemoBufferSize(DefaultMemoBufferSize);
    MemoViewLines = 13;
    AskForMenu = false;
    ConfigChanged = false;
    Run(MemoOptions, c.keys);
    EXPECT_EQ(MemoBufferSize, c.size) << c.keys;
    // The buffer itself must have been resized along with the number that describes it.
    EXPECT_EQ(int(MemoBuffer.size()), c.size) << c.keys;
    EXPECT_EQ(MemoViewLines, c.lines) << c.keys;
    EXPECT_EQ(AskForMenu, c.menu) << c.keys;
    EXPECT_EQ(ConfigChanged, c.changed) << c.keys;
  }
}

// ---- Arrow keys and the file name ----

TEST_F(CardOptionsTest, ArrowKeysAndTheSwitchOfLookupIndexes) {
  struct Case {
    const char* keys;
    bool arrows, ctrlArrows, changed;
  };
  // The second question is stored the other way round: N turns arrowSwitch on and J turns it off.
  // Both settings start as false, so "NJ" changes nothing and must leave ConfigChanged alone.
  const Case cases[] = {
      {"{Enter}{Enter}", false, false, false},  // the current values preselected
      {"JN", true, true, true},                 // Nee to Tab: Ctrl-arrows switch
      {"NJ", false, false, false},
      {"J{Esc}", true, false, true},            // an abort keeps the second
      {"{Esc}", false, false, false},
  };
  for (const Case& c : cases) {
    UpDownAccept = false;
    MainCardLayout.arrowSwitch = false;
    ConfigChanged = false;
    Run(ArrowKeyOptions, c.keys);
    EXPECT_EQ(UpDownAccept, c.arrows) << c.keys;
    EXPECT_EQ(MainCardLayout.arrowSwitch, c.ctrlArrows) << c.keys;
    EXPECT_EQ(ConfigChanged, c.changed) << c.keys;
  }
}

TEST_F(CardOptionsTest, FileNameShownOrNot) {
  DisplayFileName = true;
  Run(FileNameOption, "N");
  EXPECT_FALSE(DisplayFileName);
  EXPECT_TRUE(ConfigChanged);
  // The abort must keep the Nee given just before, not return to the value the test started with.
  Run(FileNameOption, "{Esc}");
  EXPECT_FALSE(DisplayFileName);
  Run(FileNameOption, "J");
  EXPECT_TRUE(DisplayFileName);
}

// ---- Conditions ----

using ConditionsTest = CardOptionsTest;

TEST_F(ConditionsTest, OnlyYesNoFormulasAndTheRightsScreensOnlyWithRights) {
  // Only formulas of type L may be offered as a condition, so the numeric BEDRAG is there to be
  // left out of the list.
  AddFormula("MAG", 'L', 1, 0, "OMZET>0");
  AddFormula("BEDRAG", 'N', 10, 2, "OMZET*2");
  AddFormula("WIJZIG", 'L', 1, 0, ".T.");
  RightsToChange = true;
  // The list as it opens (the wait's Esc then ends the dialog).
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 39), "Instellen voorwaarde voor BEWAREN kaart");
                  EXPECT_EQ(Row(18).substr(0, 23), "Kies naam van formule :");
                  EXPECT_TRUE(OnScreen("MAG"));
                  EXPECT_TRUE(OnScreen("WIJZIG"));
                  EXPECT_FALSE(OnScreen("BEDRAG"));
                },
                ""}});
  AddKeysOf("J");
  CardConditions();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(SaveConditionFormula, "");
  // The help text's lines of the second screen.
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 41), "Veranderen rechten om kaarten te WIJZIGEN");
                  EXPECT_NE(RowOf("kaart niet gewijzigd mag worden:"), 0);
                },
                ""}});
  // The first screen is answered in full, with an empty help text, and the second up to its
  // formula. The wait therefore falls on the help text input of the modify rights.
  AddKeysOf("JMAG{Enter}{Enter}JWIJZIG{Enter}");
  CardConditions();
  EXPECT_EQ(WaitsMet, 1);
  // All three.
  ConfigChanged = false;
  // One answer of each kind: a condition with help text, one with an empty help text, and Nee for
  // the delete rights.
  Run(CardConditions, "JMAG{Enter}Kaart onvolledig{Enter}JWIJZIG{Enter}{Enter}N");
  EXPECT_EQ(SaveConditionFormula, "MAG");
  EXPECT_EQ(HeapText(SaveConditionHelp), "Kaart onvolledig");
  EXPECT_EQ(ModifyRightsFormula, "WIJZIG");
  EXPECT_EQ(ModifyRightsHelp, nullptr);  // an empty help text is none
  EXPECT_EQ(DeleteRightsFormula, "");
  EXPECT_TRUE(ConfigChanged);

  // Without rights to change only the save condition; Nee clears it.
  RightsToChange = false;
  // A value is put in place to show that the skipped rights screens leave it untouched. Run also
  // proves that the single N ends the dialog.
  ModifyRightsFormula = "WIJZIG";
  Run(CardConditions, "N");
  EXPECT_EQ(SaveConditionFormula, "");
  EXPECT_EQ(ModifyRightsFormula, "WIJZIG");
}

TEST_F(ConditionsTest, WithoutYesNoFormulasTheNameIsCleared) {
  AddFormula("BEDRAG", 'N', 10, 2, "OMZET*2");
  // The old name matches no formula. Choosing J with nothing to pick from gives the message and
  // must not leave that name behind.
  SaveConditionFormula = "OUD";
  RightsToChange = false;
  // The literal is split after \x89 because the e that follows is a hex digit too and would be
  // read as part of the escape.
  ScriptWaits({{[] { EXPECT_TRUE(MessageIs("Er zijn nog geen formules gedefini\x89" "erd.")); },
                ""}});
  AddKeysOf("J");
  CardConditions();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(SaveConditionFormula, "");
}

TEST_F(ConditionsTest, AnAbortKeepsTheRest) {
  AddFormula("MAG", 'L', 1, 0, ".T.");
  SaveConditionFormula = "MAG";
  NewStr(SaveConditionHelp, "oud");
  // Enter accepts the preselected MAG, and Esc then drops the half-typed help text, so the old
  // text remains.
  Run(CardConditions, "J{Enter}nieuw{Esc}");
  EXPECT_EQ(SaveConditionFormula, "MAG");
  EXPECT_EQ(HeapText(SaveConditionHelp), "oud");
  Run(CardConditions, "{Esc}");
  EXPECT_EQ(SaveConditionFormula, "MAG");
}

// ---- Heights ----

struct HeightTest : CardOptionsTest {
  void SetUp() override {
    CardOptionsTest::SetUp();
    OrderCard(2, 2, 5, 9);  // the whole card: rows 3 to 11
    MainCardLayout.bottom = 11;
    ToneLog().clear();
  }
};

TEST_F(HeightTest, KeysAndBoundsOfTheCardHeight) {
  struct Case {
    const char* keys;
    int start, setting;
    std::vector<std::string> tones;
  };
  // A start of 0 means no height was set, and the card's own bottom, row 11, is the starting
  // point. The height runs from 3 to 25, and a step past either end sounds a tone and changes
  // nothing. PgDn goes to 24, End to 25, and Home returns to the standard 11.
  const Case cases[] = {
      {"{Up}{F7}", 0, 10, {}},
      {"{Down}{Down}{Enter}", 0, 13, {}},
      {"{PgUp}{Up}{F7}", 0, 3, {"100/50"}},
      {"{End}{Down}{F7}", 0, 25, {"200/50"}},
      {"{PgDn}{F7}", 0, 24, {}},
      {"{End}{Home}{F7}", 15, 11, {}},
      {"{Up}{Esc}", 15, 15, {}},
      {"{F7}", 0, 11, {}},  // the standard height written down
  };
  for (const Case& c : cases) {
    CardLastLine = uint8_t(c.start);
    ToneLog().clear();
    ConfigChanged = false;
    Run(MainCardHeight, c.keys);
    EXPECT_EQ(CardLastLine, c.setting) << c.keys;
    EXPECT_EQ(ToneTexts(), c.tones) << c.keys;
    // F7 without a move still counts as a change when the start is 0, since 11 is then stored.
    EXPECT_EQ(ConfigChanged, c.setting != c.start) << c.keys;
    // The card's bottom may follow the keys during the dialog, but only the setting may differ
    // afterwards.
    EXPECT_EQ(MainCardLayout.bottom, 11) << c.keys;
  }
}

TEST_F(HeightTest, ABottomBeyondTheScreenComesBackOneAboveTheLastRow) {
  CardLastLine = 40;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).rfind("\x18\x19=Wijzig  kaarthoogte  Home=Standaard hoogte", 0), 0u);
                  EXPECT_EQ(AttrAt(1, 1), ColorRoles[RoleHighlight]);
                },
                ""}});
  MainCardHeight();
  EXPECT_EQ(CardLastLine, 40);  // the wait's Esc kept it
  // One Up from 40 gives 24, not 39: the stored value is first brought within the screen.
  Run(MainCardHeight, "{Up}{F7}");
  EXPECT_EQ(CardLastLine, 24);
}

TEST_F(HeightTest, TheDaughterListFollowsWithADefaultDetailLink) {
  // With a default detail link the dialog gets a second part, for the daughter list, after the
  // card height is closed.
  DefaultDetailLink = 1;
  CardDetailLastLine = 20;
  ScriptWaits({{[] { EXPECT_EQ(Row(1).rfind("\x18\x19=Wijzig dochterlijst kaarthoogte", 0), 0u); },
                ""}});
  AddKeysOf("{F7}");
  MainCardHeight();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(CardDetailLastLine, 20);
  // The first F7 closes the card height, so the Up applies to the daughter list and takes it from
  // 20 to 19.
  Run(MainCardHeight, "{F7}{Up}{F7}");
  EXPECT_EQ(CardDetailLastLine, 19);
  EXPECT_TRUE(ConfigChanged);
  // The link is a global and would give the height dialogs of later tests a second part too.
  DefaultDetailLink = 0;
}

// ---- Lookup lists ----

// The frame's corners: top left and bottom right.
struct Corners {
  int x1, y1, x2, y2;
};

void ExpectFrame(const Corners& c) {
  // Two opposite corners are enough to fix both the position and the size of the frame.
  EXPECT_EQ(CharAt(c.x1, c.y1), 0xDA) << c.x1 << "," << c.y1;
  EXPECT_EQ(CharAt(c.x2, c.y2), 0xD9) << c.x2 << "," << c.y2;
}

TEST_F(HeightTest, LookupListFramesAtEachBound) {
  struct Case {
    int column, row, above, below;
    const char* keys;  // phase 1, at a bound: one refused
    Corners frame;
    int columnAfter, rowAfter;
  };
  // The frame runs from column - 1 to column + 4 and from row - above - 1 to row + below + 1, cut
  // to rows 2 to 25 and to column 80. At row 23 with 5 rows below, the lower edge would be 29 and
  // becomes 25. The first key reaches the bound and the second is refused with one tone.
  const Case cases[] = {
      {3, 13, 2, 2, "{Left}{Left}", {1, 10, 6, 16}, 2, 13},
      {77, 13, 2, 2, "{Right}{Right}", {77, 10, 80, 16}, 78, 13},
      {40, 4, 5, 2, "{Up}{Up}", {39, 2, 44, 6}, 40, 3},
      {40, 22, 2, 5, "{Down}{Down}", {39, 20, 44, 25}, 40, 23},
  };
  for (const Case& c : cases) {
    LookupListColumn = c.column;
    LookupListRow = c.row;
    LookupListRowsAbove = c.above;
    LookupListRowsBelow = c.below;
    ToneLog().clear();
    ScriptWaits({{[&] { ExpectFrame(c.frame); }, ""}});  // the wait's Esc keeps the changes
    AddKeysOf(c.keys);
    LookupListPosition();
    EXPECT_EQ(WaitsMet, 1) << c.keys;
    EXPECT_EQ(LookupListColumn, c.columnAfter) << c.keys;
    EXPECT_EQ(LookupListRow, c.rowAfter) << c.keys;
    EXPECT_EQ(ToneTexts(), std::vector<std::string>{"600/50"}) << c.keys;
  }
}

TEST_F(HeightTest, LookupListHeightsAndAnAbortInThePhaseOfTheTop) {
  LookupListColumn = 40;
  LookupListRow = 13;
  LookupListRowsAbove = 0;
  LookupListRowsBelow = 21;
  ScriptWaits({{[] {
                  EXPECT_EQ(Row(1).substr(0, 34), "Wijzig BOVENKANT hoogte met cursor");
                  // Row 12 with 2 rows above puts the top at 12 - 2 - 1 = 9. The 21 rows below
                  // would end at row 34, so the frame is cut at 25.
                  ExpectFrame({39, 9, 44, 25});
                },
                ""}});  // the wait's Esc: the abort
  // Phase 1: one up; phase 2: Down at 0 refused, Up twice.
  AddKeysOf("{Up}{Enter}{Down}{Up}{Up}");
  LookupListPosition();
  EXPECT_EQ(WaitsMet, 1);
  EXPECT_EQ(LookupListRow, 12);
  // The abort in the second phase keeps both the moved row and the height reached so far.
  EXPECT_EQ(LookupListRowsAbove, 2);
  EXPECT_EQ(LookupListRowsBelow, 21);
  EXPECT_EQ(ToneTexts(), std::vector<std::string>{"600/50"});
  EXPECT_TRUE(ConfigChanged);
  // The height below stops three rows above the screen's end.
  ConfigChanged = false;
  LookupListRowsBelow = 21;
  ToneLog().clear();
  // Two Enters pass the position and the top. The first Down reaches the limit of 22, the second
  // is refused with the only tone, and Up returns to 21.
  Run(LookupListPosition, "{Enter}{Enter}{Down}{Down}{Up}{Enter}");
  EXPECT_EQ(LookupListRowsBelow, 21);
  EXPECT_EQ(ToneTexts(), std::vector<std::string>{"600/50"});
}

}  // namespace
}  // namespace fc::test
