#pragma once
// The built-in functions of arithmetic: sign, whole and fractional parts,
// rounding, remainders, extremes, logarithms and ranges. Each code starts on
// the "(" and leaves the token after its last argument current.
//
// Reads its arguments through storage/fnargs and storage/formula.
#include "storage/formula.h"

namespace fc {

Real6 AbsCode(FormulaEvaluator& ev);
Real6 IntCode(FormulaEvaluator& ev);
Real6 FracCode(FormulaEvaluator& ev);
Real6 RoundCode(FormulaEvaluator& ev);
Real6 ModCode(FormulaEvaluator& ev);
Real6 MaxCode(FormulaEvaluator& ev);
Real6 MinCode(FormulaEvaluator& ev);
Real6 LogCode(FormulaEvaluator& ev);
bool InRangeCode(FormulaEvaluator& ev);

}  // namespace fc
