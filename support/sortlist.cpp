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

bool Before(const PString& item, const std::string& text) { return ListCompare(*item, text) < 0; }

void RebuildEnds(SortedList& list, size_t from) {
  list.blockEnd.resize(list.blocks.size());
  for (size_t b = from; b < list.blocks.size(); ++b)
    list.blockEnd[b] = (b ? list.blockEnd[b - 1] : 0) + uint32_t(list.blocks[b].size());
}

// Block and offset of item n (1..Count).
void Locate(const SortedList& list, uint32_t n, size_t& block, size_t& offset) {
  block = size_t(std::upper_bound(list.blockEnd.begin(), list.blockEnd.end(), n - 1) -
                 list.blockEnd.begin());
  offset = n - 1 - (block ? list.blockEnd[block - 1] : 0);
}

const std::string& ItemAt(const SortedList& list, uint32_t n) {
  size_t block, offset;
  Locate(list, n, block, offset);
  return *list.blocks[block][offset];
}

// The position of the first item not before the text; Count + 1 when none.
uint32_t LowerBound(const SortedList& list, const std::string& text) {
  auto block = std::partition_point(list.blocks.begin(), list.blocks.end(),
                                    [&](const auto& b) { return Before(b.back(), text); });
  if (block == list.blocks.end()) return list.Count + 1;
  size_t b = size_t(block - list.blocks.begin());
  auto at = std::partition_point(block->begin(), block->end(),
                                 [&](const PString& item) { return Before(item, text); });
  return (b ? list.blockEnd[b - 1] : 0) + uint32_t(at - block->begin()) + 1;
}

// A full block is split in two, or, when the item goes after the very last
// one, a new block starts (ascending inserts then fill their blocks).
void InsertAt(SortedList& list, uint32_t pos, PString item) {
  if (list.blocks.empty()) {
    list.blocks.emplace_back();
    list.blockEnd.assign(1, 0);
  }
  size_t b, offset;
  if (pos > list.Count) {
    b = list.blocks.size() - 1;
    offset = list.blocks[b].size();
  } else {
    Locate(list, pos, b, offset);
  }
  if (list.blocks[b].size() >= ListBlockMax) {
    if (b + 1 == list.blocks.size() && offset == list.blocks[b].size()) {
      list.blocks.emplace_back();
      ++b, offset = 0;
    } else {
      size_t half = list.blocks[b].size() / 2;
      std::vector<PString> upper;
      upper.reserve(ListBlockMax);
      std::move(list.blocks[b].begin() + long(half), list.blocks[b].end(), std::back_inserter(upper));
      list.blocks[b].resize(half);
      list.blocks.insert(list.blocks.begin() + long(b) + 1, std::move(upper));
      if (offset > half) ++b, offset -= half;
    }
    RebuildEnds(list, 0);
  }
  list.blocks[b].reserve(ListBlockMax);
  list.blocks[b].insert(list.blocks[b].begin() + long(offset), std::move(item));
  for (size_t k = b; k < list.blockEnd.size(); ++k) ++list.blockEnd[k];
  ++list.Count;
}

void EraseAt(SortedList& list, uint32_t pos) {
  size_t b, offset;
  Locate(list, pos, b, offset);
  list.blocks[b].erase(list.blocks[b].begin() + long(offset));
  if (list.blocks[b].empty()) list.blocks.erase(list.blocks.begin() + long(b));
  RebuildEnds(list, b);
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
  if (MaxAvail() < int64_t(capacity) * 4) return false;
  list.Capacity = capacity;
  list.MaxLen = maxLen;
  return true;
}

void ListFree(SortedList& list) { list = SortedList{}; }

bool ListSeek(SortedList& list, const std::string& text) {
  uint32_t at = LowerBound(list, text);
  list.Current = at <= list.Count ? at : 0;
  return list.Current != 0;
}

bool ListFind(SortedList& list, const std::string& text) {
  if (ListSeek(list, text) && ListCompare(ItemAt(list, list.Current), text) == 0) return true;
  list.Current = 0;
  return false;
}

bool ListInsert(SortedList& list, const std::string& text) {
  if (MaxAvail() <= int64_t(list.MaxLen) + 1 || list.Count >= list.Capacity) return false;
  PString item;
  NewStr(item, CutTo(text, list.MaxLen));
  uint32_t at = LowerBound(list, *item);
  InsertAt(list, at, std::move(item));
  list.Current = at;
  return true;
}

// Equal items stand together: the one spelt exactly so is looked for among
// them ("BETA" beside "Beta").
bool ListDelete(SortedList& list, const std::string& text) {
  if (!ListSeek(list, text)) return false;
  for (uint32_t n = list.Current; n <= list.Count; ++n) {
    const std::string& item = ItemAt(list, n);
    if (ListCompare(item, text) != 0) break;
    if (item == text) {
      EraseAt(list, n);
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

void ListPrev(SortedList& list) { list.Current = list.Current == 0 ? list.Count : list.Current - 1; }

}  // namespace fc
