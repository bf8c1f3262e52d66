#pragma once
// The save screen of the main menu: the parts a usable configuration needs
// generated, what differs from the configuration as it was read, the write
// of the .DEF or .CFG (the old file kept as .DEB or .CFB) and the table
// change that waits for it, a compression or the cards copied back from the
// .BAK after a restructure; with "Einde", whether the program ends, and
// the closing and undoing of designer/saveconfig.
#include <string>

namespace fc {

// F10 (exit false) or "Einde" (exit true). True when the configuration was
// closed, which only "Einde" does (Ja and Nee to "Einde FCDESIGN?"; Ja sets
// QuitRequested). Leaving without a save in this screen undoes what the
// table went through (designer/saveconfig).
bool SaveConfigScreen(bool exit);
// The label at (column, row) in the current colour, then "Gelijk" in the
// highlight colour when same, else "Anders" in the inverse colour.
void ShowSame(const std::string& label, int column, int row, bool same);
// Neither a compression is pending nor configuration comments are on.
bool OtherDataSame();
// The write and the table change behind it; true when both were done. A
// write that fails, or a table change that fails or cannot start, leaves
// every flag as it was, so that the next save tries again and leaving
// without one undoes the table change.
bool SaveConfiguration();
// After a definition is opened: says when the table's .BAK holds cards the
// table lacks (a rebuild cut short), which then stays.
void ReportKeptBackup();

}  // namespace fc
