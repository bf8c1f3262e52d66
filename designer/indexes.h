#pragma once
// The screen "Index onderhoud": the application's index definitions, added
// at a chosen place or removed, and their files erased so that the card
// program and the tools build them anew; the same erasing serves a
// scheduled compression and the save. A file that another program holds
// open is never erased: it would outlive its definition and be opened by
// one built under another key.
#include <string>

namespace fc {

// The screen; returns at once while a user configuration is edited.
void IndexMaintenance();
// A definition of that kind (a formula when file is 17, a field otherwise)
// indexes name (cut to 10).
bool IndexDefined(const std::string& name, int file);
// Erases the files of definitions 1..IndexCount. Not silent: asks first
// and says when there are none. True when none of them is left (Nee, a
// file in use or a failed erase leave one).
bool RemoveIndexFiles(bool silent);
// Erases one index file unless another program holds it open, which is
// named in a message; true when the file is gone (or was never there).
bool EraseIndexFile(const std::string& name);
// "Bestand", "Comprimeren kaartenbestand": the table is compressed by the
// next save; the index files go now.
void CompressCardFile();

// The place row of definition n (rows 16 to 25 of the screen).
std::string IndexRowText(int n);

}  // namespace fc
