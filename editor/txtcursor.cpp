/*
 * Moves the cursor of the current window through the text. The window's currentLine, lineNumber,
 * cursorRow and topLine describe one place together, so line, scroll and page moves change them in
 * step, and TxtGotoPosition builds on the single-line moves. Character steps update the screen
 * themselves unless a macro runs; line and scroll moves only change the window and return how far
 * its text has to scroll.
 */
#include "editor/txtcursor.h"

#include <algorithm>

#include "editor/txtdraw.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtwindow.h"

namespace fc {

namespace {

TxtWindow* W() { return TxtCurrentWindow; }
uint8_t At(int col) { return TxtCharAt(W()->currentLine, col); }
bool Word(int col) { return TxtWordChars[At(col)]; }

// The screen work of a plain cursor step, skipped while a macro runs.
void ShowCursorMove() {
  if (TxtMacroCount > 0) return;
  TxtAdjustHorizontalScroll(W());
  TxtPlaceCursor();
  TxtDrawStatusLine(W());
}

// Whether target is met walking up from line before it is met walking down;
// distance gets the number of steps.
bool FoundAbove(const TxtLine* line, const TxtLine* target, int32_t& distance) {
  // Both walks advance in lockstep, so the search goes no further than the nearer direction needs.
  // Down is tested first: a target equal to line gives false with distance 0, and one three lines
  // up gives true with 3.
  const TxtLine* up = line;
  const TxtLine* down = line;
  for (distance = 0; up || down; ++distance) {
    if (down == target) return false;
    if (up == target) return true;
    if (up) up = up->Prev;
    if (down) down = down->Next;
  }
  return false;
}

}  // namespace

int TxtCharClassAtCursor() {
  uint8_t ch = At(W()->column);
  if (ch == TxtBlankChar()) return 1;
  return TxtWordChars[ch] ? 2 : 3;
}

void TxtCmdCharLeft() {
  W()->column = std::max(W()->column - 1, 1);
  ShowCursorMove();
}

void TxtColumnRight() {
  W()->column = std::min(W()->column + 1, TxtMaxColumn);
  ShowCursorMove();
}

void TxtCmdCharRight() {
  if (!TxtCursorOnField()) {
    TxtColumnRight();
    return;
  }
  // The limit is needed because TxtColumnRight stands still at TxtMaxColumn; a run reaching that
  // far would loop forever.
  while (TxtCursorOnField() && W()->column < TxtMaxColumn) {
    TxtQueueRedisplay();
    TxtColumnRight();
  }
}

void TxtEndOfPreviousLine() {
  if (!W()->currentLine->Prev) return;
  TxtCmdLineUp();
  TxtCmdLineEnd();
}

void TxtCmdWordLeft() {
  if (W()->column == 1) {
    TxtEndOfPreviousLine();
    return;
  }
  TxtClampColumn();
  int col = W()->column;
  // Leaves the current character first, so a cursor on a word's start goes to the word before: in
  // "ab cd", column 4 steps to 3, then 2, then 1, while column 5 stops at 4.
  if (Word(col)) --col;
  while (col > 1 && !Word(col)) --col;
  while (col > 1 && Word(col - 1)) --col;
  W()->column = col;
}

void TxtCmdWordRight() {
  TxtLine* line = W()->currentLine;
  if (!line->Next && W()->column >= TxtLineLength(line)) return;
  TxtClampColumn();
  int col = W()->column, cap = line->Capacity;
  bool onWord = Word(col);
  if (onWord)
    while (col <= cap && Word(col)) ++col;
  while (col <= cap && !Word(col)) ++col;
  if (col <= cap) {
    W()->column = col;
  } else if (onWord || !line->Next) {
    // Leaving the last word stops at the line end; only a start outside a word goes on to the next
    // line, if there is one.
    TxtCmdLineEnd();
  } else {
    TxtCmdLineDown();
    W()->column = 1;
  }
}

int TxtCmdLineUp() {
  TxtWindow* w = W();
  TxtLine* prev = w->currentLine->Prev;
  if (!prev) return 0;
  --w->lineNumber;
  w->currentLine = prev;
  if (w->cursorRow <= 1) {
    w->topLine = prev;
    return 1;
  }
  --w->cursorRow;
  return 0;
}

int TxtCmdLineDown() {
  TxtWindow* w = W();
  TxtLine* next = w->currentLine->Next;
  if (!next) return 0;
  ++w->lineNumber;
  w->currentLine = next;
  if (w->cursorRow >= TxtWindowRows(w)) {
    if (w->topLine->Next) w->topLine = w->topLine->Next;
    return -1;
  }
  ++w->cursorRow;
  return 0;
}

int TxtCmdScrollUp() {
  TxtWindow* w = W();
  if (!w->topLine->Prev) return 0;
  w->topLine = w->topLine->Prev;
  if (w->cursorRow >= TxtWindowRows(w)) {
    // The cursor's line would slip below the window, so the cursor takes the line above it and
    // keeps its row.
    w->currentLine = w->currentLine->Prev;
    --w->lineNumber;
  } else {
    ++w->cursorRow;
  }
  return 1;
}

int TxtCmdScrollDown() {
  TxtWindow* w = W();
  if (!w->topLine->Next) return 0;
  w->topLine = w->topLine->Next;
  if (w->cursorRow <= 1) {
    if (w->currentLine->Next) {
      w->currentLine = w->currentLine->Next;
      ++w->lineNumber;
    }
  } else {
    --w->cursorRow;
  }
  return -1;
}

void TxtCmdPageDown() {
  TxtWindow* w = W();
  // Counting from 1 makes one step less than there are rows: 20 rows move 19 lines, and one stays
  // in view.
  for (int i = 1; i < TxtWindowRows(w) && w->topLine->Next; ++i) {
    w->topLine = w->topLine->Next;
    if (w->currentLine->Next) {
      w->currentLine = w->currentLine->Next;
      ++w->lineNumber;
    } else {
      // The cursor is on the last line already, so it rides up with the text.
      w->cursorRow = std::max(w->cursorRow - 1, 1);
    }
  }
}

void TxtCmdPageUp() {
  TxtWindow* w = W();
  for (int i = 1; i < TxtWindowRows(w); ++i) {
    if (w->topLine->Prev) {
      w->topLine = w->topLine->Prev;
      w->currentLine = w->currentLine->Prev;
      --w->lineNumber;
    } else {
      TxtCmdLineUp();
    }
  }
}

void TxtCmdTextEnd() {
  while (W()->currentLine->Next) TxtCmdLineDown();
  TxtCmdLineEnd();
}

void TxtCmdLineStart() { W()->column = 1; }

void TxtCmdLineEnd() {
  TxtWindow* w = W();
  w->column = std::min(TxtLineLength(w->currentLine) + 1, TxtMaxColumn);
  if (TxtFieldCharAt(w->column)) w->column = std::min(w->column + 1, TxtMaxColumn);
}

void TxtGotoPosition(TxtPosition pos) {
  if (!pos.line) {
    TxtError(29);
    return;
  }
  TxtWindow* w = TxtWindowOfLine(pos.line);
  if (!w) {
    TxtError(30);
    return;
  }
  TxtCurrentWindow = w;
  while (w->currentLine != w->topLine && w->currentLine != pos.line) TxtCmdLineUp();
  int32_t distance = 0;
  if (w->currentLine != pos.line && FoundAbove(w->currentLine, pos.line, distance)) {
    // The target lies above the window: it becomes the top line.
    w->topLine = w->currentLine = pos.line;
    w->cursorRow = 1;
    w->lineNumber -= distance;
  }
  while (w->currentLine != pos.line && w->currentLine->Next) TxtCmdLineDown();
  w->column = std::clamp(pos.column, 1, TxtMaxColumn);
  TxtRequestRedraw();
}

// Walks left while the character before is a field character too: in a run on columns 5 to 8,
// column 7 becomes 5.
void TxtSnapToFieldStart() {
  TxtWindow* w = W();
  if (!w || !w->currentLine) return;
  while (w->column > 1 && TxtFieldCharAt(w->column) && TxtFieldCharAt(w->column - 1)) --w->column;
  TxtPlaceCursor();
}

}  // namespace fc
