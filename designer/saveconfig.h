#pragma once
// The save screen of the main menu. This version writes no configuration:
// a save says so, and leaving still asks whether the program ends.
#include <string>

namespace fc {

// F10 (exit false) or "Einde" (exit true). With exit, "Einde FCDESIGN?":
// Ja sets QuitRequested, Ja and Nee close the configuration's files and
// give true; an abort gives false and the main menu stays. Nothing is
// written.
bool SaveConfigScreen(bool exit);
// Closes the main table, the linked tables and the active index.
void CloseConfigFiles();
// Leaving without a save: a restructured table is put back from its .BAK
// (told), a new empty table whose structure was never agreed is erased.
void UndoUnsavedTableChanges(const std::string& table);

}  // namespace fc
