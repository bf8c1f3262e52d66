#pragma once
// The working directory of the designer: where the pickers start, what the
// "Directory: " question offers, and whether files may be written there.
#include <string>

namespace fc {

// An empty WorkDir becomes FC's first directory, with its "\".
void DefaultDirFromEnv();
// "Directory: " at row 20 and the directory editor (50 wide) on WorkDir,
// which starts as WorkDir, else the last parameter unless it is an option,
// else FC's first directory. A directory without write rights is said so
// and counts as an abort: callers test IsAbortKey afterwards.
void AskDirectory();
// Whether files may be written in the directory; when not, ShowError says so.
bool CheckWriteRights(const std::string& directory);

}  // namespace fc
