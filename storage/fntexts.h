#pragma once
// The built-in functions over texts: cutting, filling, case, searching and
// numbers written as texts (STR, STRZERO) or read from them (VAL, ASC). Each
// code starts on the "(" and leaves the token after its last argument
// current (storage/functions checks the ")").
//
// Reads its arguments through storage/fnargs and storage/formula.
#include <string>

#include "storage/formula.h"

namespace fc {

// Text results.
std::string StrCode(FormulaEvaluator& ev);
std::string StrZeroCode(FormulaEvaluator& ev);
std::string ChrCode(FormulaEvaluator& ev);
std::string LeftCode(FormulaEvaluator& ev);
std::string RightCode(FormulaEvaluator& ev);
std::string SubstrCode(FormulaEvaluator& ev);
std::string LowerCode(FormulaEvaluator& ev);
std::string UpperCode(FormulaEvaluator& ev);
std::string UpFirstCode(FormulaEvaluator& ev);
std::string LTrimCode(FormulaEvaluator& ev);
std::string RTrimCode(FormulaEvaluator& ev);
std::string TrimCode(FormulaEvaluator& ev);
std::string FillOutCode(FormulaEvaluator& ev);
std::string SpaceCode(FormulaEvaluator& ev);
std::string FillStringCode(FormulaEvaluator& ev);
std::string InvertCode(FormulaEvaluator& ev);

// Number results.
Real6 AscCode(FormulaEvaluator& ev);
Real6 AtCode(FormulaEvaluator& ev);
Real6 LastPosCode(FormulaEvaluator& ev);
Real6 LenCode(FormulaEvaluator& ev);
Real6 ValCode(FormulaEvaluator& ev);

// Yes/no results.
bool IsUpperCode(FormulaEvaluator& ev);
bool IsLowerCode(FormulaEvaluator& ev);
bool EmptyCode(FormulaEvaluator& ev);

}  // namespace fc
