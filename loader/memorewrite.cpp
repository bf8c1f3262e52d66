/*
 * Puts new text into a memo that a record already has, or gives the record a fresh one when the
 * old blocks are too few or absent. DbtRecordBlock turns the number in the record buffer into a
 * block, and the rewrite measures the memo found there to choose its way. An emptied memo changes
 * only the record buffer, so the caller still has to write the record.
 */
#include "loader/memorewrite.h"

#include <algorithm>
#include <cstring>

#include "storage/dbfio.h"
#include "support/files.h"
#include "support/strings.h"

namespace fc {

namespace {

// Blocks a memo of that length takes, its 1Ah included.
int32_t BlocksOf(int32_t length) { return length <= 0 ? 0 : (length - 1) / DbtBlockSize + 1; }

// Aligns text to the right with blanks in front. An empty text thus blanks the whole field, which
// DbtRecordBlock reads back as 0.
void SetField(DbfFile& t, const FieldDesc& f, const std::string& text) {
  std::string v = text;
  if (v.size() < f.length) v.insert(0, f.length - v.size(), ' ');
  DbfTextToField(v, t.buffer.data(), 'C', f.offset, f.length);
}

// Block by block, so that a buffer whose size is no multiple of a block is
// never read past its end: the rest of the last block is zeros.
bool WriteInPlace(DbtFile& m, int32_t first, int32_t length, const uint8_t* buffer, int32_t size) {
  uint8_t block[DbtBlockSize];
  for (int32_t i = 0; i < BlocksOf(length); ++i) {
    int32_t from = i * DbtBlockSize;
    int32_t n = std::clamp(size - from, 0, int32_t(DbtBlockSize));
    std::memset(block, 0, sizeof block);
    std::memcpy(block, buffer + from, size_t(n));
    if (!DbfWriteAt(m.file, int64_t(first + i) * DbtBlockSize, DbtBlockSize, block)) return false;
  }
  return !DbtCommitMemos || FlushFile(m.file);
}

}  // namespace

bool DbtRewriteMemo(DbfFile& t, int n, int32_t size, uint8_t* buffer) {
  if (n < 1 || n > t.fieldCount || t.fields[size_t(n)].type != 'M' || !t.memoOpen || !t.memo ||
      t.buffer.empty() || size <= 0)
    return false;
  const FieldDesc f = t.fields[size_t(n)];
  DbtFile& m = *t.memo;
  int32_t oldFirst = DbtRecordBlock(t, n);
  int32_t oldLength = oldFirst > 0 ? DbtReadText(m, oldFirst, 0, nullptr) : 0;
  int32_t length = DbtTextEnd(buffer, size);
  if (length > 0) std::memset(buffer + length, 0, size_t(size - length));
  // Cleared before any write, so that a failure below cannot leave the cache naming a block whose
  // content has changed.
  m.cachedBlock = 0;
  bool ok = true;
  if (length == 0) {
    SetField(t, f, "");
  } else if (oldLength == 0 || BlocksOf(length) > BlocksOf(oldLength)) {
    // With an old memo of two blocks, a new one of two stays in place and one of three comes here.
    ok = DbtWriteMemo(t, n, size, buffer);
  } else {
    ok = WriteInPlace(m, oldFirst, length, buffer, size);
  }
  if (!ok) return false;
  m.cachedBlock = length == 0 ? 0 : DbtRecordBlock(t, n);
  m.cachedLength = length;
  // The cache takes the caller's pointer, so the buffer must outlive its use there.
  m.cachedBuffer = buffer;
  m.cachedMax = size;
  return true;
}

int32_t DbtRecordBlock(const DbfFile& t, int n) {
  if (n < 1 || n > t.fieldCount || size_t(n) >= t.fields.size()) return 0;
  const FieldDesc& f = t.fields[size_t(n)];
  if (size_t(f.offset) + f.length > t.buffer.size()) return 0;
  std::string text(reinterpret_cast<const char*>(t.buffer.data()) + f.offset, f.length);
  text = Trim(text);
  return text.empty() ? 0 : StrToLongDef(text, 0);
}

}  // namespace fc
