/*
 * Changes the line structure of a text: columns are opened, a line is split, the next line is
 * appended or a line is taken out. The split and append helpers carry the markers along but not
 * the block ends, so a caller using them directly has to move those itself. Room is claimed before
 * text or positions are altered, so a refused allocation leaves the text as it was.
 */
#include "editor/txtjoin.h"

#include <algorithm>
#include <cstring>

#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtwindow.h"

namespace fc {

void TxtStructureChanged() {
  TxtCurrentWindow->changed = true;
  TxtInterruptible = false;
  TxtRequestRedraw();
}

bool TxtInsertBlanks(TxtLine* line, int col, int n) {
  int len = TxtLineLength(line);
  // Room counts from the larger of col and the text length, so the shifted tail still fits: length
  // 10, col 4 and n 3 ask for column 14.
  if (!TxtEnsureCapacity(line, (col > len ? col : len) + n + 1, true)) return false;
  uint8_t* t = line->Text;
  int last = line->Capacity;
  if (col <= last) {
    // With capacity 15, col 4 and n 3, nine bytes move from columns 4..12 to 7..15. The ranges
    // overlap, hence memmove.
    int moved = std::max(last - (col + n) + 1, 0);
    std::memmove(t + col + n, t + col, size_t(moved));
    std::memset(t + col, TxtBlankChar(), size_t(std::min(n, last - col + 1)));
  }
  TxtShiftBlockColumns(line, col, n);
  TxtShiftMarkers(line, col, n);
  return true;
}

TxtLine* TxtSplitLine(const TxtPosition& pos) {
  TxtLine* line = pos.line;
  int col = pos.column;
  // Length 10 split at column 4 moves 7 characters; a split beyond the text gives 0 and adds an
  // empty line.
  int tail = std::max(TxtLineLength(line) - col + 1, 0);
  TxtLine* added = TxtNewLine(tail);
  if (!added) return nullptr;
  if (tail > 0) {
    std::memcpy(added->Text + 1, line->Text + col, size_t(tail));
    std::memset(line->Text + col, TxtBlankChar(), size_t(tail));
  }
  // A marker at column 6 of a line split at 4 lands on column 3 of the new line.
  for (TxtPosition& m : TxtMarkers) {
    if (m.line != line || m.column < col) continue;
    m.line = added;
    m.column = m.column - col + 1;
  }
  TxtRefreshMarkerFlag(added);
  TxtRefreshMarkerFlag(line);
  TxtLinkAfter(line, added);
  return added;
}

bool TxtAppendNextLine(TxtLine* line, int k) {
  TxtLine* next = line->Next;
  if (!next) return false;
  int len = TxtLineLength(next);
  if (!TxtEnsureCapacity(line, k + len, true)) return false;
  // Markers must leave next before it is freed below.
  for (TxtPosition& m : TxtMarkers) {
    if (m.line != next) continue;
    m.line = line;
    m.column += k;
  }
  TxtRefreshMarkerFlag(line);
  std::memcpy(line->Text + k + 1, next->Text + 1, size_t(len));
  line->Next = next->Next;
  if (next->Next) next->Next->Prev = line;
  TxtFreeLine(next);
  return true;
}

bool TxtJoinLines() {
  TxtWindow* w = TxtCurrentWindow;
  TxtLine* line = w->currentLine;
  TxtLine* next = line->Next;
  if (!next) return false;
  int k = w->column - 1;
  if (!TxtEnsureCapacity(line, k + TxtLineLength(next), true)) return false;
  TxtUnlinkLine(next);
  for (TxtPosition* p : {&TxtBlock.begin, &TxtBlock.end}) {
    if (p->line != next) continue;
    p->line = line;
    p->column += k;
  }
  if (TxtBlock.begin.line == line && !TxtBlock.hidden) TxtSetLineFlag(line, TxtFlagBlock);
  TxtAppendNextLine(line, k);
  TxtStructureChanged();
  return true;
}

void TxtRemoveLine(TxtLine* line) {
  TxtBlockRec& b = TxtBlock;
  if (b.begin.line == line) {
    if (b.end.line == line || !line->Next)
      TxtClearBlock();
    else
      b.begin = TxtPosition{line->Next, 1};
  }
  if (b.end.line == line) {
    if (line->Next)
      b.end = TxtPosition{line->Next, 1};
    else if (line->Prev)
      b.end = TxtPosition{line->Prev, TxtLineLength(line->Prev) + 1};
    else
      TxtClearBlock();
  }
  TxtUnlinkLine(line);
  // Markers on the line are unset rather than moved, so that none points at freed memory.
  for (TxtPosition& m : TxtMarkers)
    if (m.line == line) m = TxtPosition{};
  TxtFreeLine(line);
  TxtInterruptible = false;
  TxtRequestRedraw();
}

bool TxtBreakLine() {
  TxtWindow* w = TxtCurrentWindow;
  TxtLine* line = w->currentLine;
  int split = w->column;
  TxtLine* added = TxtSplitLine(TxtPosition{line, split});
  if (!added) return false;
  // Split at 5, a block end at column 8 goes to column 4 of the new line; one exactly at 5 stays
  // behind.
  for (TxtPosition* p : {&TxtBlock.begin, &TxtBlock.end}) {
    if (p->line != line || p->column <= split) continue;
    p->line = added;
    p->column -= split - 1;
  }
  if (TxtLineFlag(line, TxtFlagBlock) && !TxtBlock.hidden) TxtSetLineFlag(added, TxtFlagBlock);
  w->currentLine = added;
  ++w->lineNumber;
  ++w->cursorRow;
  w->column = 1;
  // Measured after the split: breaking inside the leading blanks leaves the old line blank, which
  // gives 0 and no indent. An indent of 5 inserts 4 blanks; if they find no room, the cursor stays
  // in column 1.
  int indent = TxtIndentOf(line);
  if (w->autoIndent && indent > 1 && TxtInsertBlanks(added, 1, indent - 1)) w->column = indent;
  TxtStructureChanged();
  return true;
}

}  // namespace fc
