#pragma once
// The built-in functions that choose: IF and CASE, which read the arguments
// they do not take in skip mode, and INLIST, which finds its first argument
// among the others as texts or, when the first is no text, as numbers. Each
// code starts on the "(" and leaves the token after its last argument
// current.
//
// Reads its arguments through storage/fnargs and storage/formula.
#include <string>

#include "storage/formula.h"

namespace fc {

std::string IfTextCode(FormulaEvaluator& ev);
Real6 IfNumberCode(FormulaEvaluator& ev);
std::string CaseTextCode(FormulaEvaluator& ev);
Real6 CaseNumberCode(FormulaEvaluator& ev);
Real6 InListCode(FormulaEvaluator& ev);

}  // namespace fc
