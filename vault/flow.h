#pragma once
// The archiver's program: its start-up, the passes of file dialogues until
// a run was started or the user ends the program, and the closing of the
// configuration (archive or main) read for a run, which vault/run also
// closes that way.
namespace fc {

// The program body: start-ups, VaultMain; the exit code is 1 when a run's
// work failed on a write error, else 0.
void VaultProgram();
void VaultMain();
// Frees the configuration in memory and closes its table and linked
// configurations; the configuration defaults are set again.
void VaultCloseConfiguration();

}  // namespace fc
