#pragma once
// FCDESIGN's command line: the configuration named last, found as .DEF and
// then as .CFG in the current directory and along FC and PATH, and the
// option that asks for the overlays in expanded memory.
#include <string>

namespace fc {

// A "/" parameter is one of FCDESIGN's options when it holds no second "/"
// ("/R"); otherwise it is a host path ("/home/anna/klant").
bool IsDesignerOption(const std::string& param);
// The last parameter (host paths as their DOS names), "" when none.
std::string LastDesignerParam();
// An entry of FC or PATH as a DOS directory: a host path through the drive
// table, anything else as it stands; "" when no drive holds a host path.
std::string EnvEntryAsDosDir(const std::string& entry);
// The directory of FC's first entry, "" when it has none.
std::string FirstFcDir();
// The configuration named on the command line, full and upper case, or ""
// (an option, nothing found). WorkDir becomes its directory ("" when none).
std::string ConfigFromCommandLine();
// Every "-R" or "/R" (any case, anywhere on the line) sets OverlaysInEms.
void CheckEmsOption();

}  // namespace fc
