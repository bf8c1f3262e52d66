#include "storage/dbt.h"

#include <algorithm>
#include <cstring>

#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int32_t HeaderLockLength = 4;  // bytes 0-3: the next free block
constexpr uint32_t WriteChunk = 32768;   // the file layer counts in 16 bits

// First block of the memo in field n, or 0 for none.
int32_t MemoBlockOf(const DbfFile& t, int n) {
  const FieldDesc& f = t.fields[n];
  std::string text = TrimRight(
      std::string(reinterpret_cast<const char*>(t.buffer.data()) + f.offset, f.length));
  if (text.empty()) return 0;
  return StrToLongDef(text, 0);
}

bool IsMemoField(const DbfFile& t, int n) {
  return n >= 1 && n <= t.fieldCount && t.fields[n].type == 'M' && t.memoOpen && t.memo &&
         !t.buffer.empty();
}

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

// Appends the text and updates the next free block; the caller holds the
// header lock in network mode.
int32_t AppendMemo(DbtFile& m, const uint8_t* text, int32_t length) {
  int64_t size = DbfSizeOf(m.file);
  int64_t first = (size + DbtBlockSize - 1) / DbtBlockSize;
  if (first < 1) first = 1;
  for (int32_t done = 0; done < length;) {
    uint32_t n = std::min<uint32_t>(WriteChunk, length - done);
    if (!DbfWriteAt(m.file, first * DbtBlockSize + done, n, text + done)) return 0;
    done += n;
  }
  uint8_t next[4];
  int64_t nextFree = (first * DbtBlockSize + length + DbtBlockSize - 1) / DbtBlockSize;
  for (int i = 0; i < 4; ++i) next[i] = static_cast<uint8_t>(nextFree >> (8 * i));
  if (!DbfWriteAt(m.file, 0, 4, next)) return 0;
  return static_cast<int32_t>(first);
}

void SetMemoField(DbfFile& t, int n, const std::string& text) {
  const FieldDesc& f = t.fields[n];
  std::string v = text;
  if (v.size() < f.length) v.insert(0, f.length - v.size(), ' ');
  DbfTextToField(v, t.buffer.data(), 'C', f.offset, f.length);
}

}  // namespace

bool DbtOpen(DbfFile& t, const std::string& name, bool readWrite) {
  std::string nm = ChangeExt(CutTo(name, 80), ".DBT");
  auto m = std::make_unique<DbtFile>();
  bool ok;
  if (FileExists(nm)) {
    ok = readWrite ? OpenShared(m->file, nm, 1) : OpenReadOnly(m->file, nm, 1);
  } else {
    ok = CreateFile(m->file, nm, 1);
    if (ok) MessageWait("Memobestand " + nm + " aangemaakt.");
  }
  if (!ok) {
    t.memo.reset();
    t.memoOpen = false;
    return false;
  }
  m->block.assign(DbtBlockSize, 0);
  if (DbfSizeOf(m->file) == 0) WriteHeaderBlock(*m);
  t.memo = std::move(m);
  t.memoOpen = true;
  return true;
}

void DbtClose(DbfFile& t) {
  if (t.memo && t.memoOpen) CloseFile(t.memo->file);
  t.memo.reset();
  t.memoOpen = false;
}

int32_t DbtReadMemo(DbfFile& t, int n, int32_t maxSize, uint8_t* buffer) {
  if (!IsMemoField(t, n) || maxSize < 0) return 0;
  if (t.bufferedCard != IdxDataRef && !DbfReadRecord(t)) return 0;
  DbtFile& m = *t.memo;
  int32_t first = MemoBlockOf(t, n);
  int64_t fileSize = DbfSizeOf(m.file);
  if (first <= 0 || int64_t(first) * DbtBlockSize >= fileSize) return 0;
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

void DbtWriteMemo(DbfFile& t, int n, int32_t length, const uint8_t* buffer) {
  if (!IsMemoField(t, n)) return;
  int32_t end = DbtTextEnd(buffer, length);
  if (end == 0) return SetMemoField(t, n, "");
  DbtFile& m = *t.memo;
  bool locked = false;
  if (IdxShared) {
    if (!DbfLock(m.file, 0, HeaderLockLength)) return;
    locked = true;
  }
  int32_t first = AppendMemo(m, buffer, end);
  if (locked) DbfUnlock(m.file, 0, HeaderLockLength);
  if (first == 0) return;
  if (DbtCommitMemos) FlushFile(m.file);  // outside the lock: other stations need not wait for the disk
  SetMemoField(t, n, LongStr(first));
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
