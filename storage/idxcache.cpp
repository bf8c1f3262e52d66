#include "storage/idxcache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/memory.h"
#include "storage/indexfile.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/saved.h"

namespace fc {

namespace {

// Slot bookkeeping apart from the pages, so that the use list and the lookups
// stay in a few cache lines.
struct SlotInfo {
  uint32_t owner = 0;  // file identity, 0 = free
  int32_t rec = 0;
  int32_t pins = 0;
  bool dirty = false;
  bool passing = false;  // read by a walk, given up when the walk leaves it
};

// What eviction needs of a file that is not at hand: its handle and key length.
struct OpenEntry {
  uint32_t id = 0;
  FileRecord file;
  int keyLength = 0;
  // Page record -> slot: -1 = not cached, -2 - slot = read with its
  // neighbours and not asked for yet (kept here, where a lookup looks anyway).
  std::vector<int32_t> slotOf;
  // Records freed and not written yet, with the next free record each points
  // at, in the order freed: the head of the free chain is the last.
  std::vector<std::pair<int32_t, int32_t>> freed;
  // Slots that turned dirty, with their records; an entry whose slot has
  // since been written or taken for another page no longer counts.
  std::vector<std::pair<int, int32_t>> dirty;
  // Records held outside the cache (a build's image) to be written with the
  // changes.
  std::vector<IdxChangedRecord> adopted;
  int32_t records = 0;  // the file's record count, as last seen
};

// Pages come in chunks of 2 MB on 2 MB boundaries, where the system can back
// each chunk with one large memory page: a search through a large tree then
// costs no address translation misses besides its cache misses.
constexpr size_t ChunkBytes = size_t(2) << 20;
constexpr size_t ChunkPages = ChunkBytes / sizeof(IdxPage);

struct ChunkFree {
  void operator()(IdxPage* p) const { FreeBlock(p); }
};
using Chunk = std::unique_ptr<IdxPage[], ChunkFree>;

// Pages are made one by one as slots are first used (Grow), so that a small
// cache touches only the memory of its own pages.
Chunk NewChunk(bool large) {
  static_assert(std::is_trivially_destructible_v<IdxPage>);
  void* m = AllocBlock(ChunkBytes, large);
  if (!m) throw std::bad_alloc();
  return Chunk(static_cast<IdxPage*>(m));
}

struct Cache {
  // Pages in chunks that never move, so that a page stays where it is while
  // the cache grows.
  std::vector<Chunk> chunks;
  std::vector<SlotInfo> info;
  std::vector<int32_t> prev, next;  // use list: towards least / most recently used
  int limit = IdxClassicCacheSlots;  // slots set up; a growing cache may pass it
  bool grows = false;
  int cap = IdxClassicCacheSlots;    // slots the memory allows a growing cache
  int64_t fileRecords = 0;           // records of the open files
  int head = -1;  // least recently used
  int tail = -1;  // most recently used
  std::vector<OpenEntry> files;
  size_t lastFile = 0;
  uint32_t nextId = 1;
  uint8_t scratch[IdxMaxKeyLen * 10 + 95] = {};
  std::vector<uint8_t> group;  // records read at once
};

Cache cache;

int SlotCount() { return static_cast<int>(cache.info.size()); }

int64_t SlotBytes() { return int64_t(sizeof(IdxPage) + sizeof(SlotInfo) + 2 * sizeof(int32_t)); }

// The slots the cache may hold now: a growing cache holds every page of the
// files it serves, as far as memory allows.
int Limit() {
  if (!cache.grows || cache.fileRecords <= cache.limit) return cache.limit;
  return static_cast<int>(std::min<int64_t>(cache.fileRecords, cache.cap));
}

void Track(OpenEntry& e, int32_t records) {
  if (e.records == records) return;
  cache.fileRecords += int64_t(records) - e.records;
  e.records = records;
}

IdxPage& PageOf(int s) {
  return cache.chunks[static_cast<size_t>(s) / ChunkPages][static_cast<size_t>(s) % ChunkPages];
}

void Unlink(int s) {
  int p = cache.prev[s], n = cache.next[s];
  if (p >= 0) cache.next[p] = n; else cache.head = n;
  if (n >= 0) cache.prev[n] = p; else cache.tail = p;
  cache.prev[s] = cache.next[s] = -1;
}

void LinkTail(int s) {
  cache.prev[s] = cache.tail;
  cache.next[s] = -1;
  if (cache.tail >= 0) cache.next[cache.tail] = s; else cache.head = s;
  cache.tail = s;
}

void LinkHead(int s) {
  cache.next[s] = cache.head;
  cache.prev[s] = -1;
  if (cache.head >= 0) cache.prev[cache.head] = s; else cache.tail = s;
  cache.head = s;
}

// The use order matters only once a slot has to be taken from a page; while
// the cache still grows it is not kept up, which saves a walk through memory
// on every page used.
void Touch(int s) {
  if (s == cache.tail || SlotCount() < Limit()) return;
  Unlink(s);
  LinkTail(s);
}

OpenEntry* SearchEntry(uint32_t id) {
  for (size_t i = 0; i < cache.files.size(); ++i) {
    if (cache.files[i].id == id) {
      cache.lastFile = i;
      return &cache.files[i];
    }
  }
  return nullptr;
}

// The file of the last lookup first: nearly every lookup is for it.
inline OpenEntry* FindEntry(uint32_t id) {
  if (id == 0) return nullptr;
  if (cache.lastFile < cache.files.size() && cache.files[cache.lastFile].id == id)
    [[likely]] return &cache.files[cache.lastFile];
  return SearchEntry(id);
}

void Map(OpenEntry& e, int32_t rec, int s, bool ahead = false) {
  if (static_cast<size_t>(rec) >= e.slotOf.size()) e.slotOf.resize(static_cast<size_t>(rec) + 1, -1);
  e.slotOf[static_cast<size_t>(rec)] = ahead ? -2 - s : s;
}

int SlotOfEntry(int32_t v) { return v >= -1 ? v : -2 - v; }

int MappedSlot(const OpenEntry& e, int32_t rec) {
  if (rec < 0 || static_cast<size_t>(rec) >= e.slotOf.size()) return -1;
  return SlotOfEntry(e.slotOf[static_cast<size_t>(rec)]);
}

bool MappedAhead(const OpenEntry& e, int32_t rec) {
  return rec >= 0 && static_cast<size_t>(rec) < e.slotOf.size() &&
         e.slotOf[static_cast<size_t>(rec)] < -1;
}

// Empties a slot without writing and makes it the first to be taken.
void Release(int s) {
  SlotInfo& x = cache.info[s];
  if (OpenEntry* e = FindEntry(x.owner)) {
    if (MappedSlot(*e, x.rec) == s) e->slotOf[static_cast<size_t>(x.rec)] = -1;
  }
  x.owner = 0;
  x.dirty = false;
  x.passing = false;
  Unlink(s);
  LinkHead(s);
}

bool WriteBack(int s) {
  SlotInfo& x = cache.info[s];
  OpenEntry* e = FindEntry(x.owner);
  if (!e) return false;
  IdxPackPage(PageOf(s), e->keyLength, cache.scratch);
  if (WriteBlock(e->file, x.rec, 1, cache.scratch) != 1) {
    IdxOk = false;
    return false;
  }
  x.dirty = false;
  return true;
}

int Grow() {
  int s = SlotCount();
  if (static_cast<size_t>(s) % ChunkPages == 0)
    cache.chunks.push_back(NewChunk(Limit() >= static_cast<int>(ChunkPages)));
  new (&PageOf(s)) IdxPage();
  cache.info.emplace_back();
  cache.prev.push_back(-1);
  cache.next.push_back(-1);
  LinkTail(s);  // while the cache grows, slots stand in the order they were made
  return s;
}

// A slot for another page: a free one, a new one while the limit allows, else
// the least recently used unpinned one, written back first. When every slot is
// pinned the cache grows rather than take a page from under its user.
int TakeSlot() {
  if (cache.head >= 0) {
    const SlotInfo& h = cache.info[cache.head];
    if (h.owner == 0 && h.pins == 0) {
      // Taken: the free slots given up behind it come next.
      int s = cache.head;
      Unlink(s);
      LinkTail(s);
      return s;
    }
  }
  if (SlotCount() < Limit()) return Grow();
  for (int s = cache.head; s >= 0; s = cache.next[s]) {
    SlotInfo& x = cache.info[s];
    if (x.pins > 0) continue;
    if (x.owner != 0) {
      if (x.dirty && !WriteBack(s)) return -1;
      Release(s);
    }
    return s;
  }
  return Grow();
}

void Claim(int s, OpenEntry& e, int32_t rec) {
  SlotInfo& x = cache.info[s];
  x.owner = e.id;
  x.rec = rec;
  x.dirty = false;
  x.passing = false;
  Map(e, rec, s);
  Touch(s);
}

bool ChildOk(int32_t child, int32_t self, int32_t recordCount) {
  return child == 0 || (child >= 1 && child < recordCount && child != self);
}

// Records read in one transfer on a miss. A page is one system call or two;
// a walk or a search of a file read afresh would make one for every page.
constexpr int32_t AheadRecords = 32;

// Reads the aligned group of records around `rec` in one transfer, while the
// cache has room for all of them without taking a page from anyone, and only
// single-user, where no other station changes the file meanwhile. Result:
// the first record of the group, and `count` records read; 0 when the group
// was not read (then the record is read alone, with its errors shown).
int32_t ReadGroup(IdxFile& f, int32_t rec, int32_t& count) {
  count = 0;
  if (IdxShared || SlotCount() + AheadRecords > Limit()) return 0;
  int32_t first = std::max<int32_t>(1, rec - rec % AheadRecords);
  int32_t want = std::min<int32_t>(AheadRecords, f.recordCount - first);
  if (want <= 1) return 0;
  cache.group.resize(static_cast<size_t>(want) * f.file.recSize);
  {
    SavedValue<bool> show(ShowErrors, false);
    count = ReadBlock(f.file, first, static_cast<uint16_t>(want), cache.group.data());
  }
  if (rec >= first + count) count = 0;
  return count > 0 ? first : 0;
}

// Caches the sound pages of the group that are not cached yet.
void KeepGroup(IdxFile& f, OpenEntry& e, int32_t first, int32_t count, int32_t except) {
  for (int32_t r = first; r < first + count; ++r) {
    if (r == except || MappedSlot(e, r) >= 0) continue;
    int s = TakeSlot();
    if (s < 0) return;
    const uint8_t* bytes = &cache.group[static_cast<size_t>(r - first) * f.file.recSize];
    if (!IdxUnpackPage(bytes, f.keyLength, r, f.recordCount, PageOf(s))) {
      Unlink(s);
      LinkHead(s);  // free again; the page reports its damage when it is asked for
      continue;
    }
    Claim(s, e, r);
    Map(e, r, s, true);
  }
}

// Before a record beyond the file as this program knows it counts as damage,
// the file is counted again: another program may have grown it. 1: it grew;
// 0: it did not; -1: the count failed (reported), or the file was read anew
// (another program's change) and the operation at work starts again.
int Recount(IdxFile& f) {
  uint32_t seen = f.refreshes;
  int grew = IdxRecount(f);
  return f.refreshes != seen ? -1 : grew;
}

int Damaged() {
  IdxUnitError(IdxErrFormat);
  return -1;
}

}  // namespace

int64_t IdxCacheBytes(int slots) {
  return static_cast<int64_t>(slots) * SlotBytes() + static_cast<int64_t>(sizeof(cache.scratch));
}

void IdxCacheSetup(int slots) {
  cache.chunks.clear();
  cache.info.clear();
  cache.prev.clear();
  cache.next.clear();
  cache.files.clear();
  cache.head = cache.tail = -1;
  cache.lastFile = 0;
  cache.limit = slots < 1 ? 1 : slots;
  cache.grows = slots >= IdxDefaultCacheSlots;
  cache.cap = static_cast<int>(std::clamp<int64_t>(MaxAvail() / SlotBytes(), cache.limit, INT32_MAX));
  cache.fileRecords = 0;
}

bool IdxCacheGrows() { return cache.grows; }

int IdxCacheUsed() { return SlotCount(); }

uint32_t IdxCacheRegister(const FileRecord& file, int keyLength) {
  OpenEntry e;
  e.id = cache.nextId++;
  if (cache.nextId == 0) cache.nextId = 1;
  e.file = file;
  e.keyLength = keyLength;
  cache.files.push_back(std::move(e));
  return cache.files.back().id;
}

void IdxCacheUnregister(uint32_t id) {
  IdxCacheDrop(id);
  for (size_t i = 0; i < cache.files.size(); ++i) {
    if (cache.files[i].id == id) {
      Track(cache.files[i], 0);
      cache.files.erase(cache.files.begin() + static_cast<long>(i));
      break;
    }
  }
  cache.lastFile = 0;
}

IdxPage& IdxSlotPage(int slot) { return PageOf(slot); }

int32_t IdxSlotRecord(int slot) { return cache.info[static_cast<size_t>(slot)].rec; }

namespace {

bool StillDirty(const OpenEntry& e, const std::pair<int, int32_t>& d) {
  const SlotInfo& x = cache.info[static_cast<size_t>(d.first)];
  return x.dirty && x.owner == e.id && x.rec == d.second;
}

// The file's dirty slots, each once, in record order.
void DirtySlots(OpenEntry& e) {
  auto& d = e.dirty;
  d.erase(std::remove_if(d.begin(), d.end(), [&](const auto& x) { return !StillDirty(e, x); }),
          d.end());
  std::sort(d.begin(), d.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  d.erase(std::unique(d.begin(), d.end()), d.end());
}

}  // namespace

void IdxMarkDirty(int slot) {
  SlotInfo& x = cache.info[static_cast<size_t>(slot)];
  if (!IdxOk || x.owner == 0 || x.dirty) return;
  x.dirty = true;
  OpenEntry* e = FindEntry(x.owner);
  if (!e) return;
  e->dirty.emplace_back(slot, x.rec);
  // Pages written back to make room leave entries behind.
  if (e->dirty.size() > 4096 && e->dirty.size() > 2 * cache.info.size()) DirtySlots(*e);
}

bool IdxSlotDirty(int slot) { return cache.info[static_cast<size_t>(slot)].dirty; }

void IdxRestoreSlot(int slot, const IdxPage& page, bool dirty) {
  PageOf(slot) = page;
  cache.info[static_cast<size_t>(slot)].dirty = dirty;
}

void IdxDiscardSlot(int slot) {
  if (cache.info[static_cast<size_t>(slot)].owner != 0) Release(slot);
}

void IdxPin(int slot) { ++cache.info[static_cast<size_t>(slot)].pins; }
void IdxUnpin(int slot) { --cache.info[static_cast<size_t>(slot)].pins; }

namespace {

// A walk reads a page it does not find alone and gives it up again when it
// leaves it: it passes each page once, and would otherwise fill the cache
// with the whole file (and have the system zero new memory for it).
int GetSlot(IdxFile& f, int32_t rec, bool walk) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) {
    IdxOk = false;
    return -1;
  }
  Track(*e, f.recordCount);
  int s = -1;
  if (rec >= 0 && static_cast<size_t>(rec) < e->slotOf.size()) {
    int32_t& v = e->slotOf[static_cast<size_t>(rec)];
    if (v < -1) v = -2 - v;  // read ahead, now asked for
    s = v;
  }
  if (s >= 0) {
    // The binary search that follows jumps about the page: ask for all of it
    // at once rather than one cache line after the other.
    const char* p = reinterpret_cast<const char*>(&PageOf(s));
#pragma GCC unroll 8
    for (size_t i = 0; i < sizeof(IdxPage); i += 64) __builtin_prefetch(p + i);
    if (!walk) cache.info[static_cast<size_t>(s)].passing = false;
    Touch(s);
    return s;
  }
  if (rec < 1) return Damaged();
  if (rec >= f.recordCount) {
    int grew = Recount(f);
    if (grew < 0) return -1;
    if (grew == 0 || rec >= f.recordCount) return Damaged();
    e = FindEntry(f.id);
    if (!e) return -1;
  }
  int32_t count = 0;
  int32_t first = walk ? 0 : ReadGroup(f, rec, count);
  s = TakeSlot();
  if (s < 0) return -1;
  e = FindEntry(f.id);  // a write-back does not change the table, but stay safe
  const uint8_t* bytes = cache.scratch;
  if (first > 0) {
    bytes = &cache.group[static_cast<size_t>(rec - first) * f.file.recSize];
  } else if (ReadBlock(f.file, rec, 1, cache.scratch) != 1) {
    IdxOk = false;
    return -1;  // the slot stays free
  }
  if (!IdxUnpackPage(bytes, f.keyLength, rec, f.recordCount, PageOf(s))) {
    int grew = Recount(f);
    if (grew < 0) return -1;  // the slot stays free
    if (grew == 0 || !IdxUnpackPage(bytes, f.keyLength, rec, f.recordCount, PageOf(s)))
      return Damaged();
  }
  Claim(s, *e, rec);
  cache.info[static_cast<size_t>(s)].passing = walk;
  if (first > 0) KeepGroup(f, *e, first, count, rec);
  return s;
}

}  // namespace

