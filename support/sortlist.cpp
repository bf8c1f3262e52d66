/*
 * Finds, inserts and removes texts in a list cut into blocks, by binary search first over the
 * blocks and then inside one. A text becomes a Probe with its key, LowerBound turns that into a
 * Place, and InsertAt or EraseAt changes the block there. Both must leave blockEnd, blockLastKey
 * and Count in step with the blocks, because later searches rely on them. No block may stay empty,
 * since its last item is read without a test.
 */
#include "support/sortlist.h"

#include <algorithm>
#include <array>

#include "platform/memory.h"

namespace fc {

namespace {

constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[size_t(c)] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  return t;
}
constexpr std::array<uint8_t, 256> Fold = MakeFold();

uint8_t FoldAt(const std::string& s, size_t i) { return Fold[static_cast<uint8_t>(s[i])]; }

uint64_t KeyOf(const std::string& s) {
  uint64_t key = 0;
  // "ab" gives 0x4142000000000000. The zeros sort a shorter text before a longer one, so unequal
  // keys order two texts as ListCompare would.
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < s.size() ? FoldAt(s, i) : 0);
  return key;
}

// A text with its key, to look for.
struct Probe {
  const std::string& text;
  uint64_t key;
};

int Compare(const ListEntry& item, const Probe& p) {
  if (item.key != p.key) return item.key < p.key ? -1 : 1;
  return ListCompare(*item.text, p.text);
}

bool Before(const ListEntry& item, const Probe& p) { return Compare(item, p) < 0; }

// Entries before from must be right already, as the running sum continues from them. Blocks of 3,
// 5 and 2 items give ends 3, 8 and 10.
void RebuildEnds(SortedList& list, size_t from) {
  list.blockEnd.resize(list.blocks.size());
  list.blockLastKey.resize(list.blocks.size());
  for (size_t b = from; b < list.blocks.size(); ++b) {
    list.blockEnd[b] = (b ? list.blockEnd[b - 1] : 0) + uint32_t(list.blocks[b].size());
    list.blockLastKey[b] = list.blocks[b].back().key;
  }
}

// Block b's last item sorts before the text.
bool BlockBefore(const SortedList& list, size_t b, const Probe& p) {
  uint64_t key = list.blockLastKey[b];
  if (key != p.key) return key < p.key;
  return ListCompare(*list.blocks[b].back().text, p.text) < 0;
}

// Where an item stands: its position and its block and offset there.
struct Place {
  uint32_t pos;
  size_t block, offset;
};

// n must be 1..Count; 0 would wrap round. With ends 3 and 8, item 4 looks for the first end above
// 3, which is block 1, and gets offset 3 - 3 = 0.
Place Locate(const SortedList& list, uint32_t n) {
  size_t block = size_t(std::upper_bound(list.blockEnd.begin(), list.blockEnd.end(), n - 1) -
                        list.blockEnd.begin());
  return {n, block, n - 1 - (block ? list.blockEnd[block - 1] : 0)};
}

const ListEntry& EntryAt(const SortedList& list, const Place& at) { return list.blocks[at.block][at.offset]; }
const std::string& ItemAt(const SortedList& list, uint32_t n) { return *EntryAt(list, Locate(list, n)).text; }

// The first item not before the text; past the end (pos Count + 1, in the
// last block after its last item) when none.
Place LowerBound(const SortedList& list, const Probe& p) {
  size_t lo = 0, hi = list.blocks.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (BlockBefore(list, mid, p))
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == list.blocks.size()) {
    // In an empty list this names block 0, which InsertAt then creates.
    size_t last = list.blocks.empty() ? 0 : list.blocks.size() - 1;
    return {list.Count + 1, last, list.blocks.empty() ? 0 : list.blocks[last].size()};
  }
  size_t b = lo;
  const std::vector<ListEntry>* block = &list.blocks[b];
  // The block's last item is not before the text, so an item is found here and offset stays inside
  // the block.
  auto at = std::partition_point(block->begin(), block->end(),
                                 [&](const ListEntry& item) { return Before(item, p); });
  size_t offset = size_t(at - block->begin());
  return {(b ? list.blockEnd[b - 1] : 0) + uint32_t(offset) + 1, b, offset};
}

