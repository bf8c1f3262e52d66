/*
 * Changes the line under the cursor and keeps the block ends, the markers and the window's
 * position in step with the text. TxtDeleteCharAt removes a character with no regard to fields;
 * TxtCmdDeleteChar puts the field rules on top of it, and the backspace and word commands build on
 * that. Typed text, field runs included, goes in through TxtInsertChar.
 */
#include "editor/txtedit.h"

#include <algorithm>
#include <cstring>

#include "editor/txtcursor.h"
#include "editor/txtdraw.h"
#include "editor/txtjoin.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtwindow.h"

namespace fc {

namespace {

TxtWindow* W() { return TxtCurrentWindow; }
TxtLine* Line() { return TxtCurrentWindow->currentLine; }
int Col() { return TxtCurrentWindow->column; }
bool Field(int col) { return TxtFieldCharAt(col); }

// The typed character shows at once: its row and the status line.
void ShowTyped() {
  if (TxtMacroCount > 0) return;
  TxtAdjustHorizontalScroll(W());
  TxtPlaceCursor();
  TxtDrawCursorRow(W());
  TxtDrawStatusLine(W());
  TxtRequestRedraw();
}

// After a join: when the joined text begins with a run and a run ends left of
// the cursor, one blank keeps them apart.
void SeparateRuns() {
  // Without the blank the two runs would touch and count as one.
  if (Field(Col()) && Field(Col() - 1)) TxtInsertBlanks(Line(), Col(), 1);
}

// Calls the hook (8, 0) for each run from column from on, with the cursor
// on the run, and blanks the run after it.
void AskAndBlankRuns(int from) {
  TxtLine* line = Line();
  int keep = Col();
  bool any = false;
  for (int c = std::max(from, 1); c <= line->Capacity; ++c) {
    if (line->Text[c] != TxtFieldChar) continue;
    W()->column = c;
    TxtAskDeleteField(true);
    // The pointer is fetched again in case the hook changed the current line. Its answer is not
    // used here: the run is blanked in place, so the columns after it stay where they were.
    line = Line();
    while (c <= line->Capacity && line->Text[c] == TxtFieldChar) line->Text[c++] = TxtBlankChar();
    any = true;
  }
  W()->column = keep;
  if (any) TxtQueueRedisplay();
}

}  // namespace

void TxtInsertChar(uint8_t ch) {
  TxtWindow* w = W();
  TxtLine* line = Line();
  int col = Col();
  // Typing ends one column short of the limit, because the cursor then moves to col + 1.
  if (col > TxtMaxColumn - 1) return;
  // On a field character even typeover pushes the text right, so a run is not overwritten.
  if (w->insert || Field(col)) {
    int need = col >= line->Capacity ? col + 1 : TxtLineLength(line) + 2;
    if (!TxtEnsureCapacity(line, need, true)) return;
    int cap = line->Capacity;
    // Columns col to cap - 1 move one to the right: with 20 columns and col 5, that is 15 bytes.
    // The last column is overwritten, and need has kept it blank.
    if (col < cap) std::memmove(line->Text + col + 1, line->Text + col, size_t(cap - col));
    TxtShiftBlockColumns(line, col, 1);
    TxtShiftMarkers(line, col, 1);
  } else if (!TxtEnsureCapacity(line, col + 1, true)) {
    return;
  }
  line->Text[col] = ch;
  w->column = col + 1;
  w->changed = true;
  ShowTyped();
}

bool TxtDeleteCharAt() {
  TxtLine* line = Line();
  int col = Col();
  if (col > line->Capacity) return false;
  std::memmove(line->Text + col, line->Text + col + 1, size_t(line->Capacity - col));
  line->Text[line->Capacity] = TxtBlankChar();
  TxtShiftBlockColumns(line, col, -1);
  TxtNormaliseBlock();
  TxtShiftMarkers(line, col, -1);
  W()->changed = true;
  return true;
}

bool TxtCmdDeleteChar() {
  if (TxtCursorOnField()) {
    if (!TxtAskDeleteField(false)) {
      // A refused run is stepped over as a whole; TxtCmdDeleteWord recognises the refusal by the
      // moved column.
      TxtCmdCharRight();
      return false;
    }
    TxtQueueRedisplay();
    while (TxtCursorOnField()) TxtDeleteCharAt();
    return true;
  }
  if (Col() <= TxtLineLength(Line())) {
    // A lone character between two runs stays, since removing it would merge them.
    if (Field(Col() - 1) && Field(Col() + 1)) return false;
    return TxtDeleteCharAt();
  }
  if (!TxtJoinLines()) return false;
  SeparateRuns();
  return true;
}

void TxtCmdBackspace() {
  if (Col() > 1) {
    if (Field(Col()) && Field(Col() - 2)) return;
    --W()->column;
    // Stepping left can land on the last character of a run; from its start the whole run goes at
    // once.
    TxtSnapToFieldStart();
    if (Col() <= TxtLineLength(Line())) TxtCmdDeleteChar();
    return;
  }
  if (!Line()->Prev) return;
  TxtEndOfPreviousLine();
  if (TxtJoinLines()) SeparateRuns();
  TxtRecountTopRows();
}

void TxtCmdDeleteWord() {
  if (Col() > TxtLineLength(Line())) {
    TxtJoinLines();
    return;
  }
  if (TxtCharAt(Line(), Col()) != TxtBlankChar()) {
    // The class is taken once, before the text changes: "ab  cd" loses its two letters here, then
    // its blanks in the loop below, leaving "cd".
    int cls = TxtCharClassAtCursor();
    // A run the host kept moves the cursor past it: the word ends there.
    while (Col() <= Line()->Capacity && TxtCharClassAtCursor() == cls) {
      int col = Col();
      if (!TxtCmdDeleteChar()) {
        if (Col() != col) return;
        break;
      }
    }
  }
  while (Col() <= TxtLineLength(Line()) && TxtCharAt(Line(), Col()) == TxtBlankChar() &&
         !(Field(Col() - 1) && Field(Col() + 1)))
    if (!TxtDeleteCharAt()) break;
}

void TxtCmdDeleteToLineEnd() {
  TxtLine* line = Line();
  int col = Col();
  if (col > line->Capacity) return;
  AskAndBlankRuns(col);
  line = Line();
  std::memset(line->Text + col, TxtBlankChar(), size_t(line->Capacity - col + 1));
  TxtBlockRec& b = TxtBlock;
  // A begin in the part cut off moves to column 1 of the next line if the block goes on there;
  // otherwise nothing of the block is left.
  if (b.begin.line == line && b.begin.column > col) {
    if (b.end.line == line || !line->Next) {
      TxtClearBlock();
    } else {
      b.begin = TxtPosition{line->Next, 1};
      TxtUpdateLineFlag(line, false, TxtFlagBlock);
    }
  }
  if (b.end.line == line && b.end.column > col) b.end.column = col;
  for (TxtPosition& m : TxtMarkers)
    if (m.line == line && m.column > col) m.column = col;
  W()->changed = true;
  TxtRequestRedraw();
}

void TxtCmdDeleteLine() {
  TxtWindow* w = W();
  w->column = 1;
  AskAndBlankRuns(1);
  TxtLine* line = Line();
  if (!line->Next) {
    // The last line gives way to an empty one.
    TxtLine* fresh = TxtNewLine(0);
    if (!fresh) return;
    TxtLinkAfter(line, fresh);
  }
  // The neighbours and the cursor's row are noted before the line goes, because TxtRemoveLine
  // repairs windows and line is not used after it.
  TxtLine* prev = line->Prev;
  TxtLine* next = line->Next;
  bool wasTop = w->topLine == line;
  int row = w->cursorRow;
  // The other windows are repaired as the line leaves; this one takes the
  // successor on the cursor's row.
  TxtRemoveLine(line);
  if (prev) prev->Next = next;
  next->Prev = prev;
  w->currentLine = next;
  if (wasTop || !prev) w->topLine = next;
  w->cursorRow = wasTop || !prev ? 1 : row;
  w->column = 1;
  w->changed = true;
  TxtRecountTopRows();
}

void TxtCmdNewLine() {
  TxtWindow* w = W();
  // In typeover a break happens only on the last line; elsewhere the cursor just goes to the next
  // one.
  if (w->insert || !Line()->Next) {
    if (TxtBreakLine()) TxtRecountTopRows();
  } else {
    TxtCmdLineDown();
    w->column = 1;
  }
  w->leftColumn = 1;
}

void TxtCmdInsertLine() {
  TxtWindow* w = W();
  TxtLine* line = Line();
  int col = Col();
  int32_t number = w->lineNumber;
  int row = w->cursorRow;
  // The flag is cleared so that an error raised by this break can be told from an older one, which
  // is put back afterwards.
  bool shown = TxtErrorShown;
  TxtErrorShown = false;
  if (TxtBreakLine() && !TxtErrorShown) {
    w->currentLine = line;
    w->column = col;
    w->lineNumber = number;
    w->cursorRow = row;
  }
  TxtErrorShown = TxtErrorShown || shown;
  TxtRecountTopRows();
}

void TxtInsertFieldRun(int n) {
  TxtQueueRedisplay();
  if (Field(Col() - 1)) TxtColumnRight();
  for (int i = 0; i < n; ++i) TxtInsertChar(TxtFieldChar);
  TxtInsertChar(TxtBlankChar());
}

void TxtRedefineFieldRun(int n) {
  TxtQueueRedisplay();
  // Insert mode removes the old run, so the text behind it shifts; typeover blanks it in place.
  // Going from 5 to 3 characters moves that text 2 columns left in the first case and leaves 2
  // blanks in the second.
  if (W()->insert) {
    while (TxtCursorOnField()) TxtDeleteCharAt();
  } else {
    for (int c = Col(); Field(c); ++c) TxtSetCharAt(Line(), c, TxtBlankChar());
  }
  for (int i = 0; i < n; ++i) TxtInsertChar(TxtFieldChar);
  if (TxtCursorOnField()) {
    TxtInsertChar(TxtBlankChar());
    TxtCmdCharLeft();
  }
  TxtCmdCharLeft();
}

bool TxtAskDeleteField(bool forLine) {
  return forLine ? TxtCallKeyHook(8, 0, false) : TxtCallKeyHook(0, 83, true);
}

}  // namespace fc
