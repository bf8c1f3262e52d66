#pragma once
// The page cache of the index unit: one set of slots shared by every open
// index file, used least recently used first. Slots belong to an open file's
// identity (IdxFile::id), never to the address of its record. Dirty pages are
// packed to their file's key length when they are written back. Reports its
// errors through the unit's file side, storage/indexfile, which uses it.
#include <cstdint>
#include <vector>

#include "storage/index.h"

namespace fc {

constexpr int IdxClassicCacheSlots = 15;
// Slots reserved by IdxUnitInit; their memory (about 470 bytes a slot) is
// taken as slots are first used. The classic 15 slots make nearly every page
// of a large tree a disk read; 262144 hold a whole index of a million 30-byte
// keys. The bytes written are the same either way: pages get their record
// numbers from the free chain and the file's end, never from the cache.
// With the default (or more), the cache grows beyond it to hold every record
// of the files it serves, as far as the memory budget allows; a smaller
// setting is a fixed cache, as the classic one.
constexpr int IdxDefaultCacheSlots = 262144;
inline int IdxCacheSlots = IdxDefaultCacheSlots;

// Bytes the cache reserves for this many slots.
int64_t IdxCacheBytes(int slots);
// Sets up an empty cache of `slots` slots (memory is taken as slots are used).
void IdxCacheSetup(int slots);
// Whether the cache grows with the files it serves (then a build replays
// its inserts in memory, storage/indeximage).
bool IdxCacheGrows();

// Gives an open file its identity in the cache; 0 when none is left.
uint32_t IdxCacheRegister(const FileRecord& file, int keyLength);
void IdxCacheUnregister(uint32_t id);

// Slot of page `rec` of the file, read from disk on a miss; -1 on failure
// (IdxOk false; a page that fails its checks also reports error 1004). A
// record beyond the file as known is first counted again (IdxRecount); when
// that read the file anew, the result is -1 without an error and the
// operation at work starts again (IdxFile::refreshes tells).
int IdxGetSlot(IdxFile& f, int32_t rec);
// The same for a walk in key order: a page not cached is read alone and
// given up again by IdxLeavePage when the walk leaves it, unless something
// else asked for it meanwhile.
int IdxWalkSlot(IdxFile& f, int32_t rec);
void IdxLeavePage(IdxFile& f, int32_t rec);
// A new empty page from the free chain or the end of the file; -1 on failure.
// When it is a free record read from the file, `reused` is set and `before`
// holds its bytes, unpacked whatever they are.
int IdxNewSlot(IdxFile& f, int32_t& rec, IdxPage& before, bool& reused);
// Puts the record at the head of the free chain and empties its slot; the
// record is written with the file's other changes.
void IdxFreePage(IdxFile& f, int32_t rec);
IdxPage& IdxSlotPage(int slot);
int32_t IdxSlotRecord(int slot);
// Marks the slot's page changed, but only while IdxOk holds.
void IdxMarkDirty(int slot);
// Undoing a change that failed half way: the page and its dirty flag as they
// were, or a page that the change took given up again.
bool IdxSlotDirty(int slot);
void IdxRestoreSlot(int slot, const IdxPage& page, bool dirty);
void IdxDiscardSlot(int slot);
// A pinned slot is never taken for another page.
void IdxPin(int slot);
void IdxUnpin(int slot);

// The records the cache changed and has not written: dirty pages and freed
// records, packed into `bytes`, in record order, and the adopted records.
struct IdxChangedRecord {
  int32_t rec;
  const uint8_t* bytes;
};
void IdxCacheChanges(IdxFile& f, std::vector<IdxChangedRecord>& out, std::vector<uint8_t>& bytes);
// Records the caller holds (a build's image, until the file is written or
// dropped), to be written with the file's other changes.
void IdxCacheAdopt(IdxFile& f, std::vector<IdxChangedRecord> records);
bool IdxCacheChanged(const IdxFile& f);
// They were written: the pages are clean, the freed records done.
void IdxCacheWritten(IdxFile& f);
// A change that was not written gives up the records it freed.
void IdxCacheForgetFreed(IdxFile& f);
// Empties the file's slots (and forgets its freed records) without writing.
void IdxCacheDrop(uint32_t id);

// Page records on disk.
void IdxPackPage(const IdxPage& page, int keyLength, uint8_t* rec);
// Unpacks and checks a page record: count at most 10, key lengths within the
// key length, children 0 or other records inside the file.
bool IdxUnpackPage(const uint8_t* rec, int keyLength, int32_t self, int32_t recordCount,
                   IdxPage& page);

// Slots in use, for tests.
int IdxCacheUsed();

// Keeps a slot pinned for as long as the guard lives.
struct IdxPinGuard {
  int slot;
  explicit IdxPinGuard(int s) : slot(s) {
    if (slot >= 0) IdxPin(slot);
  }
  ~IdxPinGuard() {
    if (slot >= 0) IdxUnpin(slot);
  }
  IdxPinGuard(const IdxPinGuard&) = delete;
  IdxPinGuard& operator=(const IdxPinGuard&) = delete;
};

}  // namespace fc
