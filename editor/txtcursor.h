#pragma once
// Cursor commands of the current window: characters, words, lines, pages,
// line and text ends, going to a position, and the rule that the cursor
// rests only on the first character of a field run.
#include "editor/txtstate.h"

namespace fc {

// 1 the blank, 2 a word character (the field character is one), 3 other.
int TxtCharClassAtCursor();

void TxtCmdCharLeft();
void TxtCmdCharRight();
void TxtColumnRight();
void TxtCmdWordLeft();
void TxtCmdWordRight();
// Line and scroll moves return the rows the window scrolled: +1 when the
// text moved down on the screen, -1 when it moved up, else 0.
int TxtCmdLineUp();
int TxtCmdLineDown();
int TxtCmdScrollUp();
int TxtCmdScrollDown();
void TxtCmdPageDown();
void TxtCmdPageUp();
void TxtCmdTextEnd();
void TxtCmdLineStart();
void TxtCmdLineEnd();
void TxtEndOfPreviousLine();
void TxtGotoPosition(TxtPosition pos);
void TxtSnapToFieldStart();

}  // namespace fc
