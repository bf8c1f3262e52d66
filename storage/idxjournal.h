#pragma once
// The side file of an index file, which makes each change all or nothing.
// Before a change overwrites records of the index, their images and the
// header as it was and as it will be go to the side file; then the records
// are written, the header last. A change cut short by a failed write is put
// back at once from what is in memory; one cut short by the end of the
// program is put back by the next program that opens, refreshes or changes
// the file, under the header lock, before it reads the tree. The index file
// itself holds only what its format holds; the card program never sees the
// side file. Used by the unit's file side, storage/indexfile, whose record
// count it uses in turn.
#include <cstdint>
#include <string>
#include <vector>

#include "storage/index.h"

namespace fc {

// The side file of an index: in its directory, "~", seven characters made
// from the index's name, and ".~IX".
std::string IdxSideName(const std::string& indexName);

// Opens the side file of the open index f (creating it when f is open for
// writing, emptying it when `fresh`). Silent: without a side file a change
// is still put back after a failed write, but not after a kill.
void IdxSideOpen(const IdxFile& f, bool writable, bool fresh);
// Closes it; `erase` (a file written single-user, whose changes all ended)
// erases it too, unless another program has it open.
void IdxSideClose(const IdxFile& f, bool erase = false);

// One record that a change writes: its new bytes and, for a record that the
// file holds on disk, what it holds there (nullptr: read it from the file).
struct IdxRecordWrite {
  int32_t rec = 0;
  const uint8_t* now = nullptr;
  const uint8_t* before = nullptr;
};

// Writes the records and then the header (record 0, R bytes each way) all or
// nothing; `records` is the number of records on disk before. False after a
// failure, which was reported once: the file on disk is as it was (or, when
// even putting it back failed, the side file keeps the images for the next
// program that opens it).
bool IdxWriteChange(IdxFile& f, std::vector<IdxRecordWrite>& writes, const uint8_t* headerBefore,
                    const uint8_t* headerNow, int32_t records);

// Whether the side file holds a change that was cut short, as far as can be
// told without the header lock; `header` is the file's first 18 bytes now.
// 1 yes, 0 no, -1 the side file could not be read (reported). When the side
// file holds the change that gave the file this header, `records` becomes
// the file's record count (written last, the header says that no program
// has changed the file since), else -1.
int IdxSidePending(const IdxFile& f, const uint8_t* header, int32_t& records);
// Puts back a change that was cut short, through `file` (the index opened for
// writing); the caller holds the header lock in multi-user mode. True when
// records were put back (the caller then drops what it cached of the file).
bool IdxSideRecover(const IdxFile& f, FileRecord& file);

}  // namespace fc
