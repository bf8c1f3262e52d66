/*
 * Tests the formula evaluator from source text to value, error flag and shown message. Formulas
 * are evaluated as number, text or yes/no against the cards of a fixture, whose fields, linked
 * card files and stored formulas they refer to. Two functions added to the tables make inner
 * behaviour visible: one counts its real calls, the other starts an evaluation inside another.
 * Tables of cases cover the syntax; separate tests cover the message text, skip mode, which parses
 * and tests types without effects, and the limit on nesting.
 */
#include "storage/formula.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/cardfiles.h"
#include "storage/functions.h"
#include "support/daynum.h"
#include "support/saved.h"
#include "tests/storage/cardfiles_fixture.h"

namespace fc {
namespace {

using test::WaitedMessages;
using test::WaitedText;
using Kind = FormulaKind;

// Test functions: TICK() counts its calls outside skip mode; NEST(st)
// evaluates its text as a text formula, as EVALS does.
int Ticks = 0;
// NextToken moves the parser on in skip mode too, or it would lose its place. The result is the
// running total, so TICK() > 0 holds from the first counted call on.
Real6 TickCode(FormulaEvaluator& ev) {
  NextToken(ev);
  if (!ev.skip) ++Ticks;
  return Real6FromLong(Ticks);
}
std::string NestCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string s = TextExpression(ev);
  if (ev.skip) return "";
  Real6 n;
  // Errors inside stay in this local flag and are not reported, so the outer formula goes on with
  // whatever text comes back. Trim takes off the blanks that fill a field to its width.
  bool error = false;
  return EvaluateFormula(Trim(s), FormulaKind::Text, n, error, false, false);
}

struct FormulaTest : test::CardFilesFixture {
  // Copies of the built-in tables, so that test functions can be added without touching those. The
  // saved spans are declared after the vectors and so are destroyed first, while the vectors still
  // exist.
  std::vector<NumberFunctionEntry> numbers{BuiltinNumberFunctions.begin(),
                                           BuiltinNumberFunctions.end()};
  std::vector<TextFunctionEntry> texts{BuiltinTextFunctions.begin(), BuiltinTextFunctions.end()};
  SavedValue<std::span<const NumberFunctionEntry>> savedNumbers{NumberFunctions};
  SavedValue<std::span<const TextFunctionEntry>> savedTexts{TextFunctions};

