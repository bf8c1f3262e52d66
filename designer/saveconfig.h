#pragma once
// The save screen of the main menu. This version writes no configuration:
// a save says so, and leaving still asks whether the program ends.
namespace fc {

// F10 (exit false) or "Einde" (exit true). With exit, "Einde FCDESIGN?":
// Ja sets QuitRequested, Ja and Nee close the configuration's files and
// give true; an abort gives false and the main menu stays. Nothing is
// written.
bool SaveConfigScreen(bool exit);
// Closes the main table, the linked tables and the active index.
void CloseConfigFiles();

}  // namespace fc
