#pragma once
// Compression of the main table after a removal: the cards that are not
// removed go into a table of a fresh name, which is committed and then
// renamed over the table in one step, the old table staying as .BAK (a
// second name of the same file). The .DBT stays as it is, so the memo
// pointers of the cards kept still hold. The index files are erased just
// before that rename and built anew after it, each into a fresh name renamed
// into place: at any moment an index is either right or missing.
#include <string>

namespace fc {

struct DbfFile;

// Whether another program holds the table, its memos or an index of the
// application in memory open (this program's own handles closed first);
// the name of the first such file, else empty.
std::string VaultFileInUse(const std::string& table);
// Compresses the table (MainDbf of the configuration in memory; its name
// ending ".DBF") and rebuilds every index. True when the compressed table
// took the table's place; else the table is as it was and the indexes are
// built anew from it (its removed cards get no keys), so none is stale.
bool VaultCompressMain(DbfFile& table);
// Every index of the application in memory built anew from its table, each
// into a fresh name renamed into place.
bool VaultRebuildIndexes();

}  // namespace fc
