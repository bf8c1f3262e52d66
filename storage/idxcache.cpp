#include "storage/idxcache.h"

#include <cstring>
#include <deque>
#include <vector>


namespace fc {

namespace {

struct Slot {
  IdxPage page;
  uint32_t owner = 0;  // file identity, 0 = free
  int32_t rec = 0;
  bool dirty = false;
  int pins = 0;
  int prev = -1;  // towards the least recently used end
  int next = -1;
};

// What eviction needs of a file that is not at hand: its handle and key length.
struct OpenEntry {
  uint32_t id = 0;
  FileRecord file;
  int keyLength = 0;
  std::vector<int32_t> slotOf;  // page record -> slot, -1 = not cached
};

struct Cache {
  std::deque<Slot> slots;  // a deque, so that slot pages never move
  int limit = IdxClassicCacheSlots;
  int head = -1;  // least recently used
  int tail = -1;  // most recently used
  std::vector<OpenEntry> files;
  size_t lastFile = 0;
  uint32_t nextId = 1;
  uint8_t scratch[IdxMaxKeyLen * 10 + 95] = {};
};

Cache cache;

void Unlink(int s) {
  Slot& x = cache.slots[s];
  if (x.prev >= 0) cache.slots[x.prev].next = x.next; else cache.head = x.next;
  if (x.next >= 0) cache.slots[x.next].prev = x.prev; else cache.tail = x.prev;
  x.prev = x.next = -1;
}

void LinkTail(int s) {
  Slot& x = cache.slots[s];
  x.prev = cache.tail;
  x.next = -1;
  if (cache.tail >= 0) cache.slots[cache.tail].next = s; else cache.head = s;
  cache.tail = s;
}

void LinkHead(int s) {
  Slot& x = cache.slots[s];
  x.next = cache.head;
  x.prev = -1;
  if (cache.head >= 0) cache.slots[cache.head].prev = s; else cache.tail = s;
  cache.head = s;
}

void Touch(int s) {
  if (s == cache.tail) return;
  Unlink(s);
  LinkTail(s);
}

OpenEntry* FindEntry(uint32_t id) {
  if (id == 0) return nullptr;
  if (cache.lastFile < cache.files.size() && cache.files[cache.lastFile].id == id)
    return &cache.files[cache.lastFile];
  for (size_t i = 0; i < cache.files.size(); ++i) {
    if (cache.files[i].id == id) {
      cache.lastFile = i;
      return &cache.files[i];
    }
  }
  return nullptr;
}

void Map(OpenEntry& e, int32_t rec, int s) {
  if (static_cast<size_t>(rec) >= e.slotOf.size()) e.slotOf.resize(static_cast<size_t>(rec) + 1, -1);
  e.slotOf[static_cast<size_t>(rec)] = s;
}

int MappedSlot(const OpenEntry& e, int32_t rec) {
  if (rec < 0 || static_cast<size_t>(rec) >= e.slotOf.size()) return -1;
  return e.slotOf[static_cast<size_t>(rec)];
}

// Empties a slot without writing and makes it the first to be taken.
void Release(int s) {
  Slot& x = cache.slots[s];
  if (OpenEntry* e = FindEntry(x.owner)) {
    if (MappedSlot(*e, x.rec) == s) e->slotOf[static_cast<size_t>(x.rec)] = -1;
  }
  x.owner = 0;
  x.dirty = false;
  Unlink(s);
  LinkHead(s);
}

bool WriteBack(int s) {
  Slot& x = cache.slots[s];
  OpenEntry* e = FindEntry(x.owner);
  if (!e) return false;
  IdxPackPage(x.page, e->keyLength, cache.scratch);
  if (WriteBlock(e->file, x.rec, 1, cache.scratch) != 1) {
    IdxOk = false;
    return false;
  }
  x.dirty = false;
  return true;
}

int Grow() {
  cache.slots.emplace_back();
  int s = static_cast<int>(cache.slots.size()) - 1;
  LinkHead(s);
  return s;
}

// A slot for another page: a free one, a new one while the limit allows, else
// the least recently used unpinned one, written back first. When every slot is
// pinned the cache grows rather than take a page from under its user.
int TakeSlot() {
  if (cache.head >= 0) {
    Slot& h = cache.slots[cache.head];
    if (h.owner == 0 && h.pins == 0) return cache.head;
  }
  if (static_cast<int>(cache.slots.size()) < cache.limit) return Grow();
  for (int s = cache.head; s >= 0; s = cache.slots[s].next) {
    Slot& x = cache.slots[s];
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
  Slot& x = cache.slots[s];
  x.owner = e.id;
  x.rec = rec;
  x.dirty = false;
  Map(e, rec, s);
  Touch(s);
}

int32_t GetLong(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

void PutLong(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

bool ChildOk(int32_t child, int32_t self, int32_t recordCount) {
  return child == 0 || (child >= 1 && child < recordCount && child != self);
}

}  // namespace

int64_t IdxCacheBytes(int slots) {
  return static_cast<int64_t>(slots) * static_cast<int64_t>(sizeof(Slot)) +
         static_cast<int64_t>(sizeof(cache.scratch));
}

void IdxCacheSetup(int slots) {
  cache.slots.clear();
  cache.files.clear();
  cache.head = cache.tail = -1;
  cache.lastFile = 0;
  cache.limit = slots < 1 ? 1 : slots;
}

int IdxCacheUsed() { return static_cast<int>(cache.slots.size()); }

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
      cache.files.erase(cache.files.begin() + static_cast<long>(i));
      break;
    }
  }
  cache.lastFile = 0;
}

IdxPage& IdxSlotPage(int slot) { return cache.slots[static_cast<size_t>(slot)].page; }

void IdxMarkDirty(int slot) {
  Slot& x = cache.slots[static_cast<size_t>(slot)];
  if (IdxOk && x.owner != 0) x.dirty = true;
}

void IdxPin(int slot) { ++cache.slots[static_cast<size_t>(slot)].pins; }
void IdxUnpin(int slot) { --cache.slots[static_cast<size_t>(slot)].pins; }

int IdxGetSlot(IdxFile& f, int32_t rec) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) {
    IdxOk = false;
    return -1;
  }
  int s = MappedSlot(*e, rec);
  if (s >= 0) {
    Touch(s);
    return s;
  }
  if (rec < 1 || rec >= f.recordCount) {
    IdxUnitError(IdxErrFormat);
    return -1;
  }
  s = TakeSlot();
  if (s < 0) return -1;
  e = FindEntry(f.id);  // a write-back does not change the table, but stay safe
  if (ReadBlock(f.file, rec, 1, cache.scratch) != 1) {
    IdxOk = false;
    return -1;  // the slot stays free
  }
  if (!IdxUnpackPage(cache.scratch, f.keyLength, rec, f.recordCount, cache.slots[s].page)) {
    IdxUnitError(IdxErrFormat);
    return -1;
  }
  Claim(s, *e, rec);
  return s;
}