  void SetUp() override {
    CardFilesFixture::SetUp();
    // The entries go in before the spans are set: push_back may move a vector's storage, and a
    // span taken earlier would then point to freed memory.
    numbers.push_back({"TICK", 0xF000, TickCode});
    texts.push_back({"NEST", 0x0002, NestCode});
    NumberFunctions = numbers;
    TextFunctions = texts;
    Ticks = 0;
  }
};

// The result as one text: texts as they are, numbers with two decimals,
// yes/no as Ja or Nee (and only ever 1 or 0).
std::string Evaluate(const std::string& source, Kind kind, bool& error, bool report = true) {
  Real6 number;
  std::string text = EvaluateFormula(source, kind, number, error, report, false);
  if (kind == Kind::Text) return text;
  if (kind == Kind::Number) return Real6Fixed(number, 0, 2);
  EXPECT_TRUE(number.value == 1 || number.value == 0) << source;
  return number.value == 1 ? "Ja" : "Nee";
}

// n must not be smaller than the length of s, or the subtraction wraps to a huge count. Field
// texts keep their full width, so NAAM is expected as JANSEN and 14 blanks.
std::string Padded(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

// Operators of equal rank go from the left, so 7-2-1 is (7-2)-1 = 4. The percent sign takes a
// share: 10%5 is 0.50. A leading minus covers the whole first term, so -1&6 is -(1&6) = 0 while
// (-1)&6 is 6. Division by zero gives 0 and evaluation goes on, so 1/0+2 is 2. Between texts,
// minus drops the blanks at the end of the left one.
TEST_F(FormulaTest, SourcesGiveTheirValuesErrorsAndMessages) {
  // A value is compared even where an error is expected: BEDRAG as text gives its digits and also
  // sets the flag. In a yes/no formula an opening parenthesis starts another yes/no expression, so
  // (2+3) > 4 fails for want of a comparison inside it, while in 4 < (2+3) the parenthesis is read
  // as a number. Words that cannot continue a complete expression are ignored, as in 1+2 en de
  // rest.
  struct Case {
    std::string source;
    Kind kind;
    std::string value;
    bool error = false;
    const char* shown = nullptr;  // the error text of the one message shown
    int card = 1;
  } cases[] = {
      {"7-2-1", Kind::Number, "4.00"},
      {"-2*3+1", Kind::Number, "-5.00"},
      {"10%5", Kind::Number, "0.50"},
      {"6&3", Kind::Number, "2.00"},
      {"6|3", Kind::Number, "7.00"},
      {"-1&6", Kind::Number, "0.00"},  // the sign takes the whole first term
      {"(-1)&6", Kind::Number, "6.00"},
      {"1/0+2", Kind::Number, "2.00"},
      {"100000000000000000000000000000000000000*10", Kind::Number, "0.00"},
      {"'AB ' + 'C'", Kind::Text, "AB C"},
      {"'AB ' - 'C'", Kind::Text, "ABC"},
      {"'ab' < 'b'", Kind::YesNo, "Ja"},
      {"'A' = 'a'", Kind::YesNo, "Nee"},
      {"'AN' $ 'JANSEN'", Kind::YesNo, "Ja"},
      {"'' $ 'JANSEN'", Kind::YesNo, "Nee"},
      {"3 == 3", Kind::YesNo, "Nee"},
      {"3 # 4", Kind::YesNo, "Ja"},
      {"3 <> 3", Kind::YesNo, "Nee"},
      {"3 => 2", Kind::YesNo, "Ja"},
      {"2 <= 2", Kind::YesNo, "Ja"},
      {"(1 < 2) .AND. 3 > 4", Kind::YesNo, "Nee"},
      {"(2+3) > 4", Kind::YesNo, "Nee", true, "vergelijkings operator verwacht"},
      {"4 < (2+3)", Kind::YesNo, "Ja"},
      {"(1 < 2", Kind::YesNo, "Ja", true, "\")\" verwacht"},
      {"1+2 en de rest", Kind::Number, "3.00"},
      {"'klaar' ONBEKEND", Kind::Text, "klaar"},
      {"(1+2", Kind::Number, "3.00"},
      {"(1+2)*2", Kind::Number, "6.00"},
      {".T. .AND. .F.", Kind::YesNo, "Nee"},
      {".F. .OR. .T.", Kind::YesNo, "Ja"},
      {".T. .XOR. .T.", Kind::YesNo, "Nee"},
      {".T. .EN. .F.", Kind::YesNo, "Ja"},
      {".NOT. .F.", Kind::YesNo, "Ja"},
      {".NOT. .F. .AND. .F.", Kind::YesNo, "Nee"},
      {"2 > 1 .AND. 'a' < 'b'", Kind::YesNo, "Ja"},
      {"ONBEKEND", Kind::Text, "0", true, "onbekend veld"},
      {"ONBEKEND", Kind::Number, "0.00", true, "onbekend veld"},
      {"1e38*1e38", Kind::Text, "0", true, "onbekend veld"},
      {"99:NAAM", Kind::Text, "0", true, "onbekend veld"},
      {"5:NAAM", Kind::Text, "0", true, "onbekend veld"},
      {"X:NAAM", Kind::Text, "0", true, "onbekend veld"},
      {"1E3", Kind::Number, "0.00", true, "onbekend veld"},
      {"NAAM", Kind::Text, Padded("JANSEN", 20)},
      {"naam", Kind::Text, Padded("JANSEN", 20)},
      {"NAAM = 'JANSEN'", Kind::YesNo, "Ja"},
      {"NAAM", Kind::Number, "0.00", true, "geen getalwaarde"},
      {"BEDRAG", Kind::Text, "  100.00", true, "geen tekstwaarde"},
      {"NAAM", Kind::YesNo, "Nee", true, "vergelijkings operator verwacht"},
      {"LID", Kind::YesNo, "Ja"},
      {"LID", Kind::YesNo, "Ja", false, nullptr, 2},  // blank: true
      {"LID", Kind::YesNo, "Nee", false, nullptr, 4},
      {"BEDRAG*1.19", Kind::Number, "119.00"},
      {"BEDRAG > 99.99", Kind::YesNo, "Ja"},
      {"DATUM", Kind::Text, "20240115"},
      {"1:PROVINCIE", Kind::Text, Padded("Utrecht", 20)},
      {"1:PROVINCIE", Kind::Text, Padded("", 20), false, nullptr, 2},
      {"3:NAAM", Kind::Text, Padded("Nederland", 20)},
      {"3:NAAM", Kind::Text, Padded("Belgie", 20), false, nullptr, 4},
      {"2:NAAM", Kind::Text, Padded("", 20)},  // exact: JAN is no JANSEN
      {"@:BRUTO", Kind::Number, "119.00"},
      {"@:DUBBEL", Kind::Number, "238.00"},
      {"@:LANDNAAM", Kind::Text, Padded("Nederland", 20)},
      {"@:ISLID", Kind::YesNo, "Ja"},
      {"@:DAGERNA", Kind::Text, "20240116"},
      {"17:BRUTO", Kind::Number, "119.00"},
      {"IF(1 < 2, 'ja', 'nee')", Kind::Text, "ja"},
      {"IF(.F., 1, 2)", Kind::Number, "2.00"},
      {"IF(.F., 1)", Kind::Number, "0.00"},
      {"IF(.T. 1, 2)", Kind::Number, "0.00", true, "\",\" verwacht"},
      {"MAX(1, 5, 3)", Kind::Number, "5.00"},
      {"MAX(1)", Kind::Number, "1.00", true, "\",\" verwacht"},
      {"ABS(-3)", Kind::Number, "3.00"},
      {"ABS(1", Kind::Number, "1.00", true, "\")\" verwacht"},
      {"LEN(NAAM)", Kind::Number, "6.00"},
      {"UPPER('abc')", Kind::Text, "ABC"},
      {"EMPTY(PLAATS)", Kind::YesNo, "Ja", false, nullptr, 2},
      {"EMPTY(NAAM)", Kind::YesNo, "Nee"},
      {"FOO(1)", Kind::Number, "0.00", true, "geen getalwaarde"},
      {"FOO(1)", Kind::Text, "", true, "geen tekstwaarde"},
      {"FOO(1)", Kind::YesNo, "Nee", true, "geen ja/nee waarde"},
      {"'abc", Kind::Text, "abc"},
      {"'a\rb'", Kind::Text, "a\rb", true, "regelafbreekcode in string"},
      {"", Kind::Number, "0.00"},
      {"", Kind::Text, ""},
      {"1.2.3", Kind::Number, "1.20"},
      {"// uitleg\r5", Kind::Number, "5.00"},
      {"5 // uitleg", Kind::Number, "5.00"},
      {"{", Kind::Number, "0.00", true, "geen getalwaarde"},
      {"1;2", Kind::Number, "1.00"},
  };
  for (const Case& c : cases) {
    Card(c.card);
    WaitedMessages.clear();
    bool error = false;
    std::string what = c.source + " (kind " + std::to_string(int(c.kind)) + ", card " +
                       std::to_string(c.card) + ")";
    EXPECT_EQ(Evaluate(c.source, c.kind, error), c.value) << what;
    EXPECT_EQ(error, c.error) << what;
    if (!c.shown) {
      EXPECT_TRUE(WaitedMessages.empty()) << what << ": " << WaitedMessages.front();
      continue;
    }
    ASSERT_EQ(WaitedMessages.size(), 1u) << what;
    // Only the part with the error text is compared here; the full layout is checked in
    // ErrorMessagesByteForByte.
    std::string tail = std::string("\xCD\xCD\x10 ") + c.shown + ").";
    EXPECT_NE(test::Unwrapped(WaitedMessages[0]).find(tail), std::string::npos)
        << what << ": " << WaitedMessages[0];
  }
}

// As a text the same field gives 20240115. The blank date of card 2 gives BlankDate as its number
// and is no error.
TEST_F(FormulaTest, DateFieldInNumberContextIsItsDayNumber) {
  bool error = false;
  Real6 number;
  EvaluateFormula("DATUM", Kind::Number, number, error, true, false);
  EXPECT_EQ(number.value, DateToDayNo(2024, 1, 15));
  Card(2);
  EvaluateFormula("DATUM", Kind::Number, number, error, true, false);
  EXPECT_EQ(number.value, BlankDate);
  EXPECT_FALSE(error);
}

TEST_F(FormulaTest, ErrorMessagesByteForByte) {
  std::string bar = "\xCD\xCD\x10";
  std::string ones = "1";
  // With +ONBEKEND, 9 characters, the source is 100 long and the error position is 100, the end of
  // the unknown name. The shown part starts at 100 - 70 = 30 and the position is counted from
  // there, so the message says 70.
  for (int i = 0; i < 45; ++i) ones += "+1";  // 91 characters
  struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"1 + ONBEKEND", "Fout in formule " + bar + " 1 + ONBEKEND " + bar +
                           " positie 12 \"ONBEKEND\" " + bar + " onbekend veld)."},
      // From 70 before the position on, 80 characters; CR as a blank.
      {ones + "+ONBEKEND", "Fout in formule " + bar + " " + (ones + "+ONBEKEND").substr(30, 80) +
                               " " + bar + " positie 70 \"ONBEKEND\" " + bar + " onbekend veld)."},
      {"'a' +\rZZ", "Fout in formule " + bar + " 'a' + ZZ " + bar + " positie 8 \"ZZ\" " + bar +
                        " onbekend veld)."},
      {"ABS(1",
       "Fout in formule " + bar + " ABS(1 " + bar + " positie 5 \"\" " + bar + " \")\" verwacht)."},
  };
  // One kind for each case, by the same index; a new case needs an entry here as well.
  Kind kinds[] = {Kind::Number, Kind::Number, Kind::Text, Kind::Number};
  for (size_t i = 0; i < std::size(cases); ++i) {
    WaitedMessages.clear();
    bool error = false;
    Evaluate(cases[i].source, kinds[i], error);
    ASSERT_EQ(WaitedMessages.size(), 1u) << cases[i].source;
    EXPECT_EQ(WaitedMessages[0], WaitedText(cases[i].message)) << cases[i].source;
  }
}

