#pragma once
// The configuration writer: writes the loaded configuration as an
// application definition (every item) or as a user configuration (its
// version, its table and what differs from the master snapshot). A save
// never leaves a broken file: the new file is written beside the old one,
// committed, and then takes the old one's name in one rename; the backup of
// the old file is made just before that rename.
#include <string>

#include "support/files.h"

namespace fc {

// True when every line was written and the file took its name. For a
// definition name gets ".DEF". dbfName is the main table, code 2 of a user
// configuration. With backupName, an existing old file is copied there
// first (replacing an older backup). On failure the old file is as it was
// and no new file is left.
bool WriteConfiguration(std::string& name, const std::string& dbfName, bool isDef,
                        const std::string& backupName = "");

// The records of one file, codes 1 to 209, into an open text file.
void CfgWriteRecords(TextFile& f, const std::string& dbfName, bool isDef);

// Index definition n of a definition older than 6: its formula index file
// moves from the old extension (formula + 75) to the new (+ 125), replacing
// a stale file there; when that fails both go, so that the index is built
// again. IOFailed is cleared afterwards.
void CfgRenameOldIndexFile(int n);

}  // namespace fc
