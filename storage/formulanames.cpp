/*
 * Turns a formula's number into its name and back through the fields of the pseudo-table; without
 * that table, '' and 0.
 */
#include "storage/formulanames.h"

#include "storage/cardfiles.h"
#include "storage/dbase.h"

namespace fc {

std::string FormulaName(int n) {
  const DbfFile* t = CardFileTableOf(FormulaFile);
  return t && n >= 1 && n <= t->fieldCount ? DbfFieldName(*t, n) : "";
}

int FormulaNumber(const std::string& name) {
  const DbfFile* t = CardFileTableOf(FormulaFile);
  return t ? DbfFieldNo(*t, name) : 0;
}

}  // namespace fc
