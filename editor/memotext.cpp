#include "editor/memotext.h"

#include <algorithm>

#include "support/screen.h"

namespace fc {

namespace {

// The width a line may fill: x2 - x1 characters, the last column being the
// cursor's behind them.
int WrapWidth(const MemoState& m) { return std::max(1, m.x2 - m.x1); }

// Where a word too long for the line is broken: ten characters short of the
// width, so that a word that grows stays on its second line.
int WordCut(int width) { return width > 10 ? width - 10 : width; }

bool IsBlank(MemoCell c) { return c == MemoBlank || c == MemoSoftBlank; }

// Line ends of the wrap come and go without changing the text.
void InsertBreak(MemoState& m, int p) {
  m.cells.insert(m.cells.begin() + (p - 1), MemoWordBreak);
  if (m.position >= p) ++m.position;
  if (m.anchor >= p) ++m.anchor;
}

void RemoveBreak(MemoState& m, int p) {
  m.cells.erase(m.cells.begin() + (p - 1));
  if (m.position > p) --m.position;
  if (m.anchor > p) --m.anchor;
}

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

int MemoLength(const MemoState& m) { return static_cast<int>(m.cells.size()); }

int MemoRealLength(const MemoState& m) {
  return MemoLength(m) -
         static_cast<int>(std::count(m.cells.begin(), m.cells.end(), MemoWordBreak));
}

int MemoRoom(const MemoState& m) { return std::max(0, m.maxLength - MemoRealLength(m)); }

MemoCell MemoCellAt(const MemoState& m, int p) {
  return p >= 1 && p <= MemoLength(m) ? m.cells[size_t(p - 1)] : 0;
}

void MemoSetCell(MemoState& m, int p, MemoCell c) {
  if (p >= 1 && p <= MemoLength(m)) m.cells[size_t(p - 1)] = c;
}

bool MemoIsLineEnd(MemoCell c) { return c == MemoCR || c == MemoSoftBlank || c == MemoWordBreak; }

bool MemoIsSeparator(MemoCell c) { return c == MemoCR || IsBlank(c); }

int MemoLineStart(const MemoState& m, int p) {
  int q = std::min(p, MemoLength(m) + 1) - 1;
  while (q >= 1 && !MemoIsLineEnd(MemoCellAt(m, q))) --q;
  return q + 1;
}

int MemoLineEnd(const MemoState& m, int p) {
  int q = std::max(p, 1);
  while (q <= MemoLength(m) && !MemoIsLineEnd(MemoCellAt(m, q))) ++q;
  return q;
}

int MemoLineNumber(const MemoState& m, int p) {
  int line = 1;
  int end = std::min(MemoLineStart(m, p), MemoLength(m) + 1);
  for (int q = 1; q < end; ++q)
    if (MemoIsLineEnd(MemoCellAt(m, q))) ++line;
  return line;
}

bool MemoMakeRoom(MemoState& m, int p, int n) {
  if (n > MemoRoom(m)) {
    Beep(300, 40);
    return false;
  }
  m.cells.insert(m.cells.begin() + (p - 1), size_t(n), MemoBlank);
  if (p < m.position) m.position += n;
  if (m.anchor > 0 && p < m.anchor) m.anchor += n;
  m.changed = true;
  return true;
}

bool MemoInsertText(MemoState& m, int p, const std::string& bytes) {
  int n = static_cast<int>(bytes.size());
  if (!MemoMakeRoom(m, p, n)) return false;
  for (int i = 0; i < n; ++i) MemoSetCell(m, p + i, static_cast<uint8_t>(bytes[size_t(i)]));
  return true;
}

void MemoDeleteAt(MemoState& m, int p, int n) {
  n = std::min(n, MemoLength(m) - p + 1);
  if (p < 1 || n <= 0) return;
  m.cells.erase(m.cells.begin() + (p - 1), m.cells.begin() + (p - 1 + n));
  if (m.position > p) m.position = std::max(p, m.position - n);
  if (m.anchor > p) m.anchor = std::max(p, m.anchor - n);
  m.changed = true;
}

MemoWrapResult MemoWrapLine(MemoState& m, int start) {
  const int width = WrapWidth(m);
  // A break the walk takes away and the wrap puts back in the same place
  // is no change: the offsets within the line where that happened.
  std::vector<int> blanked, unbroken;
  int p = start, count = 0, edits = 0;
  for (;;) {
    if (p > MemoLength(m)) return {edits > 0, p};
    MemoCell c = MemoCellAt(m, p);
    if (c == MemoWordBreak) {  // re-flow: the word is whole again
      RemoveBreak(m, p);
      unbroken.push_back(count);
      ++edits;
      continue;
    }
    if (count == width) break;
    if (c == MemoCR) return {edits > 0, p + 1};
    if (c == MemoSoftBlank) {
      MemoSetCell(m, p, MemoBlank);
      blanked.push_back(count);
      ++edits;
    }
    ++p;
    ++count;
  }
  if (MemoCellAt(m, p) == MemoCR) return {edits > 0, p + 1};
  int q = p;
  while (q > start && !IsBlank(MemoCellAt(m, q))) --q;
  if (q > start) {
    if (MemoCellAt(m, q) != MemoSoftBlank) {
      MemoSetCell(m, q, MemoSoftBlank);
      edits += Has(blanked, q - start) ? -1 : 1;
    }
    return {edits > 0, q + 1};
  }
  int cut = WordCut(width);
  InsertBreak(m, start + cut);
  edits += Has(unbroken, cut) ? -1 : 1;
  return {edits > 0, start + cut + 1};
}

void MemoWrapAll(MemoState& m) {
  for (int p = 1; p <= MemoLength(m);) p = MemoWrapLine(m, p).next;
}

void MemoRewrapFromCursor(MemoState& m) {
  // The line above joins in when it ends softly: its last word may fit now,
  // and a word break there splits the cursor's own word.
  int p = MemoLineStart(m, m.position);
  if (p > 1 && MemoCellAt(m, p - 1) != MemoCR) p = MemoLineStart(m, p - 1);
  MemoWrapResult r{true, p};
  do {
    r = MemoWrapLine(m, r.next);
  } while (r.next <= MemoLength(m) && (r.changed || r.next <= MemoLineStart(m, m.position)));
}

std::string MemoPlainText(const MemoState& m, int from, int to, char softAs) {
  std::string out;
  for (int p = std::max(from, 1); p < to && p <= MemoLength(m); ++p) {
    MemoCell c = MemoCellAt(m, p);
    if (c == MemoWordBreak) continue;
    out.push_back(c == MemoSoftBlank ? softAs : static_cast<char>(c));
  }
  return out;
}

bool MemoBlockRange(const MemoState& m, int& lo, int& hi) {
  if (m.anchor == 0) return false;
  lo = std::min(m.anchor, m.position);
  hi = std::max(m.anchor, m.position);
  return true;
}

}  // namespace fc
