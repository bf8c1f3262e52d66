/*
 * Computes the text functions of a formula: each code reads its arguments, then works on its own
 * copy of the text. NumberText, TextAndCount, OneText and TwoTexts step past the "(" and collect
 * the arguments in source order, so that the codes built on them have only the computing left to
 * do. Positions in a text count from 1. A missing comma raises an error but still gives a result,
 * with the absent count or text taken as 0 or empty.
 */
#include "storage/fntexts.h"

#include <algorithm>

#include "storage/fnargs.h"
#include "support/strings.h"

namespace fc {

namespace {

// STR and STRZERO: without a width (or with width 0) the floating form,
// else right-aligned with the decimals (0 when absent).
std::string NumberText(FormulaEvaluator& ev, bool zeros) {
  NextToken(ev);
  Real6 x = ArgNumber(ev);
  int width = 0, decimals = 0;
  if (MoreArgs(ev)) {
    width = ArgInt(ev);
    if (MoreArgs(ev)) decimals = ArgInt(ev);
  }
  if (width == 0) return Real6Float(x);
  // The number 42 with width 5 gives three blanks and 42; STRZERO then makes it 00042.
  std::string s = Real6Fixed(x, width, decimals);
  // The card program's keys hold "00-42": only the blanks become zeros.
  if (zeros) std::replace(s.begin(), s.begin() + std::min(s.find_first_not_of(' '), s.size()), ' ', '0');
  return s;
}

// A text and a count, as LEFT, RIGHT, FILLOUT and FILLSTRING take them.
std::string TextAndCount(FormulaEvaluator& ev, int& count) {
  NextToken(ev);
  std::string s = ArgText(ev);
  count = ExpectComma(ev) ? ArgInt(ev) : 0;
  return s;
}

std::string OneText(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgText(ev);
}

// The first text's position in the second.
void TwoTexts(FormulaEvaluator& ev, std::string& pattern, std::string& s) {
  NextToken(ev);
  pattern = ArgText(ev);
  if (ExpectComma(ev)) s = ArgText(ev);
}

// The '\0' for an empty text makes AscCode give 0 and both case tests false.
char FirstChar(const std::string& s) { return s.empty() ? '\0' : s[0]; }

}  // namespace

std::string StrCode(FormulaEvaluator& ev) { return NumberText(ev, false); }
std::string StrZeroCode(FormulaEvaluator& ev) { return NumberText(ev, true); }

std::string ChrCode(FormulaEvaluator& ev) {
  NextToken(ev);
  // Only the low byte counts: 321 gives the character 65, 'A', and -1 gives 255.
  return std::string(1, static_cast<char>(ArgInt(ev) & 0xFF));
}

std::string LeftCode(FormulaEvaluator& ev) {
  int n = 0;
  std::string s = TextAndCount(ev, n);
  return CopyText(s, 1, n);
}

std::string RightCode(FormulaEvaluator& ev) {
  int n = 0;
  std::string s = TextAndCount(ev, n);
  // Counts the start back from the end: 'abcde' with 2 starts at 5 - 2 + 1 = 4 and gives 'de'. A
  // count above the length makes the start zero or negative, which is left to CopyText.
  return CopyText(s, int(s.size()) - n + 1, n);
}

std::string SubstrCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string s = ArgText(ev);
  int start = ExpectComma(ev) ? ArgInt(ev) : 0;
  int count = ExpectComma(ev) ? ArgInt(ev) : 0;
  return CopyText(s, start, count);
}

std::string LowerCode(FormulaEvaluator& ev) {
  std::string s = OneText(ev);
  return LowerStr(s);
}

std::string UpperCode(FormulaEvaluator& ev) {
  std::string s = OneText(ev);
  return UpperStr(s);
}

std::string UpFirstCode(FormulaEvaluator& ev) {
  std::string s = OneText(ev);
  return CapitalStr(s);
}

std::string LTrimCode(FormulaEvaluator& ev) { return TrimLeft(OneText(ev)); }
std::string RTrimCode(FormulaEvaluator& ev) { return TrimRight(OneText(ev)); }
std::string TrimCode(FormulaEvaluator& ev) { return Trim(OneText(ev)); }

std::string FillOutCode(FormulaEvaluator& ev) {
  int n = 0;
  std::string s = TextAndCount(ev, n);
  return n < 1 ? "" : Pad(s, n);
}

std::string SpaceCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return StringOf(' ', ArgInt(ev));
}

// An empty text has no first character to repeat.
std::string FillStringCode(FormulaEvaluator& ev) {
  int n = 0;
  std::string s = TextAndCount(ev, n);
  return s.empty() ? "" : StringOf(s[0], n);
}

std::string InvertCode(FormulaEvaluator& ev) {
  std::string s = OneText(ev);
  std::reverse(s.begin(), s.end());
  return s;
}

Real6 AscCode(FormulaEvaluator& ev) {
  // Through uint8_t, since a signed char would turn codes above 127 into negative numbers.
  return Real6FromLong(static_cast<uint8_t>(FirstChar(OneText(ev))));
}

// As the run time's Pos: an empty pattern is found nowhere.
Real6 AtCode(FormulaEvaluator& ev) {
  std::string pattern, s;
  TwoTexts(ev, pattern, s);
  // The index from find counts from 0, the result from 1: 'c' in 'abc' is found at 2 and gives 3,
  // which leaves 0 free for not found.
  size_t at = pattern.empty() ? std::string::npos : s.find(pattern);
  return Real6FromLong(at == std::string::npos ? 0 : int64_t(at) + 1);
}

Real6 LastPosCode(FormulaEvaluator& ev) {
  std::string pattern, s;
  TwoTexts(ev, pattern, s);
  return Real6FromLong(LastPos(pattern, s));
}

Real6 LenCode(FormulaEvaluator& ev) {
  // Trailing blanks do not count: 'ab  ' has length 2, and a text of blanks only has 0, in step
  // with EmptyCode.
  return Real6FromLong(static_cast<int64_t>(TrimRightBlanks(OneText(ev)).size()));
}

Real6 ValCode(FormulaEvaluator& ev) { return Real6Val(OneText(ev)); }

bool IsUpperCode(FormulaEvaluator& ev) {
  char c = FirstChar(OneText(ev));
  // Only the 26 plain letters count; an accented capital gives false.
  return c >= 'A' && c <= 'Z';
}

bool IsLowerCode(FormulaEvaluator& ev) {
  char c = FirstChar(OneText(ev));
  return c >= 'a' && c <= 'z';
}

bool EmptyCode(FormulaEvaluator& ev) { return TrimRightBlanks(OneText(ev)).empty(); }

}  // namespace fc