int IdxNewSlot(IdxFile& f, int32_t& rec) {
  OpenEntry* e = FindEntry(f.id);
  if (!e) {
    IdxOk = false;
    return -1;
  }
  int s = TakeSlot();
  if (s < 0) return -1;
  int32_t r = f.header.firstFree;
  if (r != -1) {
    if (r < 1 || r >= f.recordCount || MappedSlot(*e, r) >= 0) {
      IdxUnitError(IdxErrFormat);
      return -1;
    }
    if (ReadBlock(f.file, r, 1, cache.scratch) != 1) {
      IdxOk = false;
      return -1;
    }
    int32_t next = GetLong(cache.scratch);
    if (next != -1 && (next < 1 || next >= f.recordCount || next == r)) {
      IdxUnitError(IdxErrFormat);
      return -1;
    }
    f.header.firstFree = next;
    f.header.freeCount -= 1;
  } else {
    r = f.recordCount++;
  }
  cache.slots[s].page = IdxPage{};
  Claim(s, *e, r);
  IdxMarkDirty(s);
  rec = r;
  return s;
}

void IdxFreePage(IdxFile& f, int32_t rec) {
  if (OpenEntry* e = FindEntry(f.id)) {
    int s = MappedSlot(*e, rec);
    if (s >= 0) Release(s);
  }
  int size = IdxItemSize(f.keyLength);
  std::memset(cache.scratch, 0, static_cast<size_t>(size));
  PutLong(cache.scratch, f.header.firstFree);
  if (WriteBlock(f.file, rec, 1, cache.scratch) != 1) {
    IdxOk = false;
    return;
  }
  f.header.firstFree = rec;
  f.header.freeCount += 1;
}

bool IdxCacheFlush(IdxFile& f) {
  bool ok = true;
  if (OpenEntry* e = FindEntry(f.id)) {
    // In record order, so that the writes run through the file once.
    for (size_t r = 0; r < e->slotOf.size(); ++r) {
      int s = e->slotOf[r];
      if (s < 0) continue;
      if (cache.slots[s].dirty && !WriteBack(s)) ok = false;
      Release(s);
    }
  }
  f.header.root = f.root;
  return ok;
}

void IdxCacheDrop(uint32_t id) {
  OpenEntry* e = FindEntry(id);
  if (!e) return;
  for (size_t r = 0; r < e->slotOf.size(); ++r) {
    int s = e->slotOf[r];
    if (s >= 0) Release(s);
  }
}

void IdxPackPage(const IdxPage& page, int keyLength, uint8_t* rec) {
  const size_t itemSize = static_cast<size_t>(keyLength) + 9;
  rec[0] = page.count;
  PutLong(rec + 1, page.left);
  uint8_t* p = rec + 5;
  for (int i = 1; i <= IdxMaxItems; ++i, p += itemSize) {
    const IdxItem& it = page.items[i];
    PutLong(p, it.ref);
    PutLong(p + 4, it.child);
    p[8] = it.len;
    std::memcpy(p + 9, it.key, static_cast<size_t>(keyLength));
  }
}

bool IdxUnpackPage(const uint8_t* rec, int keyLength, int32_t self, int32_t recordCount,
                   IdxPage& page) {
  const size_t itemSize = static_cast<size_t>(keyLength) + 9;
  page.count = rec[0];
  page.left = GetLong(rec + 1);
  const uint8_t* p = rec + 5;
  for (int i = 1; i <= IdxMaxItems; ++i, p += itemSize) {
    IdxItem& it = page.items[i];
    it.ref = GetLong(p);
    it.child = GetLong(p + 4);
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