int IdxGetSlot(IdxFile& f, int32_t rec) { return GetSlot(f, rec, false); }

int IdxWalkSlot(IdxFile& f, int32_t rec) { return GetSlot(f, rec, true); }

void IdxLeavePage(IdxFile& f, int32_t rec) {
  OpenEntry* e = FindEntry(f.id);
  int s = e ? MappedSlot(*e, rec) : -1;
  if (s < 0) return;
  const SlotInfo& x = cache.info[static_cast<size_t>(s)];
  if (x.passing && !x.dirty && x.pins == 0) Release(s);
}

int IdxNewSlot(IdxFile& f, int32_t& rec, IdxPage& before, bool& reused) {
  reused = false;
  OpenEntry* e = FindEntry(f.id);
  if (!e) {
    IdxOk = false;
    return -1;
  }
  Track(*e, f.recordCount + 1);  // room for the page about to be made
  int s = TakeSlot();
  if (s < 0) return -1;
  int32_t r = f.header.firstFree;
  if (r != -1 && !e->freed.empty() && e->freed.back().first == r) {
    f.header.firstFree = e->freed.back().second;
    f.header.freeCount -= 1;
    e->freed.pop_back();
  } else if (r != -1) {
    // A free record may have come in with its neighbours; one that was used
    // as a page is a damaged chain.
    if (MappedAhead(*e, r)) Release(MappedSlot(*e, r));
    if (r < 1 || r >= f.recordCount || MappedSlot(*e, r) >= 0) {
      IdxUnitError(IdxErrFormat);
      return -1;
    }
    if (ReadBlock(f.file, r, 1, cache.scratch) != 1) {
      IdxOk = false;
      return -1;
    }
    int32_t next = GetLe32s(cache.scratch);
    if (next != -1 && (next < 1 || next >= f.recordCount || next == r)) {
      IdxUnitError(IdxErrFormat);
      return -1;
    }
    // Every byte kept, so that the caller can look whether it is a page and
    // the record can be put back as it was.
    IdxUnpackPage(cache.scratch, f.keyLength, r, f.recordCount, before);
    reused = true;
    f.header.firstFree = next;
    f.header.freeCount -= 1;
  } else {
    r = f.recordCount++;
  }
  PageOf(s) = IdxPage{};
  Claim(s, *e, r);
  IdxMarkDirty(s);
  rec = r;
  return s;
}

