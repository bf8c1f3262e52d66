// The index unit's tree: key comparison, search, the walk in key order, and
// the insert and delete of B-tree entries with their splits and rebalancing.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "storage/idxcache.h"
#include "storage/indexfile.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

namespace {

// IdxKey cut to the file's key length, as the pages hold it.
struct SearchKey {
  char key[IdxMaxKeyLen] = {};
  int len = 0;
  uint64_t head = 0;  // the first 8 bytes as a number that sorts as they do
};

// The first 8 bytes of a key, most significant first; the key's array always
// holds at least 8 bytes.
uint64_t KeyHead(const char* key) {
  uint64_t v;
  std::memcpy(&v, key, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

SearchKey MakeKey(const std::string& s, int keyLength) {
  SearchKey k;
  k.len = static_cast<int>(std::min<size_t>(s.size(), static_cast<size_t>(keyLength)));
  std::memcpy(k.key, s.data(), static_cast<size_t>(k.len));
  k.head = KeyHead(k.key);
  return k;
}

SearchKey ItemKey(const IdxItem& it) {
  SearchKey k;
  k.len = it.len;
  std::memcpy(k.key, it.key, sizeof k.key);
  k.head = KeyHead(k.key);
  return k;
}

IdxItem MakeItem(const SearchKey& k, int32_t ref) {
  IdxItem it;
  it.ref = ref;
  it.child = 0;
  it.len = static_cast<uint8_t>(k.len);
  std::memcpy(it.key, k.key, static_cast<size_t>(k.len));
  return it;
}

// Keys stored upper case compare as bytes; the others through IdxCompare.
template <bool Exact>
int CompareItem(const SearchKey& k, int32_t ref, const IdxItem& it, bool duplicates) {
  if constexpr (!Exact) {
    return IdxCompare(k.key, k.len, ref, it.key, it.len, it.ref, duplicates);
  } else {
    // Most keys differ within their first 8 bytes, which compare as one
    // number when both keys have them.
    int n = std::min<int>(k.len, it.len);
    int r;
    if (n >= 8) {
      uint64_t h = KeyHead(it.key);
      if (k.head != h) return k.head < h ? -1 : 1;
      r = std::memcmp(k.key + 8, it.key + 8, static_cast<size_t>(n - 8));
    } else {
      r = std::memcmp(k.key, it.key, static_cast<size_t>(n));
    }
    if (r != 0) return r < 0 ? -1 : 1;
    if (k.len != it.len) return k.len < it.len ? -1 : 1;
    if (!duplicates || ref == it.ref) return 0;
    return ref < it.ref ? -1 : 1;
  }
}

bool SameKey(const SearchKey& k, const std::string& s) {
  return IdxCompare(k.key, k.len, 0, s.data(), static_cast<int>(s.size()), 0, false) == 0;
}

// The walk stands on the item and gives it.
void TakeItem(IdxFile& f, const IdxItem& it) {
  f.at = it;
  IdxKey.assign(it.key, it.len);
  IdxDataRef = it.ref;
}

int32_t ChildOf(const IdxPage& pg, int index) {
  return index <= 0 ? pg.left : pg.items[std::min<int>(index, pg.count)].child;
}

// Binary search of a page: found, or R = the item whose child holds the key.
struct Hit {
  bool found = false;
  int k = 0;
  int r = 0;
};

template <bool Exact>
Hit SearchPageAs(const IdxPage& pg, const SearchKey& key, int32_t ref, bool duplicates) {
  Hit h;
  int l = 1, r = pg.count;
  while (l <= r) {
    int k = (l + r) / 2;
    int c = CompareItem<Exact>(key, ref, pg.items[k], duplicates);
    if (c <= 0) r = k - 1;
    if (c >= 0) l = k + 1;
    h.k = k;
  }
  h.found = l - r > 1;
  h.r = r;
  return h;
}

Hit SearchPage(const IdxPage& pg, const SearchKey& key, int32_t ref, bool duplicates) {
  return IdxUpperKeys ? SearchPageAs<true>(pg, key, ref, duplicates)
                      : SearchPageAs<false>(pg, key, ref, duplicates);
}

// Set while IdxNextKey or IdxPrevKey walks: the pages it passes are not
// kept once it has left them.
bool walking = false;

int PathSlot(IdxFile& f, int32_t rec) { return walking ? IdxWalkSlot(f, rec) : IdxGetSlot(f, rec); }

// The walk steps up from the last page of its path.
void PopStep(IdxFile& f) {
  if (walking) IdxLeavePage(f, f.path[f.depth].page);
  --f.depth;
}

void EndOfWalk(IdxFile& f) {
  IdxOk = false;
  IdxKey.clear();
  IdxDataRef = 0;
  while (walking && f.depth > 0) PopStep(f);
  IdxEmptyPath(f);
}

// Appends a step; a path deeper than the tree can be is a damaged file.
bool PushStep(IdxFile& f, int32_t page, int32_t index) {
  if (f.depth >= IdxMaxDepth) {
    IdxUnitError(IdxErrFormat);
    return false;
  }
  f.path[++f.depth] = {page, index};
  return true;
}

// The path of a file record lies within its 10 steps, whatever the caller did
// with the record between calls.
void AssertPath(const IdxFile& f) { assert(f.depth >= 0 && f.depth <= IdxMaxDepth); }

// --- locate and walk ---------------------------------------------------------

// Sets the path on the entry (found) or on the greatest entry below it; the
// reference counts only in a file with duplicates.
bool Locate(IdxFile& f, const SearchKey& key, int32_t ref = 0) {
  IdxEmptyPath(f);
  int32_t rec = f.root;
  while (rec != 0) {
    int s = IdxGetSlot(f, rec);
    if (s < 0 || !PushStep(f, rec, 0)) {
      IdxEmptyPath(f);
      return false;
    }
    const IdxPage& pg = IdxSlotPage(s);
    Hit h = SearchPage(pg, key, ref, f.duplicates);
    if (h.found) {
      f.path[f.depth].index = h.k;
      f.at = pg.items[h.k];
      IdxDataRef = pg.items[h.k].ref;
      return true;
    }
    f.path[f.depth].index = h.r;
    if (h.r > 0) f.at = pg.items[h.r];
    rec = ChildOf(pg, h.r);
  }
  while (f.depth > 1 && f.path[f.depth].index == 0) --f.depth;
  if (f.depth >= 1 && f.path[f.depth].index == 0) IdxEmptyPath(f);
  return false;
}

void NextEntry(IdxFile& f) {
  AssertPath(f);
  int32_t c = f.root;
  if (f.depth > 0) {
    int s = PathSlot(f, f.path[f.depth].page);
    if (s < 0) return EndOfWalk(f);
    c = ChildOf(IdxSlotPage(s), f.path[f.depth].index);
  }
  while (c != 0) {
    int s = PathSlot(f, c);
    if (s < 0 || !PushStep(f, c, 0)) return EndOfWalk(f);
    c = IdxSlotPage(s).left;
  }
  while (f.depth > 0) {
    IdxPathStep& st = f.path[f.depth];
    int s = PathSlot(f, st.page);
    if (s < 0) return EndOfWalk(f);
    const IdxPage& pg = IdxSlotPage(s);
    if (st.index < pg.count) {
      ++st.index;
      TakeItem(f, pg.items[st.index]);
      IdxOk = true;
      return;
    }
    if (f.depth <= 1) break;
    PopStep(f);
  }
  EndOfWalk(f);
}

void PrevEntry(IdxFile& f) {
  AssertPath(f);
  int32_t c = f.root;
  if (f.depth > 0) {
    IdxPathStep& st = f.path[f.depth];
    int s = PathSlot(f, st.page);
    if (s < 0) return EndOfWalk(f);
    const IdxPage& pg = IdxSlotPage(s);
    st.index = std::min<int32_t>(st.index, pg.count) - 1;
    if (st.index < 0) {
      st.index = 0;
      c = 0;
    } else {
      c = ChildOf(pg, st.index);
    }
  }
  while (c != 0) {
    int s = PathSlot(f, c);
    if (s < 0) return EndOfWalk(f);
    const IdxPage& pg = IdxSlotPage(s);
    if (!PushStep(f, c, pg.count)) return EndOfWalk(f);
    c = ChildOf(pg, pg.count);
  }
  while (f.depth > 1 && f.path[f.depth].index == 0) PopStep(f);
  if (f.depth >= 1 && f.path[f.depth].index > 0) {
    int s = PathSlot(f, f.path[f.depth].page);
    if (s < 0) return EndOfWalk(f);
    TakeItem(f, IdxSlotPage(s).items[f.path[f.depth].index]);
    IdxOk = true;
    return;
  }
  EndOfWalk(f);
}

// --- changes -------------------------------------------------------------------

// A page as it was before the change touched it, or a page the change took.
struct Saved {
  int slot;
  int32_t rec;
  IdxPage page;
  bool dirty;
  bool taken;
  bool image;  // `page` is the record as it is on disk
};

// What the change at work kept and freed; the lists stay between changes, so
// that a change takes no memory (changes never run inside one another).
std::vector<Saved> SavedPages;
std::vector<int32_t> FreedPages;
std::vector<IdxPageBefore> Images;

// One insert or delete: the pages on its way down (to refuse cycles), the
// pages it changed as they were before (kept pinned, so that none reaches the
// disk half done), the records it frees (freed only when it is done), and how
// it ended.
struct Change {
  IdxFile& f;
  SearchKey key;
  int32_t ref = 0;
  int32_t stack[IdxMaxDepth + 2] = {};
  int depth = 0;
  bool refused = false;  // key exists (insert) or is missing (delete)
  std::vector<Saved>& saved = SavedPages;
  std::vector<int32_t>& freed = FreedPages;
  IdxHeader header;
  int32_t recordCount = 0;
  int32_t root = 0;

  Change(IdxFile& file, const SearchKey& k, int32_t r)
      : f(file), key(k), ref(r), header(file.header), recordCount(file.recordCount),
        root(file.root) {
    saved.clear();
    freed.clear();
  }
};

// Call before changing the page in slot s.
void Keep(Change& c, int s) {
  for (const Saved& x : c.saved) {
    if (x.slot == s) return;
  }
  bool dirty = IdxSlotDirty(s);
  c.saved.push_back({s, IdxSlotRecord(s), IdxSlotPage(s), dirty, false, !dirty});
  IdxPin(s);
}

// The page as it was before the change: kept, or as the cache has it.
const IdxPage* PageBefore(Change& c, int32_t rec) {
  for (const Saved& x : c.saved)
    if (!x.taken && x.rec == rec) return &x.page;
  int s = IdxGetSlot(c.f, rec);
  return s < 0 ? nullptr : &IdxSlotPage(s);
}

// Whether record r, which the free chain offers, is a page of the tree as it
// was before the change: a search for its first entry meets it on the way.
bool InTree(Change& c, int32_t r, const IdxPage& pg) {
  if (pg.count < 1 || pg.count > IdxMaxItems || pg.items[1].len > c.f.keyLength) return false;
  SearchKey k = ItemKey(pg.items[1]);
  int32_t p = c.root;
  for (int depth = 0; p != 0 && depth < IdxMaxDepth; ++depth) {
    if (p == r) return true;
    const IdxPage* page = PageBefore(c, p);
    if (!page) return false;
    Hit h = SearchPage(*page, k, pg.items[1].ref, c.f.duplicates);
    if (h.found) return false;
    p = ChildOf(*page, h.r);
  }
  return false;
}

// A new page for the change; -1 on failure. A record from the free chain
// that is still a page of the tree is a damaged chain: reusing it would
// overwrite the page.
int TakePage(Change& c, int32_t& rec) {
  IdxPage before;
  bool reused = false;
  int s = IdxNewSlot(c.f, rec, before, reused);
  if (s < 0) return -1;
  c.saved.push_back({s, rec, before, false, true, reused});
  IdxPin(s);
  if (reused && InTree(c, rec, before)) {
    IdxUnitError(IdxErrFormat);
    return -1;
  }
  return s;
}

// Failure: every page as it was and the file record as it was, so that the
// cache holds what it held before and the disk never saw the change (or saw
// it put back). Either way the pages go free to be taken again.
void FinishChange(Change& c, bool ok) {
  if (!ok && !c.refused) {
    for (auto it = c.saved.rbegin(); it != c.saved.rend(); ++it) {
      if (it->taken) {
        IdxDiscardSlot(it->slot);
      } else {
        IdxRestoreSlot(it->slot, it->page, it->dirty);
      }
    }
    // Records freed by earlier changes of a hold are still to be written.
    if (IdxShared && !c.f.held) IdxCacheForgetFreed(c.f);
    c.f.header = c.header;
    c.f.recordCount = c.recordCount;
    c.f.root = c.root;
  }
  for (const Saved& x : c.saved) IdxUnpin(x.slot);
}

// Multi-user mode: the change goes to disk at once, with the images of the
// pages it overwrites.
bool WriteShared(Change& c) {
  Images.clear();
  for (const Saved& x : c.saved)
    if (x.image) Images.push_back({x.rec, &x.page});
  return IdxWriteShared(c.f, Images, c.header, c.recordCount);
}

// Pins the page for a step down; -1 on a read failure, a cycle or a path
// deeper than the tree can be.
int Enter(Change& c, int32_t rec) {
  for (int i = 1; i <= c.depth; ++i) {
    if (c.stack[i] == rec) {
      IdxUnitError(IdxErrFormat);
      return -1;
    }
  }
  if (c.depth >= IdxMaxDepth) {
    IdxUnitError(IdxErrFormat);
    return -1;
  }
  int s = IdxGetSlot(c.f, rec);
  if (s < 0) return -1;
  c.stack[++c.depth] = rec;
  return s;
}

// Leaves the page of a step down when the step ends.
struct Step {
  Change& c;
  IdxPinGuard pin;
  Step(Change& ch, int slot) : c(ch), pin(slot) {}
  ~Step() {
    if (pin.slot >= 0) --c.depth;
  }
};

// --- insert --------------------------------------------------------------------

// Splits the full page at slot s, putting `item` behind position r; the middle
// item comes back in `up`.
bool SplitPage(Change& c, int s, int r, const IdxItem& item, IdxItem& up) {
  int32_t rec = 0;
  int ns = TakePage(c, rec);
  if (ns < 0) return false;
  Keep(c, s);
  IdxPage& a = IdxSlotPage(s);
  IdxPage& b = IdxSlotPage(ns);
  assert(a.count == IdxMaxItems && r >= 0 && r <= IdxMaxItems);
  if (r <= 5) {
    if (r == 5) {
      up = item;
    } else {
      up = a.items[5];
      for (int i = 4; i >= r + 1; --i) a.items[i + 1] = a.items[i];
      a.items[r + 1] = item;
    }
    for (int i = 1; i <= 5; ++i) b.items[i] = a.items[i + 5];
  } else {
    up = a.items[6];
    int n = 0;
    for (int i = 7; i <= r; ++i) b.items[++n] = a.items[i];
    b.items[++n] = item;
    for (int i = r + 1; i <= 10; ++i) b.items[++n] = a.items[i];
    assert(n == IdxMinItems);
  }
  a.count = IdxMinItems;
  b.count = IdxMinItems;
  b.left = up.child;
  up.child = rec;
  IdxMarkDirty(s);
  IdxMarkDirty(ns);
  return true;
}

// 1: `up` passes to the page above; 0: done; -1: refused or failed.
int InsertInto(Change& c, int32_t rec, IdxItem& up) {
  if (rec == 0) {
    up = MakeItem(c.key, c.ref);
    return 1;
  }
  int s = Enter(c, rec);
  Step step(c, s);
  if (s < 0) return -1;
  Hit h = SearchPage(IdxSlotPage(s), c.key, c.ref, c.f.duplicates);
  if (h.found) {
    c.refused = true;
    IdxOk = false;
    return -1;
  }
  IdxItem item;
  int res = InsertInto(c, ChildOf(IdxSlotPage(s), h.r), item);
  if (res != 1) return res;
  IdxPage& pg = IdxSlotPage(s);
  if (pg.count < IdxMaxItems) {
    Keep(c, s);
    for (int i = pg.count; i >= h.r + 1; --i) pg.items[i + 1] = pg.items[i];
    pg.items[h.r + 1] = item;
    ++pg.count;
    IdxMarkDirty(s);
    return 0;
  }
  return SplitPage(c, s, h.r, item, up) ? 1 : -1;
}

bool NewRoot(Change& c, const IdxItem& up) {
  int32_t rec = 0;
  int s = TakePage(c, rec);
  if (s < 0) return false;
  IdxPage& pg = IdxSlotPage(s);
  pg.count = 1;
  pg.left = c.f.root;
  pg.items[1] = up;
  IdxMarkDirty(s);
  c.f.root = rec;
  return true;
}

// --- rebalancing after a delete ----------------------------------------------
// Page a, the child of the parent's item r (the left child for r = 0), fell
// to 4 items. Its sibling b, a page of 5 to 10 items, lends it items through
// the parent or takes it in whole.

// b is the child of item r + 1 and holds 6 or more: a gets the parent's item
// r + 1 and b's first n - 1 items; b's item n goes up in its place.
void BorrowFromRight(IdxPage& p, int r, IdxPage& a, IdxPage& b, int32_t brec) {
  int na = a.count, mb = b.count, s = r + 1;
  assert(na == IdxMinItems - 1 && mb > IdxMinItems && mb <= IdxMaxItems && s <= p.count);
  int n = (mb - 4) / 2;
  a.items[na + 1] = p.items[s];
  a.items[na + 1].child = b.left;
  for (int i = 1; i <= n - 1; ++i) a.items[na + 1 + i] = b.items[i];
  p.items[s] = b.items[n];
  p.items[s].child = brec;
  b.left = b.items[n].child;
  for (int i = 1; i <= mb - n; ++i) b.items[i] = b.items[i + n];
  b.count = static_cast<uint8_t>(mb - n);
  a.count = static_cast<uint8_t>(na + n);
  assert(a.count >= IdxMinItems && b.count >= IdxMinItems);
}

// b is the child of item r + 1 and holds 5: the parent's item r + 1 and all
// of b join a, which then holds 10; the parent loses that item.
void MergeWithRight(IdxPage& p, int r, IdxPage& a, const IdxPage& b) {
  int na = a.count, mb = b.count, mc = p.count, s = r + 1;
  assert(na == IdxMinItems - 1 && mb == IdxMinItems && s <= mc);
  a.items[na + 1] = p.items[s];
  a.items[na + 1].child = b.left;
  for (int i = 1; i <= mb; ++i) a.items[na + 1 + i] = b.items[i];
  for (int i = s; i <= mc - 1; ++i) p.items[i] = p.items[i + 1];
  a.count = static_cast<uint8_t>(na + 1 + mb);
  p.count = static_cast<uint8_t>(mc - 1);
  assert(a.count == IdxMaxItems);
}

// a is the child of the parent's last item r and b, left of it, holds 6 or
// more: a gets the parent's item r and b's last n - 1 items; b's item
// k - n + 1 goes up in its place.
void BorrowFromLeft(IdxPage& p, int r, IdxPage& a, int32_t arec, IdxPage& b) {
  int na = a.count, mb = b.count;
  assert(na == IdxMinItems - 1 && mb > IdxMinItems && mb <= IdxMaxItems && r == p.count);
  int n = (mb + 1 - 5) / 2;
  for (int i = na; i >= 1; --i) a.items[i + n] = a.items[i];
  a.items[n] = p.items[r];
  a.items[n].child = a.left;
  for (int i = 1; i <= n - 1; ++i) a.items[i] = b.items[mb - n + 1 + i];
  a.left = b.items[mb - n + 1].child;
  p.items[r] = b.items[mb - n + 1];
  p.items[r].child = arec;
  b.count = static_cast<uint8_t>(mb - n);
  a.count = static_cast<uint8_t>(na + n);
  assert(a.count >= IdxMinItems && b.count >= IdxMinItems);
}

// a is the child of the parent's last item r and b, left of it, holds 5: the
// parent's item r and all of a join b, which then holds 10; the parent loses
// its last item.
void MergeWithLeft(IdxPage& p, int r, const IdxPage& a, IdxPage& b) {
  int na = a.count, mb = b.count, mc = p.count;
  assert(na == IdxMinItems - 1 && mb == IdxMinItems && r == mc);
  b.items[mb + 1] = p.items[r];
  b.items[mb + 1].child = a.left;
  for (int i = 1; i <= na; ++i) b.items[mb + 1 + i] = a.items[i];
  b.count = static_cast<uint8_t>(mb + 1 + na);
  p.count = static_cast<uint8_t>(mc - 1);
  assert(b.count == IdxMaxItems);
}

// Child page arec under item r of the parent in slot cs fell below 5 items:
// borrow from a sibling or merge with it. `small` tells whether the parent
// fell below 5 in turn.
bool Underflow(Change& c, int cs, int32_t arec, int r, bool& small) {
  int as = IdxGetSlot(c.f, arec);
  if (as < 0) return false;
  IdxPinGuard apin(as);
  IdxPage& p = IdxSlotPage(cs);
  int mc = p.count;
  assert(mc >= 1 && r >= 0 && r <= mc);
  int32_t brec = r < mc ? p.items[r + 1].child : (r <= 1 ? p.left : p.items[r - 1].child);
  if (brec == 0 || brec == arec) {
    IdxUnitError(IdxErrFormat);
    return false;
  }
  for (int i = 1; i <= c.depth; ++i) {
    if (c.stack[i] == brec) {
      IdxUnitError(IdxErrFormat);
      return false;
    }
  }
  int bs = IdxGetSlot(c.f, brec);
  if (bs < 0) return false;
  IdxPinGuard bpin(bs);
  if (IdxSlotPage(bs).count < IdxMinItems) {  // a sibling is never the root
    IdxUnitError(IdxErrFormat);
    return false;
  }
  Keep(c, cs);
  Keep(c, as);
  Keep(c, bs);
  IdxPage& a = IdxSlotPage(as);
  IdxPage& b = IdxSlotPage(bs);
  bool borrow = b.count > IdxMinItems;
  if (r < mc && borrow) {
    BorrowFromRight(p, r, a, b, brec);
  } else if (r < mc) {
    MergeWithRight(p, r, a, b);
  } else if (borrow) {
    BorrowFromLeft(p, r, a, arec, b);
  } else {
    MergeWithLeft(p, r, a, b);
  }
  small = !borrow && p.count < IdxMinItems;
  IdxMarkDirty(cs);
  if (borrow || r < mc) IdxMarkDirty(as);
  if (borrow || r == mc) IdxMarkDirty(bs);
  if (!borrow) c.freed.push_back(r < mc ? brec : arec);
  return IdxOk;
}

// A page below the root that holds fewer than 5 items cannot be rebalanced:
// the file is damaged.
bool FillSound(Change& c, const IdxPage& pg) {
  if (pg.count >= (c.depth > 1 ? IdxMinItems : 1)) return true;
  IdxUnitError(IdxErrFormat);
  return false;
}

// Replaces item k of page `ks` by its predecessor, the last item of the
// rightmost leaf below page rec.
bool TakePredecessor(Change& c, int32_t rec, int ks, int k, bool& small) {
  int s = Enter(c, rec);
  Step step(c, s);
  if (s < 0) return false;
  IdxPage& pg = IdxSlotPage(s);
  if (!FillSound(c, pg)) return false;
  int m = pg.count;
  int32_t q = pg.items[m].child;
  if (q != 0) {
    if (!TakePredecessor(c, q, ks, k, small)) return false;
    return small ? Underflow(c, s, q, IdxSlotPage(s).count, small) : true;
  }
  Keep(c, s);
  Keep(c, ks);
  IdxPage& kp = IdxSlotPage(ks);
  pg.items[m].child = kp.items[k].child;
  kp.items[k] = pg.items[m];
  pg.count = static_cast<uint8_t>(m - 1);
  small = pg.count < IdxMinItems;
  IdxMarkDirty(s);
  IdxMarkDirty(ks);
  return true;
}

bool DeleteFrom(Change& c, int32_t rec, bool& small) {
  if (rec == 0) {
    c.refused = true;
    IdxOk = false;
    return false;
  }
  int s = Enter(c, rec);
  Step step(c, s);
  if (s < 0) return false;
  IdxPage& pg = IdxSlotPage(s);
  if (!FillSound(c, pg)) return false;
  Hit h = SearchPage(pg, c.key, c.ref, c.f.duplicates);
  int32_t q = ChildOf(pg, h.r);
  if (h.found) {
    IdxDataRef = pg.items[h.k].ref;
    if (q == 0) {
      Keep(c, s);
      for (int i = h.k; i < pg.count; ++i) pg.items[i] = pg.items[i + 1];
      --pg.count;
      small = pg.count < IdxMinItems;
      IdxMarkDirty(s);
      return true;
    }
    if (!TakePredecessor(c, q, s, h.k, small)) return false;
  } else if (!DeleteFrom(c, q, small)) {
    return false;
  }
  return small ? Underflow(c, s, q, h.r, small) : true;
}

void EndChange(IdxFile& f, Change& c, int keys) {
  bool ok = IdxOk;
  if (ok) {
    for (int32_t rec : c.freed) IdxFreePage(f, rec);
    IdxCountKeys(f.header, keys);
  }
  // In a hold the changes are written together when it ends.
  if (ok && IdxShared && !f.held) ok = WriteShared(c);
  if (ok && f.held)
    for (const Saved& x : c.saved)
      if (x.image) IdxKeepHeldImage(f, x.rec, x.page);
  FinishChange(c, ok);
  IdxEndShared(f);
  IdxOk = ok;
  IdxEmptyPath(f);
}

}  // namespace

int IdxCompare(const char* a, int alen, int32_t ra, const char* b, int blen, int32_t rb,
               bool duplicates) {
  alen = std::min(alen, IdxMaxKeyLen);
  blen = std::min(blen, IdxMaxKeyLen);
  int n = std::min(alen, blen);
  if (IdxUpperKeys) {
    int r = std::memcmp(a, b, static_cast<size_t>(n));
    if (r != 0) return r < 0 ? -1 : 1;
  } else {
    for (int i = 0; i < n; ++i) {
      auto x = static_cast<unsigned char>(UpCase(a[i]));
      auto y = static_cast<unsigned char>(UpCase(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
  }
  if (alen != blen) return alen < blen ? -1 : 1;
  if (!duplicates) return 0;
  int64_t d = static_cast<int64_t>(ra) - rb;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void IdxClearKey(IdxFile& f) {
  IdxEmptyPath(f);
  IdxKey.clear();
  IdxDataRef = 0;
}

namespace {

void FindOnce(IdxFile& f, const SearchKey& key, int32_t wanted) {
  IdxOk = true;
  bool found = Locate(f, key);
  if (!IdxOk) return IdxEmptyPath(f);
  if (!found) {
    if (!f.duplicates) {
      IdxOk = false;
      return;
    }
    NextEntry(f);
    if (!IdxOk || !SameKey(key, IdxKey)) {
      IdxOk = false;
      return;
    }
  }
  if (!f.duplicates || IdxDataRef == wanted) return;
  // Walk the run of equal keys for the wanted reference; without it, go back
  // to the run's first entry.
  int steps = 0;
  for (;;) {
    NextEntry(f);
    ++steps;
    if (!IdxOk || !SameKey(key, IdxKey)) break;
    if (IdxDataRef == wanted) return;
  }
  for (int i = 0; i < steps; ++i) PrevEntry(f);
  IdxOk = IdxOk && SameKey(key, IdxKey);
}

void SearchOnce(IdxFile& f, const SearchKey& key) {
  IdxOk = true;
  bool found = Locate(f, key);
  if (!IdxOk) return EndOfWalk(f);
  if (found) {
    int s = IdxGetSlot(f, f.path[f.depth].page);
    if (s < 0) return EndOfWalk(f);
    TakeItem(f, IdxSlotPage(s).items[f.path[f.depth].index]);
    return;
  }
  NextEntry(f);
}

// A reader that met a page beyond the file as it knew it counted the file
// again; when that found another program's change, the file was read anew
// and the operation starts again on the tree as it is now (a few times at
// most: the other program may go on changing it).
constexpr int readTries = 3;

// Finds the entry a step started from in the tree as it is now; going back
// from an entry that is gone, the greatest entry below it is the answer.
// True when the step is still to be made.
bool StandAgain(IdxFile& f, const IdxItem& from, bool forward) {
  bool found = Locate(f, ItemKey(from), from.ref);
  if (forward || found) return true;
  if (f.depth == 0) {
    EndOfWalk(f);
    return false;
  }
  int s = IdxGetSlot(f, f.path[f.depth].page);
  if (s < 0) {
    EndOfWalk(f);
    return false;
  }
  TakeItem(f, IdxSlotPage(s).items[f.path[f.depth].index]);
  IdxOk = true;
  return false;
}

void Walk(IdxFile& f, bool forward) {
  SavedValue<bool> passing(walking, true);
  IdxItem from = f.at;
  bool placed = f.depth > 0;
  for (int tries = 0; tries < readTries; ++tries) {
    uint32_t seen = f.refreshes;
    bool step = tries == 0 || !placed || StandAgain(f, from, forward);
    if (f.refreshes != seen) continue;
    if (step) forward ? NextEntry(f) : PrevEntry(f);
    if (f.refreshes == seen) return;
    if (!placed) IdxEmptyPath(f);
  }
}

}  // namespace

void IdxFindKey(IdxFile& f) {
  if (!IdxUsable(f)) return;
  CutInPlace(IdxKey, f.keyLength);
  SearchKey key = MakeKey(IdxKey, f.keyLength);
  int32_t wanted = IdxDataRef;
  for (int tries = 0; tries < readTries; ++tries) {
    uint32_t seen = f.refreshes;
    FindOnce(f, key, wanted);
    if (f.refreshes == seen) return;
    IdxKey.assign(key.key, static_cast<size_t>(key.len));
    IdxDataRef = wanted;
  }
}

void IdxSearchKey(IdxFile& f) {
  if (!IdxUsable(f)) return;
  CutInPlace(IdxKey, f.keyLength);
  SearchKey key = MakeKey(IdxKey, f.keyLength);
  for (int tries = 0; tries < readTries; ++tries) {
    uint32_t seen = f.refreshes;
    SearchOnce(f, key);
    if (f.refreshes == seen) return;
    IdxKey.assign(key.key, static_cast<size_t>(key.len));
  }
}

void IdxNextKey(IdxFile& f) {
  if (IdxUsable(f)) Walk(f, true);
}

void IdxPrevKey(IdxFile& f) {
  if (IdxUsable(f)) Walk(f, false);
}

void AddKey(IdxFile& f) {
  if (!IdxBeginChange(f, "ADDKEY not allowed in readonly mode.")) return;
  Change c{f, MakeKey(IdxKey, f.keyLength), IdxDataRef};
  IdxItem up;
  int res = InsertInto(c, f.root, up);
  if (res == 1 && !NewRoot(c, up)) IdxOk = false;
  if (res < 0) IdxOk = false;
  EndChange(f, c, 1);
}

void DeleteKey(IdxFile& f) {
  if (!IdxBeginChange(f, "Deletekey not allowed in readonly mode.")) return;
  Change c{f, MakeKey(IdxKey, f.keyLength), IdxDataRef};
  bool small = false;
  if (DeleteFrom(c, f.root, small) && IdxOk) {
    int s = IdxGetSlot(f, f.root);
    if (s >= 0 && IdxSlotPage(s).count == 0) {
      c.freed.push_back(f.root);
      f.root = IdxSlotPage(s).left;
    }
  } else {
    IdxOk = false;
  }
  EndChange(f, c, -1);
}

}  // namespace fc
