#include "storage/dbt.h"

#include <algorithm>
#include <cstring>

#include "storage/dbfio.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"

namespace fc {

namespace {

constexpr int32_t HeaderLockLength = 4;  // bytes 0-3: the next free block

// Reads one block into the block buffer; its length counts the 1Ah, the rest
// after it is zeroed. -1 when the block lies beyond the file or cannot be read.
int ReadMemoBlock(DbtFile& m, int64_t blockNo, int64_t fileSize) {
  int64_t pos = blockNo * DbtBlockSize;
  std::fill(m.block.begin(), m.block.end(), 0);
  int got = DbfReadSome(m.file, pos, DbtBlockSize, m.block.data(), fileSize);
  if (got <= 0) return -1;
  auto end = std::find(m.block.begin(), m.block.begin() + got, DbtEndOfText);
  if (end == m.block.begin() + got) return got;
  std::fill(end + 1, m.block.end(), 0);
  return static_cast<int>(end - m.block.begin()) + 1;
}

bool BlockEndsText(const DbtFile& m, int len) {
  return len < DbtBlockSize || m.block[DbtBlockSize - 1] == DbtEndOfText;
}

int32_t MeasureMemo(DbtFile& m, int32_t first, int64_t fileSize) {
  int64_t total = 0;
  for (int64_t i = 0;; ++i) {
    int len = ReadMemoBlock(m, first + i, fileSize);
    if (len < 0) break;
    total += len;
    if (BlockEndsText(m, len)) break;
  }
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

int32_t CopyMemo(DbtFile& m, int32_t first, int32_t maxSize, uint8_t* buffer,
                 int64_t fileSize) {
  std::memset(buffer, 0, maxSize);
  int32_t total = 0;
  for (int64_t i = 0;; ++i) {
    int len = ReadMemoBlock(m, first + i, fileSize);
    if (len < 0) break;
    if (int64_t(total) + len > maxSize) {
      std::memcpy(buffer + total, m.block.data(), maxSize - total);
      buffer[maxSize - 1] = DbtEndOfText;
      return maxSize;
    }
    std::memcpy(buffer + total, m.block.data(), len);
    total += len;
    if (BlockEndsText(m, len)) break;
  }
  return total;
}

bool WriteHeaderBlock(DbtFile& m) {
  std::vector<uint8_t> head(DbtBlockSize, 0);
  head[0] = 1;
  return DbfWriteAt(m.file, 0, DbtBlockSize, head.data());
}

// Cuts a half-written memo off again. Quiet: the failure that made it
// necessary was reported, and stays the caller's result.
void CutBack(DbtFile& m, int64_t size) {
  SavedValue<bool> quiet(ShowErrors, false);
  SavedValue<bool> failed(IOFailed);
  TruncateFile(m.file, static_cast<uint32_t>(size));
}

// Writes the text behind the file's end and the next free block into the
// header; the caller holds the header lock in network mode.
int32_t WriteMemo(DbtFile& m, const uint8_t* text, int32_t length) {
  int64_t size = DbfSizeOf(m.file);
  if (size < 0) return 0;
  int64_t first = std::max<int64_t>((size + DbtBlockSize - 1) / DbtBlockSize, 1);
  uint8_t next[4];
  PutLe32(next, static_cast<uint32_t>((first * DbtBlockSize + length + DbtBlockSize - 1) /
                                      DbtBlockSize));
  if (DbfWriteAt(m.file, first * DbtBlockSize, length, text) && DbfWriteAt(m.file, 0, 4, next))
    return static_cast<int32_t>(first);
  CutBack(m, size);
  return 0;
}

bool OpenMemo(DbtFile& m, const std::string& name, bool readWrite) {
  return readWrite ? OpenShared(m.file, name, 1) : OpenReadOnly(m.file, name, 1);
}

}  // namespace

bool DbtAttachFile(DbtFile& m, const std::string& name, bool readWrite) {
  m = DbtFile{};
  if (!OpenMemo(m, name, readWrite)) return false;
  m.block.assign(DbtBlockSize, 0);
  return true;
}

bool DbtOpenFile(DbtFile& m, const std::string& name, bool readWrite) {
  m = DbtFile{};
  if (FileExists(name)) {
    if (!OpenMemo(m, name, readWrite)) return false;
  } else {
    if (!CreateFile(m.file, name, 1)) return false;
    MessageWait("Memobestand " + name + " aangemaakt.");
  }
  m.block.assign(DbtBlockSize, 0);
  // A reader writes nothing: an empty memo file simply holds no memos.
  if (readWrite && DbfSizeOf(m.file) == 0 && !WriteHeaderBlock(m)) {
    CloseFile(m.file);
    return false;
  }
  return true;
}

bool DbtCreateFile(DbtFile& m, const std::string& name) {
  m = DbtFile{};
  if (!CreateFileAsk(m.file, name, 1)) return false;
  m.block.assign(DbtBlockSize, 0);
  if (WriteHeaderBlock(m)) return true;
  CloseFile(m.file);
  EraseFile(name);
  return false;
}

void DbtCloseFile(DbtFile& m) {
  if (m.file.mode != fmClosed) CloseFile(m.file);
  m = DbtFile{};
}

int32_t DbtReadText(DbtFile& m, int32_t first, int32_t maxSize, uint8_t* buffer) {
  int64_t fileSize = DbfSizeOf(m.file);
  if (first <= 0 || int64_t(first) * DbtBlockSize >= fileSize || maxSize < 0) return 0;
  if (maxSize == 0) return MeasureMemo(m, first, fileSize);
  if (m.cachedBlock == first && m.cachedBuffer == buffer && m.cachedMax == maxSize)
    return m.cachedLength;
  int32_t length = CopyMemo(m, first, maxSize, buffer, fileSize);
  m.cachedBlock = first;
  m.cachedLength = length;
  m.cachedBuffer = buffer;
  m.cachedMax = maxSize;
  return length;
}

int32_t DbtAppendText(DbtFile& m, const uint8_t* text, int32_t length, bool shared) {
  if (shared && !DbfLock(m.file, 0, HeaderLockLength)) return 0;
  int32_t first = WriteMemo(m, text, length);
  if (shared) DbfUnlock(m.file, 0, HeaderLockLength);
  // Outside the lock: other stations need not wait for the disk.
  // A memo that may not have reached the disk counts as not written.
  if (first != 0 && DbtCommitMemos && !FlushFile(m.file)) return 0;
  return first;
}

int32_t DbtTextEnd(const uint8_t* buffer, int32_t length) {
  if (length < 2) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(std::memchr(buffer, DbtEndOfText, length));
  return p ? static_cast<int32_t>(p - buffer) + 1 : 0;
}

bool DbtTextIsEmpty(const uint8_t* buffer, int32_t length) {
  if (length <= 0) return true;
  for (int32_t i = 0; i < length && buffer[i] != DbtEndOfText; ++i)
    if (buffer[i] != ' ' && buffer[i] != 0) return false;
  return true;
}

}  // namespace fc
