#pragma once
// The records of a definition that tie the application's files together:
// the index definitions (codes 11 and 30), the linked tables (25) and the
// formulas (26). Each reads one value line into the configuration and
// stands alone, so that the index rebuild program reads the linked tables
// and formulas of a definition with them.
#include <string>

namespace fc {

// The next index definition (at most 10; more lines are ignored). In tool
// mode its file becomes the active index and is opened, or built when it
// is missing; the result is then whether that worked.
bool CfgIndexLine(const std::string& line, bool toolMode);
// The next linked table (LinkCount + 1; a 17th is refused): the entry of
// CardFiles, the table opened, its index on the destination field opened in
// tool mode (buildIndex: a missing one built). The designer asks for
// another name when the table is missing and only says so when its index
// is; it keeps the structure and closes the table's files.
bool CfgLinkedFile(const std::string& line, bool toolMode, bool buildIndex);
// The next formula: name, type letter, width, decimals, and everything
// after the fourth comma as its expression.
bool CfgFormulaLine(const std::string& line);

}  // namespace fc
