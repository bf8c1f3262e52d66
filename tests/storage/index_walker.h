/*
 * Reads a whole index file into memory, treats it as equal-sized records with a header in record
 * 0, and walks the tree from the root recursively. Entries are gathered in order, and broken rules
 * are added to a list of fault strings, so one run can report several. The free chain is followed
 * after the tree, and both mark records in one shared set, which exposes a record used twice or
 * not at all. That set and the results build up in the walker, so each walker is good for one run.
 */
#pragma once
// An independent reader of index files for the tests: parses the bytes on
// disk (not through the index unit) and checks the tree's invariants.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/lebytes.h"

namespace fc::test {

// A file that cannot be opened yields an empty vector, which Run reports as a file size fault.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline int32_t Long(const std::vector<uint8_t>& b, size_t at) { return GetLe32s(&b[at]); }

struct WalkResult {
  std::vector<std::pair<std::string, int32_t>> entries;  // in tree order
  std::vector<std::string> faults;
  int32_t records = 0, firstFree = 0, freeCount = 0, root = 0, counter = 0;
  int chainLength = 0;
  int pages = 0;
};

struct Walker {
  // Held by reference, so the vector must outlive the walker.
  const std::vector<uint8_t>& b;
  int keyLength;
  bool duplicates;
  size_t size;
  WalkResult r;
  std::set<int32_t> seen;
  int leafDepth = -1;

  // A record is a count byte, a 4-byte left child and ten items of kl + 9 bytes: 5 + 10 * (kl + 9)
  // = 10 * kl + 95. For kl = 20 that is 295.
  Walker(const std::vector<uint8_t>& bytes, int kl, bool dups)
      : b(bytes), keyLength(kl), duplicates(dups), size(10 * kl + 95) {}

  // Without duplicates the number is ignored, so equal keys compare as 0 and count as an order
  // fault. With duplicates, equal keys must have rising numbers.
  static int Cmp(const std::pair<std::string, int32_t>& a,
                 const std::pair<std::string, int32_t>& c, bool dups) {
    if (a.first != c.first) return a.first < c.first ? -1 : 1;
    if (!dups) return 0;
    return a.second < c.second ? -1 : (a.second > c.second ? 1 : 0);
  }

  // Walks page `rec` whose keys must lie strictly between lo and hi.
  void Page(int32_t rec, int depth, const std::pair<std::string, int32_t>* lo,
            const std::pair<std::string, int32_t>* hi, bool isRoot) {
    // The insert comes last so that out-of-range numbers never enter the set. It also ends the
    // recursion if a child points back to a visited page.
    if (rec < 1 || rec >= r.records || !seen.insert(rec).second) {
      r.faults.push_back("bad or repeated page " + std::to_string(rec));
      return;
    }
    ++r.pages;
    size_t at = static_cast<size_t>(rec) * size;
    int count = b[at];
    if (count > 10 || (!isRoot && count < 5) || (isRoot && count < 1)) {
      r.faults.push_back("page " + std::to_string(rec) + " holds " + std::to_string(count));
      // More than ten items would run past the record; a page with too few is still readable, so
      // the walk goes on.
      if (count > 10) return;
    }
    int32_t left = Long(b, at + 1);
    std::vector<std::pair<std::string, int32_t>> items;
    std::vector<int32_t> children{left};
    for (int i = 0; i < count; ++i) {
      size_t it = at + 5 + static_cast<size_t>(i) * (keyLength + 9);
      int len = b[it + 8];
      items.emplace_back(std::string(reinterpret_cast<const char*>(&b[it + 9]), len), Long(b, it));
      children.push_back(Long(b, it + 4));
    }
    bool leaf = left == 0;
    for (int32_t c : children) {
      if ((c == 0) != leaf) r.faults.push_back("mixed leaf page " + std::to_string(rec));
    }
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      if (leafDepth != depth) r.faults.push_back("leaves at different depths");
    }
    for (int i = 0; i < count; ++i) {
      const auto* below = i == 0 ? lo : &items[static_cast<size_t>(i) - 1];
      if (below && Cmp(*below, items[static_cast<size_t>(i)], duplicates) >= 0)
        r.faults.push_back("order in page " + std::to_string(rec));
      if (hi && Cmp(items[static_cast<size_t>(i)], *hi, duplicates) >= 0)
        r.faults.push_back("range in page " + std::to_string(rec));
    }
    // Child i lies between items i - 1 and i, and the outermost children inherit lo and hi. Adding
    // item i right after its left subtree keeps the entries in tree order.
    for (int i = 0; i <= count; ++i) {
      const auto* clo = i == 0 ? lo : &items[static_cast<size_t>(i) - 1];
      const auto* chi = i == count ? hi : &items[static_cast<size_t>(i)];
      if (!leaf) Page(children[static_cast<size_t>(i)], depth + 1, clo, chi, false);
      if (i < count) r.entries.push_back(items[static_cast<size_t>(i)]);
    }
  }

  WalkResult Run() {
    if (b.size() < size || b.size() % size != 0) {
      r.faults.push_back("file size " + std::to_string(b.size()));
      return r;
    }
    r.records = static_cast<int32_t>(b.size() / size);
    r.firstFree = Long(b, 0);
    r.freeCount = Long(b, 4);
    r.root = Long(b, 8);
    r.counter = Long(b, 14);
    if (GetLe16(&b[12]) != size) r.faults.push_back("item size");
    if (r.root != 0) Page(r.root, 0, nullptr, nullptr, true);
    for (int32_t f = r.firstFree; f != -1 && r.chainLength <= r.records; ++r.chainLength) {
      if (f < 1 || f >= r.records || !seen.insert(f).second) {
        r.faults.push_back("bad free record " + std::to_string(f));
        break;
      }
      f = Long(b, static_cast<size_t>(f) * size);
    }
    // A bad link leaves the loop before the increment, so that record is not counted here.
    if (r.chainLength != r.freeCount) r.faults.push_back("free chain length");
    // Record 0 is the header, so 8 records need 7 marked.
    if (static_cast<int32_t>(seen.size()) != r.records - 1) r.faults.push_back("lost records");
    // The counter holds the entry count times 1000 plus a remainder that is not checked: 12007
    // matches 12 entries. The unsigned cast keeps large values from dividing as negatives.
    if (static_cast<uint32_t>(r.counter) / 1000 != r.entries.size()) r.faults.push_back("counter");
    return r;
  }
};

inline WalkResult WalkIndexFile(const std::string& path, int keyLength, bool duplicates) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  Walker w(bytes, keyLength, duplicates);
  return w.Run();
}

}  // namespace fc::test