TEST_F(FormulaTest, OnlyTheFirstErrorIsShownAndOnlyWhenReporting) {
  bool error = false;
  // ZZZ and the open parenthesis are wrong too, but they add no second message.
  Evaluate("ONBEKEND + ZZZ + (", Kind::Text, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(WaitedMessages.size(), 1u);

  WaitedMessages.clear();
  error = false;
  Evaluate("ONBEKEND", Kind::Text, error, false);
  EXPECT_TRUE(error);
  EXPECT_TRUE(WaitedMessages.empty());

  // Division by zero: 0, never shown, and the flag stays as it was.
  error = false;
  EXPECT_EQ(Evaluate("5/0", Kind::Number, error), "0.00");
  EXPECT_FALSE(error);
  EXPECT_TRUE(WaitedMessages.empty());
}

// An operand that cannot change the outcome is parsed in skip mode, so TICK counts only where its
// value is needed: not after .F. .AND., but it does after .F. .XOR. A skipped branch stays skipped
// inside: IF(.F., IF(.T., TICK(), 0), 1) counts 0 although the inner condition is true.
TEST_F(FormulaTest, SkipModeReadsWithoutEffects) {
  struct {
    const char* source;
    Kind kind;
    int ticks;
  } cases[] = {
      {".F. .AND. TICK() > 0", Kind::YesNo, 0},
      {".T. .AND. TICK() > 0", Kind::YesNo, 1},
      {".T. .OR. TICK() > 0", Kind::YesNo, 0},
      {".F. .OR. TICK() > 0", Kind::YesNo, 1},
      {".F. .XOR. TICK() > 0", Kind::YesNo, 1},
      {"IF(.T., TICK(), TICK())", Kind::Number, 1},
      {"IF(.F., TICK(), TICK() + TICK())", Kind::Number, 2},
      {"IF(.F., IF(.T., TICK(), 0), 1)", Kind::Number, 0},
      // The number try fails after TICK ran; its effect stays.
      {"TICK() + NAAM = 'x'", Kind::YesNo, 1},
  };
  for (const auto& c : cases) {
    Ticks = 0;
    bool error = false;
    Evaluate(c.source, c.kind, error, false);
    EXPECT_EQ(Ticks, c.ticks) << c.source;
  }
  Ticks = 0;
  EXPECT_TRUE(CheckFormula("TICK() + TICK()", 'N'));
  EXPECT_EQ(Ticks, 0);
}

TEST_F(FormulaTest, SkipModeLoadsNoLinkedCardButStillTestsTypes) {
  bool error = false;
  Evaluate(".F. .AND. 1:PROVINCIE = 'x'", Kind::YesNo, error);
  // loadedFor holds the card that a link was loaded for, or -1 when it is not loaded. The skipped
  // reference must come first, as the second one loads the link.
  EXPECT_EQ(files[1].loadedFor, -1);
  Evaluate(".T. .AND. 1:PROVINCIE = 'x'", Kind::YesNo, error);
  EXPECT_EQ(files[1].loadedFor, 1);

  struct {
    const char* source;
    char type;
    bool ok;
    const char* shown;
  } checks[] = {
      {"BEDRAG*1.19", 'N', true, nullptr},
      {"NAAM", 'N', false, "geen getalwaarde"},
      {"ONBEKEND", 'C', false, "onbekend veld"},
      {"NAAM = 'X' .AND. LID", 'L', true, nullptr},
      {"NAAM = 'X' .AND. NAAM", 'l', false, "vergelijkings operator verwacht"},
      {"DATUM + 1", 'D', true, nullptr},
  };
  for (const auto& c : checks) {
    WaitedMessages.clear();
    EXPECT_EQ(CheckFormula(c.source, c.type), c.ok) << c.source;
    if (c.shown) {
      ASSERT_EQ(WaitedMessages.size(), 1u) << c.source;
      EXPECT_NE(WaitedMessages[0].find(c.shown), std::string::npos) << WaitedMessages[0];
    } else {
      EXPECT_TRUE(WaitedMessages.empty()) << c.source;
    }
  }
}

TEST_F(FormulaTest, NestedEvaluationsEndWithTheMessage) {
  // A text that evaluates itself.
  Card(2);
  bool error = false;
  // The inner evaluations run with reporting off, and one nesting message still appears.
  // FormulaDepth must be back at 0 afterwards, or later formulas would start with fewer levels
  // left.
  Evaluate("NEST(TEKST)", Kind::Text, error);
  ASSERT_EQ(WaitedMessages.size(), 1u);
  EXPECT_EQ(WaitedMessages[0], WaitedText(NestingMessage));
  EXPECT_EQ(FormulaDepth, 0);

  // Two formulas using each other, and a circle of three with deep
  // parentheses at every level.
  AddFormula("A", 'N', 8, 0, "@:B+1");
  AddFormula("B", 'N', 8, 0, "@:A+1");
  // At 32 levels of 110 parentheses each, 3520 stand open at the deepest point, so the nesting
  // limit has to stop the circle while there is still room for them.
  std::string open(110, '('), close(110, ')');
  AddFormula("P1", 'N', 8, 0, open + "@:P2+1" + close);
  AddFormula("P2", 'N', 8, 0, open + "@:P3+1" + close);
  AddFormula("P3", 'N', 8, 0, open + "@:P1+1" + close);
  for (const char* name : {"A", "P1"}) {
    // Formula results are kept between evaluations; without the reset a stored one could be given
    // instead of walking the circle.
    ResetFormulaResults();
    WaitedMessages.clear();
    std::string text = FieldTextByNo(FormulaFile, FindFormula(name));
    ASSERT_EQ(WaitedMessages.size(), 1u) << name;
    EXPECT_EQ(WaitedMessages[0], WaitedText(NestingMessage));
    EXPECT_EQ(text, "      32") << name;  // each of 32 levels adds 1 to the empty innermost
  }
}

TEST_F(FormulaTest, FormulaNumbersOutsideTheTableGiveNothing) {
  // Both start with values other than the expected ones, so the checks show that the call itself
  // clears them.
  Real6 number = Real6FromLong(5);
  bool error = true;
  EXPECT_EQ(EvalFormulaNo(0, Kind::Text, number, error, true), "");
  EXPECT_EQ(number.value, 0);
  EXPECT_FALSE(error);
  AddFormula("LEEG", 'C', 5, 0, "");
  EXPECT_EQ(EvalFormulaNo(FindFormula("LEEG"), Kind::Text, number, error, true), "");
  EXPECT_EQ(EvalFormulaNo(200, Kind::Number, number, error, true), "");
  EXPECT_TRUE(WaitedMessages.empty());
}

}  // namespace
}  // namespace fc
