#include "support/bufreader.h"

#include <algorithm>

#include "platform/memory.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr char CR = 13, LF = 10, EofMark = 0x1A;
constexpr int32_t lineMax = 255;

// Whether nothing of the file follows the bytes already read. Reading there
// would be reported as a read error, so the size decides.
bool FileAtEnd(const BufFile& b) {
  return b.filePos >= FileSizeOf(b.file);
}

// Called after bytes were taken: once the buffer is used up and nothing
// follows it, the end is reached (the byte just taken is still delivered).
void NoteTaken(BufFile& b) {
  if (b.index >= b.count && (b.count < b.bufferSize || FileAtEnd(b))) b.atEnd = true;
}

bool Refill(BufFile& b) {
  b.index = 0;
  b.count = 0;
  if (!b.buffer.empty() && !FileAtEnd(b)) {
    b.count = ReadBlock(b.file, static_cast<int32_t>(b.filePos), b.bufferSize, b.buffer.data());
    b.filePos += static_cast<uint32_t>(b.count);
  }
  if (b.count <= 0) b.atEnd = true;  // also after a failed read
  return !b.atEnd;
}

// More than a line's worth is in the buffer: find the line end in place.
void FastLine(BufFile& b, std::string& line) {
  const uint8_t* p = b.buffer.data() + b.index;
  const uint8_t* stop = std::find_if(p, p + lineMax, [](uint8_t c) { return c == CR || c == LF; });
  line.assign(p, stop);
  int32_t taken = static_cast<int32_t>(stop - p);
  if (taken < lineMax) taken += *stop == CR ? 2 : 1;
  b.index += taken;
  NoteTaken(b);
}

void SlowLine(BufFile& b, std::string& line) {
  for (;;) {
    char c = BufReadChar(b);
    if (c == CR) {
      BufReadChar(b);  // the character after a CR is dropped
      return;
    }
    if (c == LF) return;
    line += c;
    if (b.atEnd || static_cast<int32_t>(line.size()) >= lineMax) return;
  }
}

}  // namespace

bool BufOpen(BufFile& b, const std::string& name, uint16_t bufferSize) {
  b = BufFile{};
  // A name too long is refused by the file layer, never cut to another file's.
  if (!OpenReadOnly(b.file, name, 1)) return false;
  if (MaxAvail() < bufferSize) {
    CloseFile(b.file);
    return false;
  }
  b.buffer.assign(bufferSize, 0);
  b.bufferSize = bufferSize;
  return true;
}

void BufClose(BufFile& b) {
  if (b.file.mode == fmInOut) CloseFile(b.file);
  b.buffer = std::vector<uint8_t>();
  b.index = b.count = 0;
  b.atEnd = false;
}

void BufReset(BufFile& b) {
  b.index = 0;
  b.count = 0;
  std::fill(b.buffer.begin(), b.buffer.end(), 0);
  b.atEnd = false;
}

char BufReadChar(BufFile& b) {
  if (b.atEnd) return CR;
  if (b.index >= b.count && !Refill(b)) return CR;
  char c = static_cast<char>(b.buffer[b.index++]);
  NoteTaken(b);
  // A DOS end-of-file mark closing the file ends the line; it is no text.
  if (b.atEnd && c == EofMark) return CR;
  return c;
}

bool BufReadLine(BufFile& b, std::string& line, bool trim) {
  bool result = !b.atEnd;
  line.clear();
  if (b.index + lineMax < b.count)
    FastLine(b, line);
  else
    SlowLine(b, line);
  if (trim) line = TrimRight(line);
  return result;
}

void BufSeek(BufFile& b, int32_t position) {
  int64_t pos = std::max<int32_t>(position, 0);
  int64_t start = int64_t(b.filePos) - b.count;
  if (pos >= start && pos <= int64_t(b.filePos)) {
    b.index = static_cast<int32_t>(pos - start);
  } else {
    b.filePos = static_cast<uint32_t>(pos);
    BufReset(b);
  }
  // Wherever it came from, the reader is at its end exactly when nothing of
  // the file is left from here.
  b.atEnd = pos >= int64_t(FileSizeOf(b.file));
}

int32_t BufPos(const BufFile& b) {
  return static_cast<int32_t>(int64_t(b.filePos) - b.count + b.index);
}

}  // namespace fc
