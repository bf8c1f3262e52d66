#pragma once
// The file side of the index unit, for its tree and its build: the header on
// disk, the lock and refresh around a change, and the unit errors. The public
// routines are declared in storage/index.h. Uses the page cache,
// storage/idxcache, which reports its errors through this unit, and the side
// file, storage/idxjournal, which counts records through it.
#include <cassert>
#include <cstdint>
#include <vector>

#include "storage/index.h"

namespace fc {

// Shows a unit error (1002, 1004) and sets IdxOk false; kept in IdxErrorCode.
void IdxUnitError(int code);

// False (and IdxOk false) when the record is not an open file.
bool IdxUsable(const IdxFile& f);

inline void IdxEmptyPath(IdxFile& f) { f.depth = 0; }

// Refuses a change to a read-only file (showing readOnlyText); cuts IdxKey;
// in multi-user mode locks the header and refreshes. False: nothing to undo.
bool IdxBeginChange(IdxFile& f, const char* readOnlyText);

// A page as it was before the change at work touched it.
struct IdxPageBefore {
  int32_t rec;
  const IdxPage* page;
};
// Multi-user mode: writes the change at work (the pages it changed, the
// records it freed, the header) all or nothing; `before` is the header and
// `records` the record count it began with. False: the disk is as before.
bool IdxWriteShared(IdxFile& f, const std::vector<IdxPageBefore>& pages, const IdxHeader& before,
                    int32_t records);
// Multi-user mode: unlocks the header at the end of a change.
void IdxEndShared(IdxFile& f);
// In a hold: the record as the file holds it, kept the first time a change
// of the hold overwrites it, for the side file when the hold ends.
void IdxKeepHeldImage(const IdxFile& f, int32_t rec, const IdxPage& page);

// The change counter: keys added (+1) or deleted (-1), and a header write.
void IdxCountKeys(IdxHeader& h, int keys);
void IdxStepCounter(uint32_t& counter);

// The header alone, the first 18 bytes of record 0 (the rest is zero): a
// write of it cut short is then told from the header before and after.
bool IdxReadHeaderBytes(const FileRecord& file, uint8_t* bytes);
bool IdxWriteHeaderBytes(const FileRecord& file, const uint8_t* bytes);

// Records in the open file (a partial record at the end does not count);
// false when its size cannot be read (reported).
bool IdxFileRecords(const FileRecord& file, int32_t& records);

// Called before a record beyond the file as known counts as damage: counts
// the records again and, in multi-user mode outside a change, refreshes.
// 1 when the file has more records than were known, 0 when not, -1 when
// the count failed (reported).
int IdxRecount(IdxFile& f);

}  // namespace fc
