#include "storage/fnchoice.h"

#include "storage/fnargs.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// IF: the chosen branch is evaluated, the other read in skip mode; the
// second branch may be left out.
template <typename Value, Value (*Read)(FormulaEvaluator&)>
Value If(FormulaEvaluator& ev) {
  NextToken(ev);
  bool holds = Condition(ev);
  if (!ExpectComma(ev)) return Value{};
  Value first;
  {
    SavedValue<bool> skip(ev.skip, ev.skip || !holds);
    first = Read(ev);
  }
  if (!MoreArgs(ev)) return holds ? first : Value{};
  SavedValue<bool> skip(ev.skip, ev.skip || holds);
  Value second = Read(ev);
  return holds ? first : second;
}

// CASE: the k-th value after the number (a comma after it is required);
// every other one is read in skip mode.
template <typename Value, Value (*Read)(FormulaEvaluator&)>
Value Case(FormulaEvaluator& ev) {
  NextToken(ev);
  int k = ArgInt(ev);
  if (!ExpectComma(ev)) return Value{};
  Value chosen{};
  int i = 0;
  do {
    ++i;
    SavedValue<bool> skip(ev.skip, ev.skip || i != k);
    Value v = Read(ev);
    if (i == k) chosen = v;
  } while (MoreArgs(ev));
  return chosen;
}

// The position (from 1 after the first) of the last value equal to the
// first; texts compare without their trailing blanks.
template <typename Value, Value (*Read)(FormulaEvaluator&)>
int LastEqual(FormulaEvaluator& ev, const Value& first) {
  int found = 0;
  for (int i = 1; MoreArgs(ev); ++i)
    if (Read(ev) == first) found = i;
  return found;
}

std::string TrimmedText(FormulaEvaluator& ev) { return TrimRightBlanks(TextExpression(ev)); }

}  // namespace

std::string IfTextCode(FormulaEvaluator& ev) { return If<std::string, TextExpression>(ev); }
Real6 IfNumberCode(FormulaEvaluator& ev) { return If<Real6, NumberExpression>(ev); }
std::string CaseTextCode(FormulaEvaluator& ev) { return Case<std::string, TextExpression>(ev); }
Real6 CaseNumberCode(FormulaEvaluator& ev) { return Case<Real6, NumberExpression>(ev); }

// The first argument decides: read as a text with its errors held back;
// when that fails, the arguments are read again from the first as numbers.
Real6 InListCode(FormulaEvaluator& ev) {
  NextToken(ev);
  FormulaLexState start = SaveLexState(ev);
  std::string text;
  bool isText;
  {
    HeldErrors held(ev);
    text = TrimmedText(ev);
    isText = !held.failed();
  }
  if (isText) return Real6FromLong(LastEqual<std::string, TrimmedText>(ev, text));
  RestoreLexState(ev, start);
  Real6 first = NumberExpression(ev);
  return Real6FromLong(LastEqual<Real6, NumberExpression>(ev, first));
}

}  // namespace fc
