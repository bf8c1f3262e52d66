#pragma once
// The terminal behind the cell buffer. It owns the tty: raw mode (no echo, no
// CR/LF translation, no signal keys, no key decoding: the keyboard reads the
// raw bytes of fd 0 itself), keypad transmit mode, and putting all of it back
// on every way out (exit, fatal error, signals). Drawing compares the cell
// buffer with what the terminal last got and sends only the changed range of
// each row, in one write. A terminal smaller than 80 x 25 gets one line that
// says so instead, until it is made large enough. Where terminfo does not
// know TERM, or its description cannot address the cursor, a built-in
// description of the common ANSI terminal serves.
#include <cstdint>
#include <string>

namespace fc {

// Sets the terminal up when standard input and output are ttys, and makes
// itself the renderer of platform/video.h; false (and nothing touched)
// otherwise.
bool TerminalStart();
bool TerminalActive();
int TerminalRows();
int TerminalCols();
int TerminalColors();

void TerminalDraw();        // sends what changed (VideoFlush calls it)
void TerminalBell();        // one bell; nothing while the terminal is not in use
void TerminalInvalidate();  // the next draw repaints everything

// Puts the terminal back as it was found. Async-signal-safe and idempotent:
// the fatal-error path and the signal handlers call it. What the program
// drew stays on the screen, as on the PC; the cursor is left at the start of
// a fresh line below it, so that a message written next stands on its own.
void TerminalRestore();
// The normal end: draws the last picture, then puts the terminal back with
// the cursor at the start of a fresh line below the picture (and below the
// program's cursor), in the terminal's own cursor shape.
void TerminalFinish();
// Hands the terminal over (running the DOS shell) and takes it back.
void TerminalSuspend();
void TerminalResume();

// Read end of the self-pipe: readable after a resize or a return from
// Ctrl-Z, so a key wait can wake up and redraw. -1 without a terminal.
int TerminalWakeFd();
// Drains the pipe; after a resize or fg the size is read again and the next
// draw repaints everything. True when something came in.
bool TerminalCheckWake();

// What the renderer needs of the terminal's description, read from terminfo.
struct RenderCaps {
  int colors = 0;
  std::string cup;    // parameterised: row, column
  std::string clear, sgr0, bold, underline, reverse, blink;
  std::string setaf[16], setab[8];
  std::string civis, cnorm, cvvis;
  std::string shape;  // parameterised DECSCUSR-like cursor style (Ss), may be empty
  std::string enter, leave;  // alternate screen on and off; cursor style reset
};
// Reads the description of a terminal type; false when it is unknown or
// cannot address the cursor. Padding (a delay such as "$<5>") is left out of
// every string, as terminfo's rules allow for a terminal that needs no
// delays: no byte of it is sent.
bool LoadRenderCaps(RenderCaps& caps, const char* term);
// The built-in description of the common ANSI terminal (8 colours).
RenderCaps AnsiRenderCaps();
// A capability string without its padding.
std::string WithoutPadding(const std::string& cap);
// The line a terminal smaller than 80 x 25 shows instead of the screen.
std::string TooSmallLine(int cols, int rows);
// Where the cursor goes at the end: the row below the last one of the
// `shown` grid (rows x cols) that holds anything, and below the cursor row
// (on it when the cursor is at its start). May be `rows`: below the screen.
int RowBelowPicture(const uint8_t* shown, int rows, int cols, int cursorX, int cursorY);

// The bytes that make a terminal showing `shown` show `want` (both cell
// grids of cols x rows cells, 80 cells a row in memory); `shown` is brought
// up to date. With `full` every row is sent after a clear.
std::string RenderChanges(const RenderCaps& caps, const uint8_t* want, uint8_t* shown, int rows,
                          int cols, bool mono, bool full);
// The escape sequence for one attribute, starting from the default.
std::string RenderAttr(const RenderCaps& caps, uint8_t attr, bool mono);
// Cursor position (0-based) and look.
std::string RenderCursor(const RenderCaps& caps, int x, int y, int look);

}  // namespace fc
