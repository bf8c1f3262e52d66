/*
 * Composes each screen row in the shared row buffers and sends it out with TxtFlushRow. TxtDrawRow
 * lays text, block colour, marker digits and end mark over one another in that order, so later
 * layers win. A full redraw takes the cursor row first, then the windows from the current one on,
 * and gives up when a key waits. Scrolling by one row redraws just the row that comes free.
 */
#include "editor/txtdraw.h"

#include <algorithm>

#include "editor/txtkeys.h"
#include "editor/txtkeytable.h"
#include "editor/txtline.h"
#include "editor/txtprompt.h"
#include "editor/txtvideo.h"
#include "editor/txtwindow.h"
#include "platform/video.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t LineChar = 196;

int RowWidth(const TxtRowRec& r) { return TxtScreenColumns - r.columnOffset; }

// Row buffer position of text column c.
int PosOf(const TxtRowRec& r, int c) { return r.columnOffset + c - r.leftColumn; }

TxtRowRec RowOf(const TxtWindow* w, int row, const TxtLine* line, bool firstBelowEnd) {
  return TxtRowRec{w->columnOffset, w->leftColumn, w->firstTextRow + row - 1, line, firstBelowEnd};
}

// Draws the rows first..last of the window (text rows, 1-based) from line
// on; true when it stopped for a key.
bool DrawRows(const TxtWindow* w, int first, int last, const TxtLine* line, bool prevLast,
              int& drawn) {
  for (int row = first; row <= last; ++row) {
    TxtDrawRow(RowOf(w, row, line, !line && prevLast));
    // Remembers whether the text ended here, so just the next row counts as the first below the
    // end.
    prevLast = line && !line->Next;
    if (line) line = line->Next;
    // The count runs on across both calls from TxtDrawWindow, so the keyboard is polled after
    // every fourth row of the window as a whole.
    if (++drawn % 4 == 0 && TxtKeyWaiting()) return true;
  }
  return false;
}

}  // namespace

void TxtDisplayInit() { TxtShowEndLine = false; }

void TxtDrawRowText(const TxtRowRec& r) {
  uint8_t attr = TxtRoleAttr(RoleDefault);
  TxtRowFill(0, TxtScreenColumns, TxtBlankChar(), attr);
  // A length of 10 with left column 4 shows 7 characters, columns 4 to 10; a line scrolled out to
  // the left is clamped to 0.
  int visible = std::clamp(TxtLineLength(r.line) - r.leftColumn + 1, 0, RowWidth(r));
  for (int i = 0; i < visible; ++i)
    TxtRowChars[r.columnOffset + i] = r.line->Text[r.leftColumn + i];
}

void TxtDrawRowBlock(const TxtRowRec& r) {
  const TxtBlockRec& b = TxtBlock;
  // A line inside the block matches neither end and is coloured from column 1 to the screen edge,
  // blanks included. The end column is exclusive: an end at 8 colours up to 7.
  int from = 1, to = TxtMaxColumn + TxtScreenColumns;
  if (r.line == b.begin.line) from = b.begin.column;
  if (r.line == b.end.line) to = b.end.column - 1;
  from = std::max(from, r.leftColumn);
  for (int c = from; c <= to; ++c) {
    int p = PosOf(r, c);
    if (p >= TxtScreenColumns) break;
    TxtRowAttrs[p] = TxtRoleAttr(RoleHighlight);
  }
}

void TxtDrawRowMarkers(const TxtRowRec& r) {
  for (int i = 0; i < TxtMarkerCount; ++i) {
    const TxtPosition& m = TxtMarkers[i];
    if (m.line != r.line || m.column < r.leftColumn) continue;
    int p = PosOf(r, m.column);
    if (p < TxtScreenColumns) TxtRowPut(p, std::string(1, char('0' + i)), TxtRoleAttr(RoleFrames));
  }
}

void TxtDrawRow(const TxtRowRec& r) {
  if (r.line) {
    TxtDrawRowText(r);
    if (TxtLineFlag(r.line, TxtFlagBlock)) TxtDrawRowBlock(r);
    if (TxtLineFlag(r.line, TxtFlagMarker)) TxtDrawRowMarkers(r);
    if (!r.line->Next && !TxtShowEndLine) {
      int e = std::max(0, TxtLineLength(r.line) - r.leftColumn + 1);
      TxtRowFill(r.columnOffset + e, TxtScreenColumns, LineChar, TxtRoleAttr(RoleFrames));
      // With no column offset, 20 visible characters put the word at 48, about the middle of the
      // rule. The limit leaves room for it: 73 gives 74, and the five letters end at 78.
      if (e < 74) TxtRowPut(r.columnOffset + 38 + e / 2, "Einde", TxtRoleAttr(RoleFrames));
    }
  } else {
    uint8_t attr = TxtRoleAttr(RoleDefault);
    TxtRowFill(0, TxtScreenColumns, TxtBlankChar(), attr);
    if (TxtShowEndLine && r.firstBelowEnd) {
      TxtRowFill(0, TxtScreenColumns, LineChar, attr);
      TxtRowPut(73, "Einde", attr);
    }
  }
  TxtFlushRow(r.screenRow);
}

void TxtDrawCursorRow(const TxtWindow* w) {
  TxtDrawRow(RowOf(w, w->cursorRow, w->currentLine, false));
}

bool TxtDrawWindow(const TxtWindow* w) {
  int rows = TxtWindowRows(w);
  int drawn = 0;
  const TxtLine* cur = w->currentLine;
  if (DrawRows(w, w->cursorRow + 1, rows, cur->Next, !cur->Next, drawn)) return true;
  return DrawRows(w, 1, std::min(w->cursorRow, rows), w->topLine, false, drawn);
}

