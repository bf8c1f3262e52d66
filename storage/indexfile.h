#pragma once
// The file side of the index unit, for its tree and its build: the header on
// disk, the lock and refresh around a change, and the unit errors. The public
// routines are declared in storage/index.h. Uses the page cache,
// storage/idxcache, which reports its errors through this unit.
#include <cassert>
#include <cstdint>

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
// In multi-user mode commits a change that worked and unlocks the header.
void IdxEndShared(IdxFile& f, bool ok);

}  // namespace fc
