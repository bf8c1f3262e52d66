#pragma once
// The index definitions' names and files: the field or formula a definition
// indexes, its name in the card program's menus, the file named after the
// main table with an extension from the field's number, and the opening (or
// building) of the active index's file.
#include <string>

#include "definition/config.h"

namespace fc {

// Definition n's field name (a formula's name for a formula index); '' for none.
std::string IndexFieldName(int n);
// Definition n's name without its "~".
std::string IndexDisplayName(int n);
// k in three characters, a leading blank as "I" and a second as "X": 5 is
// IX5, 12 is I12, 130 is 130.
std::string IndexExtensionText(int k);
// From the field number, or the formula number + 125 (+ 75 in files older
// than 6).
std::string IndexExtension(int n);
// MainDbf's full name with that extension; '' for a definition without a
// field (no file).
std::string IndexFileName(int n);
// Opens the active definition's file into ActiveIdxFile: read/write when
// writable (rebuilt when that fails and build is set), else read-only; a
// missing file is built when both are set. IdxKey and IdxDataRef are kept.
bool OpenIndex(bool build, bool writable);
bool OpenActiveIndex(bool build);

}  // namespace fc