// A full block is split in two, or, when the item goes after the very last
// one, a new block starts (ascending inserts then fill their blocks).
void InsertAt(SortedList& list, Place at, ListEntry item) {
  if (list.blocks.empty()) {
    list.blocks.emplace_back();
    list.blockEnd.assign(1, 0);
    list.blockLastKey.assign(1, 0);
    at.block = at.offset = 0;
  }
  size_t& b = at.block;
  size_t& offset = at.offset;
  if (list.blocks[b].size() >= ListBlockMax) {
    if (b + 1 == list.blocks.size() && offset == list.blocks[b].size()) {
      list.blocks.emplace_back();
      list.blocks.back().reserve(ListBlockMax);
      list.blocks.back().push_back(std::move(item));
      RebuildEnds(list, b);
      ++list.Count;
      return;
    } else {
      size_t half = list.blocks[b].size() / 2;
      std::vector<ListEntry> upper;
      upper.reserve(ListBlockMax);
      // The entries own their texts and can only be moved; 512 items split into 256 and 256.
      std::move(list.blocks[b].begin() + long(half), list.blocks[b].end(), std::back_inserter(upper));
      list.blocks[b].resize(half);
      list.blocks.insert(list.blocks.begin() + long(b) + 1, std::move(upper));
      // With half 256, offset 300 becomes 44 in the upper block; offset 256 stays, at the end of
      // the lower one.
      if (offset > half) ++b, offset -= half;
    }
    RebuildEnds(list, 0);
  }
  list.blocks[b].reserve(ListBlockMax);
  list.blocks[b].insert(list.blocks[b].begin() + long(offset), std::move(item));
  // The ends do not yet count the new item: it adds one to its own block and to those after it.
  for (size_t k = b; k < list.blockEnd.size(); ++k) ++list.blockEnd[k];
  list.blockLastKey[b] = list.blocks[b].back().key;
  ++list.Count;
}

void EraseAt(SortedList& list, const Place& at) {
  std::vector<ListEntry>& block = list.blocks[at.block];
  block.erase(block.begin() + long(at.offset));
  if (block.empty()) list.blocks.erase(list.blocks.begin() + long(at.block));
  RebuildEnds(list, at.block);
  --list.Count;
}

}  // namespace

int ListCompare(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = FoldAt(a, i), y = FoldAt(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool ListCreate(SortedList& list, uint8_t maxLen, uint32_t capacity) {
  list = SortedList{};
  // The list is already reset, so after a refusal its Capacity is 0 and ListInsert takes nothing.
  if (MaxAvail() < int64_t(capacity) * 4) return false;
  list.Capacity = capacity;
  list.MaxLen = maxLen;
  return true;
}

void ListFree(SortedList& list) { list = SortedList{}; }

bool ListSeek(SortedList& list, const std::string& text) {
  uint32_t at = LowerBound(list, {text, KeyOf(text)}).pos;
  list.Current = at <= list.Count ? at : 0;
  return list.Current != 0;
}

bool ListFind(SortedList& list, const std::string& text) {
  Probe p{text, KeyOf(text)};
  Place at = LowerBound(list, p);
  // The position is tested first, as there is no entry at Count + 1.
  bool found = at.pos <= list.Count && Compare(EntryAt(list, at), p) == 0;
  list.Current = found ? at.pos : 0;
  return found;
}

bool ListInsert(SortedList& list, const std::string& text) {
  if (MaxAvail() <= int64_t(list.MaxLen) + 1 || list.Count >= list.Capacity) return false;
  ListEntry item;
  // Cut before the key is made, so that key and place belong to the text as stored.
  NewStr(item.text, CutTo(text, list.MaxLen));
  item.key = KeyOf(*item.text);
  Place at = LowerBound(list, {*item.text, item.key});
  InsertAt(list, at, std::move(item));
  // A split moves blocks but no positions, so at.pos still holds.
  list.Current = at.pos;
  return true;
}

// Equal items stand together: the one spelt exactly so is looked for among
// them ("BETA" beside "Beta").
bool ListDelete(SortedList& list, const std::string& text) {
  if (!ListSeek(list, text)) return false;
  for (uint32_t n = list.Current; n <= list.Count; ++n) {
    Place at = Locate(list, n);
    const std::string& item = *EntryAt(list, at).text;
    if (ListCompare(item, text) != 0) break;
    if (item == text) {
      EraseAt(list, at);
      // Current now names the item after the deleted one, or Count + 1 when that was the last;
      // ListCurrentText gives "" there.
      list.Current = n;
      return true;
    }
  }
  return false;
}

std::string ListCurrentText(const SortedList& list) {
  if (list.Current < 1 || list.Current > list.Count) return "";
  return ItemAt(list, list.Current);
}

void ListNext(SortedList& list) { list.Current = list.Current < list.Count ? list.Current + 1 : 0; }

// Stepping passes through 0 at both ends; an empty list stays at 0.
void ListPrev(SortedList& list) { list.Current = list.Current == 0 ? list.Count : list.Current - 1; }

}  // namespace fc
