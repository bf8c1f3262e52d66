/*
 * Manages editor windows: records come from a fixed pool through a free list, and open windows
 * form a ring. Windows with an equal textId share one text, so closing one frees the lines only
 * when no other shows them. Each window points into its text and keeps a cursor row and line
 * number that must agree with those pointers. TxtUnlinkLine moves the pointers off a line before
 * it goes, and the recount functions bring the numbers back in step.
 */
#include "editor/txtwindow.h"

#include <algorithm>

#include "editor/txtkeys.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "support/strings.h"

namespace fc {

namespace {

TxtWindow pool[TxtMaxWindows];
TxtWindow* poolFree = nullptr;

void ReturnToPool(TxtWindow* w) {
  *w = TxtWindow{};
  w->poolNext = poolFree;
  poolFree = w;
}

// Takes a window out of the ring.
void Unring(TxtWindow* w) {
  bool alone = w->Next == w || w->Next == nullptr;
  if (!alone) {
    w->Prev->Next = w->Next;
    w->Next->Prev = w->Prev;
  }
  if (TxtFirstWindow == w) TxtFirstWindow = alone ? nullptr : w->Next;
  if (TxtCurrentWindow == w) TxtCurrentWindow = alone ? nullptr : w->Next;
  w->Next = w->Prev = nullptr;
}

bool Between(const TxtWindow* w, const TxtLine* line) {
  for (const TxtLine* l = w->topLine; l && l != w->currentLine; l = l->Next)
    if (l == line) return true;
  return false;
}

// Moves a window's pointers off a line that is about to go, keeping cursorRow equal to the
// distance from topLine plus one. The line's Prev and Next must still be intact.
void RepairWindow(TxtWindow* w, TxtLine* line) {
  if (w->topLine == line) {
    if (line->Prev) {
      w->topLine = line->Prev;
      if (w->currentLine == line) {
        w->currentLine = line->Prev;
        w->cursorRow = 1;
      }
    } else if (!line->Next) {
      w->topLine = w->currentLine = TxtCurrentWindow->currentLine;
    } else {
      w->topLine = line->Next;
      if (w->currentLine == line) {
        w->currentLine = line->Next;
        w->cursorRow = 1;
      } else {
        --w->cursorRow;
      }
    }
  } else if (w->currentLine == line) {
    if (line->Next) {
      w->currentLine = line->Next;
    } else {
      w->currentLine = line->Prev;
      --w->cursorRow;
    }
  } else if (Between(w, line)) {
    // A line above the cursor goes. With the current line on row 5, the line after it moves up
    // into row 5 and becomes current, so the row stays; at the end of the text the current line
    // itself moves up to row 4.
    if (w->currentLine->Next)
      w->currentLine = w->currentLine->Next;
    else
      --w->cursorRow;
  }
  w->cursorRow = std::max(w->cursorRow, 1);
}

}  // namespace

void TxtWindowPoolReset() {
  poolFree = nullptr;
  // Runs backwards so that pool[0] ends at the head and is handed out first.
  for (int i = TxtMaxWindows - 1; i >= 0; --i) ReturnToPool(&pool[i]);
}

int TxtWindowPoolFree() {
  int n = 0;
  for (TxtWindow* w = poolFree; w; w = w->poolNext) ++n;
  return n;
}

void TxtInitWindowRecord(TxtWindow* w) {
  w->insert = TxtMainSettings.insert;
  w->autoIndent = TxtMainSettings.autoIndent;
  w->name = TxtScreenSettings.defaultName;
  w->changed = false;
  w->lineNumber = 1;
  w->leftColumn = 1;
  w->columnOffset = 0;
}

// A fresh text id keeps the new text from counting as shared with another window. On failure the
// window is unchanged.
bool TxtInitWindowText(TxtWindow* w) {
  TxtLine* line = TxtNewLine(0);
  if (!line) return false;
  w->topLine = w->currentLine = line;
  w->cursorRow = 1;
  w->column = 1;
  w->textId = TxtNextTextId();
  return true;
}

TxtWindow* TxtCreateWindow(int firstRow, int rowCount, int cursorRow, int column,
                           const std::string& name) {
  TxtWindow* w = poolFree;
  if (!w || !TxtInitWindowText(w)) return nullptr;
  // The record leaves the pool only once its first line exists, so a failed allocation does not
  // lose it.
  poolFree = w->poolNext;
  w->poolNext = nullptr;
  TxtInitWindowRecord(w);
  w->Next = w->Prev = nullptr;
  w->name = CutTo(name, 64);
  w->statusRow = firstRow;
  // With firstRow 2 and rowCount 23, the status line is on row 2 and the text has rows 3 to 24, 22
  // in all.
  w->lastRow = firstRow + rowCount - 1;
  w->firstTextRow = firstRow + 1;
  w->cursorRow = cursorRow;
  w->column = column;
  return w;
}

void TxtReleaseWindow(TxtWindow* w) {
  Unring(w);
  ReturnToPool(w);
}

void TxtCloseWindow(int n) {
  TxtWindow* w = TxtWindowByNumber(n);
  if (!w) return;
  bool first = w == TxtFirstWindow;
  TxtWindow* heir = first ? w->Next : w->Prev;
  if (heir && heir != w) {
    if (first) {
      heir->statusRow = w->statusRow;
      heir->firstTextRow = heir->statusRow + 1;
    } else {
      heir->lastRow = w->lastRow;
    }
  }
  // Done before Unring, which would otherwise make the next window current instead of the one that
  // took over the rows.
  if (TxtCurrentWindow == w && heir != w) TxtCurrentWindow = heir;
  if (!TxtTextShared(w)) TxtFreeWindowText(w);
  Unring(w);
  ReturnToPool(w);
  TxtRequestRedraw();
}

// Frees the whole text from its first line, so no other window may still show it; TxtCloseWindow
// checks this with TxtTextShared.
void TxtFreeWindowText(TxtWindow* w) {
  TxtLine* top = w->topLine;
  if (!top) return;
  TxtLine* first = TxtFirstLine(w);
  // The block and the markers leave the text before its lines go.
  for (TxtLine* l = first; l; l = l->Next) {
    if (TxtBlock.begin.line == l || TxtBlock.end.line == l) TxtClearBlock();
    for (TxtPosition& m : TxtMarkers)
      if (m.line == l) m = TxtPosition{};
  }
  while (first) {
    TxtLine* next = first->Next;
    TxtFreeLine(first);
    first = next;
  }
  w->topLine = w->currentLine = nullptr;
}

int TxtWindowRows(const TxtWindow* w) { return w->lastRow - w->firstTextRow + 1; }

TxtWindow* TxtWindowByNumber(int n) {
  TxtWindow* found = nullptr;
  int i = 0;
  TxtForEachWindow([&](TxtWindow* w) {
    if (++i == n) found = w;
  });
  return found;
}

int TxtCurrentWindowNumber() {
  int i = 0, number = 0;
  TxtForEachWindow([&](TxtWindow* w) {
    ++i;
    if (w == TxtCurrentWindow) number = i;
  });
  return number;
}

void TxtPrevWindow() {
  if (TxtCurrentWindow && TxtCurrentWindow->Prev) TxtCurrentWindow = TxtCurrentWindow->Prev;
  TxtRequestRedraw();
}

// Searched outwards from the current line, so that a near line is found at
// once even in a long text.
bool TxtTextHolds(const TxtWindow* w, const TxtLine* line) {
  const TxtLine* up = w->currentLine;
  const TxtLine* down = w->currentLine ? w->currentLine->Next : nullptr;
  while (up || down) {
    // A null line matches as soon as one direction runs out, and the answer is then false.
    if (up == line || down == line) return line != nullptr;
    if (up) up = up->Prev;
    if (down) down = down->Next;
  }
  return false;
}

// The search starts at the current window, which therefore wins when several show the text.
TxtWindow* TxtWindowOfLine(const TxtLine* line) {
  TxtWindow* w = TxtCurrentWindow;
  if (!w || !line) return nullptr;
  do {
    if (TxtTextHolds(w, line)) return w;
    w = w->Next;
  } while (w && w != TxtCurrentWindow);
  return nullptr;
}

bool TxtTextShared(const TxtWindow* w) {
  bool shared = false;
  TxtForEachWindow([&](TxtWindow* v) { shared = shared || (v != w && v->textId == w->textId); });
  return shared;
}

void TxtMarkSameTextChanged() {
  const TxtWindow* cur = TxtCurrentWindow;
  if (!cur || !cur->changed) return;
  TxtForEachWindow([&](TxtWindow* v) {
    if (v->textId == cur->textId && !v->changed) {
      v->changed = true;
      TxtRedrawNeeded = true;
    }
  });
}

TxtLine* TxtFirstLine(const TxtWindow* w) {
  TxtLine* l = w->topLine;
  while (l && l->Prev) l = l->Prev;
  return l;
}

void TxtResetCursor() {
  TxtWindow* w = TxtCurrentWindow;
  w->cursorRow = 1;
  w->column = 1;
  w->lineNumber = 1;
  w->leftColumn = 1;
}

void TxtGotoStart() {
  TxtWindow* w = TxtCurrentWindow;
  w->topLine = w->currentLine = TxtFirstLine(w);
  TxtResetCursor();
}

void TxtGotoWindowTop() {
  TxtWindow* w = TxtCurrentWindow;
  while (w->currentLine != w->topLine && w->currentLine->Prev) {
    w->currentLine = w->currentLine->Prev;
    --w->lineNumber;
  }
  w->cursorRow = 1;
}

void TxtGotoWindowBottom() {
  TxtWindow* w = TxtCurrentWindow;
  TxtGotoWindowTop();
  int rows = TxtWindowRows(w);
  while (w->cursorRow < rows && w->currentLine->Next) {
    w->currentLine = w->currentLine->Next;
    ++w->lineNumber;
    ++w->cursorRow;
  }
}

void TxtSetColumn(int col) { TxtCurrentWindow->column = std::clamp(col, 1, TxtMaxColumn); }

void TxtClampColumn() {
  TxtWindow* w = TxtCurrentWindow;
  w->column = std::min(w->column, w->currentLine->Capacity);
}

bool TxtRecountWindow(TxtWindow* w) {
  int32_t n = 1;
  for (const TxtLine* l = w->currentLine; l && l->Prev; l = l->Prev) {
    ++n;
    // Polls the keyboard on every fourth line. A stopped count is dropped, so lineNumber keeps its
    // old value until a full walk succeeds.
    if (n % 4 == 0 && TxtKeyWaiting()) return false;
  }
  if (n != w->lineNumber) {
    w->lineNumber = n;
    TxtRedrawNeeded = true;
  }
  return true;
}

void TxtRecountAll() {
  bool stopped = false;
  TxtForEachWindow([&](TxtWindow* w) {
    // The callback cannot end the walk, so the flag skips the remaining windows. The extra key
    // check covers texts too short to reach the poll in TxtRecountWindow.
    if (!stopped) stopped = !TxtRecountWindow(w) || TxtKeyWaiting();
  });
}

// Walks up from the current line at most the window's height: the top line
// is met there, or it moves down so that the cursor stands on the last row.
void TxtRecountTopRow(TxtWindow* w) {
  int rows = std::max(TxtWindowRows(w), 1);
  TxtLine* l = w->currentLine;
  int row = 1;
  while (l != w->topLine && l->Prev && row < rows) {
    l = l->Prev;
    ++row;
  }
  w->topLine = l;
  w->cursorRow = row;
}

void TxtRecountTopRows() { TxtForEachWindow(TxtRecountTopRow); }

// Only the windows are repaired here; the line's own links stay as they are, so this must run
// before they are cut.
void TxtUnlinkLine(TxtLine* line) {
  TxtForEachWindow([&](TxtWindow* w) { RepairWindow(w, line); });
}

// A run counts once, at its first character, and a new line starts a new run. If _ were the field
// character, "a__b_" would give 1 with the cursor in column 3 and 2 in column 5.
int TxtFieldIndexAtCursor() {
  const TxtWindow* w = TxtCurrentWindow;
  int n = 0;
  for (const TxtLine* l = TxtFirstLine(w); l; l = l->Next) {
    int last = l == w->currentLine ? std::min(w->column, l->Capacity) : l->Capacity;
    for (int c = 1; c <= last; ++c)
      if (l->Text[c] == TxtFieldChar && (c == 1 || l->Text[c - 1] != TxtFieldChar)) ++n;
    if (l == w->currentLine) break;
  }
  return n;
}

}  // namespace fc
