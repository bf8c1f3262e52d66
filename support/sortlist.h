#pragma once
// Sorted lists: in-memory texts kept in alphabetical order, compared without
// regard to the case of a..z, with a fixed capacity and maximum item length.
// They hold the choices of pickers and the names of list screens;
// support/listinput types into them.
#include <cstdint>
#include <string>
#include <vector>

#include "support/strings.h"

namespace fc {

// An item with its first 8 characters upper-cased as one big-endian number
// (zeros after a shorter text), so that most comparisons need not reach the
// text itself.
struct ListEntry {
  uint64_t key = 0;
  PString text;
};

// Positions are 1-based; Current 0 means none. The items stand in ascending
// order, a new one in front of its equals. They are kept in blocks of at
// most ListBlockMax, so that an insert or delete moves one block's entries;
// blockEnd[b] is the number of items in blocks 0..b, blockLastKey[b] the key
// of block b's last item (a search over the blocks stays in one array).
struct SortedList {
  uint32_t Capacity = 0;
  uint8_t MaxLen = 0;
  uint32_t Current = 0;
  uint32_t Count = 0;
  std::vector<std::vector<ListEntry>> blocks;
  std::vector<uint32_t> blockEnd;
  std::vector<uint64_t> blockLastKey;
};
constexpr size_t ListBlockMax = 512;

// -1, 0, 1 as a sorts before, equal to or after b, both upper-cased.
int ListCompare(const std::string& a, const std::string& b);

bool ListCreate(SortedList& list, uint8_t maxLen, uint32_t capacity);  // false: no memory
void ListFree(SortedList& list);
bool ListSeek(SortedList& list, const std::string& text);  // first item not before text
bool ListFind(SortedList& list, const std::string& text);  // an equal item
bool ListInsert(SortedList& list, const std::string& text);
bool ListDelete(SortedList& list, const std::string& text);  // the item spelt exactly so
std::string ListCurrentText(const SortedList& list);
void ListNext(SortedList& list);  // 0 after the last
void ListPrev(SortedList& list);  // from 0 the last

}  // namespace fc
