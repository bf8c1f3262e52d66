/*
 * Keeps the text screen as one block of character and attribute pairs and answers cursor and
 * scroll calls on it as a BIOS would. Cell reads take 1-based positions and give 0 outside the
 * screen; the cursor and the scrolls are 0-based and get clamped or clipped. Video mode and cursor
 * lines live in BiosData, the cells, row count and cursor position in Video. Changing cells draws
 * nothing by itself: the renderer's routine runs when VideoFlush is called.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/bios.h"
#include "platform/cp437.h"

namespace fc {

namespace {

void ClearCells() {
  for (int i = 0; i < VideoBytes; i += 2) {
    Video.mem[i] = ' ';
    Video.mem[i + 1] = 0x07;
  }
}

}  // namespace

void VideoSetAdapter(int rows, bool mono) {
  // The upper bound keeps every row in use inside mem, the lower one keeps the cursor clamp's
  // range valid.
  Video.rows = std::clamp(rows, 1, VideoMaxRows);
  BiosData[BiosVideoMode] = mono ? 7 : 3;
  if (mono)
    VideoSetCursorType(11, 12);
  else
    VideoSetCursorType(6, 7);
  Video.cursorX = 0;
  Video.cursorY = 0;
  ClearCells();
}

uint8_t* VideoMem() { return Video.mem; }
int VideoRows() { return Video.rows; }
bool VideoMono() { return BiosData[BiosVideoMode] == 7; }
uint8_t VideoCharGenRows() { return static_cast<uint8_t>(Video.rows - 1); }

uint8_t VideoCellChar(int col, int row) {
  if (col < 1 || col > VideoColumns || row < 1 || row > Video.rows) return 0;
  // Column 80 of row 25 gives (24 * 80 + 79) * 2 = 3998; its attribute is the byte after.
  return Video.mem[((row - 1) * VideoColumns + col - 1) * 2];
}

uint8_t VideoCellAttr(int col, int row) {
  if (col < 1 || col > VideoColumns || row < 1 || row > Video.rows) return 0;
  return Video.mem[((row - 1) * VideoColumns + col - 1) * 2 + 1];
}

void VideoSetCursor(int x, int y) {
  Video.cursorX = std::clamp(x, 0, VideoColumns - 1);
  Video.cursorY = std::clamp(y, 0, Video.rows - 1);
}
int VideoCursorX() { return Video.cursorX; }
int VideoCursorY() { return Video.cursorY; }

void VideoSetCursorType(uint8_t start, uint8_t end) {
  BiosData[BiosCursorStart] = start;
  BiosData[BiosCursorEnd] = end;
}

// Bit 5 of the start line switches the cursor off; a cursor reaching up to
// the cell's middle or higher is a block, a lower one an underline.
CursorLook VideoCursorLook() {
  uint8_t start = BiosData[BiosCursorStart];
  uint8_t end = BiosData[BiosCursorEnd];
  // A start line below the end line, such as 7 with 6, hides the cursor too.
  if ((start & 0x20) || (start & 0x1F) > (end & 0x1F)) return CursorLook::Hidden;
  int height = VideoMono() ? 14 : 8;
  return (start & 0x1F) * 2 <= height ? CursorLook::Block : CursorLook::Underline;
}

namespace {

// Clips a 0-based rectangle to the screen; false when nothing is left.
bool ClipRect(int& x1, int& y1, int& x2, int& y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, VideoColumns - 1);
  y2 = std::min(y2, Video.rows - 1);
  return x1 <= x2 && y1 <= y2;
}

void CopyRow(int fromRow, int toRow, int x1, int x2) {
  std::memmove(&Video.mem[(toRow * VideoColumns + x1) * 2],
               &Video.mem[(fromRow * VideoColumns + x1) * 2], (x2 - x1 + 1) * 2);
}

void BlankRow(int row, int x1, int x2, uint8_t attr) {
  // A row of blanks made once per attribute: this runs for every line a
  // console scrolls.
  static uint8_t blanks[VideoColumns * 2];
  // No attribute equals -1, so the first call fills the row.
  static int blanksAttr = -1;
  if (blanksAttr != attr) {
    for (int x = 0; x < VideoColumns; ++x) {
      blanks[2 * x] = ' ';
      blanks[2 * x + 1] = attr;
    }
    blanksAttr = attr;
  }
  std::memcpy(&Video.mem[(row * VideoColumns + x1) * 2], blanks,
              static_cast<size_t>(x2 - x1 + 1) * 2);
}

}  // namespace

void VideoScrollUp(int x1, int y1, int x2, int y2, int lines, uint8_t attr) {
  if (!ClipRect(x1, y1, x2, y2)) return;
  // Measured after clipping: rows 20..30 on a 25-row screen are 5 high, so 6 lines clear them.
  int height = y2 - y1 + 1;
  if (lines <= 0 || lines > height) lines = height;
  if (x1 == 0 && x2 == VideoColumns - 1) {
    // Whole rows lie one after the other: one move does them all.
    std::memmove(&Video.mem[y1 * VideoColumns * 2], &Video.mem[(y1 + lines) * VideoColumns * 2],
                 static_cast<size_t>(height - lines) * VideoColumns * 2);
  } else {
    // Top down, so each row is read before it is overwritten. When lines equals the height nothing
    // is copied and all rows are blanked.
    for (int y = y1; y + lines <= y2; ++y) CopyRow(y + lines, y, x1, x2);
  }
  for (int y = y2 - lines + 1; y <= y2; ++y) BlankRow(y, x1, x2, attr);
}

void VideoScrollDown(int x1, int y1, int x2, int y2, int lines, uint8_t attr) {
  if (!ClipRect(x1, y1, x2, y2)) return;
  int height = y2 - y1 + 1;
  if (lines <= 0 || lines > height) lines = height;
  if (x1 == 0 && x2 == VideoColumns - 1) {
    std::memmove(&Video.mem[(y1 + lines) * VideoColumns * 2], &Video.mem[y1 * VideoColumns * 2],
                 static_cast<size_t>(height - lines) * VideoColumns * 2);
  } else {
    // Bottom up: the other way, a scroll by 1 would repeat the top row all the way down.
    for (int y = y2; y - lines >= y1; --y) CopyRow(y - lines, y, x1, x2);
  }
  for (int y = y1; y < y1 + lines; ++y) BlankRow(y, x1, x2, attr);
}

void VideoFlush() {
  if (Video.draw) Video.draw();
}

void VideoInvalidate() {
  if (Video.invalidate) Video.invalidate();
}

std::string VideoRowText(int row) {
  std::string text;
  if (row < 1 || row > Video.rows) return text;
  for (int col = 1; col <= VideoColumns; ++col) text += static_cast<char>(VideoCellChar(col, row));
  return text;
}

std::string ScreenDumpText() {
  std::string out;
  for (int row = 1; row <= Video.rows; ++row) {
    std::string line = VideoRowText(row);
    // The explicit length 2 keeps the zero byte in the set, so cells holding 0 are trimmed like
    // blanks.
    size_t end = line.find_last_not_of(std::string(" \0", 2));
    // An all-blank row becomes an empty line, so the dump keeps one line per row.
    line.resize(end == std::string::npos ? 0 : end + 1);
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace fc
