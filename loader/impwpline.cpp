#include "loader/impwpline.h"

#include <algorithm>
#include <cstring>

#include "loader/impsource.h"
#include "support/lebytes.h"
#include "support/strings.h"
#include "support/viewer.h"

namespace fc {

namespace {

constexpr uint8_t CR = 0x0D, LF = 0x0A;
constexpr uint8_t UnknownChar = 254;  // a character of a set without a table
// Merge subcodes of DEh.
constexpr uint8_t Wp5EndField = 0x31, Wp5EndRecord = 0x34, Wp5FieldNames = 0x37;

struct LineOut {
  BufFile& b;
  std::string& line;
  bool ended = false;
};

void Put(LineOut& o, uint8_t c) {
  if (o.line.size() < WpLineMax) o.line += static_cast<char>(c);
}

void End(LineOut& o) { o.ended = true; }

// Every skip stops at the end of the file.
void SkipTo(BufFile& b, uint8_t code) {
  uint8_t c;
  while (ImpNextByte(b, c) && c != code) {
  }
}

void SkipBytes(BufFile& b, uint32_t n) {
  int64_t to = std::min<int64_t>(int64_t(BufPos(b)) + n, INT32_MAX);
  ImpSeek(b, static_cast<int32_t>(to));
}

// 4.2 variable codes: the subcode, then up to the pair subcode, code.
void SkipPair(BufFile& b, uint8_t code) {
  uint8_t sub, c, prev = 0;
  if (!ImpNextByte(b, sub)) return;
  bool havePrev = false;
  while (ImpNextByte(b, c)) {
    if (havePrev && prev == sub && c == code) return;
    prev = c;
    havePrev = true;
  }
}

void UnitPlain(LineOut& o, uint8_t c, bool lfJoinsCr) {
  switch (c) {
    case CR:
      if (lfJoinsCr) ImpTakeLf(o.b);
      return End(o);
    case 0x0C: case LF: case 0x8C: return End(o);
    case 0xA9: return Put(o, '-');
    case 0xAD: Put(o, '-'); return End(o);
    case 0xDC: SkipTo(o.b, 0xDC); return End(o);
    case 0xE1: {
      uint8_t ch;
      if (!ImpNextByte(o.b, ch)) return;
      Put(o, ch);
      return SkipTo(o.b, 0xE1);
    }
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xCC: case 0xCE: case 0xDE:
      return SkipTo(o.b, c);
    case 0xD0: case 0xD1: case 0xD4: return SkipPair(o.b, c);
    case 0x83: case 0x84: case 0x94: case 0x95: case 0x9C: case 0x9D: case 0x9E: case 0xAC:
      return;
    default: return Put(o, c);
  }
}

// A WordPerfect character: set 0 is ASCII, set 1 the shared table.
uint8_t WpChar(uint8_t number, uint8_t set) {
  if (set == 0) return number;
  if (set == 1) return number < sizeof ViewerWpCharTable ? ViewerWpCharTable[number] : ' ';
  return UnknownChar;
}

void Wp5Char(LineOut& o) {
  uint8_t number, set;
  if (!ImpNextByte(o.b, number) || !ImpNextByte(o.b, set)) return;
  Put(o, WpChar(number, set));
  SkipTo(o.b, 0xC0);
}

// 5.x variable codes: subcode, length word, that many bytes. The merge
// codes that end a field or a record read as ^R and ^E.
void Wp5Variable(LineOut& o, uint8_t code) {
  uint8_t sub, lo, hi;
  if (!ImpNextByte(o.b, sub) || !ImpNextByte(o.b, lo) || !ImpNextByte(o.b, hi)) return;
  uint8_t word[2] = {lo, hi};
  SkipBytes(o.b, GetLe16(word));
  if (code == 0xDC && sub == 1) return End(o);
  if (code == 0xDC && sub == 0) return Put(o, ' ');
  if (code == 0xDE && sub == Wp5EndField) return Put(o, MergeFieldEnd);
  if (code == 0xDE && sub == Wp5EndRecord) return Put(o, MergeRecordEnd);
  if (code == 0xDE && sub == Wp5FieldNames && o.line.empty()) ImpLineOpensFieldNames = true;
}

void UnitWp5(LineOut& o, uint8_t c) {
  if (c < 0x80) {
    if (c >= LF && c <= CR) return End(o);
    return Put(o, c);
  }
  switch (c) {
    case 0xA0: return Put(o, ' ');
    case 0xA9: return Put(o, '-');
    case 0x8C: return End(o);
    case 0xAA: case 0xAB: case 0xAD: case 0xAE: Put(o, '-'); return End(o);
    case 0xC0: return Wp5Char(o);
    case 0xC1: Put(o, ' '); return SkipBytes(o.b, 8);   // tab
    case 0xC2: Put(o, ' '); return SkipBytes(o.b, 10);  // indent
    case 0xC3: case 0xC4: return SkipBytes(o.b, 2);     // attribute on, off
  }
  if (c >= 0xC5 && c <= 0xCF) return SkipTo(o.b, c);
  if (c >= 0xD0) return Wp5Variable(o, c);
  // every other single-byte code of 80h..BFh gives nothing
}

// Text (20h..7Fh) that follows in the buffer, taken at once up to the
// line's room; the buffer's last byte is left to the reader, which marks
// the end there.
void TakeText(BufFile& b, std::string& line) {
  if (b.index + 1 >= b.count) return;
  const uint8_t* p = b.buffer.data() + b.index;
  const uint8_t* stop = b.buffer.data() + b.count - 1;
  stop = std::min(stop, p + (WpLineMax - line.size()));
  const uint8_t* q = p;
  while (q < stop && static_cast<int8_t>(*q) >= 0x20) ++q;  // 20h..7Fh
  line.append(reinterpret_cast<const char*>(p), size_t(q - p));
  b.index += int32_t(q - p);
}

}  // namespace

void ImpReadWpLine(BufFile& b, std::string& line) {
  line.clear();
  ImpLineOpensFieldNames = false;
  LineOut o{b, line};
  bool wp5 = ImportSource.wpKind == WpKind::Wp5;
  bool lfJoinsCr = ImportSource.wpKind == WpKind::None;
  uint8_t c;
  while (ImpNextByte(b, c)) {
    if (c >= 0x20 && c < 0x80) {
      line += static_cast<char>(c);
      TakeText(b, line);
    } else if (wp5)
      UnitWp5(o, c);
    else
      UnitPlain(o, c, lfJoinsCr);
    if (o.ended || b.atEnd || line.size() >= WpLineMax) break;
  }
}

void ImpSkipWpcHeader(BufFile& b) {
  ImportSource.wpKind = WpKind::None;
  uint32_t size = FileSizeOf(b.file);
  uint8_t head[16] = {};
  uint16_t got = size >= 8 ? ReadBlock(b.file, 0, static_cast<uint16_t>(std::min<uint32_t>(size, 16)), head) : 0;
  if (got < 8 || std::memcmp(head, "\xFFWPC", 4) != 0) return ImpSeek(b, 0);
  if (got < 12)
    ImportSource.wpKind = WpKind::Other;
  else
    ImportSource.wpKind = head[10] == 0 ? WpKind::Wp5 : head[10] == 2 ? WpKind::Wp6 : WpKind::Other;
  uint32_t start = GetLe32(head + 4);
  ImpSeek(b, start <= size ? static_cast<int32_t>(start) : 8);
}

void ImpJoinLine(std::string& text, const std::string& line) {
  if (text.size() >= WpLineMax) {
    text.resize(WpLineMax);
  } else {
    if (!text.empty()) text += ' ';
    text.append(line, 0, WpLineMax - text.size());
  }
  if (text.size() < WpLineMax) return;
  if (LineHolds(line, MergeFieldEnd)) text.back() = MergeFieldEnd;
  if (LineHolds(line, MergeRecordEnd)) text.back() = MergeRecordEnd;
}

}  // namespace fc
