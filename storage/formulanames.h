#pragma once
// Formula names and numbers: the formulas are the fields of the formula
// pseudo-table (card file 17), so a formula's number is its field number
// there. The configuration reader and writer store formula references by
// name and the programs keep them by number; this is the one pair that
// turns one into the other.
#include <string>

namespace fc {

// The name of formula n; '' when there is no such formula.
std::string FormulaName(int n);
// The number of the formula of that name, looked up as a table field is
// (upper case, trailing blanks off, the first 10 characters); 0 for none.
int FormulaNumber(const std::string& name);

}  // namespace fc
