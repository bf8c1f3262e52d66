/*
 * Checks the single-line entry fields for real numbers, whole numbers, times and screen colours,
 * and the texts they display. A typical case queues a key script, calls the field, and then
 * compares the result, EditChanged, the tones and the keys left over. The fields, the tone log and
 * the edit settings work on shared globals, so each table row starts a new script and clears the
 * log first. Nothing here sets a clock, so the 08:00:00 expected for "time now" comes from the
 * shared test setup.
 */
#include "support/fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "support/lineedit.h"
#include "support/strings.h"
#include "tests/common/keynames.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tones.h"

namespace fc {
namespace {

using test::AddKeysOf;
using test::ToneTexts;

// All fields are drawn here, counted from 1; FieldText reads the same place back.
constexpr int kCol = 30, kRow = 12;

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::StartMessageTest(); }
};

std::string FieldText(int width) { return VideoRowText(kRow).substr(kCol - 1, size_t(width)); }

// What the number field showed at each pass (the hooks run after the value
// is taken and before the field is drawn).
std::vector<std::string> passes;
// The hook takes no arguments, so the number of decimals and the recorded texts are kept outside
// it.
int passDecimals = 2;
void RecordPass() { passes.push_back(RealText(EditValue, passDecimals)); }

// Rounding follows the decimal digits as written, not the stored binary value: 2.675 is stored
// slightly below itself and still gives 2.68. A negative value that rounds to zero keeps its minus
// sign, but negative zero itself shows none.
TEST(RealTextTest, RoundsHalfAwayFromZeroAsWritten) {
  const struct {
    double v;
    int d;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"}, {2.675, 2, "2.68"},  {1.005, 2, "1.01"},
      {0.5, 0, "1"},        {-2.5, 0, "-3"},      {0.004, 2, "0.00"},  {-0.004, 2, "-0.00"},
      {-1E-11, 2, "-0.00"}, {99.995, 2, "100.00"}, {0, 3, "0.000"},    {-0.0, 1, "0.0"},
      {123.45, 2, "123.45"}, {1E11, 0, "100000000000"}, {0.05, 1, "0.1"}, {7, 9, "7.000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(RealText(c.v, c.d), c.text) << c.v << " with " << c.d;
}

// A positive width lets the first key replace the value; a negative one has the same size but
// starts with inserting at the units. A minimum above the maximum means no range, which is why
// many rows pass 1 and 0.
struct RealCase {
  const char* name;
  double start, min, max;
  int width, decimals;
  std::string keys;
  double result;
  bool changed;
  std::vector<std::string> tones;
};

TEST_F(FieldsTest, EditRealKeysRangeAndResults) {
  // With 123.45 the cursor starts on the 3. Inserting 9 gives 1239.45, while overwriting with 7
  // and then 8 gives 128.45 because the cursor stays on the units. At most width - 2 decimals fit,
  // so width 3 shows one and 1.25 becomes 1.3. A refused exit sounds 150/150 and leaves the field
  // open.
  const RealCase cases[] = {
      {"insert left of the point: digits move left", 123.45, 1, 0, -8, 2, "9{Enter}", 1239.45, true, {}},
      {"the cursor stays on the units", 123.45, 1, 0, -8, 2, "98{Enter}", 12398.45, true, {}},
      {"overwrite moves right", 123.45, 1, 0, -8, 2, "{Ins}{Left}78{Enter}", 178.45, true, {}},
      {"overwrite stays on the units", 123.45, 1, 0, -8, 2, "{Ins}78{Enter}", 123.45 - 3 + 8, true, {}},
      {"first key replaces", 123.45, 1, 0, 8, 2, "7{Enter}", 7, true, {}},
      {"minus on zero, then a digit", 0, 1, 0, 8, 2, "-5{Enter}", -5, true, {}},
      {"minus twice is zero again", 0, 1, 0, 8, 2, "--{Enter}", 0, false, {}},
      {"minus changes the sign", 12, 1, 0, -8, 2, "-{Enter}", -12, true, {}},
      {"plus takes the absolute value", -12, 1, 0, -8, 2, "+{Enter}", 12, true, {}},
      {"comma to the decimals", 123.45, 1, 0, -8, 2, ",9{Enter}", 123.94, true, {}},
      {"comma with replace starts at zero", 123.45, 1, 0, 8, 2, ".5{Enter}", 0.5, true, {}},
      {"a decimal in overwrite mode", 123.45, 1, 0, -8, 2, "{Ins},9{Enter}", 123.95, true, {}},
      {"Backspace in insert mode", 123.45, 1, 0, -8, 2, "{BS}{Enter}", 12.45, true, {}},
      {"Backspace in overwrite mode", 123.45, 1, 0, -8, 2, "{Ins}{BS}{Enter}", 13.45, true, {}},
      {"Backspace on the first decimal", 123.45, 1, 0, -8, 2, "{Right}{BS}{BS}{Enter}", 12.45, true, {}},
      {"Backspace in the decimals", 123.45, 1, 0, -8, 2, "{End}{BS}{Enter}", 123.5, true, {}},
      {"Backspace on the sign", -5, 1, 0, -8, 2, "{Home}{BS}{Enter}", 5, true, {}},
      {"Backspace after the sign", -5, 1, 0, -8, 2, "{Ins}{Home}{Right}{BS}{Enter}", 5, true, {}},
      {"Backspace on a value above -1", -0.5, 1, 0, -8, 2, "{BS}{Enter}", 0.5, true, {}},
      {"Del on an integer digit", 123.45, 1, 0, -8, 2, "{Del}{Enter}", 12.45, true, {}},
      {"Del on a decimal", 123.45, 1, 0, -8, 2, "{End}{Del}{Enter}", 123.4, true, {}},
      {"Del on the sign", -5, 1, 0, -8, 2, "{Home}{Del}{Enter}", 5, true, {}},
      {"Ctrl-Backspace clears", 123.45, 1, 0, -8, 2, "{CBS}7{Enter}", 7, true, {}},
      {"Ctrl-End clears into insert mode", 123.45, 1, 0, -8, 2, "{Ins}{CEnd}78{Enter}", 78, true, {}},
      {"Up on the units", 123.45, 1, 0, -8, 2, "{Up}{Enter}", 124.45, true, {}},
      {"PgUp on the hundreds", 123.45, 1, 0, -8, 2, "{Left}{Left}{PgUp}{Enter}", 223.45, true, {}},
      {"Down on the last decimal", 123.45, 1, 0, -8, 2, "{End}{Down}{Enter}", 123.44, true, {}},
      {"Up before the first digit", 123.45, 1, 0, -8, 2, "{Home}{Up}{Enter}", 1123.45, true, {}},
      {"a digit before the first digit", 123.45, 1, 0, -8, 2, "{Home}4{Enter}", 4123.45, true, {}},
      {"Left from the decimals skips the point", 123.45, 1, 0, -8, 2, "{End}{Left}{Left}{Up}{Enter}", 124.45, true, {}},
      {"without decimals", 42, 1, 0, -5, 0, "1{Enter}", 421, true, {}},
      {"a comma without decimals goes to the end", 42, 1, 0, -5, 0, "{Home},1{Enter}", 421, true, {}},
      {"too long for the width is not taken", 9999, 1, 0, -5, 0, "99{Enter}", 99999, true, {"150/150"}},
      {"decimals beyond the width - 2 are cut", 1.25, 1, 0, -3, 5, "{Enter}", 1.3, true, {}},
      {"the result has the decimals shown", 0.125, 1, 0, -8, 2, "{Enter}", 0.13, true, {}},
      {"a tie below zero", -0.125, 1, 0, -8, 2, "{Enter}", -0.13, true, {}},
      {"Esc gives the start", 123.45, 1, 0, -8, 2, "99{Esc}", 123.45, false, {}},
      {"exit outside the range is refused", 15, 10, 20, 8, 0, "5{Enter}{BS}12{Enter}", 12, true, {"150/150"}},
      {"Esc after a refused exit", 15, 10, 20, 8, 0, "5{Enter}{Esc}", 15, false, {"150/150"}},
      {"the start is clamped", 5, 10, 20, 8, 0, "{Esc}", 10, true, {}},
      {"a minimum equal to the maximum bounds below only", 5, 10, 10, 8, 0, "99999{Enter}", 99999, true, {}},
      {"a minimum above the maximum: 1E11 at most", 0, 2, 1, 14, 0, "200000000000{Enter}{Esc}", 0, false, {"150/150"}},
      {"other keys beep", 1, 1, 0, 8, 0, "x{F3}{Enter}", 1, false, {"165/70", "210/45"}},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own key script, or keys left by a failed row would run into the next.
    test::StartKeyScript();
    ToneLog().clear();
    EditInsertMode = false;  // the field keeps its own switch
    AddKeysOf(c.keys);
    double r = EditReal(c.start, c.min, c.max, kCol, kRow, c.width, c.decimals);
    // Some expected values are sums such as 123.45 - 3 + 8, so the last bits may differ.
    EXPECT_DOUBLE_EQ(r, c.result);
    // A zero result must not be negative zero, although the field shows "-0.00" after a minus on
    // zero.
    EXPECT_FALSE(std::signbit(r) && r == 0);
    // The comparison is with the value passed in, so a start that was clamped or rounded counts as
    // changed even when Esc is pressed.
    EXPECT_EQ(EditChanged, c.changed);
    EXPECT_EQ(ToneTexts(), c.tones);
    // Leftover keys would mean that the field closed too early.
    EXPECT_EQ(KeysLeft(), 0);
    // Ins inside the field must not reach the shared switch.
    EXPECT_FALSE(EditInsertMode);
  }
}

TEST_F(FieldsTest, EditRealShowsTheNumberAsItGoes) {
  passes.clear();
  passDecimals = 2;
  SetEditKeyHook(RecordPass);
  AddKeysOf("-5{Up}{Enter}");
  double r = EditReal(0, 1, 0, kCol, kRow, 8, 2);
  // The hook is global and would go on recording in later tests.
  ClearEditKeyHook();
  EXPECT_EQ(r, -4);
  // One text for each of the four keys, taken before that key is handled. The minus is remembered
  // on zero, so the 5 becomes -5, and Up adds 1 to make -4.
  EXPECT_EQ(passes, (std::vector<std::string>{"0.00", "-0.00", "-5.00", "-4.00"}));
  EXPECT_EQ(FieldText(8), "   -4.00");
  EXPECT_EQ(VideoCellAttr(kCol, kRow), ColorRoles[RoleEditing]);
}

TEST_F(FieldsTest, EditNumberRangeStopsAtThe32BitIntegers) {
  AddKeysOf("7{Enter}");
  // The minimum 1 above the maximum 0 sets no range, so what remains are the limits of a 32-bit
  // integer.
  EXPECT_EQ(EditNumber(42, 1, 0, kCol, kRow, 6), 7);
  EXPECT_EQ(FieldText(6), "     7");

  AddKeysOf("2147483647{Enter}");
  EXPECT_EQ(EditNumber(42, 1, 0, kCol, kRow, 12), INT32_MAX);

  // One more is refused at the exit instead of turning into the start value.
  ToneLog().clear();
  AddKeysOf("2147483648{Enter}{Esc}");
  EXPECT_EQ(EditNumber(42, 1, 0, kCol, kRow, 12), 42);
  EXPECT_EQ(ToneTexts(), (std::vector<std::string>{"150/150"}));

  ToneLog().clear();
  AddKeysOf("-2147483649{Enter}{Esc}");
  EXPECT_EQ(EditNumber(42, 0, 0, kCol, kRow, 12), 42);
  EXPECT_EQ(ToneTexts(), (std::vector<std::string>{"150/150"}));
}

// The width selects the parts: 8 is hours, minutes and seconds, 5 leaves out the seconds and 2
// keeps the hours. Empty bounds mean no limit.
struct TimeCase {
  const char* name;
  std::string start, min, max;
  int width;
  std::string keys;
  std::string result;
  bool changed;
  std::vector<std::string> tones;
};

TEST_F(FieldsTest, EditTimeKeysStepsAndExits) {
  // Up steps back and Down forward, the reverse of the number field. The step is the value of the
  // digit under the cursor: on the tens of seconds 12:00:55 goes to 12:01:05, and on the minutes
  // 23:59:30 wraps to 00:00:30. A step or exit outside the range is refused with 150/200, but a
  // start outside it is moved to the nearest bound.
  const TimeCase cases[] = {
      {"digits skip the colons", "00:00:00", "", "", 8, "123456{Enter}", "12:34:56", true, {}},
      {"a blank types a zero", "11:11:11", "", "", 8, " 2{Enter}", "02:11:11", true, {}},
      {"a negative width starts on the second digit", "00:00:00", "", "", -8, "5{Enter}", "05:00:00", true, {}},
      {"colon to the minutes, then the seconds", "00:00:00", "", "", 8, ":1:2{Enter}", "00:10:20", true, {}},
      {"Down on the minutes wraps at midnight", "23:59:30", "", "", 8, ":{Right}{Down}{Enter}", "00:00:30", true, {}},
      {"Up steps the hours back", "12:00:00", "", "", 8, "{Up}{Enter}", "11:00:00", true, {}},
      {"PgDn on the tens of seconds", "12:00:55", "", "", 8, "{End}{Left}{PgDn}{Enter}", "12:01:05", true, {}},
      {"Left is one digit back", "00:00:00", "", "", 8, "{End}{Left}{Left}9{Enter}", "00:09:00", true, {}},
      {"Backspace is Left", "00:00:00", "", "", 8, "{End}{BS}{BS}7{Enter}", "00:07:00", true, {}},
      {"Ctrl-Left and Ctrl-Right", "00:00:00", "", "", 8, "{CRight}{CRight}1{CLeft}{CLeft}2{Enter}", "02:00:01", true, {}},
      {"a step out of the range is refused", "08:30:00", "08:00:00", "17:00:00", 8, "{Up}{Enter}", "08:30:00", false, {"150/200"}},
      {"a step inside the range", "08:30:00", "08:00:00", "17:00:00", 8, ":{Up}{Enter}", "08:20:00", true, {}},
      {"a blank field is accepted", "10:00:00", "", "", 8, "{CEnd}{Enter}", "        ", true, {}},
      {"25 o'clock is refused", "00:00:00", "", "", 8, "25{Enter}{Esc}", "00:00:00", false, {"150/200"}},
      {"a time below the minimum is refused", "09:00:00", "08:00:00", "17:00:00", 8, "07{Enter}{Esc}", "09:00:00", false, {"150/200"}},
      {"a start below the minimum becomes it", "06:00:00", "08:00:00", "17:00:00", 8, "{Esc}", "08:00:00", true, {}},
      {"a start above the maximum becomes it", "18:00:00", "08:00:00", "17:00:00", 8, "{Enter}", "17:00:00", true, {}},
      {"Del gives midnight", "12:34:56", "", "", 8, "{Del}{Enter}", "00:00:00", true, {}},
      {"Ins gives the time now", "12:34:56", "", "", 8, "{Ins}{Enter}", "08:00:00", true, {}},
      {"Ctrl-Backspace goes back to the start", "12:34:56", "", "", 8, "99{CBS}{Enter}", "12:34:56", false, {}},
      {"an empty start shows midnight", "", "", "", 8, "{Enter}", "00:00:00", true, {}},
      {"hours and minutes", "12:30", "", "", 5, "{End}5{Enter}", "12:35", true, {}},
      {"hours only", "07", "", "", 2, "{End}9{Enter}", "09", true, {}},
      {"the cursor stays in a short field", "07", "", "", 2, "{Right}{Right}{Right}3{Enter}", "03", true, {}},
      {"other keys beep", "12:00:00", "", "", 8, "x{F3}{Enter}", "12:00:00", false, {"165/70", "210/45"}},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::StartKeyScript();
    ToneLog().clear();
    AddKeysOf(c.keys);
    // A value that no field returns shows whether EditTime filled in the result.
    std::string result = "unset";
    EditTime(result, c.start, c.min, c.max, kCol, kRow, c.width);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(EditChanged, c.changed);
    EXPECT_EQ(ToneTexts(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(FieldText(std::abs(c.width)), Pad(result, std::abs(c.width)));
  }
}

TEST(ColourTextTest, DescribesColourAndMonochromeAttributes) {
  // In colour the low four bits are the foreground, the next three the background and the top bit
  // blinks. In monochrome 0x08 is brightness, and the rest picks normal, underlined, inverse or
  // off; 0x31 is underlined because its low three bits are 1. The escape \x8B is the ï of the DOS
  // character set, and it ends at the i, which is no hex digit.
  const struct {
    uint8_t attr;
    bool colour;
    const char* text;
  } cases[] = {
      {0x1E, true, "geel op donkerblauw"},
      {0x8F, true, "wit knipperend op zwart"},
      {0x7B, true, "hel-blauw op lichtgrijs"},
      {0x70, false, "gedimd ge\x8Binverteerd"},
      {0x09, false, "fel onderstreept"},
      {0x00, false, "gedimd uit"},
      {0x88, false, "fel uit knipperend"},
      {0x07, false, "gedimd normaal"},
      {0x0F, false, "fel normaal"},
      {0x31, false, "gedimd onderstreept"},
  };
  // The cast prints the attribute as a number; a uint8_t would print as a character.
  for (const auto& c : cases) EXPECT_EQ(ColourAttrText(c.attr, c.colour), c.text) << int(c.attr);
}

struct ColourCase {
  const char* name;
  uint8_t start;
  bool colour;
  std::string keys;
  uint8_t result;
  std::vector<std::string> tones;
};

TEST_F(FieldsTest, ChooseColourSteps) {
  const std::string warn = "700/20", warn2 = "400/20";
  // Lower-case letters search the foreground names and capitals the background, going on from the
  // current colour. Foreground steps wrap over 16 colours, background steps over 8, so Right on
  // 0x7F gives 0x0F. The tone pair 700/20 and 400/20 warns when the text can't be seen, also when
  // that is only passed on the way: 0x07 steps through 0x77 to 0x67. Monochrome Tab goes from
  // normal to underlined, inverse, off and round again.
  const ColourCase cases[] = {
      {"a letter searches the foreground", 0x07, true, "g{Enter}", 0x08, {}},
      {"the same letter again", 0x07, true, "gg{Enter}", 0x0E, {}},
      {"a capital searches the background", 0x07, true, "G{Enter}", 0x27, {}},
      {"Tab to the same colour warns", 0x01, true, "{Tab}{Enter}", 0x11, {warn, warn2}},
      {"a letter that no colour has comes round", 0x07, true, "q{Enter}", 0x07, {"165/70"}},
      {"Space, plus, Down and PgDn step forward", 0x07, true, "{Space}+{Down}{PgDn}{Enter}", 0x0B, {}},
      {"minus and Backspace step back with wrap", 0x70, true, "-{BS}{Enter}", 0x7E, {}},
      {"Left and Shift-Tab step the background back", 0x07, true, "{Left}{STab}{Enter}", 0x67, {warn, warn2}},
      {"Right steps the background", 0x7F, true, "{Right}{Enter}", 0x0F, {}},
      {"Ins toggles blink, Del clears it", 0x07, true, "{Ins}{Enter}", 0x87, {}},
      {"Del", 0x87, true, "{Del}{Enter}", 0x07, {}},
      {"End is black on black", 0x1E, true, "{End}{Enter}", 0x00, {warn, warn2}},
      {"Home goes back to the start", 0x1E, true, "{Tab}{Space}{Home}{Enter}", 0x1E, {}},
      {"keypad 2 is Down", 0x07, true, "{KP2}{Enter}", 0x08, {}},
      {"Esc gives the start", 0x07, true, "gg{Esc}", 0x07, {}},
      {"other keys beep", 0x07, true, "1{F3}{Enter}", 0x07, {"165/70", "210/45"}},
      {"mono: Space toggles the brightness", 0x07, false, "{Space}{Enter}", 0x0F, {}},
      {"mono: Up toggles it too", 0x0F, false, "{Up}{Enter}", 0x07, {}},
      {"mono: Tab to underlined", 0x07, false, "{Tab}{Enter}", 0x01, {}},
      {"mono: Tab to inverse", 0x01, false, "{Tab}{Enter}", 0x70, {}},
      {"mono: Tab to off", 0x70, false, "{Tab}{Enter}", 0x00, {warn, warn2}},
      {"mono: Tab round to normal", 0x00, false, "{Tab}{Enter}", 0x07, {warn, warn2}},
      {"mono: the kinds keep brightness and blink", 0x8F, false, "{Tab}{Enter}", 0x89, {}},
      {"mono: Shift-Tab steps back", 0x07, false, "{STab}{Enter}", 0x00, {warn, warn2}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::StartKeyScript();
    ToneLog().clear();
    AddKeysOf(c.keys);
    // Set to a known value so that the checks below can tell whether the field restored the
    // caller's attribute.
    TextAttr = 0x07;
    uint8_t r = ChooseColour(c.start, kCol, kRow, c.colour);
    EXPECT_EQ(int(r), int(c.result));
    EXPECT_EQ(EditChanged, r != c.start);
    EXPECT_EQ(ToneTexts(), c.tones);
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(TextAttr, 0x07);
    // The sample: the description in the chosen attribute, the rest of the
    // 41 cells blank in the caller's.
    std::string text = ColourAttrText(r, c.colour);
    EXPECT_EQ(FieldText(41), Pad(text, 41));
    EXPECT_EQ(VideoCellAttr(kCol, kRow), r);
    // Column kCol + 40 is the last of the 41 cells, past the end of the description.
    EXPECT_EQ(VideoCellAttr(kCol + 40, kRow), 0x07);
  }
}

}  // namespace
}  // namespace fc