bool TxtRedrawAll() {
  TxtWindow* cur = TxtCurrentWindow;
  if (!cur) return false;
  TxtDrawCursorRow(cur);
  if (TxtKeyWaiting()) return true;
  TxtWindow* w = cur;
  do {
    if (TxtDrawWindow(w)) return true;
    TxtDrawStatusLine(w);
    w = w->Next;
  } while (w && w != cur);
  TxtShowPromptLine();
  // Reached only when nothing interrupted the pass: an early return leaves TxtRedrawNeeded and the
  // pending scroll as they were. A complete pass already shows the scrolled lines, so no scroll
  // remains to be done.
  TxtRedrawNeeded = false;
  TxtPendingScroll = 0;
  TxtInterruptible = true;
  return false;
}

void TxtDrawStatusLine(const TxtWindow* w) {
  if (TxtKeyWaiting()) return;
  uint8_t attr = TxtRoleAttr(RoleFrames);
  TxtRowFill(0, TxtScreenColumns, LineChar, attr);
  TxtRowPut(1, TxtPendingKeysText, attr);
  TxtRowPut(62, "Regel=", attr);
  TxtRowPut(68, LongStr(w->lineNumber), attr);
  TxtRowPut(72, "Pos=", attr);
  TxtRowPut(76, IntStr(w->column), attr);
  if (!w->insert) TxtRowPut(51, "Typeover", attr);
  // Written last, because the field's details take over the columns of the pending keys and of
  // Typeover.
  if (w == TxtCurrentWindow && TxtCursorOnField()) {
    uint8_t length = 0;
    TxtFieldInfoHook(TxtFieldIndexAtCursor(), length);
    TxtRowPut(1, "Veld=" + TxtFieldName, attr);
    TxtRowPut(19, "Soort=" + TxtFieldType, attr);
    TxtRowPut(33, "Lengte=" + IntStr(length), attr);
    TxtRowPut(44, TxtFieldNote1, attr);
    TxtRowPut(51, TxtFieldNote2, attr);
  }
  TxtFlushRow(w->statusRow);
}

void TxtScrollDisplay() {
  TxtWindow* w = TxtCurrentWindow;
  if (!w || TxtPendingScroll == 0) return;
  int top = w->firstTextRow - 1, bottom = w->lastRow - 1;
  uint8_t attr = TxtRoleAttr(RoleDefault);
  int rows = TxtWindowRows(w);
  if (TxtPendingScroll > 0) {
    VideoScrollDown(0, top, TxtScreenColumns - 1, bottom, 1, attr);
    TxtDrawRow(RowOf(w, 1, w->topLine, false));
    --TxtPendingScroll;
  } else {
    VideoScrollUp(0, top, TxtScreenColumns - 1, bottom, 1, attr);
    // The line for the bottom row is counted off from the top line; prevLast tells whether the
    // text ends just above that row.
    const TxtLine* line = w->topLine;
    bool prevLast = false;
    for (int i = 1; i < rows && line; ++i) {
      prevLast = !line->Next;
      line = line->Next;
    }
    TxtDrawRow(RowOf(w, rows, line, !line && prevLast));
    ++TxtPendingScroll;
  }
  if (TxtCursorDirty) TxtPlaceCursor();
}

void TxtAdjustHorizontalScroll(TxtWindow* w) {
  if (w->column < w->leftColumn) w->leftColumn = w->column;
  // With no offset, column 100 gives left column 21, which puts the cursor at screen position 80.
  if (w->column - w->leftColumn > 78 - w->columnOffset)
    w->leftColumn = w->column - 79 + w->columnOffset;
}

void TxtAdjustAllScroll() { TxtForEachWindow(TxtAdjustHorizontalScroll); }

void TxtPlaceCursor() {
  const TxtWindow* w = TxtCurrentWindow;
  if (!w) return;
  TxtSetInsertCursor(w->insert);
  TxtGotoXY(w->column - w->leftColumn + w->columnOffset + 1, w->firstTextRow + w->cursorRow - 1);
  TxtCursorDirty = false;
}

bool TxtHighlight(int from, int to, uint8_t attribute, bool wait) {
  TxtWindow* w = TxtCurrentWindow;
  // Keeps one column visible before a match that starts at column 3 or later: a start at 10 gives
  // 9.
  if (w->leftColumn >= from) w->leftColumn = from - 1 < 2 ? from : from - 1;
  if (to >= w->leftColumn + 78 - w->columnOffset) w->leftColumn = to - 78 + w->columnOffset;
  TxtPlaceCursor();
  TxtPromptClear();
  TxtRedrawAll();
  // The colour goes straight to the screen, so it has to follow the redraw. With no offset, a
  // match from 10 to 100 scrolls the left column from 1 to 22 and first becomes -11, hence the
  // lower bound.
  int first = from - w->leftColumn + w->columnOffset + 1;
  int last = std::min(to - w->leftColumn + w->columnOffset + 1, TxtScreenColumns);
  first = std::max(first, 1);
  if (last >= first)
    TxtVideoSetAttr(last - first + 1, w->firstTextRow + w->cursorRow - 1, first, attribute);
  if (!wait) return false;
  return TxtKeyAwait();
}

void TxtShowPendingKeys() {
  if (TxtKeyWaiting()) return;
  std::string text;
  for (size_t i = 0; i < TxtPendingKeys.size(); ++i) {
    uint8_t b = uint8_t(TxtPendingKeys[i]);
    if (b == 0) {
      text += '+';
      ++i;
    } else if (b < 32) {
      // Byte 11 shows as ^K, since 11 + 64 is 75.
      text += '^';
      text += char(b + 64);
    } else {
      text += char(b);
    }
  }
  TxtPendingKeysText = CutTo(text, 10);
  TxtRequestRedraw();
}

}  // namespace fc
