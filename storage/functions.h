#pragma once
// The built-in functions of the formulas: three tables, one per result kind,
// each entry a name of at most 10 characters (longer names are matched by
// their first 10), an argument signature for the formula help screen, and
// the code. The signature lists the argument kinds in 4-bit groups from the
// lowest up (1 number, 2 text, 3 yes/no, 4 field, 5 optional number, 6
// optional text, 7 more of the same, 8 subst); a top group Fh hides the
// entry from the formula help screen. An entry's number in its table is its
// code for the host hooks.
//
// The evaluator finds the first entry of that name from the start of the
// table of the kind it needs, reads the "(" and calls the code, which reads
// its own arguments from the token after the "(" on; then ")" must be
// current. An entry without code reads nothing, so a use with an argument
// fails the ")" test. Text results are cut to 80 characters.
//
// The code stands in finer units by theme (storage/fntexts, fnnumbers,
// fnchoice, fndates, fnsystem, fninput, fncards) and reads its arguments
// through storage/formula, which looks names up here.
#include <cstdint>
#include <span>
#include <string>

#include "storage/formula.h"

namespace fc {

template <typename Value>
struct FunctionEntry {
  const char* name;
  uint16_t signature;  // argument kinds in 4-bit groups from the lowest up
  Value (*code)(FormulaEvaluator& ev);
};

using TextFunctionEntry = FunctionEntry<std::string>;
using NumberFunctionEntry = FunctionEntry<Real6>;
using YesNoFunctionEntry = FunctionEntry<bool>;

extern const std::span<const TextFunctionEntry> BuiltinTextFunctions;
extern const std::span<const NumberFunctionEntry> BuiltinNumberFunctions;
extern const std::span<const YesNoFunctionEntry> BuiltinYesNoFunctions;

// The tables the evaluator searches; tests put their own in place.
inline std::span<const TextFunctionEntry> TextFunctions = BuiltinTextFunctions;
inline std::span<const NumberFunctionEntry> NumberFunctions = BuiltinNumberFunctions;
inline std::span<const YesNoFunctionEntry> YesNoFunctions = BuiltinYesNoFunctions;

// The call of the function whose name is the current token: its value, with
// the token after its ")" current. A name missing in the table is error 3,
// 2 or 4; a missing ")" error 17.
std::string TextFunction(FormulaEvaluator& ev);
Real6 NumberFunction(FormulaEvaluator& ev);
bool YesNoFunction(FormulaEvaluator& ev);

// Start-up: the built-in tables, no sequence-number file open, the default
// designer text.
void FunctionsUnitInit();

}  // namespace fc
