#pragma once
// FCRBUILD: rebuilds the index files of an application from the command
// line. It reads the definition line by line and takes only the index
// definitions, the formulas and the linked tables; it builds every index file
// that is missing, or all of them with -o, and writes its progress as plain
// lines. A build goes to a new file beside the index, which takes the index's
// name only when it is complete.
#include <cstdint>
#include <string>

namespace fc {

// The switches of the command line.
struct RebuildSwitches {
  bool overwrite = false;  // -o
  bool linked = false;     // -r
  bool timed = false;      // -t
};
inline RebuildSwitches RebuildSwitch;
void ResetRebuildSwitches();

void ShowRebuildUsage();
// The parameter scan: the switches, and the definition named by the leftmost
// plain parameter; true when that file exists.
bool RebuildOptions(std::string& definition);
// The reduced reader; true when the table opened and every index of the
// definition (and with `linked` every linked index) was built or found.
bool RebuildFromDefinition(const std::string& definition, bool overwrite, bool linked);
// One index definition line; false when its index was not built.
bool RebuildIndexEntry(const std::string& line, bool overwrite);
// The time of day in hundredths of a second since midnight.
int32_t TimeOfDayHundredths();
// "Time needed: 65.07 seconds." for a run from `start` to `end` (times of
// day); a run across midnight counts the day's turn.
std::string RebuildTimeText(int32_t start, int32_t end);
void RebuildMain();

}  // namespace fc
