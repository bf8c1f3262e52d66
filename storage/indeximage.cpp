#include "storage/indeximage.h"

#include <bit>
#include <cstring>

#include "platform/memory.h"
#include "support/lebytes.h"

namespace fc {

namespace {

// Chunks of 2 MB on 2 MB boundaries. Not asked for as large pages: the
// system compacts memory to find them, which costs more than it saves.
constexpr size_t ChunkBytes = size_t(2) << 20;
constexpr size_t MaxItemSize = IdxMaxKeyLen + 9;

// The key to add, cut to the key length, zero beyond it as MakeItem leaves it.
struct Key {
  char key[IdxMaxKeyLen] = {};
  int len = 0;
  uint64_t head = 0;  // the first 8 bytes, most significant first
  int32_t ref = 0;
};

uint64_t Head(const void* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Item i (1-based) of a page record.
inline uint8_t* ItemAt(uint8_t* page, int i, size_t is) { return page + 5 + size_t(i - 1) * is; }

// The key comparison of the tree (IdxCompare) on a packed item.
template <bool Exact>
int Compare(const Key& k, const uint8_t* it, bool duplicates) {
  int ilen = it[8];
  const char* ikey = reinterpret_cast<const char*>(it + 9);
  int32_t iref = GetLe32s(it);
  if constexpr (!Exact) {
    return IdxCompare(k.key, k.len, k.ref, ikey, ilen, iref, duplicates);
  } else {
    int n = std::min(k.len, ilen);
    int r;
    if (n >= 8) {
      uint64_t h = Head(ikey);
      if (k.head != h) return k.head < h ? -1 : 1;
      r = std::memcmp(k.key + 8, ikey + 8, size_t(n - 8));
    } else {
      r = std::memcmp(k.key, ikey, size_t(n));
    }
    if (r != 0) return r < 0 ? -1 : 1;
    if (k.len != ilen) return k.len < ilen ? -1 : 1;
    if (!duplicates || k.ref == iref) return 0;
    return k.ref < iref ? -1 : 1;
  }
}

// The binary search of a page: true when found; else r is the item whose
// child holds the key (0: the left child).
template <bool Exact>
bool BinarySearch(uint8_t* page, const Key& k, bool duplicates, size_t is, int& r) {
  int l = 1;
  r = page[0];
  while (l <= r) {
    int mid = (l + r) / 2;
    int c = Compare<Exact>(k, ItemAt(page, mid, is), duplicates);
    if (c <= 0) r = mid - 1;
    if (c >= 0) l = mid + 1;
  }
  return l - r > 1;
}

// The same answer without its branches, which a processor cannot foresee:
// the items of a page are in ascending order, so when no item's first eight
// bytes equal the key's, the binary search ends on the number of items
// below the key, found in one pass over those eight bytes (a shorter key is
// zero beyond its length, which orders it as the comparison does). Keys of
// fewer than eight bytes, and a tie, take the binary search.
template <bool Exact>
bool SearchPage(uint8_t* page, const Key& k, bool duplicates, size_t is, int& r) {
  if constexpr (Exact) {
    if (is >= 8 + 9) {
      int n = page[0], below = 0;
      bool tie = false;
      const uint8_t* p = page + 5 + 9;
      for (int i = 0; i < n; ++i, p += is) {
        uint64_t h = Head(p);
        below += h < k.head;
        tie |= h == k.head;
      }
      if (!tie) {
        r = below;
        return false;
      }
    }
  }
  return BinarySearch<Exact>(page, k, duplicates, is, r);
}

void Prefetch(const uint8_t* page, size_t size) {
  for (size_t i = 0; i < size; i += 64) __builtin_prefetch(page + i);
}

// Room for n more records: chunks are taken as the image grows.
bool Room(IdxImage& m, int n) {
  size_t per = size_t(1) << m.chunkShift;
  while (size_t(m.records) + size_t(n) > m.chunks.size() * per) {
    if (int64_t((m.chunks.size() + 1) * ChunkBytes) > m.budget) return false;
    auto* c = static_cast<uint8_t*>(AllocBlock(ChunkBytes, false));
    if (!c) return false;
    m.chunks.emplace_back(c);
    m.stamps.resize(m.chunks.size() * per, 0);
  }
  return true;
}

// A new page at the end of the file, all zero as a new cache page is.
int32_t NewRecord(IdxImage& m, uint8_t*& page) {
  int32_t rec = m.records++;
  page = IdxImageRecord(m, rec);
  std::memset(page, 0, m.recSize);
  return rec;
}

// Splits the full page a around position r with `item`; the middle item
// comes back in `up` (SplitPage of the tree, on packed items).
void Split(IdxImage& m, uint8_t* a, int r, const uint8_t* item, uint8_t* up) {
  const size_t is = size_t(m.keyLength) + 9;
  uint8_t* b = nullptr;
  int32_t rec = NewRecord(m, b);
  if (r <= 5) {
    if (r == 5) {
      std::memcpy(up, item, is);
    } else {
      std::memcpy(up, ItemAt(a, 5, is), is);
      std::memmove(ItemAt(a, r + 2, is), ItemAt(a, r + 1, is), size_t(4 - r) * is);
      std::memcpy(ItemAt(a, r + 1, is), item, is);
    }
    std::memcpy(ItemAt(b, 1, is), ItemAt(a, 6, is), 5 * is);
  } else {
    std::memcpy(up, ItemAt(a, 6, is), is);
    std::memcpy(ItemAt(b, 1, is), ItemAt(a, 7, is), size_t(r - 6) * is);
    std::memcpy(ItemAt(b, r - 5, is), item, is);
    std::memcpy(ItemAt(b, r - 4, is), ItemAt(a, r + 1, is), size_t(10 - r) * is);
  }
  a[0] = IdxMinItems;
  b[0] = IdxMinItems;
  std::memcpy(b + 1, up + 4, 4);  // the new page's left child: the middle item's child
  PutLe32(up + 4, static_cast<uint32_t>(rec));
}

// The way of a key down the tree: the pages and the position R on each.
struct Way {
  int32_t rec[IdxMaxDepth];
  int r[IdxMaxDepth];
  int depth = 0;
  int state = 1;  // 1 to be added, 0 the entry exists, -2 deeper than a search path
  int32_t root = 0;  // the root it starts from
  int32_t at = 0;    // the next page while the way is being found
};

// One step of the way down; false when the way is complete.
template <bool Exact>
bool StepDown(const IdxImage& m, const Key& k, Way& w) {
  if (w.at == 0) return false;
  // AddKey refuses a tree deeper than its search path.
  if (w.depth >= IdxMaxDepth) {
    w.state = -2;
    return false;
  }
  const size_t is = size_t(m.keyLength) + 9;
  uint8_t* page = IdxImageRecord(m, w.at);
  int r = 0;
  if (SearchPage<Exact>(page, k, m.duplicates, is, r)) {
    w.state = 0;
    return false;
  }
  w.rec[w.depth] = w.at;
  w.r[w.depth++] = r;
  w.at = GetLe32s(r == 0 ? page + 1 : ItemAt(page, r, is) + 4);
  return w.at != 0;
}

template <bool Exact>
void FindWay(const IdxImage& m, const Key& k, Way& w) {
  w = Way{};
  w.root = w.at = m.root;
  while (StepDown<Exact>(m, k, w)) {
  }
}

// A page changed by the batch at work: ways found before it no longer hold.
void Touched(IdxImage& m, int32_t rec) { m.stamps[size_t(rec)] = m.epoch; }

bool WayHolds(const IdxImage& m, const Way& w) {
  if (w.root != m.root) return false;
  for (int d = 0; d < w.depth; ++d)
    if (m.stamps[size_t(w.rec[d])] == m.epoch) return false;
  return true;
}

// Adds the key along its way: into the page of the last step when it has
// room, else splits up the way, and a new root when the root split.
int AddAlong(IdxImage& m, const Key& k, const Way& w) {
  if (w.state != 1) return w.state;
  // A split on every level and a new root at most.
  if (!Room(m, w.depth + 1)) return -1;
  const size_t is = size_t(m.keyLength) + 9;
  uint8_t item[MaxItemSize] = {}, up[MaxItemSize];
  PutLe32(item, static_cast<uint32_t>(k.ref));
  item[8] = static_cast<uint8_t>(k.len);
  std::memcpy(item + 9, k.key, size_t(k.len));
  ++m.keys;
  for (int d = w.depth - 1; d >= 0; --d) {
    uint8_t* page = IdxImageRecord(m, w.rec[d]);
    int r = w.r[d];
    Touched(m, w.rec[d]);
    if (page[0] < IdxMaxItems) {
      std::memmove(ItemAt(page, r + 2, is), ItemAt(page, r + 1, is), size_t(page[0] - r) * is);
      std::memcpy(ItemAt(page, r + 1, is), item, is);
      ++page[0];
      return 1;
    }
    Split(m, page, r, item, up);
    std::memcpy(item, up, is);
  }
  uint8_t* page = nullptr;
  int32_t rec = NewRecord(m, page);
  page[0] = 1;
  PutLe32(page + 1, static_cast<uint32_t>(m.root));
  std::memcpy(ItemAt(page, 1, is), item, is);
  m.root = rec;
  return 1;
}

// The ways of a batch of keys are found together, a step at a time, each
// page of the next step asked for from memory as soon as it is known: the
// waits for memory of the batch overlap instead of following one another.
// A way that an earlier key of the batch has changed is found again.
constexpr int Group = 16;

template <bool Exact>
void FindWays(const IdxImage& m, const Key* keys, Way* ways, int n) {
  for (int g = 0; g < n; ++g) {
    ways[g] = Way{};
    ways[g].root = ways[g].at = m.root;
  }
  for (bool more = m.root != 0; more;) {
    more = false;
    for (int g = 0; g < n; ++g) {
      if (!StepDown<Exact>(m, keys[g], ways[g])) continue;
      Prefetch(IdxImageRecord(m, ways[g].at), m.recSize);
      more = true;
    }
  }
}

template <bool Exact>
int AddBatch(IdxImage& m, const Key* keys, int n, int& deep) {
  Way ways[Group];
  for (int i = 0; i < n; i += Group) {
    int count = std::min(Group, n - i);
    ++m.epoch;
    FindWays<Exact>(m, keys + i, ways, count);
    for (int g = 0; g < count; ++g) {
      Way& w = ways[g];
      if (!WayHolds(m, w)) FindWay<Exact>(m, keys[i + g], w);
      int added = AddAlong(m, keys[i + g], w);
      if (added == -1) return i + g;
      if (added == -2) ++deep;
    }
  }
  return n;
}

Key MakeKey(const char* key, int len, int32_t ref, int keyLength) {
  Key k;
  k.len = std::clamp(len, 0, keyLength);
  std::memcpy(k.key, key, size_t(k.len));
  k.head = Head(k.key);
  k.ref = ref;
  return k;
}

}  // namespace

void IdxImage::ChunkFree::operator()(uint8_t* p) const { FreeBlock(p); }

void IdxImageStart(IdxImage& m, int keyLength, bool duplicates, int64_t budget) {
  IdxImageFree(m);
  m.keyLength = keyLength;
  m.recSize = size_t(IdxItemSize(keyLength));
  m.duplicates = duplicates;
  m.budget = budget;
  m.chunkShift = std::bit_width(ChunkBytes / m.recSize) - 1;
}

void IdxImageFree(IdxImage& m) {
  m.chunks.clear();
  m.chunks.shrink_to_fit();
  m.stamps = {};
  m.epoch = 0;
  m.records = 1;
  m.root = 0;
  m.keys = 0;
}

int IdxImageAddKeys(IdxImage& m, const IdxImageKey* keys, int n, int& deep) {
  constexpr int Batch = 256;
  Key k[Batch];
  int done = 0;
  while (done < n) {
    int count = std::min(Batch, n - done);
    for (int i = 0; i < count; ++i) {
      const IdxImageKey& x = keys[done + i];
      k[i] = MakeKey(x.key, x.len, x.ref, m.keyLength);
    }
    int took = IdxUpperKeys ? AddBatch<true>(m, k, count, deep) : AddBatch<false>(m, k, count, deep);
    done += took;
    if (took < count) break;
  }
  return done;
}

}  // namespace fc
