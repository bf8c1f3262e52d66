// "Standaardinhoud" on a card of every field type: the kinds each type
// offers, the moments each case offers, and the bytes each kind leaves in
// the card field.
#include "designer/fielddefaults.h"

#include <gtest/gtest.h>

#include "definition/config.h"
#include "platform/clock.h"
#include "platform/network.h"
#include "support/menus.h"
#include "tests/common/keynames.h"
#include "tests/common/tones.h"
#include "tests/designer/fieldcard_fixture.h"

namespace fc::test {
namespace {

struct DefaultsTest : FieldCardTest {
  // The dialog on field n with keys typed ahead; every key is used.
  void Run(int n, const std::string& keys) {
    AddKeysOf(keys);
    EditDefaultContent(n);
    EXPECT_EQ(KeysLeft(), 0) << keys;
    // The dialog must hand back MenuRestoreScreen as true however it was left, with Esc as well as
    // with Enter.
    EXPECT_TRUE(MenuRestoreScreen);
  }
};

// Each case opens the kind menu, reads it while the dialog waits, and leaves with Esc, so the same
// run also proves that an abort stores no kind.
TEST_F(DefaultsTest, TheKindsEachTypeOffers) {
  struct Case {
    int field;
    std::vector<int> disabled;  // drawn so, and not to be chosen
  };
  const std::vector<Case> cases = {
      {kNaam, {}},
      {kTijd, {5, 6, 7, 8, 9, 11}},
      {kBedrag, {5, 6, 9, 10, 11}},
      {kLid, {5, 6, 7, 8, 9, 10, 11}},
      {kDatum, {5, 6, 7, 8, 10, 11}},
      {kNotitie, {3}},
      {kFoto, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<int> shown;
    ScriptWaits({{[&] {
                    // The thirteen kinds stand on rows 4 to 16, so a kind's number is its row less
                    // 3: kind 5 is on row 8, and "Formule" on row 16 is kind 13.
                    shown = DisabledRows(49, 4, 13);
                    EXPECT_EQ(Row(4).substr(47, 20), MenuShown("G\x82\x82n standaardinhoud"));
                    EXPECT_EQ(Row(16).substr(47, 7), "Formule");
                  },
                  "{Esc}"}});
    EditDefaultContent(c.field);
    EXPECT_EQ(WaitsMet, 1);
    EXPECT_EQ(shown, c.disabled);
    EXPECT_EQ(Field(c.field).defaultKind, 0) << "an abort changes nothing";
  }
}

// A disabled kind's hot key only sounds; a disabled kind already stored
// stays preselected and is kept by Enter.
TEST_F(DefaultsTest, ADisabledKindIsNotChosenButAStoredOneStays) {
  // The log is emptied first so that the one tone expected below can only come from the P.
  ToneLog().clear();
  Run(kDatum, "P{Esc}");  // "Plaatsnaam bij postcode"
  EXPECT_EQ(ToneTexts(), std::vector<std::string>{"165/70"});
  EXPECT_EQ(Field(kDatum).defaultKind, 0);
  CardField& f = Field(kBedrag);
  f.defaultKind = 'T';  // "Systeemtijd", which a number cannot take
  f.defaultMoment = 'R';
  std::string current;
  // Row 13 holds the tenth kind, which is disabled for a number. The first Enter keeps the stored
  // kind and the second its stored moment.
  ScriptWaits({{[&] { current = Row(13); }, "{Enter}"}, {nullptr, "{Enter}"}});
  EditDefaultContent(kBedrag);
  EXPECT_EQ(current.substr(0, 12), "Systeemtijd ");
  EXPECT_EQ(f.defaultKind, 'T');
  EXPECT_EQ(f.defaultMoment, 'R');
}

// The moment window ends on row 24 and grows upwards: four items start on row 21, five on row 20
// and two on row 23. The numbers in shown are 1-based places in DefaultMomentTable.
TEST_F(DefaultsTest, TheMomentsEachCaseOffers) {
  struct Case {
    const char* name;
    int field;
    const char* reference;  // the stored F reference, if any
    std::string keys;       // up to the moment menu
    int top;                // the window's first row
    std::vector<int> shown;
  };
  const std::vector<Case> cases = {
      {"a text field", kNaam, nullptr, "Vabc{Enter}", 21, {1, 2, 3, 4}},
      {"a memo field", kNotitie, nullptr, "Vabc{Enter}", 20, {1, 2, 3, 4, 5}},
      {"another field of the main table", kNaam, "PCODE", "A{Enter}{Enter}", 21, {1, 2, 3, 4}},
      {"a field of a linked table", kNaam, "1:PNAAM", "A{Enter}{Enter}", 20, {1, 2, 3, 4, 6}},
      {"a formula", kNaam, "@:BRUTO", "A{Enter}{Enter}", 20, {1, 2, 3, 4, 6}},
      {"a postcode file", kPcode, nullptr, "P{Enter}{Enter}", 23, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardField& f = Field(c.field);
    // With kind F stored, A followed by Enter takes over the stored reference. A bare name is a
    // field of the main table, "1:" leads to linked table 1 and "@:" to a formula.
    f.defaultKind = c.reference ? 'F' : 0;
    SetText(f.defaultText, c.reference ? c.reference : "");
    std::vector<std::string> rows;
    // The rows must be copied while the window is still open, since Esc closes it.
    ScriptWaits({{[&] {
                    for (int r = 19; r <= 25; ++r) rows.push_back(Row(r).substr(43, 20));
                  },
                  "{Esc}"}});
    AddKeysOf(c.keys);
    EditDefaultContent(c.field);
    EXPECT_EQ(WaitsMet, 1);
    std::vector<std::string> want;
    for (int r = 19; r <= 25; ++r) {
      // k is the item expected on this row: with top 20, row 21 holds item 1, the second. Rows
      // outside the window are compared with themselves, so only the window's own rows can fail.
      int k = r - c.top;
      bool item = k >= 0 && k < int(c.shown.size());
      want.push_back(item ? MenuShown(EntryText(DefaultMomentTable[c.shown[size_t(k)] - 1])).substr(0, 20)
                          : rows[size_t(r - 19)]);
    }
    EXPECT_EQ(rows, want);
    EXPECT_EQ(Row(23).substr(0, 19), "Huidige instelling:");
  }
}

TEST_F(DefaultsTest, KindsWithoutMomentsAndTheForcedPostcodeMoment) {
  CardField& f = Field(kPcode);
  // A leftover moment is planted here to show that a kind without a moment menu overwrites it with
  // 'A'.
  f.defaultMoment = 'K';
  Run(kPcode, "K");  // "Kaartnummer": no value, no menu
  EXPECT_EQ(f.defaultKind, 'R');
  EXPECT_EQ(f.defaultMoment, 'A');
  Run(kPcode, "O{Enter}");  // the step, 1 when there is none
  EXPECT_EQ(f.defaultKind, 'A');
  EXPECT_EQ(f.defaultMoment, 'A');
  EXPECT_EQ(HeapText(f.defaultText), "1");
  // Choosing no default clears the kind, the moment and the text together, so the step "1" from
  // the previous run does not linger.
  Run(kPcode, "G");
  EXPECT_EQ(f.defaultKind, 0);
  EXPECT_EQ(f.defaultMoment, 0);
  EXPECT_EQ(f.defaultText, nullptr);
  // On a field that cannot be changed neither moment can be chosen: the
  // forced one stays without a key.
  f.readOnly = 255;
  Run(kPcode, "N{Enter}{Enter}");
  EXPECT_EQ(f.defaultKind, 'N');
  EXPECT_EQ(f.defaultMoment, 'E');
  // C is no moment a postcode default offers, so the stored value gives way to the forced M.
  f.defaultMoment = 'C';
  Run(kPcode, "P{Enter}{Enter}");
  EXPECT_EQ(f.defaultMoment, 'M');
}

// Values are stored in a fixed form, not as typed: 31121999 becomes "19991231", 0930 becomes
// "09:30:00", and 12,5 gets the two decimals of BEDRAG as "12.50". Texts lose their outer blanks
// and the environment variable is put in capitals. A blank date or time leaves no text, yet the
// kind stays 'V'.
TEST_F(DefaultsTest, TheBytesEachKindLeaves) {
  struct Case {
    const char* name;
    int field;
    std::string keys;  // kind, value and, for a moment, its choice
    char kind;
    const char* text;  // nullptr: none
    char moment;
  };
  const std::vector<Case> cases = {
      {"a fixed date", kDatum, "V31121999{Enter}{Enter}", 'V', "19991231", 'C'},
      {"a blank fixed date", kDatum, "V{Del}{Enter}{Enter}", 'V', nullptr, 'C'},
      {"a fixed time", kTijd, "V0930{Enter}{Down}{Enter}", 'V', "09:30:00", 'R'},
      {"a blank fixed time", kTijd, "V{CEnd}{Enter}{Enter}", 'V', nullptr, 'C'},
      {"a fixed number", kBedrag, "V12,5{Enter}{Enter}", 'V', "12.50", 'C'},
      {"a fixed yes", kLid, "VJ{Enter}", 'V', "Ja", 'C'},
      {"a fixed text", kNaam, "V  Jansen{Enter}{Up}{Enter}", 'V', "Jansen", 'E'},
      {"a negative step", kBedrag, "O-5{Enter}", 'A', "-5", 'A'},
      {"an environment variable", kNaam, "Dpath {Enter}{Enter}", 'E', "PATH", 'C'},
      {"a formula", kBedrag, "FBRUTO{Enter}{Enter}", 'C', "BRUTO", 'C'},
      {"a user name", kNaam, "B Jan{Enter}{Enter}", 'U', "Jan", 'C'},
      {"the system date", kDatum, "S{Enter}", 'D', nullptr, 'C'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardField& f = Field(c.field);
    // With no moment stored the menu starts on its first entry, so Enter gives C, Down gives R and
    // Up wraps round to E.
    f.defaultKind = f.defaultMoment = 0;
    // Without this a text left by an earlier case on the same field would be there when the value
    // is edited.
    DisposeStr(f.defaultText);
    Run(c.field, c.keys);
    EXPECT_EQ(f.defaultKind, c.kind);
    EXPECT_EQ(f.defaultText ? *f.defaultText : "(none)", c.text ? c.text : "(none)");
    EXPECT_EQ(f.defaultMoment, c.moment);
  }
}

TEST_F(DefaultsTest, OnANetworkTheUserNameIsTheLogin) {
  // With a connection the name is not asked for. The B is followed at once by the moment menu, and
  // the 45 columns read from each of rows 17 and 18, 90 in all, must be blank.
  NetScripted.connection = 3;
  CardField& f = Field(kNaam);
  std::string shown;
  ScriptWaits({{[&] { shown = Row(17).substr(0, 45) + Row(18).substr(0, 45); }, "{Enter}"}});
  Run(kNaam, "B");
  EXPECT_EQ(f.defaultKind, 'U');
  EXPECT_EQ(f.defaultText, nullptr);
  EXPECT_EQ(shown, std::string(90, ' '));
  // Without a connection the same choice asks for a name and stores it.
  NetScripted.connection = 0;
  Run(kNaam, "BPiet{Enter}{Enter}");
  EXPECT_EQ(HeapText(f.defaultText), "Piet");
}

// The second postcode default starts from the file the first one named.
TEST_F(DefaultsTest, PostcodeDefaultsShareTheirFile) {
  std::string start;
  // The keys of the first run are all typed ahead, so this wait is not met until the second run
  // has used up its P. It then sees the file name already filled in on row 18.
  ScriptWaits({{[&] { start = Row(18); }, "{Enter}{Enter}{Enter}"}});
  Run(kPcode, "N{CBS}D:\\PC.IX{Enter}PCODE{Enter}{Enter}");
  // The field name is padded to ten places and the file name follows, which is why the check for
  // kPlaats starts at offset 10.
  EXPECT_EQ(HeapText(Field(kPcode).defaultText), "PCODE     D:\\PC.IX");
  EXPECT_EQ(LastPostcodeFile, "D:\\PC.IX");
  CardField& f = Field(kPlaats);
  Run(kPlaats, "P");
  EXPECT_EQ(start.substr(0, 8), "D:\\PC.IX");
  EXPECT_EQ(f.defaultKind, 'Z');
  EXPECT_EQ(HeapText(f.defaultText).substr(10), "D:\\PC.IX");
  EXPECT_EQ(f.defaultMoment, 'M');
}

// The index routines turn a stored letter into a 1-based menu place. A letter they do not know,
// such as 'q' or the moment 'A', gives 1, so a menu always has an entry to start on.
TEST_F(DefaultsTest, IndexRoutines) {
  EXPECT_EQ(DefaultKindIndex(0), 1);
  EXPECT_EQ(DefaultKindIndex('C'), 13);
  EXPECT_EQ(DefaultKindIndex('q'), 1);
  EXPECT_EQ(DefaultMomentIndex('K'), 6);
  EXPECT_EQ(DefaultMomentIndex('A'), 1);
  // Several letters share a place: p and O both give 4, x and R both give 5. D is not a
  // restriction and falls back to 1.
  for (auto [letter, index] : std::vector<std::pair<char, int>>{
           {'C', 1}, {'h', 2}, {'U', 3}, {'p', 4}, {'O', 4}, {'x', 5}, {'R', 5}, {'F', 6}, {'D', 1}})
    EXPECT_EQ(InputRestrictionIndex(letter), index) << letter;
  // A fresh field gives 1 and a mandatory one 2. Read-only outranks mandatory: with both set the
  // result is 3.
  CardField f;
  EXPECT_EQ(AccessModeIndex(f), 1);
  f.mandatory = 3;
  EXPECT_EQ(AccessModeIndex(f), 2);
  f.readOnly = 255;
  EXPECT_EQ(AccessModeIndex(f), 3);
}

}  // namespace
}  // namespace fc::test
