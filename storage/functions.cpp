#include "storage/functions.h"

#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// Each code starts on the "(" and leaves the ")" current.

// IF: the chosen branch is evaluated, the other read in skip mode; the
// second branch may be left out.
template <typename Value, Value (*Read)(FormulaEvaluator&)>
Value IfCode(FormulaEvaluator& ev) {
  NextToken(ev);
  bool holds = Condition(ev);
  if (!ExpectComma(ev)) return Value{};
  Value first;
  {
    SavedValue<bool> skip(ev.skip, ev.skip || !holds);
    first = Read(ev);
  }
  if (ev.token != TokenKind::Comma) return holds ? first : Value{};
  NextToken(ev);
  SavedValue<bool> skip(ev.skip, ev.skip || holds);
  Value second = Read(ev);
  return holds ? first : second;
}

std::string UpperCode(FormulaEvaluator& ev) {
  NextToken(ev);
  std::string s = TextExpression(ev);
  return UpperStr(s);
}

Real6 AbsCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return Real6Abs(NumberExpression(ev));
}

Real6 LenCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return Real6FromLong(static_cast<int64_t>(TrimRightBlanks(TextExpression(ev)).size()));
}

// A comma after the first number is required.
Real6 MaxCode(FormulaEvaluator& ev) {
  NextToken(ev);
  Real6 v = NumberExpression(ev);
  if (!ExpectComma(ev)) return v;
  for (;;) {
    Real6 w = NumberExpression(ev);
    if (v < w) v = w;
    if (ev.token != TokenKind::Comma) return v;
    NextToken(ev);
  }
}

bool EmptyCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return TrimRightBlanks(TextExpression(ev)).empty();
}

constexpr TextFunctionEntry TextTable[] = {
    {"UPPER", 0x0002, UpperCode},
    {"IF", 0x0223, IfCode<std::string, TextExpression>},
};

constexpr NumberFunctionEntry NumberTable[] = {
    {"ABS", 0x0001, AbsCode},
    {"IF", 0x0113, IfCode<Real6, NumberExpression>},
    {"LEN", 0x0002, LenCode},
    {"MAX", 0x0755, MaxCode},
};

constexpr YesNoFunctionEntry YesNoTable[] = {
    {"EMPTY", 0x0002, EmptyCode},
};

template <typename Value>
Value Call(FormulaEvaluator& ev, std::span<const FunctionEntry<Value>> table, int missingError) {
  std::string name = CutTo(ev.tokenText, 10);
  const FunctionEntry<Value>* entry = nullptr;
  for (const FunctionEntry<Value>& e : table)
    if (name == e.name) {
      entry = &e;
      break;
    }
  if (!entry) {
    FormulaError(ev, missingError);
    return Value{};
  }
  NextToken(ev);  // taken as the "(", whatever it is
  Value v = entry->code ? entry->code(ev) : Value{};
  if (ev.token != TokenKind::RightParen)
    FormulaError(ev, 17);
  else
    NextToken(ev);
  return v;
}

}  // namespace

std::string TextFunction(FormulaEvaluator& ev) { return Call(ev, TextFunctions, 3); }
Real6 NumberFunction(FormulaEvaluator& ev) { return Call(ev, NumberFunctions, 2); }
bool YesNoFunction(FormulaEvaluator& ev) { return Call(ev, YesNoFunctions, 4); }

constinit const std::span<const TextFunctionEntry> BuiltinTextFunctions = TextTable;
constinit const std::span<const NumberFunctionEntry> BuiltinNumberFunctions = NumberTable;
constinit const std::span<const YesNoFunctionEntry> BuiltinYesNoFunctions = YesNoTable;

}  // namespace fc
