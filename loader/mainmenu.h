#pragma once
// The interactive side of FCLOADER: the main menu (which hands a command
// line to loader/program first; the two units name each other), the
// file-kind menu with the descriptions of the kinds, and the questions for
// the import file.
#include <string>

namespace fc {

void ImpMainMenu();
// The kind menu for an open target; left by the user or after one import.
void ImpChooseKind();
// Each writes a blank line, its title and its lines at the cursor.
void ImpDescribeWpMerge();
void ImpDescribeNotebook();
void ImpDescribeDelimited();
void ImpDescribeDbf();
void ImpDescribeSelection();
// Directory and name of the import file; false when aborted.
bool ImpAskImportFile(const std::string& mask);
void ImpAskDirectory(std::string& dir);
// A name from the listing of dir + mask, as dir + the name upper-cased; ""
// (LastChar Esc) when none was chosen.
std::string ImpAskFileName(const std::string& dir, const std::string& mask,
                           const std::string& name);

}  // namespace fc
