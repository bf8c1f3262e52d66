#pragma once
// FCLOADER's shell: the program body, the batch run from the command line
// with its usage screen, and the checks on a target and a source before
// anything is imported. The main menu (loader/mainmenu) runs the batch
// first; the two units name each other.
#include <string>

namespace fc {

// Program state, reset by ImpMainMenu.
inline std::string ImpTargetName;  // the definition, or the new table (.DBF)
inline bool ImpNewTable = false;   // "Aanmaken nieuw dBASE bestand" runs
// The exit code of a run with parameters: 1 unless its job got done.
inline int ImpExitCode = 0;

void LoaderStartup();
void LoaderMain();
// Closes the target table, its index file and linked tables; frees the
// configuration.
void ImpCloseTarget();
// The batch run; true when the command line holds a parameter.
bool ImpRunCommandLine();
void ImpShowUsage();
// False, after its message, when the open source is the open target table
// (the same file by any name or link).
bool ImpNotIntoItself();
// False, after its message, when the target's cards cannot be changed.
bool ImpTargetWritable();

}  // namespace fc
