#include "editor/txtblockmove.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/txtcursor.h"
#include "editor/txtjoin.h"
#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtstate.h"
#include "editor/txtwindow.h"

namespace fc {

namespace {

// Rotates the text columns from..to-1 so that the one at mid comes first,
// markers along with their characters.
void RotateColumns(TxtLine* line, int from, int mid, int to) {
  std::rotate(line->Text + from, line->Text + mid, line->Text + to);
  for (TxtPosition& m : TxtMarkers) {
    if (m.line != line || m.column < from || m.column >= to) continue;
    m.column = m.column >= mid ? m.column - (mid - from) : m.column + (to - mid);
  }
}

void MoveWithinLine() {
  TxtLine* line = TxtBlock.begin.line;
  int b = TxtBlock.begin.column, e = TxtBlock.end.column, d = TxtCurrentWindow->column;
  int need = std::max(d, e);
  if (need >= line->Capacity && !TxtEnsureCapacity(line, need + 1, true)) return;
  if (d < b) {
    RotateColumns(line, d, b, e);
    TxtBlock.begin.column = d;
    TxtBlock.end.column = d + (e - b);
  } else {
    RotateColumns(line, b, e, d);
    TxtBlock.begin.column = d - (e - b);
    TxtBlock.end.column = d;
  }
  TxtAfterBlockMove();
}

int Length(const TxtLine* l) { return TxtLineLength(l); }
int TailLength(const TxtLine* l, int col) { return std::max(Length(l) - col + 1, 0); }

// Whether the three joins of the move stay within 999 columns and the heap
// holds the three new lines; the message when not.
bool MoveFits(const TxtPosition& b, const TxtPosition& e, const TxtPosition& d) {
  bool oneLine = b.line == e.line;
  int cut = b.column - 1 + TailLength(e.line, e.column);
  int dCol = d.column;
  int dLen = Length(d.line);
  if (d.line == e.line) {
    dCol = b.column + (d.column - e.column);
    dLen = cut;
  } else if (d.line == b.line) {
    dLen = cut;
  }
  int rest = std::max(dLen - dCol + 1, 0);
  int joinedLast = (oneLine ? e.column - b.column : e.column - 1) + rest;
  int joinedFirst = dCol - 1 + (oneLine ? joinedLast : TailLength(b.line, b.column));
  if (std::max({cut, joinedLast, joinedFirst}) > TxtMaxColumn) {
    TxtError(41);
    return false;
  }
  if (!TxtHeapAvailable(3 * (TxtBufferSize(TxtMaxColumn) + 16), true)) {
    TxtError(35);
    return false;
  }
  return true;
}

// Windows of the text whose top or current line lies in the block, or on its
// end line, keep to the block's begin line, which stays in place.
void KeepWindowsOut() {
  TxtWindow* cur = TxtCurrentWindow;
  std::vector<const TxtLine*> inside;
  for (const TxtLine* l = TxtBlock.begin.line; l; l = l->Next) {
    inside.push_back(l);
    if (l == TxtBlock.end.line) break;
  }
  auto in = [&](const TxtLine* l) { return std::find(inside.begin(), inside.end(), l) != inside.end(); };
  TxtForEachWindow([&](TxtWindow* w) {
    if (w->textId != cur->textId) return;
    if (in(w->topLine)) w->topLine = TxtBlock.begin.line;
    if (in(w->currentLine)) {
      w->currentLine = TxtBlock.begin.line;
      w->column = TxtBlock.begin.column;
    }
  });
}

// The join of line and its successor at column k, without window repairs:
// no window shows a line made by the move's splits.
void Join(TxtLine* line, int k) { TxtAppendNextLine(line, k); }

void MoveAcrossLines() {
  TxtPosition b = TxtBlock.begin, e = TxtBlock.end;
  TxtPosition d{TxtCurrentWindow->currentLine, TxtCurrentWindow->column};
  if (!MoveFits(b, e, d)) return;
  bool oneLine = b.line == e.line;
  TxtCurrentWindow->changed = true;
  KeepWindowsOut();
  // Cut: the block's pieces leave, the text before it joins the text after.
  TxtLine* tail = TxtSplitLine(e);
  TxtLine* first = TxtSplitLine(b);
  TxtLine* last = oneLine ? first : e.line;
  first->Prev = nullptr;
  last->Next = nullptr;
  b.line->Next = tail;
  tail->Prev = b.line;
  if (d.line == e.line) d = TxtPosition{b.line, b.column + (d.column - e.column)};
  Join(b.line, b.column - 1);
  // Paste: the pieces go in at the cursor.
  TxtLine* rest = TxtSplitLine(d);
  d.line->Next = first;
  first->Prev = d.line;
  last->Next = rest;
  rest->Prev = last;
  Join(last, oneLine ? e.column - b.column : e.column - 1);
  Join(d.line, d.column - 1);
  TxtBlock.begin = d;
  TxtBlock.end = oneLine ? TxtPosition{d.line, d.column + (e.column - b.column)}
                         : TxtPosition{last, e.column};
  TxtAfterBlockMove();
}

}  // namespace

void TxtMoveBlock() {
  TxtWindow* w = TxtCurrentWindow;
  if (TxtNoBlock() || TxtInBlock(w->currentLine, w->column, false)) return;
  if (TxtBlock.begin.line == TxtBlock.end.line && w->currentLine == TxtBlock.begin.line)
    MoveWithinLine();
  else
    MoveAcrossLines();
}

void TxtAfterBlockMove() {
  TxtCurrentWindow->changed = true;
  TxtInterruptible = false;
  TxtGotoPosition(TxtBlock.begin);
  TxtRecountTopRows();
  TxtClearBlockFlags();
  TxtBlock.hidden = false;
  TxtRequestRedraw();
}

}  // namespace fc
