#pragma once
// Closing the loaded configuration's files, and what leaving without a save
// undoes: a restructure (the .BAK becomes the table again, and a definition
// saved ahead of its table gets its .DEB back) or a new empty table. The
// save screen that leads here is designer/save.
#include <string>

#include "designer/save.h"

namespace fc {

// Closes the main table, the linked tables and the active index.
void CloseConfigFiles();
// Leaving without a save: a restructured table is put back from its .BAK
// (told), a new empty table whose structure was never agreed and that was
// never saved is erased.
void UndoUnsavedTableChanges(const std::string& table);

}  // namespace fc