void IdxFreePage(IdxFile& f, int32_t rec) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) return;
  int s = MappedSlot(*e, rec);
  if (s >= 0) Release(s);
  e->freed.emplace_back(rec, f.header.firstFree);
  f.header.firstFree = rec;
  f.header.freeCount += 1;
}

void IdxCacheChanges(IdxFile& f, std::vector<IdxChangedRecord>& out, std::vector<uint8_t>& bytes) {
  out.clear();
  OpenEntry* e = FindEntry(f.id);
  if (!e) return;
  DirtySlots(*e);
  const size_t size = f.file.recSize;
  bytes.assign((e->dirty.size() + e->freed.size()) * size, 0);
  uint8_t* p = bytes.data();
  for (const auto& [s, rec] : e->dirty) {
    IdxPackPage(PageOf(s), f.keyLength, p);
    out.push_back({rec, p});
    p += size;
  }
  for (const auto& [rec, next] : e->freed) {
    PutLe32(p, static_cast<uint32_t>(next));
    out.push_back({rec, p});
    p += size;
  }
  out.insert(out.end(), e->adopted.begin(), e->adopted.end());
}

void IdxCacheAdopt(IdxFile& f, std::vector<IdxChangedRecord> records) {
  if (OpenEntry* e = FindEntry(f.id)) e->adopted = std::move(records);
}

