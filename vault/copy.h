#pragma once
// The copy of an archive run: every card the selection file names is read
// from the main table and appended to the archive table (the configuration
// in memory), field by field by name, numbers written again in the archive
// field's length and decimals, memos copied whole, and its keys added to
// every archive index. Vault.inArchive marks the cards that arrived.
#include <cstdint>

namespace fc {

struct DbfFile;
struct IdxFile;

// The cards copied. A failed write to the archive ends the copy like an
// interruption: the entries left count as not copied.
int32_t VaultCopyCards(DbfFile& main, IdxFile& selection);

}  // namespace fc
