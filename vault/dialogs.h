#pragma once
// The archiver's start screen and the dialogues in which the user chooses
// the main application, the selection file and the archive application,
// with their checks: the main definition must exist, the selection file
// too, the archive may not be the main application, an archive of another
// structure is taken only when the user agrees, and a missing archive is
// made anew when the user wants it.
#include <string>

namespace fc {

constexpr const char* VaultProgramName = "FCVAULT";
constexpr const char* VaultVersion = "6.10";
constexpr const char* VaultVersionDate = "22 september 1994";
// What follows the program's name in the banner and in the log.
constexpr const char* VaultBannerText = " - archiveren van geselecteerde kaarten";

// "Programma FCVAULT" and the banner in the message window at column 3, row 2.
void VaultShowBanner();
// The cleared screen with the banner and the version; network mode follows
// whether the current directory lies on a shared drive.
void VaultStartScreen();
// The three dialogues, repeated until the files are accepted (the names in
// Vault) or the user ends the program (Vault.end).
void VaultAskFiles();
// Directory and file dialogue for one file with the extension (at most 3) on
// rows row and row + 1: name is directory + the chosen name, or empty when
// an abort key or Shift-Tab ended it. directory follows what is typed.
void AskFileInDirectory(std::string& name, const std::string& label, std::string& directory,
                        const std::string& extension, int row);

}  // namespace fc
