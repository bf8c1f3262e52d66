#pragma once
// Video memory and the BIOS video services. One cell buffer of 80 columns by
// up to 50 rows, two bytes a cell (character, attribute), is the text screen;
// every write lands here and every read comes from here. Where it is shown
// (the terminal, or nowhere) platform/display.h decides at the start; the
// renderer that shows it puts its routines into VideoRec.
#include <cstdint>
#include <string>

namespace fc {

constexpr int VideoColumns = 80;
constexpr int VideoMaxRows = 50;
constexpr int VideoBytes = VideoColumns * VideoMaxRows * 2;

enum class CursorLook { Hidden, Underline, Block };

struct VideoRec {
  uint8_t mem[VideoBytes];  // character, attribute, character, ...
  int rows = 25;            // rows the adapter shows
  int cursorX = 0;          // hardware cursor, 0-based as the BIOS keeps it
  int cursorY = 0;
  bool started = false;     // the display has been chosen
  bool onTerminal = false;  // the renderer draws on a real terminal
  void (*draw)() = nullptr;        // the renderer: sends what changed
  void (*invalidate)() = nullptr;  //   and repaints all at its next draw
};
inline VideoRec Video;

// Sets the BIOS view of an adapter: mode 3 or 7 with that adapter's
// underline cursor, the given rows (1..50), blank cells, the cursor home.
void VideoSetAdapter(int rows, bool mono);

uint8_t* VideoMem();          // the cell buffer (VideoBytes bytes)
int VideoRows();              // rows of the cell buffer in use
bool VideoMono();             // BIOS video mode 7
uint8_t VideoCharGenRows();   // character-generator call (1130h): DL = rows - 1
uint8_t VideoCellChar(int col, int row);  // 1-based; 0 outside
uint8_t VideoCellAttr(int col, int row);  // 1-based; 0 outside

// Hardware cursor (BIOS functions 02h, 03h, 01h). Positions are 0-based.
void VideoSetCursor(int x, int y);
int VideoCursorX();
int VideoCursorY();
void VideoSetCursorType(uint8_t start, uint8_t end);  // kept in BIOS data 60h/61h
CursorLook VideoCursorLook();

// BIOS scroll (functions 06h and 07h) of a 0-based inclusive rectangle;
// lines 0, or more than its height, clears it. Blanks get the attribute.
void VideoScrollUp(int x1, int y1, int x2, int y2, int lines, uint8_t attr);
void VideoScrollDown(int x1, int y1, int x2, int y2, int lines, uint8_t attr);

inline void VideoRetraceWait() {}  // no retrace to wait for on a terminal

// Draws what changed since the last flush; a no-op without a renderer.
void VideoFlush();
// Marks the whole screen for redrawing at the next flush.
void VideoInvalidate();

// All rows as UTF-8 text lines, trailing blanks cut, each ending in "\n".
std::string ScreenDumpText();
// One row's characters as code page 437 bytes (80 of them), row 1-based.
std::string VideoRowText(int row);

}  // namespace fc
