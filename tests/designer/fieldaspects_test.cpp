// "Bediening" and "Weergave" on a card of every field type: the help text
// and hotkey, the option of each kind of field, and the visibility flows
// with the bytes they leave.
#include "designer/fieldaspects.h"

#include <gtest/gtest.h>

#include "definition/config.h"
#include "designer/fielddefaults.h"
#include "tests/common/keynames.h"
#include "tests/designer/fieldcard_fixture.h"

namespace fc::test {
namespace {

// Operate types the keys ahead, opens the dialog and demands that no key is left over. A question
// that disappears from the dialog therefore fails the case just as a wrong byte does.
struct AspectsTest : FieldCardTest {
  void Operate(int n, const std::string& keys) {
    AddKeysOf(keys);
    EditOperatingAspects(n);
    EXPECT_EQ(KeysLeft(), 0) << keys;
  }
};

// The stored character carries both the key and its origin. A capital or digit is a fixed hotkey
// and is shown as itself, while a lower-case letter or character 1 is shown as "Automatisch". So
// 'K' with J and F1 becomes 'k', and a typed q is stored as 'Q'.
TEST_F(AspectsTest, TheHotkey) {
  struct Case {
    char before;
    std::string keys;  // from the question on
    char after;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {'K', "J{F1}", 'k', "Automatisch"},  // the label's letter again
      {'K', "J{Esc}", 'k', "Automatisch"},
      {'k', "Jq{Enter}", 'Q', "Q"},
      {1, "J7{Enter}", '7', "7"},
      {'7', "J{F1}", 1, "Automatisch"},  // no letter of the label to fall back on
      {'K', "J{Del}{Enter}", 'k', "Automatisch"},
      {'K', "N", 'K', "K"},
  };
  CardField& f = Field(kBedrag);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    f.hotkey = c.before;
    std::string shown;
    // The first wait passes the help text with Enter and answers the hotkey question. The second
    // comes when the dialog blocks again, so row 12 is read with the new setting on it before Esc
    // closes the dialog.
    ScriptWaits({{nullptr, "{Enter}" + c.keys}, {[&] { shown = Row(12); }, "{Esc}"}});
    EditOperatingAspects(kBedrag);
    EXPECT_EQ(WaitsMet, 2);
    EXPECT_EQ(f.hotkey, c.after);
    EXPECT_EQ(TrimRight(shown), std::string("De hotkey voor het veld is momenteel : ") + c.shown);
  }
}

// The help text is stored when its line is left with Enter, so the Esc at a later question does
// not take it back.
TEST_F(AspectsTest, TheHelpText) {
  CardField& f = Field(kNaam);
  // Blanks at both ends are dropped before the text is stored.
  Operate(kNaam, "  Vul de naam in  {Enter}N{Esc}");
  EXPECT_EQ(HeapText(f.helpText), "Vul de naam in");
  Operate(kNaam, "{CEnd}x{Esc}");  // not left with Enter: nothing more
  EXPECT_EQ(HeapText(f.helpText), "Vul de naam in");
  // Emptying the line and confirming it must leave a null pointer, not an empty string.
  Operate(kNaam, "{CEnd}{Enter}{Esc}");
  EXPECT_EQ(f.helpText, nullptr);
}

// The option area is the first ten characters of the minimum text; what
// follows it is kept byte for byte.
TEST_F(AspectsTest, TheCursorOptionsOfATextField) {
  // J to the first question gives the letters AL and J to the second gives O. N to both leaves no
  // text at all when nothing follows the area, but ten blanks when something does: "ALO       x"
  // keeps its x at the eleventh place.
  struct Case {
    const char* before;  // nullptr: none
    std::string answers;
    const char* after;
  };
  // AL and eight blanks fill the ten places of the area. The \x82 behind it shows that a byte
  // outside ASCII survives the edit.
  const std::string tail = "AL        rest \x82 tekst";
  const std::vector<Case> cases = {
      {tail.c_str(), "{Enter}{Enter}", tail.c_str()},
      {"ALO", "{Enter}{Enter}", "ALO"},
      {nullptr, "JJ", "ALO"},
      {nullptr, "NJ", "O"},
      {"ALO       x", "NN", "          x"},
      {"ALO", "NN", nullptr},
      {"ALO", "{Esc}", "ALO"},
      {"AL", "J{Esc}", "AL"},
  };
  CardField& f = Field(kNaam);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    for (int run = 1; run <= 2; ++run) {
      SetText(f.minText, c.before ? c.before : "");
      Operate(kNaam, "{Enter}N" + c.answers);
      if (run == 1) EXPECT_EQ(f.minText ? *f.minText : "(none)", c.after ? c.after : "(none)");
    }
  }
  // Here the second run starts from what the first one left, so padding that grew or shrank with
  // each edit would show.
  SetText(f.minText, tail);
  Operate(kNaam, "{Enter}N{Enter}{Enter}");
  Operate(kNaam, "{Enter}N{Enter}{Enter}");
  EXPECT_EQ(HeapText(f.minText), tail) << "two runs without changes";
}

