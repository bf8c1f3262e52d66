#pragma once
// The archiver's state: the names of its three files and the directory the
// dialogues offer, the main table and selection file of a run, the end flag,
// the run's counters, the index slots (one open index file per index
// definition of the configuration in memory), and which selected cards the
// copy put safely into the archive.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "definition/config.h"
#include "storage/dbase.h"
#include "storage/index.h"

namespace fc {

// The counts of a run, shown by the report and written to the log.
struct VaultCounters {
  int32_t selected = 0;          // entries of the selection file
  int32_t copied = 0;            // cards appended to the archive
  int32_t removed = 0;           // cards removed from the main table
  int32_t alreadyRemoved = 0;    // flagged "*" already when the removal came to them
  int32_t missingAtCopy = 0;     // the main table failed to read them for the copy
  int32_t missingAtRemoval = 0;  // card number above the main table's count
  int32_t notAllowed = 0;        // a rights formula refused their removal
  int32_t notCopiedByBreak = 0;   // entries left when the copy was interrupted
  int32_t notRemovedByBreak = 0;  // entries left when the removal was interrupted
};

struct VaultStateRec {
  std::string defaultDir;     // offered in the dialogues; follows every directory entered
  std::string mainName;       // the main definition; its .DBF once the files are open
  std::string selectionName;
  std::string archiveName;    // the archive definition (.DEF)
  DbfFile mainTable;          // the main table, opened by name for the copy
  IdxFile selection;
  bool end = false;           // the program ends after this pass
  VaultCounters counts;
  std::array<IdxFile, MaxIndexDefs + 1> slots;  // 1-based, by index definition
  // By main card number: its copy is in the archive and committed there, so
  // the removal may take it out of the main table.
  std::vector<bool> inArchive;
};
inline VaultStateRec Vault;

// Closes whatever the state holds open and clears it.
void VaultReset();

}  // namespace fc
