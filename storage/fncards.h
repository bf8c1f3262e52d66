#pragma once
// The built-in functions over the card files: tables and index keys, card
// numbers and counters, memo lines and lengths, the formula variables, texts
// evaluated as formulas (EVALS, EVALN, EVALB: without reports and with their
// own error flag), the detail cards of a link (ALLDETAILS), the changed mark
// of a card field, and the sequence numbers of the main table (INCNUMBER).
// Each code starts on the "(" and leaves the token after its last argument
// current.
//
// Reads its arguments through storage/fnargs; the card files are
// storage/cardfiles, the detail walk storage/details.
#include <string>

#include "storage/formula.h"

namespace fc {

// Text results.
std::string DbfCode(FormulaEvaluator& ev);
std::string KeyCode(FormulaEvaluator& ev);
std::string VarSCode(FormulaEvaluator& ev);
std::string EvalSCode(FormulaEvaluator& ev);
std::string MemoLineCode(FormulaEvaluator& ev);
std::string AllDetailsTextCode(FormulaEvaluator& ev);

// Number results.
Real6 VarNCode(FormulaEvaluator& ev);
Real6 EvalNCode(FormulaEvaluator& ev);
Real6 MemoLenCode(FormulaEvaluator& ev);
Real6 RecNoCode(FormulaEvaluator& ev);
Real6 RecordCountCode(FormulaEvaluator& ev);
Real6 PageNoCode(FormulaEvaluator& ev);
Real6 AllDetailsNumberCode(FormulaEvaluator& ev);
Real6 IncNumberCode(FormulaEvaluator& ev);

// Yes/no results.
bool EvalBCode(FormulaEvaluator& ev);
bool FieldChangedCode(FormulaEvaluator& ev);

}  // namespace fc
