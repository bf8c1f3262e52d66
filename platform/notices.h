#pragma once
// Lines for standard error that the user must read: a setting with a value
// that is not known, a terminal type without a description. While the
// terminal shows the program's screen on the device standard error goes to,
// they are kept, and written once the terminal has been put back: the
// picture stays clean and the lines are still seen.
#include <string>

namespace fc {

// One line (UTF-8, without its line end), written now or kept.
void Notice(const std::string& line);
// A setting whose value is not known:
//   FC_MONO: waarde "yes" onbekend (0 of 1); gebruikt: kleur, als de terminal.
void SettingNotice(const char* name, const std::string& value, const char* known,
                   const std::string& instead);

void HoldNotices();     // the terminal takes the screen
void ReleaseNotices();  // it has been put back: the kept lines go out

}  // namespace fc
