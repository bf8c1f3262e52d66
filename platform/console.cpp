#include "platform/console.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"

namespace fc {

namespace {

constexpr unsigned BellHz = 800;
constexpr unsigned BellMs = 60;

void Bell() {
  Sound(BellHz);
  Delay(BellMs);
  NoSound();
}

// Moves the cursor one line down, scrolling the window at its bottom.
void LineFeed() {
  int y = VideoCursorY();
  if (y >= Console.winY2) {
    VideoScrollUp(Console.winX1, Console.winY1, Console.winX2, Console.winY2, 1, TextAttr);
    VideoSetCursor(VideoCursorX(), Console.winY2);
  } else {
    VideoSetCursor(VideoCursorX(), y + 1);
  }
}

void PutGlyph(uint8_t ch) {
  int x = VideoCursorX();
  int y = VideoCursorY();
  uint8_t* cell = VideoMem() + (y * VideoColumns + x) * 2;
  cell[0] = ch;
  cell[1] = TextAttr;
  if (x >= Console.winX2) {
    VideoSetCursor(Console.winX1, y);
    LineFeed();
  } else {
    VideoSetCursor(x + 1, y);
  }
}

}  // namespace

void ConsoleReset() {
  Console = ConsoleRec{0, 0, VideoColumns - 1, VideoRows() - 1};
  TextAttr = 0x07;
  VideoSetCursor(0, 0);
}

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > VideoColumns || y2 > VideoRows()) return;
  Console = ConsoleRec{x1 - 1, y1 - 1, x2 - 1, y2 - 1};
  VideoSetCursor(Console.winX1, Console.winY1);
}

void GotoXY(int x, int y) {
  int ax = Console.winX1 + x - 1;
  int ay = Console.winY1 + y - 1;
  if (x < 1 || y < 1 || ax > Console.winX2 || ay > Console.winY2) return;
  VideoSetCursor(ax, ay);
}

int WhereX() { return VideoCursorX() - Console.winX1 + 1; }
int WhereY() { return VideoCursorY() - Console.winY1 + 1; }

void ClrScr() {
  VideoScrollUp(Console.winX1, Console.winY1, Console.winX2, Console.winY2, 0, TextAttr);
  VideoSetCursor(Console.winX1, Console.winY1);
}

void ClrEol() {
  int y = VideoCursorY();
  VideoScrollUp(VideoCursorX(), y, Console.winX2, y, 0, TextAttr);
}

namespace {

bool Echoing() {
  return ConsoleToStdout && Console.winX1 == 0 && Console.winY1 == 0 &&
         Console.winX2 == VideoColumns - 1 && Console.winY2 == VideoRows() - 1;
}

// Each byte as standard output gets it: its glyph in UTF-8, LF as the line
// end, nothing for CR, BEL and BS. Built once: a listing echoes every line.
struct EchoCode {
  char bytes[4];
  uint8_t size;
};

const EchoCode* EchoTable() {
  static EchoCode table[256];
  static bool made = false;
  if (!made) {
    for (int u = 0; u < 256; ++u) {
      std::string code;
      if (u == '\n')
        code = "\n";
      else if (u != '\r' && u != 7 && u != 8)
        AppendUtf8(code, Cp437Unicode[u]);
      table[u].size = static_cast<uint8_t>(code.size());
      std::memcpy(table[u].bytes, code.data(), code.size());
    }
    made = true;
  }
  return table;
}

// The text, then an LF when asked, in one write to standard output.
void Echo(std::string_view text, bool lineEnd = false) {
  static std::string out;  // kept between calls: no allocation per line
  const EchoCode* table = EchoTable();
  out.resize(text.size() * 3 + 1);
  char* to = out.data();
  for (char c : text) {
    const EchoCode& code = table[static_cast<uint8_t>(c)];
    std::memcpy(to, code.bytes, 4);
    to += code.size;
  }
  if (lineEnd) *to++ = '\n';
  std::fwrite(out.data(), 1, static_cast<size_t>(to - out.data()), stdout);
}

void PutChar(uint8_t ch) {
  switch (ch) {
    case '\r': VideoSetCursor(Console.winX1, VideoCursorY()); break;
    case '\n': LineFeed(); break;
    case 7: Bell(); break;
    case 8:
      if (VideoCursorX() > Console.winX1) VideoSetCursor(VideoCursorX() - 1, VideoCursorY());
      break;
    default: PutGlyph(ch); break;
  }
}

// CR, LF, BEL and BS act; every other code is a glyph.
bool IsControl(uint8_t c) { return c <= '\r' && (c == '\r' || c == '\n' || c == 7 || c == 8); }

// Whether one of the 8 bytes is below 14, the highest code that acts.
bool MayHoldControl(uint64_t v) {
  constexpr uint64_t ones = 0x0101010101010101ULL;
  return ((v - ones * 14) & ~v & (ones * 0x80)) != 0;
}

// Eight glyphs into eight cells with the attribute.
void PutEight(uint8_t* cell, uint64_t v, uint8_t attr) {
  constexpr uint64_t ones16 = 0x0001000100010001ULL;
  for (int half = 0; half < 2; ++half, cell += 8, v >>= 32) {
    uint64_t x = v & 0xFFFFFFFFULL;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
    x |= ones16 * (static_cast<uint64_t>(attr) << 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    std::memcpy(cell, &x, 8);
  }
}

// Writes glyphs from text[i] on, as far as the row reaches; the cursor ends
// behind them, wrapped and scrolled as one glyph at a time would leave it.
size_t PutRun(std::string_view text, size_t i) {
  int x = VideoCursorX();
  int y = VideoCursorY();
  size_t room = x < Console.winX2 ? static_cast<size_t>(Console.winX2 - x + 1) : 1;
  size_t end = std::min(text.size(), i + room);
  const auto* from = reinterpret_cast<const uint8_t*>(text.data());
  uint8_t* cell = VideoMem() + (y * VideoColumns + x) * 2;
  const uint8_t attr = TextAttr;
  size_t k = i;
  for (uint64_t v; k + 8 <= end; k += 8, cell += 16) {
    std::memcpy(&v, from + k, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    if (MayHoldControl(v)) break;
    PutEight(cell, v, attr);
  }
  for (; k < end && !IsControl(from[k]); ++k, cell += 2) {
    cell[0] = from[k];
    cell[1] = attr;
  }
  size_t n = k - i;
  if (x + static_cast<int>(n) - 1 >= Console.winX2) {
    VideoSetCursor(Console.winX1, y);
    LineFeed();
  } else {
    VideoSetCursor(x + static_cast<int>(n), y);
  }
  return n;
}

}  // namespace

void ConWriteChar(uint8_t ch) {
  if (Echoing()) Echo(std::string_view(reinterpret_cast<const char*>(&ch), 1));
  PutChar(ch);
}

namespace {

// Puts the text on the screen only; CR, LF, BEL and BS act.
void PutText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<uint8_t>(text[i]);
    if (IsControl(c)) {
      PutChar(c);
      ++i;
    } else {
      i += PutRun(text, i);
    }
  }
}

}  // namespace

void ConWrite(std::string_view text) {
  if (Echoing()) Echo(text);
  PutText(text);
}

void ConWriteLn(std::string_view text) {
  if (Echoing()) Echo(text, true);
  PutText(text);
  PutChar('\r');
  PutChar('\n');
}

}  // namespace fc
