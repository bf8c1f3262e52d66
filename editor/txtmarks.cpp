/*
 * Keeps the one marked block and the markers in step with the text, and the line flags in step
 * with both. Setting an end clears the old block flags at once and requests a redraw; the new
 * flags come later from TxtMarkBlockLines, which the background update calls between keys. An end
 * is a line pointer with a column, so the order of two ends on different lines is found by walking
 * the Next links.
 */
#include "editor/txtmarks.h"

#include <algorithm>
#include <vector>

#include "editor/txtkeys.h"
#include "editor/txtline.h"

namespace fc {

namespace {

bool Unset(const TxtPosition& p) { return p.line == nullptr; }

// Calls f for every line of the text that holds line.
template <class F>
void ForEachLineOfText(TxtLine* line, F f) {
  if (!line) return;
  for (TxtLine* l = line->Prev; l; l = l->Prev) f(l);
  for (TxtLine* l = line; l; l = l->Next) f(l);
}

}  // namespace

void TxtMarkBlock(bool atBegin) {
  TxtClearBlockFlags();
  const TxtWindow* w = TxtCurrentWindow;
  TxtPosition pos{w->currentLine, w->column};
  int len = TxtLineLength(pos.line);
  // In a line of length 5, column 6 stays as it is and column 20 becomes 7, so an end lies at most
  // two positions past the text.
  if (pos.column > len + 1) pos.column = len + 2;
  TxtPosition& mine = atBegin ? TxtBlock.begin : TxtBlock.end;
  TxtPosition& other = atBegin ? TxtBlock.end : TxtBlock.begin;
  mine = pos;
  if (Unset(other)) {
    TxtBlock.hidden = true;
  } else if (TxtBlockEmpty()) {
    // The end just set wins: if the ends meet, are out of order or lie in different texts, the
    // older one is unset and has to be marked again.
    other = TxtPosition{};
    TxtBlock.hidden = true;
  } else {
    TxtBlock.hidden = false;
  }
  TxtRequestRedraw();
}

void TxtMarkBlockBegin() { TxtMarkBlock(true); }
void TxtMarkBlockEnd() { TxtMarkBlock(false); }

bool TxtBlockEmpty() {
  const TxtPosition &b = TxtBlock.begin, &e = TxtBlock.end;
  if (Unset(b) || Unset(e)) return true;
  if (b.line == e.line) return b.column >= e.column;
  for (const TxtLine* l = b.line; l; l = l->Next)
    if (l == e.line) return false;
  // The end was not reached from begin, so it lies earlier or in another text, and both count as
  // empty.
  return true;
}

bool TxtNoBlock() {
  const TxtPosition &b = TxtBlock.begin, &e = TxtBlock.end;
  if (TxtBlock.hidden || Unset(b) || Unset(e)) return true;
  // Cheaper than TxtBlockEmpty: ends on different lines are taken to be in order without a walk.
  return b.line == e.line && b.column >= e.column;
}

void TxtToggleBlockHidden() {
  if (!TxtBlock.hidden) {
    TxtBlock.hidden = true;
    TxtClearBlockFlags();
  } else if (!TxtBlockEmpty()) {
    TxtBlock.hidden = false;
  }
  TxtRequestRedraw();
}

void TxtClearBlock() {
  TxtBlock.begin = TxtPosition{};
  TxtBlock.end = TxtPosition{};
  TxtBlock.hidden = true;
  TxtClearBlockFlags();
}

void TxtNormaliseBlock() {
  const TxtPosition &b = TxtBlock.begin, &e = TxtBlock.end;
  if (!Unset(b) && b.line == e.line && e.column <= b.column) TxtClearBlock();
}

bool TxtInBlock(const TxtLine* line, int col, bool strict) {
  const TxtPosition &b = TxtBlock.begin, &e = TxtBlock.end;
  if (Unset(b) || Unset(e)) return false;
  // With begin at 3 and end at 7 on one line, strict accepts columns 4 to 6, otherwise 3 to 7.
  auto after = [&](int c, int from) { return strict ? c > from : c >= from; };
  auto before = [&](int c, int to) { return strict ? c < to : c <= to; };
  if (b.line == e.line) return line == b.line && after(col, b.column) && before(col, e.column);
  for (const TxtLine* l = b.line; l; l = l->Next) {
    if (l == line) {
      if (l == b.line) return after(col, b.column);
      if (l == e.line) return before(col, e.column);
      return true;
    }
    if (l == e.line) return false;
  }
  return false;
}

void TxtShiftBlockColumns(const TxtLine* line, int col, int n) {
  for (TxtPosition* p : {&TxtBlock.begin, &TxtBlock.end})
    if (p->line == line && p->column > col) p->column += n;
}

void TxtShiftMarkers(const TxtLine* line, int col, int n) {
  for (TxtPosition& m : TxtMarkers)
    if (m.line == line && m.column >= col) m.column = std::max(m.column + n, 1);
}

void TxtRefreshMarkerFlag(TxtLine* line) {
  bool any = false;
  for (const TxtPosition& m : TxtMarkers) any = any || m.line == line;
  TxtUpdateLineFlag(line, any, TxtFlagMarker);
}

void TxtMarkBlockLines() {
  if (TxtNoBlock()) return;
  int n = 0;
  for (TxtLine* l = TxtBlock.begin.line; l; l = l->Next) {
    TxtUpdateLineFlag(l, true, TxtFlagBlock);
    if (l == TxtBlock.end.line) return;
    // A waiting key ends the marking early, tested at each fourth line; the next call starts again
    // at the first line of the block.
    if (++n % 4 == 0 && TxtKeyWaiting()) return;
  }
}

void TxtClearBlockFlags() {
  std::vector<int> done;  // texts already walked
  TxtForEachWindow([&](TxtWindow* w) {
    // Windows on the same text share its textId, so its lines are walked once.
    if (std::find(done.begin(), done.end(), w->textId) != done.end()) return;
    done.push_back(w->textId);
    ForEachLineOfText(w->topLine, [](TxtLine* l) { TxtUpdateLineFlag(l, false, TxtFlagBlock); });
  });
}

}  // namespace fc