bool IdxCacheChanged(const IdxFile& f) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) return false;
  if (!e->freed.empty() || !e->adopted.empty()) return true;
  for (const auto& d : e->dirty)
    if (StillDirty(*e, d)) return true;
  return false;
}

void IdxCacheWritten(IdxFile& f) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) return;
  for (const auto& d : e->dirty)
    if (StillDirty(*e, d)) cache.info[static_cast<size_t>(d.first)].dirty = false;
  e->dirty.clear();
  e->freed.clear();
  e->adopted = {};
}

void IdxCacheForgetFreed(IdxFile& f) {
  if (OpenEntry* e = FindEntry(f.id)) e->freed.clear();
}

void IdxCacheDrop(uint32_t id) {
  OpenEntry* e = FindEntry(id);
  if (!e) return;
  e->freed.clear();
  e->dirty.clear();
  e->adopted = {};
  for (size_t r = 0; r < e->slotOf.size(); ++r) {
    int s = SlotOfEntry(e->slotOf[r]);
    if (s >= 0) Release(s);
  }
}

void IdxPackPage(const IdxPage& page, int keyLength, uint8_t* rec) {
  const size_t itemSize = static_cast<size_t>(keyLength) + 9;
  rec[0] = page.count;
  PutLe32(rec + 1, static_cast<uint32_t>(page.left));
  uint8_t* p = rec + 5;
  for (int i = 1; i <= IdxMaxItems; ++i, p += itemSize) {
    const IdxItem& it = page.items[i];
    PutLe32(p, static_cast<uint32_t>(it.ref));
    PutLe32(p + 4, static_cast<uint32_t>(it.child));
    p[8] = it.len;
    std::memcpy(p + 9, it.key, static_cast<size_t>(keyLength));
  }
}

bool IdxUnpackPage(const uint8_t* rec, int keyLength, int32_t self, int32_t recordCount,
                   IdxPage& page) {
  const size_t itemSize = static_cast<size_t>(keyLength) + 9;
  page.count = rec[0];
  page.left = GetLe32s(rec + 1);
  const uint8_t* p = rec + 5;
  for (int i = 1; i <= IdxMaxItems; ++i, p += itemSize) {
    IdxItem& it = page.items[i];
    it.ref = GetLe32s(p);
    it.child = GetLe32s(p + 4);
    it.len = p[8];
    std::memcpy(it.key, p + 9, static_cast<size_t>(keyLength));
    std::memset(it.key + keyLength, 0, static_cast<size_t>(IdxMaxKeyLen - keyLength));
  }
  if (page.count > IdxMaxItems || !ChildOk(page.left, self, recordCount)) return false;
  for (int i = 1; i <= page.count; ++i) {
    const IdxItem& it = page.items[i];
    if (it.len > keyLength || !ChildOk(it.child, self, recordCount)) return false;
  }
  return true;
}

}  // namespace fc
