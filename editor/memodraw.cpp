/*
 * Redraws the memo from its cells, with no record of what was drawn before. MemoDrawStatus lists
 * where the lines start, scrolls so that the cursor's line is visible, draws the rows and then
 * sets the cursor and the title row. Positions count from 1, and a line start of 0 stands for a
 * row below the text.
 */
#include "editor/memodraw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/memotext.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr char HorizontalLine = '\xC4';

// A text that ends with a line end gets one more start at length + 1, so the cursor can stand on
// the empty last line.
std::vector<int> LineStarts(const MemoState& m) {
  std::vector<int> starts{1};
  for (int p = 1; p <= MemoLength(m); ++p)
    if (MemoIsLineEnd(MemoCellAt(m, p))) starts.push_back(p + 1);
  return starts;
}

int LineIndexOf(const std::vector<int>& starts, int p) {
  // The last start not beyond p: with starts 1, 11 and 21, position 15 gives index 1. p must be at
  // least 1.
  auto it = std::upper_bound(starts.begin(), starts.end(), p);
  return static_cast<int>(it - starts.begin()) - 1;
}

// Keeps the cursor's line on the screen; top stays a line start.
int ScrollToCursor(MemoState& m, const std::vector<int>& starts) {
  int rows = m.y2 - m.y1 + 1;
  int first = LineIndexOf(starts, m.top);
  int cursor = LineIndexOf(starts, m.position);
  if (cursor < first) first = cursor;
  if (cursor - first > rows - 1) first = cursor - (rows - 1);
  m.top = starts[size_t(first)];
  return first;
}

// One row of the text area: the line's characters (its line end not shown),
// runs of one colour written at once.
void DrawLine(const MemoState& m, int row, int start) {
  int lo = 0, hi = 0;
  bool block = MemoBlockRange(m, lo, hi);
  int end = start > 0 ? MemoLineEnd(m, start) : 0;
  std::string run;
  uint8_t runAttr = m.textAttr;
  int runColumn = m.x1;
  for (int col = m.x1; col <= m.x2; ++col) {
    int p = start + (col - m.x1);
    bool text = start > 0 && p < end;
    char ch = text ? static_cast<char>(MemoCellAt(m, p)) : ' ';
    // The block runs from lo up to but not including hi, and blanks after the line keep the text
    // colour.
    uint8_t attr = text && block && p >= lo && p < hi ? m.blockAttr : m.textAttr;
    if (attr != runAttr && !run.empty()) {
      VideoWrite(run, row, runColumn, runAttr);
      run.clear();
      runColumn = col;
    }
    runAttr = attr;
    run.push_back(ch);
  }
  VideoWrite(run, row, runColumn, runAttr);
}

void DrawTitleStatus(const MemoState& m, int line, int column) {
  int width = m.x2 - m.x1 + 1;
  if (!m.titleShown || width <= 17) return;
  uint8_t attr = ColorRoles[RoleFrames];
  std::string status = "Regel=" + PadChar(IntStr(line), 3, HorizontalLine) + HorizontalLine +
                       "Pos=" + PadChar(IntStr(column), 2, HorizontalLine);
  // The status is 16 characters wide and starts 17 left of x2, hence the width test above.
  VideoWrite(status, m.rectY1, m.x2 - 17, attr);
  if (width > 40)
    VideoWrite(m.anchor ? std::string("Blok") : std::string(5, HorizontalLine), m.rectY1,
               m.x1 + 34, attr);
}

}  // namespace

void MemoDrawStatus(MemoState& m) {
  std::vector<int> starts = LineStarts(m);
  int first = ScrollToCursor(m, starts);
  for (int row = m.y1; row <= m.y2; ++row) {
    // A waiting key stops the drawing so that fast typing is not held up; rows not reached keep
    // their old picture until the next call.
    if (KeyPressed()) break;
    size_t line = size_t(first + row - m.y1);
    DrawLine(m, row, line < starts.size() ? starts[line] : 0);
  }
  int lineStart = MemoLineStart(m, m.position);
  int cursorRow = m.y1 + LineIndexOf(starts, m.position) - first;
  GotoXY(m.x1 + (m.position - lineStart), cursorRow);
  if (m.insert)
    NormalCursor();
  else
    BlockCursor();
  DrawTitleStatus(m, MemoLineNumber(m, m.position), m.position - lineStart + 1);
}

}  // namespace fc
