#pragma once
// The built-in functions that talk to the user: questions, input of a text,
// a date, a number or a file in the message window, and the keyboard. None
// of them acts in skip mode (they give '', 0 or false), except KEYPRESSED
// and CHARVALUE, which only look. Each code starts on the "(" and leaves the
// token after its last argument current.
//
// Reads its arguments through storage/fnargs and storage/formula.
#include <string>

#include "storage/formula.h"

namespace fc {

// Text results.
std::string InputSCode(FormulaEvaluator& ev);
std::string InputFileCode(FormulaEvaluator& ev);

// Number results.
Real6 InputNCode(FormulaEvaluator& ev);
Real6 InputDCode(FormulaEvaluator& ev);
Real6 GetCharCode(FormulaEvaluator& ev);
Real6 CharValueCode(FormulaEvaluator& ev);

// Yes/no results.
bool YesOrNoCode(FormulaEvaluator& ev);
bool EscapedCode(FormulaEvaluator& ev);
bool KeyPressedCode(FormulaEvaluator& ev);

}  // namespace fc