// The option lives in the input letter itself: A or N for a number, and the case of the letter for
// text and yes/no fields. J gives the capital for text but the small letter for yes/no. The date
// field has an empty answer because no question follows its hotkey.
TEST_F(AspectsTest, TheOptionOfEachKind) {
  struct Case {
    int field;
    char before;
    std::string answer;
    char after;
  };
  const std::vector<Case> cases = {
      {kBedrag, 'N', "J", 'A'}, {kBedrag, 'A', "{Enter}", 'A'}, {kBedrag, 'A', "N", 'N'},
      {kNaam, 'I', "N", 'i'},   {kNaam, 'x', "{Enter}", 'x'},  {kNaam, 'o', "J", 'O'},
      {kLid, 'L', "J", 'l'},    {kLid, 'l', "N", 'L'},         {kLid, 'l', "{Esc}", 'l'},
      {kDatum, 'D', "", 'D'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.before) + c.answer);
    CardField& f = Field(c.field);
    f.inputLetter = c.before;
    Operate(c.field, "{Enter}N" + c.answer);
    EXPECT_EQ(f.inputLetter, c.after);
  }
}

// An invisible byte of 0 means visible, 255 always hidden, and 2 hidden by OUD, the second formula
// the fixture adds. An aborted run must leave all three bytes as they were, even when earlier
// questions were answered: with 255 stored, N followed by a later Esc still leaves 255.
TEST_F(AspectsTest, VisibilityFlows) {
  struct Case {
    const char* name;
    int field;
    uint8_t invisible, flags;
    char letter, moment;  // letter 0: as added
    std::string keys;
    uint8_t invisibleAfter, flagsAfter;
    char momentAfter;
    bool aborted;
  };
  // The changed bit is set in some cases only to prove that the dialog touches its own bits: hide
  // | changed made visible again leaves changed.
  const uint8_t hide = CardFieldHideLabel, changed = CardFieldChangedBit;
  const std::vector<Case> cases = {
      {"invisible for the first time takes the label along", kNaam, 0, changed, 0, 0, "J{Enter}{Enter}", 255,
       changed | hide, 0, false},
      {"a permanent field keeps its visible label", kNaam, 255, 0, 0, 0, "{Enter}{Enter}{Enter}", 255, 0, 0, false},
      {"a permanent field keeps its hidden label", kNaam, 255, hide, 0, 0, "{Enter}{Enter}{Enter}", 255, hide, 0,
       false},
      {"an abort after the permanent question", kNaam, 0, 0, 0, 0, "J{Esc}", 0, 0, 0, true},
      {"an abort at the label", kNaam, 255, 0, 0, 0, "{Enter}N{Enter}{Esc}", 255, 0, 0, true},
      {"by a formula", kNaam, 0, 0, 0, 0, "JNOUD{Enter}{Enter}", 2, hide, 0, false},
      {"by the same formula again", kNaam, 2, 0, 0, 0, "{Enter}{Enter}{Enter}{Enter}", 2, 0, 0, false},
      {"visible again", kNaam, 2, hide | changed, 0, 0, "N", 0, changed, 0, false},
      {"the check mark of a memo", kNotitie, 0, 0, 0, 0, "NJ", 0, CardFieldMemoCheckMark, 0, false},
      {"the lookup list elsewhere", kNaam, 0, 0, 'i', 0, "NJ", 0, CardFieldLookupAtAlt, 0, false},
      {"the lookup list back in place", kPlaats, 0, CardFieldLookupAtAlt, 'S', 0, "NN", 0, 0, 0, false},
      {"a linked field shown live", kPnaam, 0, 0, 0, 0, "NJ", 0, 0, 'K', false},
      {"a formula shown live no more", kBruto, 0, 0, 0, 'K', "NN", 0, 0, 0, false},
      {"a formula still live", kBruto, 0, 0, 0, 'K', "N{Enter}", 0, 0, 'K', false},
      {"an abort at the live question", kBruto, 0, 0, 0, 'K', "N{Esc}", 0, 0, 'K', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardField& f = Field(c.field);
    // The input letter decides whether the lookup question is asked, and cases share fields. The
    // letter is put back at the end so that it does not carry over to the next case on the same
    // field.
    const char added = f.inputLetter;
    f.invisible = c.invisible;
    f.flags = c.flags;
    if (c.letter) f.inputLetter = c.letter;
    f.defaultMoment = c.moment;
    AddKeysOf(c.keys);
    EXPECT_EQ(EditFieldVisibility(c.field), c.aborted);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(f.invisible, c.invisibleAfter);
    EXPECT_EQ(f.flags, c.flagsAfter);
    EXPECT_EQ(f.defaultMoment, c.momentAfter);
    f.inputLetter = added;
  }
}

// Only fields of linked tables and formulas are asked about live redisplay.
TEST_F(AspectsTest, TheLiveQuestionOnlyForOtherCardFiles) {
  for (int n : {kNaam, kPlaats, kPcode, kPnaam, kBruto}) {
    SCOPED_TRACE(n);
    bool asked = false;
    // N keeps the field visible. The second wait is reached only if another question follows, so
    // without one asked stays false and WaitsMet stops at 1.
    ScriptWaits({{nullptr, "N"}, {[&] { asked = RowOf("laten meelopen tijdens het invoeren") != 0; }, "{Esc}"}});
    EditFieldVisibility(n);
    bool other = n == kPnaam || n == kBruto;
    EXPECT_EQ(asked, other);
    EXPECT_EQ(WaitsMet, other ? 2 : 1);
  }
}

}  // namespace
}  // namespace fc::test
