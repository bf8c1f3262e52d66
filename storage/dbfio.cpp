/*
 * Moves byte ranges of any length through block calls that take 16-bit counts, advancing offset,
 * pointer and remaining count together; the size-limited read clips its count first and then runs
 * the same loop.
 */
#include "storage/dbfio.h"

#include <algorithm>

#include "platform/console.h"
#include "support/ioerrors.h"

namespace fc {

namespace {
constexpr uint32_t Chunk = 32768;  // the file layer counts records in 16 bits
}

bool DbfReadAt(FileRecord& file, int64_t pos, uint32_t count, void* buffer) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    // A count of 70000 goes as 32768, 32768 and 4464.
    uint16_t n = static_cast<uint16_t>(std::min(count, Chunk));
    uint16_t got = ReadBlock(file, static_cast<int32_t>(pos), n, p);
    // A short read just continues from where it stopped; zero bytes would repeat forever.
    if (got == 0) return false;
    pos += got;
    p += got;
    count -= got;
  }
  return true;
}

int DbfReadSome(FileRecord& file, int64_t pos, uint32_t count, void* buffer, int64_t fileSize) {
  if (pos >= fileSize) return 0;
  // With fileSize 1000, pos 600 and count 512, n is 400, so a partial last block still succeeds.
  uint32_t n = static_cast<uint32_t>(std::min<int64_t>(count, fileSize - pos));
  return DbfReadAt(file, pos, n, buffer) ? static_cast<int>(n) : -1;
}

bool DbfWriteAt(FileRecord& file, int64_t pos, uint32_t count, const void* buffer) {
  auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    uint16_t n = static_cast<uint16_t>(std::min(count, Chunk));
    // A short write ends the transfer, and chunks already written stay in the file.
    if (WriteBlock(file, static_cast<int32_t>(pos), n, p) != n) return false;
    pos += n;
    p += n;
    count -= n;
  }
  return true;
}

int64_t DbfSizeOf(FileRecord& file) {
  uint32_t size = 0;
  return GetFileSize(file, size) ? int64_t(size) : -1;
}

bool DbfLock(FileRecord& file, int32_t start, int32_t length) {
  return LockRegion(file, start, length);
}

void DbfUnlock(FileRecord& file, int32_t start, int32_t length) {
  UnlockRegion(file, start, length);
}

void DbfBell() { ConWriteChar(7); }  // the console bell, as the error messages ring it

}  // namespace fc
