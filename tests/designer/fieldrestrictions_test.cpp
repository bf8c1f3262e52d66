// "Invoerbeperkingen" on a card of every field type: each flow a row of
// one table, from the access mode through the minimum and maximum, the
// control field of a link and the restriction of a text field, with the
// bytes it leaves.
#include "designer/fieldrestrictions.h"

#include <gtest/gtest.h>

#include <functional>

#include "definition/config.h"
#include "designer/fielddefaults.h"
#include "support/menus.h"
#include "tests/common/keynames.h"
#include "tests/designer/fieldcard_fixture.h"

namespace fc::test {
namespace {

// Feeds scripted keystrokes to EditInputRestrictions and compares the field's input letter,
// minimum, maximum, read-only and mandatory bytes and default moment with what each flow should
// leave. The table test writes a row's start state into the live field, queues the keys, runs the
// dialog and compares. Its rows share one fixture, so the start values are written afresh for each
// row and the letter is put back after it. The other test hooks into the dialog's waits to read
// the screen while the questions are still open.
struct RestrictionsTest : FieldCardTest {};

// The rows use designated initializers, which must follow the declaration order here, so moving a
// member breaks rows such as {.letter = 'S', .readOnly = 255}.
struct Before {
  char letter = 0;  // 0: as added
  const char* min = nullptr;
  const char* max = nullptr;
  uint8_t readOnly = 0, mandatory = 0;
  char moment = 0;
};
// Every row spells out the first five members. A row that omits moment still checks it: the dialog
// must then leave 0.
struct After {
  char letter;
  const char* min;  // nullptr: none
  const char* max;
  uint8_t readOnly, mandatory;
  char moment = 0;
};
struct Case {
  const char* name;
  int field;
  Before before;
  std::string keys;  // access mode first
  After after;
};

// Keeps a missing text distinct from an empty one, so an expected nullptr fails on a text that is
// present but empty.
std::string TextOf(const PString& p) { return p ? *p : "(none)"; }

TEST_F(RestrictionsTest, EachFlowLeavesItsBytes) {
  // At 99 bytes the list is longer than an 80-column row. One e is written as \x65 because a hex
  // escape takes in every hex digit after it, so \x82e would be read as a single, too large value.
  // One row keeps longList.c_str(), so the string must outlive the table and stay unchanged.
  const std::string longList =
      "Ja,Nee,Weet ik niet,Caf\x82,Cr\x8Ame br\x81l\x82\x65,Misschien later,Nooit meer,"
      "Altijd graag,Soms wel en soms niet";
  // The first key picks the mode: V mandatory, N read-only, W free. After V or N, J asks for a
  // formula, stored by its number, and N means always, stored as 255. So VJOUD{Enter}{Esc} takes
  // formula OUD, leaves mandatory at 2, and Esc ends the questions that follow. Choosing one mode
  // clears the byte of the other, as where mandatory goes from 255 to 0. Dates are typed day first
  // and stored year first, 31122010 as 20101231; the amount 5 is stored as 5.00.
  const std::vector<Case> cases = {
      // Access modes.
      {"mandatory by a formula", kNaam, {}, "VJOUD{Enter}{Esc}", {'C', nullptr, nullptr, 0, 2}},
      {"mandatory always", kNaam, {}, "VN{Esc}", {'C', nullptr, nullptr, 0, 255}},
      {"readonly by a formula", kNaam, {.mandatory = 255}, "NJOUD{Enter}{Esc}", {'C', nullptr, nullptr, 2, 0}},
      {"readonly always over moment E asks nothing more", kNaam, {.moment = 'E'}, "NN",
       {'C', nullptr, nullptr, 255, 0, 'C'}},
      {"readonly always keeps moment H", kNaam, {.moment = 'H'}, "NN", {'C', nullptr, nullptr, 255, 0, 'H'}},
      {"free again", kNaam, {.readOnly = 3, .mandatory = 0}, "W{Esc}", {'C', nullptr, nullptr, 0, 0}},
      {"an abort of the mode changes nothing", kNaam, {.readOnly = 3}, "{Esc}", {'C', nullptr, nullptr, 3, 0}},
      // The control field of a link.
      {"the linked indexes as lookup lists, only their texts", kPlaats, {}, "WJN",
       {'S', nullptr, nullptr, 0, 0}},
      {"the linked indexes as lookup lists, other texts too", kPlaats, {.letter = 'S'}, "WJJ",
       {'V', nullptr, nullptr, 0, 0}},
      {"no linked indexes: a text field again", kPlaats, {.letter = 'V'}, "WN{Esc}",
       {'C', nullptr, nullptr, 0, 0}},
      {"a readonly control field keeps its letter", kPlaats, {.letter = 'S', .readOnly = 255}, "NN",
       {'S', nullptr, nullptr, 255, 0}},
      // Minimum and maximum.
      {"a date range", kDatum, {}, "WJ01012000{Enter}31122010{Enter}",
       {'D', "20000101", "20101231", 0, 0}},
      {"a date minimum removed by F1", kDatum, {.min = "20000101", .max = "20101231"}, "WJ{F1}{Enter}",
       {'D', nullptr, "20101231", 0, 0}},
      {"a date minimum removed by Del", kDatum, {.min = "20000101"}, "WJ{Del}{Enter}{Esc}",
       {'D', nullptr, nullptr, 0, 0}},
      {"a range left alone", kDatum, {.min = "20000101"}, "WN", {'D', "20000101", nullptr, 0, 0}},
      {"a number range", kBedrag, {}, "WJ5{Enter}100{Enter}", {'N', "5.00", "100.00", 0, 0}},
      {"a time minimum", kTijd, {}, "WJ0800{Enter}{CEnd}{Enter}", {'T', "08:00:00", nullptr, 0, 0}},
      // Restrictions of a text field.
      {"I to O clears the file", kNaam, {.letter = 'I', .min = "D:\\KLANT.IX"}, "WBa,b{Enter}{Enter}",
       {'O', "a,b", nullptr, 0, 0}},
      {"a choice list with blanks and accents, only its texts", kNaam, {}, "WB" + longList + "{Enter}N",
       {'P', longList.c_str(), nullptr, 0, 0}},
      {"O on P keeps P", kNaam, {.letter = 'P', .min = "x,y"}, "WB{Enter}{Enter}", {'P', "x,y", nullptr, 0, 0}},
      {"C to H keeps the option area", kNaam, {.min = "ALO"}, "WE", {'H', "ALO", nullptr, 0, 0}},
      {"C to F clears it", kNaam, {.min = "ALO"}, "WD{Enter}", {'F', "*.*", nullptr, 0, 0}},
      {"a file mask", kNaam, {.letter = 'F'}, "WD{CEnd}d:\\app\\doc\\*.txt{Enter}",
       {'F', "D:\\APP\\DOC\\*.TXT", nullptr, 0, 0}},
      {"I on X keeps X", kNaam, {.letter = 'X', .min = "D:\\LIJST.TXT"}, "WO{Enter}{Enter}{Enter}",
       {'X', "D:\\LIJST.TXT", nullptr, 0, 0}},
      {"another existing file, other texts too", kNaam, {.letter = 'C'}, "WO{CEnd}lijst.txt{Enter}J{Enter}",
       {'R', "D:\\LIJST.TXT", nullptr, 0, 0}},
      {"an existing .IX with adding", kNaam, {}, "WO{Enter}{Enter}{Enter}", {'I', "D:\\NAAM.IX", nullptr, 0, 0}},
      {"an existing .IX without adding", kNaam, {}, "WO{Enter}NN{Enter}", {'X', "D:\\NAAM.IX", nullptr, 0, 0}},
      {"a missing file asks only for lower case", kNaam, {.letter = 'I', .min = "*D:\\WEG.IX"}, "WO{Enter}{Enter}",
       {'I', "*D:\\WEG.IX", nullptr, 0, 0}},
      {"lower case taken away", kNaam, {.letter = 'I', .min = "*D:\\WEG.IX"}, "WO{Enter}N",
       {'I', "D:\\WEG.IX", nullptr, 0, 0}},
      {"a formula by F9", kNaam, {}, "WO{F9}BRUTO{Enter}NJJ", {'R', "*@:BRUTO", nullptr, 0, 0}},
      {"a lower-case letter survives", kNaam, {.letter = 'h'}, "WA", {'u', nullptr, nullptr, 0, 0}},
      {"a lower-case lookup keeps its file", kNaam, {.letter = 'i', .min = "D:\\WEG.IX"}, "WO{Enter}{Enter}",
       {'i', "D:\\WEG.IX", nullptr, 0, 0}},
      {"a memo ends after the mode", kNotitie, {.min = "AL"}, "V{Enter}", {'M', "AL", nullptr, 0, 255}},
  };
  // The file rows depend on which files exist: these two do, while WEG.IX is never made, which
  // gives the shorter series of questions for a missing file.
  PutHost("LIJST.TXT", "een\r\ntwee\r\n");
  PutHost("NAAM.IX", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardField& f = Field(c.field);
    // Before.letter 0 means the letter the fixture gave. Without putting it back at the end of the
    // loop, the row after "C to H" would start from H instead of C.
    const char added = f.inputLetter;
    if (c.before.letter) f.inputLetter = c.before.letter;
    // Written even when the row has no text, or a minimum left by an earlier row on the same field
    // would still be there.
    SetText(f.minText, c.before.min ? c.before.min : "");
    SetText(f.maxText, c.before.max ? c.before.max : "");
    f.readOnly = c.before.readOnly;
    f.mandatory = c.before.mandatory;
    f.defaultMoment = c.before.moment;
    AddKeysOf(c.keys);
    EditInputRestrictions(c.field);
    // A key left over means the dialog asked less than the row scripts, and it would also be read
    // by the next row's dialog.
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_TRUE(MenuRestoreScreen);
    EXPECT_EQ(f.inputLetter, c.after.letter);
    EXPECT_EQ(TextOf(f.minText), c.after.min ? c.after.min : "(none)");
    EXPECT_EQ(TextOf(f.maxText), c.after.max ? c.after.max : "(none)");
    EXPECT_EQ(f.readOnly, c.after.readOnly);
    EXPECT_EQ(f.mandatory, c.after.mandatory);
    EXPECT_EQ(f.defaultMoment, c.after.moment);
    f.inputLetter = added;
  }
}

// What the dialog shows of the settings it starts from.
TEST_F(RestrictionsTest, TheCurrentSettingsShown) {
  CardField& f = Field(kDatum);
  // 2 is the number of formula OUD, which the dialog has to show by name in row 13 and keep when
  // Enter accepts it.
  f.mandatory = 2;
  SetText(f.minText, "20000101");
  std::vector<std::string> rows;
  // Each entry pairs a check, run when the dialog waits for a key, with the keys given after it.
  // Rows 12 and 13 are read at the first wait and 16, 20 and 21 at the fourth, so they end up in
  // rows[0] to rows[4].
  ScriptWaits({{[&] { rows = {Row(12), Row(13)}; }, "{Enter}"},
               {nullptr, "{Enter}"},  // "Afhankelijk formule: " Ja
               {nullptr, "{Enter}"},  // the formula
               {[&] {
                  for (int r : {16, 20, 21}) rows.push_back(Row(r));
                },
                "{Esc}"}});
  EditInputRestrictions(kDatum);
  // If a question were dropped or added, the rows would be read at the wrong moment. The size
  // check below stops the test before any missing row is indexed.
  EXPECT_EQ(WaitsMet, 4) << "mode, formula question, formula, range question";
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(0, 19), "Huidige instelling:");
  EXPECT_EQ(TrimRight(rows[1].substr(0, 49)), "Verplicht invullen afhankelijk formule OUD");
  EXPECT_EQ(TrimRight(rows[2]), "Het veld DATUM is een Datumveld.");
  EXPECT_EQ(TrimRight(rows[3]), "Minimum waarde thans: 01-01-2000");
  EXPECT_EQ(TrimRight(rows[4]), "Maximum waarde thans: g\x82\x82n");
  EXPECT_EQ(f.mandatory, 2);
}

}  // namespace
}  // namespace fc::test
