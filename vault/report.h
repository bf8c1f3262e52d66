#pragma once
// The end of an archive run: its counts on the screen and one block added to
// the archive's log (the archive definition's name with ".LOG"), which keeps
// the history of what went into that archive. The log is only ever
// appended to, or created when it does not exist yet.
namespace fc {

// Adds the block to the log; false when it was not (wholly) written.
bool ArchiveLog(bool compressed);
// The screen report and the log block; waits for a key.
void VaultReport(bool compressed);

}  // namespace fc
