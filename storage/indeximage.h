#pragma once
// An index file built whole in memory, for the build of a new file: the
// inserts are replayed on page records packed as on disk, by the tree's own
// rules (the binary search, the insert behind position R, the split around
// the middle item, the new root), so that the records hold exactly the bytes
// that AddKey through the page cache leaves, stale items above a page's count
// included. A new file has no free chain: pages take the records at its end,
// in the order AddKey takes them. The records live in chunks of 2 MB.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/index.h"

namespace fc {

struct IdxImage {
  int keyLength = 0;
  size_t recSize = 0;
  bool duplicates = false;
  int chunkShift = 0;   // records a chunk: 1 << chunkShift
  int64_t budget = 0;   // bytes the chunks may take
  struct ChunkFree {
    void operator()(uint8_t* p) const;
  };
  std::vector<std::unique_ptr<uint8_t[], ChunkFree>> chunks;
  int32_t records = 1;  // record 0 is the header, which the file keeps
  int32_t root = 0;
  int32_t keys = 0;     // entries added
  // The batch that last changed each record (see IdxImageAddKeys).
  std::vector<uint32_t> stamps;
  uint32_t epoch = 0;
};

// An empty image for a file of this key length whose chunks may take up to
// `budget` bytes.
void IdxImageStart(IdxImage& m, int keyLength, bool duplicates, int64_t budget);
void IdxImageFree(IdxImage& m);

// A key waiting to be added.
struct IdxImageKey {
  int32_t ref = 0;
  uint8_t len = 0;
  char key[IdxMaxKeyLen];
};
// Adds the entries keys[0 .. n) in order, each as AddKey would (keys cut to
// the key length; an entry that exists is refused). The result is the number
// of keys taken: fewer than n when the next one found no room for the pages
// it needs (the image is as before it). `deep` counts the keys refused
// because the tree is deeper than a search path, which AddKey reports.
int IdxImageAddKeys(IdxImage& m, const IdxImageKey* keys, int n, int& deep);

// Record r (1 .. records - 1), R bytes.
inline uint8_t* IdxImageRecord(const IdxImage& m, int32_t r) {
  size_t mask = (size_t(1) << m.chunkShift) - 1;
  return m.chunks[size_t(r) >> m.chunkShift].get() + (size_t(r) & mask) * m.recSize;
}

// Records from r on that follow each other in memory, about 1 MiB at most:
// what one write takes.
inline int32_t IdxImageRun(const IdxImage& m, int32_t r) {
  int32_t per = int32_t(1) << m.chunkShift;
  int32_t end = std::min<int32_t>(m.records, (r / per + 1) * per);
  int32_t most = std::max<int32_t>(1, int32_t((size_t(1) << 20) / m.recSize));
  return std::min(end - r, most);
}

}  // namespace fc
