#pragma once
// The run time's console: output through a window of the screen with the
// hardware cursor and a current attribute. CR, LF, BEL and backspace act as
// on the console; other codes are written as glyphs; text wraps at the
// window's right edge and scrolls inside the window. All of it lands in the
// cell buffer of platform/video.h.
//
// Without a terminal nobody sees that buffer: while ConsoleToStdout is set,
// what is written while the window is the whole screen also goes to standard
// output, as text in UTF-8 with a line end for each LF (CR, BEL and
// backspace give nothing there). Windows of their own (the message window)
// stay on the screen only.
#include <cstdint>
#include <string_view>

namespace fc {

inline uint8_t TextAttr = 0x07;  // attribute of console output

struct ConsoleRec {
  int winX1 = 0, winY1 = 0;   // window corners, 0-based, inclusive
  int winX2 = 79, winY2 = 24;
};
inline ConsoleRec Console;
inline bool ConsoleToStdout = false;  // set by the display without a terminal

// Whole screen as the window, TextAttr 07h, cursor home.
void ConsoleReset();

// Window corners 1-based on the screen; an impossible window is ignored.
// The cursor goes to the window's top left.
void Window(int x1, int y1, int x2, int y2);
void GotoXY(int x, int y);  // 1-based inside the window; outside is ignored
int WhereX();               // cursor column inside the window, 1-based
int WhereY();
void ClrScr();              // the window in TextAttr, cursor home
void ClrEol();              // from the cursor to the window's right edge

void ConWriteChar(uint8_t ch);
void ConWrite(std::string_view text);
void ConWriteLn(std::string_view text = {});

}  // namespace fc
