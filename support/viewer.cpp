#include "support/viewer.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/memory.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/lineedit.h"
#include "support/saved.h"
#include "support/strings.h"

namespace fc {

const uint8_t ViewerWpCharTable[234] = {
    0x60, 0xFA, 0x7E, 0x5E, 0xC4, 0x2F, 0x60, 0x60, 0x2D, 0x2C, 0x2C, 0x2C, 0x2C, 0x2C, 0xF8, 0xFA,
    0x22, 0x2C, 0x2C, 0x7E, 0x7E, 0x7E, 0x7E, 0xE1, 0x31, 0x6A, 0xA0, 0xA0, 0x83, 0x83, 0x8E, 0x84,
    0x85, 0x85, 0x8F, 0x86, 0x92, 0x91, 0x80, 0x87, 0x90, 0x82, 0x88, 0x88, 0x89, 0x89, 0x8A, 0x8A,
    0xA1, 0xA1, 0x8C, 0x8C, 0x8B, 0x8B, 0x8D, 0x8D, 0xA5, 0xA4, 0xA2, 0xA2, 0x93, 0x93, 0x99, 0x94,
    0x95, 0x95, 0xA3, 0xA3, 0x96, 0x96, 0x9A, 0x81, 0x97, 0x97, 0x98, 0x98, 0x83, 0x83, 0x44, 0x64,
    0xED, 0xED, 0x4F, 0x6F, 0x59, 0x79, 0x44, 0x64, 0x50, 0x70, 0x41, 0x61, 0x41, 0x61, 0x41, 0x61,
    0x43, 0x63, 0x43, 0x63, 0x43, 0x63, 0x43, 0x63, 0x44, 0x64, 0x45, 0x65, 0x45, 0x65, 0x45, 0x65,
    0x45, 0x65, 0x47, 0x67, 0x47, 0x67, 0x47, 0x67, 0x47, 0x67, 0x47, 0x67, 0x47, 0x67, 0x48, 0x68,
    0x48, 0x68, 0x49, 0x69, 0x49, 0x69, 0x49, 0x69, 0x49, 0x69, 0x98, 0x98, 0x4A, 0x6A, 0x4B, 0x6B,
    0x4C, 0x6C, 0x4C, 0x6C, 0x4C, 0x6C, 0x4C, 0x6C, 0x4C, 0x6C, 0x4E, 0x6E, 0x4E, 0x6E, 0x4E, 0x6E,
    0x4E, 0x6E, 0x4F, 0x6F, 0x4F, 0x6F, 0x4F, 0x6F, 0x52, 0x72, 0x52, 0x72, 0x52, 0x72, 0x53, 0x73,
    0x53, 0x73, 0x53, 0x73, 0x53, 0x73, 0x54, 0x74, 0x54, 0x74, 0x54, 0x74, 0x55, 0x75, 0x55, 0x75,
    0x55, 0x75, 0x55, 0x75, 0x55, 0x75, 0x55, 0x75, 0x57, 0x77, 0x59, 0x79, 0x5A, 0x7A, 0x5A, 0x7A,
    0x5A, 0x7A, 0x20, 0x20, 0x44, 0x44, 0x4C, 0x6C, 0x4E, 0x6E, 0x52, 0x72, 0x53, 0x73, 0x54, 0x74,
    0x59, 0x79, 0x59, 0x79, 0x44, 0x64, 0x4F, 0x6F, 0x55, 0x75,
};

void ViewerSetTabWidth() { ViewerTabWidth = 8; }

namespace {

constexpr int64_t MaxFileSize = 0x7FFFFFFF;  // the file layer's positions are signed 32 bits
// How far back the search for a line start goes before it gives up and
// decodes forward from there: a file without line ends costs no more.
constexpr int64_t BackScanLimit = 256 * 1024;
constexpr uint8_t UnknownChar = 254;

// ---- Buffer ----

bool InBuffer(const ViewerState& v, int64_t pos) {
  return pos >= v.bufStart && pos < v.bufStart + v.bytesInBuffer;
}

// The bytes from the read position that the buffer holds, filling it when
// the position is not in it; 0 at the end of the file.
size_t Available(ViewerState& v, const uint8_t*& p) {
  if (v.readPos < v.docStart) v.readPos = v.docStart;
  if (v.readPos >= v.fileSize) return 0;
  ViewerSeek(v, v.readPos);
  if (!InBuffer(v, v.readPos)) {
    v.readPos = v.fileSize;
    return 0;
  }
  p = v.buffer + (v.readPos - v.bufStart);
  return size_t(v.bufStart + v.bytesInBuffer - v.readPos);
}

// The byte at pos without moving the read position; for backward reading the
// buffer is filled so that pos is its last byte. 0 outside the document.
uint8_t PeekBack(ViewerState& v, int64_t pos) {
  int64_t saved = v.readPos;
  v.readPos = pos;
  uint8_t b = ViewerPrevByte(v);
  v.readPos = saved;
  return b;
}

// The byte at the read position without moving it (forward reading).
uint8_t PeekNext(ViewerState& v) {
  const uint8_t* p = nullptr;
  return Available(v, p) ? *p : 0;
}

// A length word at pos, read backwards.
uint16_t Word(ViewerState& v, int64_t pos) {
  uint8_t bytes[2] = {PeekBack(v, pos), PeekBack(v, pos + 1)};
  return GetLe16(bytes);
}

void Skip(ViewerState& v, int64_t n) { v.readPos = std::min(v.readPos + n, v.fileSize); }

// n more bytes of a code are in the file; otherwise the code ends the file.
bool Have(ViewerState& v, int64_t n) {
  if (v.fileSize - v.readPos >= n) return true;
  v.readPos = v.fileSize;
  return false;
}

// Past the next byte equal to b; false when the file ends first.
bool SkipTo(ViewerState& v, uint8_t b) {
  const uint8_t* p = nullptr;
  while (size_t n = Available(v, p)) {
    if (const void* hit = std::memchr(p, b, n)) {
      v.readPos += static_cast<const uint8_t*>(hit) - p + 1;
      return true;
    }
    v.readPos += int64_t(n);
  }
  return false;
}

// The last position from e down to floor that holds b; -1 when none.
int64_t FindBack(ViewerState& v, uint8_t b, int64_t e, int64_t floor) {
  for (int64_t p = e; p >= floor;) {
    PeekBack(v, p);
    if (!InBuffer(v, p)) return -1;
    int64_t low = std::max(floor, v.bufStart);
    const uint8_t* base = v.buffer + (low - v.bufStart);
    if (const void* hit = memrchr(base, b, size_t(p - low + 1)))
      return low + (static_cast<const uint8_t*>(hit) - base);
    p = low - 1;
  }
  return -1;
}

// ---- Forward decoding ----

struct LineOut {
  ViewerState& v;
  std::string& text;
  bool colors;
  bool ended = false;  // a line-end code came
  bool piece = false;  // an attribute code cut the line
};

uint8_t Next(LineOut& o) { return ViewerNextByte(o.v); }

void Put(LineOut& o, uint8_t ch) {
  if (o.text.size() < TextMax) o.text += char(ch);
  ++o.v.column;
}

int Limit(const ViewerState& v) { return std::max<int>(v.lineLimit, 1); }

void Tab(LineOut& o) {
  int width = std::max(ViewerTabWidth, 1);
  do Put(o, ' ');
  while (o.v.column % width != 0 && o.v.column < Limit(o.v));
}

void LineEnd(LineOut& o, bool resetIndent) {
  o.ended = true;
  if (resetIndent) o.v.indent = 0;
}

void AttrOn(LineOut& o, uint8_t a) {
  if (!o.colors) return;
  uint8_t& role = o.v.attribute;
  switch (a) {
    case 8: role = RoleErrorMessages; break;
    case 10: role = RoleEditing; break;
    case 12: role = role == RoleUnderline ? RoleBoldUnderline : RoleHighlight; break;
    case 14: role = role == RoleHighlight ? RoleBoldUnderline : RoleUnderline; break;
    case 17: role = RoleInverse; break;
    default: role = RoleHighlight;
  }
  o.piece = true;
}

void AttrOff(LineOut& o) {
  if (!o.colors) return;
  o.v.attribute = RoleDefault;
  o.piece = true;
}

// A WordPerfect character: set 0 is ASCII, set 1 the table, others unknown.
uint8_t WpChar(uint8_t number, uint8_t set) {
  if (set == 0) return number;
  if (set == 1) return number < sizeof ViewerWpCharTable ? ViewerWpCharTable[number] : ' ';
  return UnknownChar;
}

// A 5.x character: its number and set, then up to the code's closing C0h.
void Wp5Char(LineOut& o) {
  if (!Have(o.v, 2)) return;
  uint8_t number = Next(o), set = Next(o);
  if (SkipTo(o.v, 0xC0)) Put(o, WpChar(number, set));
}

// A 6.x character: its number, its set and the closing F0h.
void FixedChar(LineOut& o) {
  if (!Have(o.v, 3)) return;
  uint8_t number = Next(o), set = Next(o);
  Next(o);
  Put(o, WpChar(number, set));
}

// An attribute code: the attribute and the closing byte.
void FixedAttr(LineOut& o, bool on) {
  if (!Have(o.v, 2)) return;
  uint8_t a = Next(o);
  Next(o);
  if (on) AttrOn(o, a);
  else AttrOff(o);
}

// A variable code's subfunction and length word, read forwards.
uint8_t VarHead(LineOut& o, uint16_t& len) {
  uint8_t bytes[3];
  for (uint8_t& b : bytes) b = Next(o);
  len = GetLe16(bytes + 1);
  return bytes[0];
}

// WordPerfect 5.x variable codes: code, subfunction, length, length bytes.
uint8_t SkipWp5Var(LineOut& o) {
  if (!Have(o.v, 3)) return 0xFF;
  uint16_t len;
  uint8_t sub = VarHead(o, len);
  Skip(o.v, len);
  return sub;
}

// WordPerfect 6.x variable codes: the length counts from the code's first
// byte, and never less than its fixed part of four bytes.
uint8_t SkipWp6Var(LineOut& o) {
  int64_t start = o.v.readPos - 1;
  if (!Have(o.v, 3)) return 0xFF;
  uint16_t len;
  uint8_t sub = VarHead(o, len);
  o.v.readPos = std::min(start + std::max<int64_t>(len, 4), o.v.fileSize);
  return sub;
}

bool Wp6SoftEnd(uint8_t sub) { return (sub >= 1 && sub <= 3) || (sub >= 20 && sub <= 22); }

void UnitPlain(LineOut& o, uint8_t b) {
  if (b == '\n') return LineEnd(o, false);
  if (b == '\t') return Tab(o);
  Put(o, b);
}

void UnitWp5(LineOut& o, uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return Put(o, b);
  switch (b) {
    case 0x0A: return LineEnd(o, true);
    case 0x0B: case 0x0C: case 0x0D: case 0x8C: return LineEnd(o, false);
    case 0xA0: return Put(o, ' ');
    case 0xA9: return Put(o, '-');
    case 0xAA: case 0xAB: case 0xAD: case 0xAE: Put(o, '-'); return LineEnd(o, false);
    case 0xC0: return Wp5Char(o);
    case 0xC1: Tab(o); return Skip(o.v, 8);
    case 0xC2:
      Tab(o);
      Skip(o.v, 10);
      o.v.indent = uint8_t(std::min(o.v.lineIndent + o.v.column, 255));
      return;
    case 0xC3: return FixedAttr(o, true);
    case 0xC4: return FixedAttr(o, false);
  }
  if (b >= 0xC5 && b <= 0xCF) {
    SkipTo(o.v, b);
  } else if (b >= 0xD0 && b <= 0xDF) {
    uint8_t sub = SkipWp5Var(o);
    if (b == 0xDC && sub == 1) LineEnd(o, true);
    if (b == 0xDC && sub == 0) Put(o, ' ');
  }
}

void UnitDos(LineOut& o, uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return Put(o, b);
  switch (b) {
    case 0x09: return Tab(o);
    case 0x0D:
      if (PeekNext(o.v) == 0x0A) Next(o);
      return LineEnd(o, true);
    case 0x0A: case 0x0B: case 0x0C: case 0x8C: return LineEnd(o, true);
    case 0xA9: case 0xAB: case 0xAD: return Put(o, '-');
    case 0xAA: case 0xAE: Put(o, '-'); return LineEnd(o, true);
    case 0xA0: return Put(o, ' ');
    case 0xE1:
      if (Have(o.v, 2)) {
        uint8_t ch = Next(o);
        Next(o);
        Put(o, ch);
      }
      return;
    case 0xEB: Put(o, b); return LineEnd(o, true);
    case 0xC3: case 0xC4: case 0xCC: case 0xE0:
      if (SkipTo(o.v, b)) Put(o, ' ');
      return;
  }
  if (b >= 0xC0) SkipTo(o.v, b);
}

void UnitWp6(LineOut& o, uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return Put(o, b);
  switch (b) {
    case 0x80: case 0x81: case 0x88: return Put(o, ' ');
    case 0x82: case 0x85: case 0x86: return Put(o, b);
    case 0x83: Put(o, '-'); return LineEnd(o, false);
    case 0x84: return Put(o, '-');
    case 0x87: return LineEnd(o, true);
    case 0xD0:
      if (Wp6SoftEnd(SkipWp6Var(o))) return Put(o, ' ');
      return LineEnd(o, true);
    case 0xE0: Tab(o); SkipWp6Var(o); return;
    case 0xF0: return FixedChar(o);
    case 0xF1: return Skip(o.v, 4);
    case 0xF2: return FixedAttr(o, true);
    case 0xF3: return FixedAttr(o, false);
  }
  if (b >= 0xB4 && b <= 0xCF) return LineEnd(o, true);
  if (b >= 0xD1 && b <= 0xDF) SkipWp6Var(o);
}

template <class Unit>
void DecodeUnits(LineOut& o, Unit unit) {
  ViewerState& v = o.v;
  int limit = Limit(v);
  while (!o.ended && !o.piece && v.column < limit && !ViewerAtEnd(v)) unit(o, ViewerNextByte(v));
}

// A line end right after a line cut at the limit belongs to that line, so
// that a line exactly as long as the limit is not followed by an empty one.
void TakeEndAtLimit(LineOut& o) {
  ViewerState& v = o.v;
  if (o.ended || o.piece || v.column < Limit(v) || ViewerAtEnd(v)) return;
  int64_t at = v.readPos;
  uint8_t b = ViewerNextByte(v);
  bool isEnd = b == '\n' || (v.mode == vmDosText && (b == 0x0B || b == 0x0C || b == 0x8C));
  if (b == '\r') {
    bool lf = PeekNext(v) == '\n';
    if (lf) ViewerNextByte(v);
    isEnd = lf || v.mode == vmDosText;
  }
  if (isEnd) o.ended = true;
  else v.readPos = at;
}

void StripCr(LineOut& o) {
  while (!o.text.empty() && o.text.back() == '\r') o.text.pop_back();
}

void DecodeHex(LineOut& o) {
  ViewerState& v = o.v;
  o.ended = true;
  if (ViewerAtEnd(v)) return;
  o.text = HexLong(uint32_t(v.readPos)) + ": ";
  std::string chars;
  for (int i = 0; i < 16; ++i) {
    if (i == 8) {
      o.text += ' ';
      chars += ' ';
    }
    if (ViewerAtEnd(v)) {
      o.text += "   ";
      chars += ' ';
      continue;
    }
    uint8_t b = ViewerNextByte(v);
    o.text += HexByte(b) + ' ';
    chars += b < 0x20 ? '.' : char(b);
  }
  o.text += ' ' + chars;
}

// ---- Backward decoding ----

enum LineEndKind { leNone, leSoft, leHard };

// A code of n bytes that begins and ends with b: e steps back over it when
// its first byte is b as well, otherwise over the one byte.
bool BackFixed(ViewerState& v, int64_t& e, uint8_t b, int n) {
  int64_t start = e - (n - 1);
  if (start >= v.docStart && PeekBack(v, start) == b) {
    e = start - 1;
    return true;
  }
  --e;
  return false;
}

// A code that runs from b to the next b: back to the b before.
void BackPaired(ViewerState& v, int64_t& e, uint8_t b, int64_t floor) {
  int64_t start = FindBack(v, b, e - 1, std::max(floor, v.docStart));
  e = start >= 0 ? start - 1 : e - 1;
}

// A variable code whose length word stands before its last bytes; start is
// its first byte when its head agrees (same code, same length).
bool BackVariable(ViewerState& v, int64_t e, uint8_t b, int64_t start, uint16_t len) {
  return start >= v.docStart && start < e && PeekBack(v, start) == b && Word(v, start + 2) == len;
}

LineEndKind BackWp5(ViewerState& v, int64_t& e, uint8_t b, int64_t floor) {
  switch (b) {
    case 0x0A: --e; return leHard;
    case 0x0B: case 0x0C: case 0x0D: case 0x8C:
    case 0xAA: case 0xAB: case 0xAD: case 0xAE: --e; return leSoft;
    case 0xC0:
      // Fixed size first: the character number may itself be C0h.
      if (e - 3 >= v.docStart && PeekBack(v, e - 3) == b) e -= 4;
      else BackPaired(v, e, b, floor);
      return leNone;
    case 0xC1: BackFixed(v, e, b, 9); return leNone;
    case 0xC2: BackFixed(v, e, b, 11); return leNone;
    case 0xC3: case 0xC4: BackFixed(v, e, b, 3); return leNone;
  }
  if (b >= 0xC5 && b <= 0xCF) {
    BackPaired(v, e, b, floor);
    return leNone;
  }
  if (b >= 0xD0 && b <= 0xDF && e >= 3) {
    uint16_t len = Word(v, e - 3);
    int64_t start = e - 3 - len;
    if (BackVariable(v, e, b, start, len)) {
      uint8_t sub = PeekBack(v, start + 1);
      e = start - 1;
      return b == 0xDC && sub == 1 ? leHard : leNone;
    }
  }
  --e;
  return leNone;
}

LineEndKind BackDos(ViewerState& v, int64_t& e, uint8_t b, int64_t floor) {
  switch (b) {
    case 0x0A:
      e -= e - 1 >= v.docStart && PeekBack(v, e - 1) == 0x0D ? 2 : 1;
      return leHard;
    case 0x0B: case 0x0C: case 0x0D: case 0x8C:
    case 0xAA: case 0xAE: case 0xEB: --e; return leHard;
    case 0xE1: BackFixed(v, e, b, 3); return leNone;
  }
  if (b >= 0xC0) BackPaired(v, e, b, floor);
  else --e;
  return leNone;
}

LineEndKind BackWp6(ViewerState& v, int64_t& e, uint8_t b) {
  switch (b) {
    case 0x83: --e; return leSoft;
    case 0x87: --e; return leHard;
    case 0xF0: BackFixed(v, e, b, 4); return leNone;
    case 0xF1: BackFixed(v, e, b, 5); return leNone;
    case 0xF2: case 0xF3: BackFixed(v, e, b, 3); return leNone;
  }
  if (b >= 0xB4 && b <= 0xCF) {
    --e;
    return leHard;
  }
  if (((b >= 0xD0 && b <= 0xDF) || b == 0xE0) && e >= 2) {
    uint16_t len = Word(v, e - 2);
    int64_t start = e + 1 - len;
    if (len >= 4 && BackVariable(v, e, b, start, len)) {
      uint8_t sub = PeekBack(v, start + 1);
      e = start - 1;
      return b == 0xD0 && !Wp6SoftEnd(sub) ? leHard : leNone;
    }
  }
  --e;
  return leNone;
}

// Steps e back over the unit (one byte or a whole code) that ends at e, as
// the forward decoder would have read it; tells whether it ends a line.
LineEndKind BackUnit(ViewerState& v, int64_t& e, int64_t floor) {
  uint8_t b = PeekBack(v, e);
  switch (v.mode) {
    case vmWp5: return BackWp5(v, e, b, floor);
    case vmDosText: return BackDos(v, e, b, floor);
    case vmWp6: return BackWp6(v, e, b);
  }
  --e;
  return b == '\n' ? leSoft : leNone;
}

// The start of the text line before pos: over the unit before pos (the
// previous line's end, or its last character when the limit cut it), then
// back to the next line end. Lines cut by the limit are sorted out by the
// forward pass of ViewerPrevLine.
int64_t BackLineStart(ViewerState& v, int64_t pos, LineEndKind wanted) {
  int64_t floor = std::max(v.docStart, pos - BackScanLimit);
  int64_t e = pos - 1;
  if (wanted == leSoft) BackUnit(v, e, floor);
  while (e >= floor) {
    int64_t end = e;
    LineEndKind kind = BackUnit(v, e, floor);
    if (kind != leNone && kind >= wanted) return end + 1;
  }
  return std::max(e + 1, v.docStart);
}

// ---- Screen ----

void WriteCells(const std::string& text, int column, int row, uint8_t attr) {
  if (row >= 1 && row <= ScreenRows && column >= 1 && column <= 80)
    VideoWrite(text.substr(0, size_t(81 - column)), row, column, attr);
}

int Width(const ViewerState& v) { return v.winX2 - v.winX1 + 1; }

void ClearRow(const ViewerState& v, int row) {
  WriteCells(std::string(size_t(Width(v)), ' '), v.winX1, row, ColorRoles[RoleDefault]);
}

int TitleRow(const ViewerState& v) { return v.options & voTitleAbove ? v.winY1 - 1 : v.winY2 + 1; }

void TitleText(const ViewerState& v, const std::string& text) {
  uint8_t attr = ColorRoles[RoleInverse];
  WriteCells(std::string(size_t(Width(v)), ' '), v.winX1, TitleRow(v), attr);
  WriteCells(CutTo(text, size_t(Width(v))), v.winX1, TitleRow(v), attr);
}

// The characters of a piece that begins at line column total + 1, from the
// left column on, cut at the window's right column.
void ShowPiece(const ViewerState& v, int row, const std::string& text, int total, uint8_t role) {
  int first = std::max(0, v.leftColumn - 1 - total);
  if (first >= int(text.size())) return;
  int column = v.winX1 + total + first - (v.leftColumn - 1);
  int room = v.winX2 - column + 1;
  if (room > 0) WriteCells(text.substr(size_t(first), size_t(room)), column, row, ColorRoles[role]);
}

// Draws the row of the line at pos with the indent in force there.
bool DrawRowAt(ViewerState& v, int64_t pos, int row) {
  v.indent = ViewerIndentAt(v, pos);
  v.readPos = pos;
  return ViewerDrawRow(v, row);
}

void ToLineStart(ViewerState& v, int64_t pos, int lines) {
  v.top = pos;
  for (int i = 0; i < lines && v.top > v.docStart; ++i) v.top = ViewerPrevLine(v, v.top);
}

}  // namespace

// ---- Buffer access ----

void ViewerLoadBuffer(ViewerState& v, int64_t pos) {
  v.bufStart = std::clamp(pos, v.docStart, std::max(v.docStart, v.fileSize));
  int64_t count = std::min<int64_t>(v.bufferSize, v.fileSize - v.bufStart);
  v.bytesInBuffer = 0;
  if (count <= 0) return;
  uint16_t n = ReadBlock(v.file, int32_t(v.bufStart), uint16_t(count), v.buffer);
  v.bytesInBuffer = n;
  // What could not be read is not shown: the file ends there for the viewer.
  if (n < count) v.fileSize = v.bufStart + n;
}

void ViewerSeek(ViewerState& v, int64_t pos) {
  if (!InBuffer(v, pos)) ViewerLoadBuffer(v, pos);
}

uint8_t ViewerNextByte(ViewerState& v) {
  const uint8_t* p = nullptr;
  if (Available(v, p) == 0) return 0;
  ++v.readPos;
  return *p;
}

uint8_t ViewerPrevByte(ViewerState& v) {
  if (v.readPos < v.docStart) return 0;
  if (v.readPos >= v.fileSize) {
    --v.readPos;
    return 0;
  }
  if (!InBuffer(v, v.readPos)) {
    ViewerLoadBuffer(v, v.readPos - v.bufferSize + 1);
    if (!InBuffer(v, v.readPos)) {
      --v.readPos;
      return 0;
    }
  }
  uint8_t b = v.buffer[v.readPos - v.bufStart];
  --v.readPos;
  return b;
}

bool ViewerAtEnd(const ViewerState& v) { return v.readPos >= v.fileSize; }

namespace {

// The place in the text of its byte least common in a text file: a sign or
// digit before any letter (a blank last), letters from the rarest.
size_t RarestByte(const std::string& text) {
  static const char byFrequency[] = "ENATIRODSLGVHKMUBPWJCZFXYQ";
  auto rank = [](char c) -> int {
    if (c == ' ') return -1;
    const char* at = std::strchr(byFrequency, c);
    return at && c ? int(at - byFrequency) : 100;
  };
  size_t best = 0;
  for (size_t i = 1; i < text.size(); ++i)
    if (rank(text[i]) > rank(text[best])) best = i;
  return best;
}

// FindUpper over a buffer, trying only the places where the text's rarest
// byte (in either case) stands: memchr runs far ahead of a byte-by-byte
// comparison.
int FindInBuffer(const std::string& text, const uint8_t* buf, size_t len) {
  size_t n = text.size(), k = RarestByte(text);
  if (n == 0 || len < n) return 0;
  uint8_t c = uint8_t(text[k]);
  uint8_t other = c >= 'A' && c <= 'Z' ? uint8_t(c | 0x20) : c;
  const uint8_t* end = buf + len - (n - 1 - k);  // the rare byte stands before this
  auto next = [&](const uint8_t* from, uint8_t b) {
    auto hit = static_cast<const uint8_t*>(std::memchr(from, b, size_t(end - from)));
    return hit ? hit : end;
  };
  const uint8_t* upper = next(buf + k, c);
  const uint8_t* lower = other == c ? end : next(buf + k, other);
  while (upper < end || lower < end) {
    const uint8_t*& at = upper < lower ? upper : lower;
    if (FindUpper(text, at - k, n) == 1) return int(at - k - buf) + 1;
    at = next(at + 1, *at);
  }
  return 0;
}

}  // namespace

int64_t ViewerFindForward(ViewerState& v, int64_t pos, const std::string& textIn) {
  std::string text = CutTo(textIn, ViewerSearchMax);
  int64_t len = int64_t(text.size());
  int64_t p = std::max(pos, v.docStart);
  while (len > 0 && p + len <= v.fileSize) {
    ViewerLoadBuffer(v, p);
    if (v.bytesInBuffer < len) break;
    if (int i = FindInBuffer(text, v.buffer, v.bytesInBuffer)) return v.bufStart + i;
    if (v.bufStart + v.bytesInBuffer >= v.fileSize) break;
    // The next fill overlaps this one, so a match across the edge is found.
    p = v.bufStart + v.bytesInBuffer - (len - 1);
  }
  return v.fileSize + 1;
}

// ---- WordPerfect header ----

bool ViewerIsWpcFile(const uint8_t* head, size_t count, int64_t fileSize) {
  if (count < 12 || fileSize < 12 || std::memcmp(head, "\xFFWPC", 4) != 0) return false;
  return GetLe32s(head + 4) <= fileSize;
}

uint8_t ViewerWpcMode(const uint8_t* head) {
  if (head[10] == 0) return vmWp5;
  if (head[10] == 2) return vmWp6;
  return vmPlain;
}

int64_t ViewerWpcDocStart(const uint8_t* head) {
  if (ViewerWpcMode(head) == vmPlain) return 0;
  return std::max(GetLe32s(head + 4), 0);
}

namespace {

// Mode and document start from the file's first bytes; textMode for a file
// that is no WordPerfect 5.x/6.x document.
void DetectDocument(ViewerState& v, uint8_t textMode) {
  v.docStart = 0;
  ViewerLoadBuffer(v, 0);
  if (ViewerIsWpcFile(v.buffer, v.bytesInBuffer, v.fileSize)) {
    v.mode = ViewerWpcMode(v.buffer);
    v.docStart = std::min(ViewerWpcDocStart(v.buffer), v.fileSize);
  } else {
    v.mode = textMode;
  }
}

}  // namespace

// ---- Lines ----

int ViewerDecodeLine(ViewerState& v, std::string& text, uint8_t flags) {
  text.clear();
  v.readPos = std::max(v.readPos, v.docStart);
  if (!v.pieceOpen) {
    v.column = 0;
    v.lineIndent = flags & vdContinue && v.mode != vmHex ? v.indent : 0;
    text.append(size_t(v.lineIndent), ' ');
  }
  v.pieceOpen = false;
  LineOut o{v, text, (flags & vdColors) != 0};
  switch (v.mode) {
    case vmHex: DecodeHex(o); break;
    case vmWp5: DecodeUnits(o, UnitWp5); break;
    case vmWp6: DecodeUnits(o, UnitWp6); break;
    case vmDosText:
      DecodeUnits(o, UnitDos);
      TakeEndAtLimit(o);
      break;
    default:
      DecodeUnits(o, UnitPlain);
      TakeEndAtLimit(o);
      if (o.ended || ViewerAtEnd(v)) StripCr(o);
  }
  CutInPlace(text, TextMax);
  if (!o.piece) return int(text.size());
  v.pieceOpen = true;
  return int(text.size()) + ViewerPiece;
}

int64_t ViewerNextLine(ViewerState& v, int64_t pos) {
  if (v.mode == vmHex) return std::min(std::max(pos, v.docStart) + 16, v.fileSize);
  uint8_t indent = v.indent;
  v.readPos = pos;
  v.pieceOpen = false;
  std::string scratch;
  ViewerDecodeLine(v, scratch, 0);
  v.indent = indent;
  return v.readPos;
}

int64_t ViewerPrevLine(ViewerState& v, int64_t pos) {
  pos = std::min(pos, v.fileSize);
  if (pos <= v.docStart) return v.docStart;
  if (v.mode == vmHex) return std::max(pos - 16, v.docStart);
  // Forward to the last line start before pos, from two text lines back and
  // at least a few KiB back: the line the forward decoder makes, also where
  // the limit cut lines. Reading backwards can take a code apart otherwise
  // than reading forwards; from further back the forward pass finds its own
  // codes. A pass that steps over pos is tried again from further back.
  int64_t from = BackLineStart(v, pos, leSoft);
  if (from > v.docStart) from = BackLineStart(v, from, leSoft);
  from = std::max(v.docStart, std::min(from, pos - ViewerForwardContext));
  int64_t best = -1;
  for (int tries = 0; tries < 8; ++tries) {
    int64_t q = from, n;
    while ((n = ViewerNextLine(v, q)) < pos && n > q) q = n;
    if (best < 0) best = q;
    if (n == pos || from <= v.docStart) return n == pos ? q : best;
    from = BackLineStart(v, from, leSoft);
  }
  return best;
}

int64_t ViewerBackLineStart(ViewerState& v, int64_t pos) {
  return BackLineStart(v, std::clamp(pos, v.docStart, v.fileSize), leSoft);
}

int64_t ViewerLineStartAt(ViewerState& v, int64_t pos) {
  pos = std::clamp(pos, v.docStart, v.fileSize);
  if (v.mode == vmHex) {
    // Hex lines are 16 bytes apart from the top of the screen.
    int64_t off = (pos - v.top) % 16;
    return std::max(pos - (off < 0 ? off + 16 : off), v.docStart);
  }
  return pos < v.fileSize ? ViewerPrevLine(v, pos + 1) : ViewerPrevLine(v, pos);
}

uint8_t ViewerIndentAt(ViewerState& v, int64_t pos) {
  if (v.mode != vmWp5) return 0;
  pos = std::clamp(pos, v.docStart, v.fileSize);
  // From the last line end that resets the indent, forward to pos.
  int64_t q = BackLineStart(v, pos, leHard);
  uint8_t saved = v.indent;
  v.indent = 0;
  std::string scratch;
  while (q < pos) {
    v.readPos = q;
    v.pieceOpen = false;
    ViewerDecodeLine(v, scratch, vdContinue);
    if (v.readPos <= q) break;
    q = v.readPos;
  }
  uint8_t indent = v.indent;
  v.indent = saved;
  return indent;
}

// ---- Screen ----

bool ViewerDrawRow(ViewerState& v, int row) {
  v.attribute = RoleDefault;
  v.pieceOpen = false;
  ClearRow(v, row);
  if (ViewerAtEnd(v)) return false;
  std::string text;
  int total = 0;
  for (;;) {
    uint8_t role = v.attribute;
    int r = ViewerDecodeLine(v, text, vdColors | vdContinue);
    ShowPiece(v, row, text, total, role);
    total += int(text.size());
    if (r < ViewerPiece) return true;
  }
}

void ViewerDrawPage(ViewerState& v) {
  for (int row = v.winY1; row <= v.winY2; ++row) ClearRow(v, row);
  v.top = std::clamp(v.top, v.docStart, v.fileSize);
  v.indent = ViewerIndentAt(v, v.top);
  v.readPos = v.top;
  int row = v.winY1;
  while (row <= v.winY2 && ViewerDrawRow(v, row)) ++row;
  v.nextPage = row > v.winY2 ? v.readPos : -1;
}

void ViewerShowTitle(ViewerState& v) {
  if (v.options & voNoTitle) return;
  TitleText(v, Pad(v.title, 40));
  WriteCells(CutTo(" \x18\x19\x1A\x1B PgUp PgDn F2=Zoek  Esc,F7=Einde", size_t(std::max(0, Width(v) - 40))),
             v.winX1 + 40, TitleRow(v), ColorRoles[RoleInverse]);
}

void ViewerSetWrap(ViewerState& v, bool on) {
  v.wrap = on;
  v.lineLimit = on ? uint8_t(std::clamp(v.winX2 - v.winX1, 1, 255)) : 255;
}

void ViewerToggleHex(ViewerState& v) {
  if (v.mode != vmHex) {
    v.mode = vmHex;
    return;
  }
  int64_t pos = v.top;
  DetectDocument(v, vmPlain);
  v.top = ViewerLineStartAt(v, std::max(pos, v.docStart));
}

// ---- Search and keys ----

namespace {

constexpr uint8_t ScanF2 = 0x3C, ScanF7 = 0x41, ScanShiftF2 = 0x55, ScanAltH = 0x23;
constexpr uint8_t ScanGreyMinus = 0x4A, ScanGreyPlus = 0x4E;
constexpr uint8_t CtrlL = 12, CtrlW = 23;

// Shows the match at pos (one after its first byte): its line on the middle
// row of the window, in sight, highlighted.
void ShowMatch(ViewerState& v, int64_t pos) {
  v.lastMatch = pos;
  int64_t matchLine = v.mode == vmHex ? pos - 1 : ViewerPrevLine(v, pos);
  v.top = matchLine;
  int counter = v.winY1 + 1;
  int middle = (v.winY2 - v.winY1) / 2;
  while (counter < middle && v.top > v.docStart) {
    v.top = ViewerPrevLine(v, v.top);
    ++counter;
  }
  int row = counter - 1;
  int len = int(v.searchText.size());
  int column = 61;
  if (v.mode != vmHex) {
    std::string text;
    v.indent = ViewerIndentAt(v, matchLine);
    v.readPos = matchLine;
    v.pieceOpen = false;
    ViewerDecodeLine(v, text, vdContinue);
    column = FindUpper(v.searchText, text.data(), text.size());
  }
  if (column > 0 && column < v.leftColumn) v.leftColumn = uint8_t(column);
  else if (column > 0 && v.winX1 + column + len - 1 - v.leftColumn > v.winX2)
    v.leftColumn = uint8_t(std::clamp(column - 5, 1, 255));
  ViewerDrawPage(v);
  int first = v.winX1 + column - v.leftColumn;
  int count = std::min(len, v.winX2 - first + 1);
  if (column > 0 && count > 0) VideoSetAttr(count, row, first, ColorRoles[RoleHighlight]);
  ViewerShowTitle(v);
}

void FindFrom(ViewerState& v, int64_t start) {
  int64_t pos = ViewerFindForward(v, start, v.searchText);
  if (pos <= v.fileSize) return ShowMatch(v, pos);
  TitleText(v, "Tekst niet gevonden.");
  v.titleMessage = true;
}

// "Zoek:" on the title row, the search text edited beside it (F2 accepts it
// too); an accepted text is searched from the top of the screen.
void SearchPrompt(ViewerState& v) {
  TitleText(v, "Zoek:");
  int row = TitleRow(v);
  if (row < 1 || row > ScreenRows) row = v.winY1;
  bool addF2 = !ExitScans[ScanF2];
  if (addF2) AddExitScans(KeysOf({ScanF2}));
  std::string text;
  {
    SavedValue<uint8_t> editColor(ColorRoles[RoleEditing], ColorRoles[RoleInverse]);
    EditString(text, v.searchText, v.winX1 + 6, row, 34);
  }
  bool accepted = IsExitKey();
  if (addF2) RemoveExitScans(KeysOf({ScanF2}));
  if (!accepted) return ViewerShowTitle(v);
  v.searchText = CutTo(text, ViewerSearchMax);
  UpperStr(v.searchText);
  FindFrom(v, v.top);
}

// From the line after the last match when it is on the screen, else from
// the top.
void SearchAgain(ViewerState& v) {
  int64_t match = v.lastMatch - 1;
  int64_t screenEnd = v.nextPage < 0 ? v.fileSize : v.nextPage;
  bool onScreen = v.lastMatch > 0 && match >= v.top && match < screenEnd;
  FindFrom(v, onScreen ? ViewerNextLine(v, ViewerLineStartAt(v, match)) : v.top);
}

// ---- Keys ----

int Rows(const ViewerState& v) { return v.winY2 - v.winY1 + 1; }

void LineUp(ViewerState& v) {
  if (v.top <= v.docStart) return;
  v.top = ViewerPrevLine(v, v.top);
  ViewerDrawPage(v);
}

void LineDown(ViewerState& v) {
  if (v.nextPage < 0 || v.nextPage >= v.fileSize) return Beep(500, 20);
  ScrollUp(v.winX1, v.winY1, v.winX2, v.winY2, 1);
  v.top = ViewerNextLine(v, v.top);
  DrawRowAt(v, v.nextPage, v.winY2);
  v.nextPage = v.readPos;
}

void PageUp(ViewerState& v) {
  if (v.top <= v.docStart) return;
  ToLineStart(v, v.top, Rows(v));
  ViewerDrawPage(v);
}

void PageDown(ViewerState& v) {
  if (v.nextPage < 0 || v.nextPage >= v.fileSize) return;
  v.top = v.nextPage;
  ViewerDrawPage(v);
}

void ShiftLeftColumn(ViewerState& v, int by) {
  if (by > 0 && v.leftColumn < 250) v.leftColumn = uint8_t(v.leftColumn + by);
  if (by < 0 && v.leftColumn > 5) v.leftColumn = uint8_t(v.leftColumn + by);
  if (by == 0) v.leftColumn = 1;
  ViewerDrawPage(v);
}

// An extended key of the loop; the viewer does not use the others.
void HandleScan(ViewerState& v, uint8_t scan) {
  switch (scan) {
    case ScanUp: LineUp(v); break;
    case ScanDown: LineDown(v); break;
    case ScanPgUp: case ScanGreyMinus: PageUp(v); break;
    case ScanPgDn: case ScanGreyPlus: PageDown(v); break;
    case ScanCtrlPgUp: v.top = v.docStart; ViewerDrawPage(v); break;
    case ScanCtrlPgDn: ToLineStart(v, v.fileSize, Rows(v)); ViewerDrawPage(v); break;
    case ScanHome: ShiftLeftColumn(v, 0); break;
    case ScanRight: ShiftLeftColumn(v, 5); break;
    case ScanLeft: ShiftLeftColumn(v, -5); break;
    case ScanF2: SearchPrompt(v); break;
    case ScanShiftF2: SearchAgain(v); break;
    case ScanAltH: ViewerToggleHex(v); ViewerDrawPage(v); break;
  }
}

void HandleChar(ViewerState& v, uint8_t ch) {
  if (ch == CtrlW) {
    ViewerSetWrap(v, !v.wrap);
    ViewerDrawPage(v);
  } else if (ch == CtrlL) {
    SearchAgain(v);
  }
}

}  // namespace

uint8_t ViewerRun(ViewerState& v, uint8_t options) {
  v.options = options;
  bool addF7 = !ExitScans[ScanF7];
  if (addF7) AddExitScans(KeysOf({ScanF7}));
  uint16_t cursor = GetCursorWord();
  HideCursor();
  ColorStandard();
  ViewerSetWrap(v, v.wrap);
  ViewerShowTitle(v);
  ViewerDrawPage(v);
  for (;;) {
    GetKey();
    if (v.titleMessage) {
      v.titleMessage = false;
      ViewerShowTitle(v);
    }
    KeypadAsScan();
    if (IsExitKey() || IsAbortKey()) break;
    if (LastChar == 0) HandleScan(v, LastScan);
    else HandleChar(v, LastChar);
  }
  TextAttr = 0x07;
  if (addF7) RemoveExitScans(KeysOf({ScanF7}));
  if (LastChar == 0 && LastScan == ScanF7) {
    int below = v.winY2 + 1;
    if (below <= ScreenRows) ClearRow(v, below);
  }
  SetCursorWord(cursor);
  return LastScan;
}

// ---- Open, run, close ----

bool ViewerOpen(ViewerState& v, const std::string& name, std::vector<uint8_t>& buffer,
                uint16_t bufferSize) {
  v = ViewerState{};
  if (!OpenReadOnly(v.file, name, 1)) return false;
  uint16_t size = bufferSize == 0 ? ViewerDefaultBuffer : std::max(bufferSize, ViewerMinBuffer);
  if (buffer.size() < size) {
    if (buffer.empty() && MaxAvail() < size) {
      CloseFile(v.file);
      return false;
    }
    buffer.resize(size);
  }
  v.store = &buffer;
  v.buffer = buffer.data();
  v.bufferSize = size;
  v.fileSize = std::min<int64_t>(FileSizeOf(v.file), MaxFileSize);
  v.title = ShortPath(ExpandPath(name), 39);
  v.winY2 = uint8_t(std::max(ScreenRows - 1, 1));
  DetectDocument(v, vmDosText);
  v.top = v.docStart;
  ViewerLoadBuffer(v, v.docStart);
  return true;
}

void ViewerClose(ViewerState& v, bool freeBuffer) {
  if (v.file.mode == fmInOut) CloseFile(v.file);
  if (freeBuffer && v.store) {
    v.store->clear();
    v.store->shrink_to_fit();
  }
  v.buffer = nullptr;
  v.store = nullptr;
}

int32_t ViewFile(const std::string& spec, uint16_t bufferSize, std::vector<uint8_t>& buffer,
                 uint8_t mode, std::string& searchText) {
  std::string name = spec.substr(0, spec.find(','));
  if (!FileExists(name)) return 0;
  bool allocated = buffer.empty();
  ViewerState v;
  if (!ViewerOpen(v, name, buffer, bufferSize)) return 0;
  v.winY1 = 2;
  v.winY2 = ScreenRows;
  if (mode > 0) v.mode = mode;
  v.searchText = CutTo(searchText, ViewerSearchMax);
  UpperStr(v.searchText);
  ViewerRun(v, voTitleAbove);
  searchText = CutTo(v.searchText, 30);
  int32_t result = v.bytesInBuffer;
  ViewerClose(v, allocated);
  return result;
}

}  // namespace fc
