// The store and its editing commands against a plain model: a vector of line
// buffers with the block, the markers and the cursor as numbers, driven by
// the same random edits, joins, block moves and run deletions, the host
// answering at random. After every step lines, capacities, cursor, top line,
// block, markers, flags and the run rules must agree.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "editor/txtblockmove.h"
#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "platform/keyboard.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

// Typed as char so that it compares with the cells of the std::string buffers without a sign
// mismatch.
constexpr char Run = char(TxtFieldChar);

// Lines count from 0, columns from 1. The comparison looks at the column even when the line is -1,
// so a position is unset by resetting it as a whole to Pos{}.
struct Pos {
  int line = -1;  // -1: unset
  int col = 0;
  bool operator==(const Pos&) const = default;
};

std::deque<bool> StoreAnswers;
// For ch 0 it takes the next queued answer, or says yes when the queue is empty. Other calls
// return before the queue is touched, which keeps it in step with Model::answers.
bool AnsweringHook(uint8_t ch, uint8_t) {
  if (ch != 0) return false;  // the answer to a line deletion is not read
  bool a = StoreAnswers.empty() ? true : StoreAnswers.front();
  if (!StoreAnswers.empty()) StoreAnswers.pop_front();
  return a;
}

// The model. buf[i] holds the whole buffer of line i: its size is the
// capacity, column c is buf[i][c - 1].
struct Model {
  std::vector<std::string> buf;
  // cur and top count lines from 0, row counts screen rows from 1, so a settled window has row =
  // cur - top + 1.
  int cur = 0, col = 1, top = 0, row = 1, rows = 5;
  bool insert = true, autoIndent = false;
  Pos bb, be;
  bool hidden = true;
  Pos mk[TxtMarkerCount];
  std::deque<bool> answers;
  int hookCalls = 0;

  int Lines() const { return int(buf.size()); }
  int Cap(int i) const { return int(buf[size_t(i)].size()); }
  // Columns outside the buffer read as blank, so callers may ask for column 0 or for one past the
  // end: Field(col - 1) at column 1 is simply false.
  char At(int i, int c) const { return c >= 1 && c <= Cap(i) ? buf[size_t(i)][size_t(c - 1)] : ' '; }
  int Len(int i) const {
    int n = Cap(i);
    while (n > 0 && At(i, n) == ' ') --n;
    return n;
  }
  // The smallest capacity of the form 8k + 7 that holds n cells: 0 and 7 give 7, 8 gives 15.
  static int Round(int n) { return (std::max(n, 0) & ~7) + 7; }
  void Ensure(int i, int c) {
    if (c >= Cap(i)) buf[size_t(i)].resize(size_t(Round(c)), ' ');
  }
  bool Field(int c) const { return At(cur, c) == Run; }
  // The last cell of the buffer does not count, even when it holds a run character.
  bool OnField() const { return col < Cap(cur) && Field(col); }
  bool Last() const { return cur == Lines() - 1; }

  // Positions follow their lines when lines come and go.
  template <class F>
  void EachPos(F f) {
    f(bb);
    f(be);
    for (Pos& m : mk) f(m);
  }
  // The cursor and top line move along with the positions, so they stay on the lines they were on.
  void InsertLineAt(int k, std::string text) {
    EachPos([&](Pos& p) { if (p.line >= k) ++p.line; });
    if (top >= k) ++top;
    if (cur >= k) ++cur;
    buf.insert(buf.begin() + k, std::move(text));
  }
  // Positions on line k itself are not touched and would afterwards name the line that moves up
  // into its place. Join and DeleteLine therefore move or unset them before they call this.
  void EraseLine(int k) {
    EachPos([&](Pos& p) { if (p.line > k) --p.line; });
    if (top > k) --top;
    if (cur > k) --cur;
    buf.erase(buf.begin() + k);
  }

  void ClearBlock() {
    bb = be = Pos{};
    hidden = true;
  }
  // Takes bounds strictly behind c, while ShiftMarkers takes c as well: one cell inserted at
  // column 5 leaves a bound at 5 but moves a marker from 5 to 6.
  void ShiftBlock(int i, int c, int n) {
    for (Pos* p : {&bb, &be})
      if (p->line == i && p->col > c) p->col += n;
  }
  // The floor of 1 matters for deletions: a marker at column 1 stays there when the cell under it
  // goes.
  void ShiftMarkers(int i, int c, int n) {
    for (Pos& m : mk)
      if (m.line == i && m.col >= c) m.col = std::max(m.col + n, 1);
  }
  // A deletion can bring the bounds of a one-line block together, and such a block is dropped.
  // Blocks over several lines are left alone.
  void Normalise() {
    if (bb.line >= 0 && bb.line == be.line && be.col <= bb.col) ClearBlock();
  }
  bool Reaches(Pos a, Pos b) const { return a.line >= 0 && b.line >= 0 && a.line <= b.line; }
  bool BlockEmpty() const {
    if (bb.line < 0 || be.line < 0) return true;
    if (bb.line == be.line) return bb.col >= be.col;
    return !Reaches(bb, be);
  }
  // Does not look for an end line above the begin line: MarkBlock unsets the other bound in that
  // case.
  bool NoBlock() const {
    return hidden || bb.line < 0 || be.line < 0 || (bb.line == be.line && bb.col >= be.col);
  }
  // A block from column 3 to 6 carries cells 3 to 5, yet a cursor at 6 still counts as inside, and
  // MoveBlock then does nothing.
  bool InBlock(int i, int c) const {  // ends included
    if (bb.line < 0 || be.line < 0 || i < bb.line || i > be.line) return false;
    if (bb.line == be.line) return c >= bb.col && c <= be.col;
    if (i == bb.line) return c >= bb.col;
    if (i == be.line) return c <= be.col;
    return true;
  }

  // Cursor.
  void Snap() {
    while (col > 1 && Field(col) && Field(col - 1)) --col;
  }
  void Left() { col = std::max(col - 1, 1); }
  // From a field cell the cursor runs on to the first cell behind the run, so a field is one step.
  void Right() {
    if (!OnField()) {
      col = std::min(col + 1, TxtMaxColumn);
      return;
    }
    while (OnField() && col < TxtMaxColumn) ++col;
  }
  void Up() {
    if (cur == 0) return;
    --cur;
    if (row <= 1) top = cur;
    else --row;
  }
  void Down() {
    if (Last()) return;
    ++cur;
    if (row >= rows) ++top;
    else ++row;
  }
  void LineEnd() {
    col = std::min(Len(cur) + 1, TxtMaxColumn);
    if (Field(col)) col = std::min(col + 1, TxtMaxColumn);
  }
  // top stays while the cursor's line is on the screen. Otherwise the cursor goes to the last row,
  // or as near to it as the start of the text allows: rows 5, top 2 and cur 7 give top 3, row 5.
  void RecountTopRow() {
    if (top > cur || cur - top >= rows) top = std::max(cur - (rows - 1), 0);
    row = cur - top + 1;
  }
  void Goto(int line, int c) {
    if (line < top) {
      top = line;
      row = 1;
    } else if (line - top < rows) {
      row = line - top + 1;
    } else {
      top = line - rows + 1;
      row = rows;
    }
    cur = line;
    col = std::clamp(c, 1, TxtMaxColumn);
  }

  // Editing.
  void InsertBlanks(int i, int c, int n) {
    // Room is made first, so the resize back to the capacity drops nothing but blanks. "abc" with
    // capacity 7 and 5 blanks put in at column 1 asks for 3 + 5 + 1 = 9, gets 15, and ends at
    // column 8.
    int len = Len(i);
    Ensure(i, (c > len ? c : len) + n + 1);
    std::string& b = buf[size_t(i)];
    size_t cap = b.size();
    if (c <= int(cap)) b.insert(size_t(c - 1), size_t(n), ' ');
    b.resize(cap);
    ShiftBlock(i, c, n);
    ShiftMarkers(i, c, n);
  }
  // On a run character typing inserts even in overwrite mode, so no field cell is overwritten.
  void Type(char ch) {
    if (col > TxtMaxColumn - 1) return;
    std::string& b = buf[size_t(cur)];
    if (insert || Field(col)) {
      // Leaves at least one blank at the buffer's end. That is the cell pop_back gives up after
      // the insert, so no text is lost and the capacity stays.
      Ensure(cur, col >= Cap(cur) ? col + 1 : Len(cur) + 2);
      b.insert(size_t(col - 1), 1, ch);
      b.pop_back();
      ShiftBlock(cur, col, 1);
      ShiftMarkers(cur, col, 1);
    } else {
      Ensure(cur, col + 1);
      b[size_t(col - 1)] = ch;
    }
    ++col;
  }
  bool DeleteAt() {
    if (col > Cap(cur)) return false;
    std::string& b = buf[size_t(cur)];
    b.erase(size_t(col - 1), 1);
    b.push_back(' ');
    ShiftBlock(cur, col, -1);
    Normalise();
    ShiftMarkers(cur, col, -1);
    return true;
  }
  // Lays the next line's text over the current one from the cursor on, so callers come here with
  // the cursor behind the text. With the cursor at column 6, column 2 of the next line becomes
  // column 7.
  bool Join() {
    if (Last()) return false;
    int n = cur + 1, k = col - 1, len = Len(n);
    Ensure(cur, k + len);
    for (Pos* p : {&bb, &be})
      if (p->line == n) *p = Pos{cur, p->col + k};
    for (Pos& m : mk)
      if (m.line == n) m = Pos{cur, m.col + k};
    buf[size_t(cur)].replace(size_t(k), size_t(len), buf[size_t(n)], 0, size_t(len));
    EraseLine(n);
    return true;
  }
  // Two runs that meet at the seam of a join would read as one longer run; a blank keeps them two
  // fields.
  void SeparateRuns() {
    if (Field(col) && Field(col - 1)) InsertBlanks(cur, col, 1);
  }
  // On a run the host decides: yes removes it from the cursor on, no steps over it. An answer must
  // be queued by then, since front() is read without a test. Behind the text the next line is
  // joined instead.
  bool DeleteChar() {
    if (OnField()) {
      ++hookCalls;
      bool yes = answers.front();
      answers.pop_front();
      if (!yes) {
        Right();
        return false;
      }
      while (OnField()) DeleteAt();
      return true;
    }
    if (col <= Len(cur)) {
      // Taking the single cell between two runs would fuse them.
      if (Field(col - 1) && Field(col + 1)) return false;
      return DeleteAt();
    }
    if (!Join()) return false;
    SeparateRuns();
    return true;
  }
  void Backspace() {
    if (col > 1) {
      // The same rule seen from the right: the cursor is at a run's start and another run ends two
      // columns back.
      if (Field(col) && Field(col - 2)) return;
      --col;
      // The step left may land on a run's last cell. Snapping to its first cell lets DeleteChar
      // take the whole run.
      Snap();
      // Behind the text the cursor just moves, because DeleteChar would join the next line there.
      if (col <= Len(cur)) DeleteChar();
      return;
    }
    if (cur == 0) return;
    Up();
    LineEnd();
    if (Join()) SeparateRuns();
    RecountTopRow();
  }
  int Class(int c) const {
    char ch = At(cur, c);
    if (ch == ' ') return 1;
    return TxtWordChars[uint8_t(ch)] ? 2 : 3;
  }
  void DeleteWord() {
    if (col > Len(cur)) {
      Join();
      return;
    }
    if (At(cur, col) != ' ') {
      int cls = Class(col);
      while (col <= Cap(cur) && Class(col) == cls) {
        int before = col;
        // A refusal that moved the cursor is the host's no and ends the command. One that left it
        // in place is the cell between two runs, and only ends this loop.
        if (!DeleteChar()) {
          if (col != before) return;
          break;
        }
      }
    }
    // Of the blanks between two runs one remains: three shrink to one, which then has a run cell
    // on both sides.
    while (col <= Len(cur) && At(cur, col) == ' ' && !(Field(col - 1) && Field(col + 1)))
      if (!DeleteAt()) break;
  }
  int Indent(int i) const {
    for (int c = 1; c < Cap(i); ++c)
      if (At(i, c) != ' ') return c;
    return 0;
  }
  // Splits at the cursor: with 11 cells of text and the cursor at column 7 the tail is 11 - 7 + 1
  // = 5 cells and gets a line of capacity 7. The old line keeps its capacity, with the tail
  // blanked.
  void BreakLine() {
    int s = col, tail = std::max(Len(cur) - s + 1, 0);
    std::string added(size_t(Round(tail)), ' ');
    if (tail > 0) {
      added.replace(0, size_t(tail), buf[size_t(cur)], size_t(s - 1), size_t(tail));
      buf[size_t(cur)].replace(size_t(s - 1), size_t(tail), size_t(tail), ' ');
    }
    int old = cur;
    // Has to come before the positions are moved: InsertLineAt shifts whatever is on later lines
    // and would push those already set to old + 1 one line too far.
    InsertLineAt(cur + 1, added);
    for (Pos& m : mk)
      if (m.line == old && m.col >= s) m = Pos{old + 1, m.col - s + 1};
    // A bound exactly at the break stays on the old line, while a marker there goes to column 1 of
    // the new one.
    for (Pos* p : {&bb, &be})
      if (p->line == old && p->col > s) *p = Pos{old + 1, p->col - (s - 1)};
    cur = old + 1;
    // May pass the last row for the moment; NewLine settles it with RecountTopRow.
    ++row;
    col = 1;
    int indent = Indent(old);
    // Text that begins at column 3 gives 2 blanks and the cursor at column 3.
    if (autoIndent && indent > 1) {
      InsertBlanks(cur, 1, indent - 1);
      col = indent;
    }
  }
  void NewLine() {
    if (insert || Last()) {
      BreakLine();
      RecountTopRow();
    } else {
      Down();
      col = 1;
    }
  }
  // Each run from column from on: the host is told, the run blanked.
  void AskAndBlankRuns(int from) {
    std::string& b = buf[size_t(cur)];
    for (int c = std::max(from, 1); c <= Cap(cur); ++c) {
      if (b[size_t(c - 1)] != Run) continue;
      // One call per run, not per cell: the inner loop blanks the run to its end.
      ++hookCalls;
      while (c <= Cap(cur) && b[size_t(c - 1)] == Run) b[size_t(c++ - 1)] = ' ';
    }
  }
  void DeleteToLineEnd() {
    if (col > Cap(cur)) return;
    AskAndBlankRuns(col);
    std::string& b = buf[size_t(cur)];
    std::fill(b.begin() + (col - 1), b.end(), ' ');
    // The text behind the cursor is gone, so the block now begins on the next line. If it also
    // ends on this line, or there is no next line, nothing of it is left.
    if (bb.line == cur && bb.col > col) {
      if (be.line == cur || Last()) ClearBlock();
      else bb = Pos{cur + 1, 1};
    }
    // Begin and end may now share a column, which NoBlock takes as no block.
    if (be.line == cur && be.col > col) be.col = col;
    for (Pos& m : mk)
      if (m.line == cur && m.col > col) m.col = col;
  }
  void DeleteLine() {
    col = 1;
    AskAndBlankRuns(1);
    // With a blank line added below, the text keeps at least one line, and the bounds set to k + 1
    // have a line to stand on. EraseLine then turns k + 1 back into k.
    if (Last()) InsertLineAt(cur + 1, std::string(7, ' '));
    bool wasTop = top == cur, first = cur == 0;
    int r = row, k = cur;
    if (bb.line == k) {
      if (be.line == k) ClearBlock();
      else bb = Pos{k + 1, 1};
    }
    if (be.line == k) be = Pos{k + 1, 1};
    for (Pos& m : mk)
      if (m.line == k) m = Pos{};
    EraseLine(k);
    cur = k;
    if (wasTop || first) {
      top = cur;
      row = 1;
    } else {
      row = r;
    }
    col = 1;
    RecountTopRow();
  }
  void InsertFieldRun(int n) {
    // Directly behind another run one column is skipped, so that the two stay separate fields.
    if (Field(col - 1)) col = std::min(col + 1, TxtMaxColumn);
    for (int i = 0; i < n; ++i) Type(Run);
    Type(' ');
  }
  void MarkBlock(bool atBegin) {
    Pos p{cur, col};
    int len = Len(cur);
    // Far behind the text the bound is pulled in: with 4 cells of text, columns 5 and 6 stay and
    // column 20 becomes 6.
    if (p.col > len + 1) p.col = len + 2;
    Pos& mine = atBegin ? bb : be;
    Pos& other = atBegin ? be : bb;
    mine = p;
    if (other.line < 0) {
      hidden = true;
    } else if (BlockEmpty()) {
      // The bound just set wins; the other is dropped when the block would be empty or reversed.
      other = Pos{};
      hidden = true;
    } else {
      hidden = false;
    }
  }
  void ToggleHidden() {
    if (!hidden) hidden = true;
    else if (!BlockEmpty()) hidden = false;
  }

  // The block move as cut and paste of cells: a line is its text followed
  // by blanks without end.
  std::string Cells(int i, int from, int to) const {  // columns from..to-1
    std::string s;
    for (int c = from; c < to; ++c) s += At(i, c);
    return s;
  }
  // Empty when the column lies behind the text, so a block that begins there brings no cells from
  // its first line.
  std::string From(int i, int from) const { return Cells(i, from, std::max(Len(i) + 1, from)); }
  // Positions are mapped in two stages: afterCut gives the place in the text without the block,
  // afterPaste the place in the result. Markers go through both, the destination through the first
  // alone.
  void MoveBlock() {
    if (NoBlock() || InBlock(cur, col)) return;
    Pos b = bb, e = be, d{cur, col};
    bool oneLine = b.line == e.line;
    int pieces = e.line - b.line;  // lines the block adds
    // Cut.
    std::vector<std::string> block;
    if (oneLine) {
      block.push_back(Cells(b.line, b.col, e.col));
    } else {
      block.push_back(From(b.line, b.col));
      for (int i = b.line + 1; i < e.line; ++i) block.push_back(buf[size_t(i)]);
      block.push_back(Cells(e.line, 1, e.col));
    }
    auto afterCut = [&](Pos p) -> Pos {
      if (p.line < 0) return p;
      if (p.line < b.line || (p.line == b.line && p.col < b.col)) return p;
      if (p.line > e.line || (p.line == e.line && p.col >= e.col)) {
        // The rest of the end line closes up to the begin: for a block from column 3 to 6 on one
        // line, column 8 becomes 8 - 6 + 3 = 5.
        if (p.line == e.line) return Pos{b.line, p.col - e.col + b.col};
        return Pos{p.line - pieces, p.col};
      }
      // A position in the block is coded as line -2 - r, r being its line within the block, which
      // keeps it apart from -1 for unset. On the first line the column counts from the begin.
      return Pos{-2 - (p.line - b.line), p.line == b.line ? p.col - b.col + 1 : p.col};
    };
    std::vector<std::string> text;
    for (int i = 0; i < b.line; ++i) text.push_back(buf[size_t(i)]);
    text.push_back(Cells(b.line, 1, b.col) + From(e.line, e.col));
    for (int i = e.line + 1; i < Lines(); ++i) text.push_back(buf[size_t(i)]);
    // A cursor inside the block has ended the call above, so dc names a real line.
    Pos dc = afterCut(d);
    // Paste.
    auto lineOf = [&](int i) { return std::string(text[size_t(i)]); };
    std::string dLine = lineOf(dc.line);
    auto cellsOf = [](const std::string& s, int from, int to) {
      std::string r;
      for (int c = from; c < to; ++c) r += c >= 1 && c <= int(s.size()) ? s[size_t(c - 1)] : ' ';
      return r;
    };
    // Padded with blanks when the cursor is behind the text, so it has dc.col - 1 cells in any
    // case.
    std::string before = cellsOf(dLine, 1, dc.col);
    std::string rest = cellsOf(dLine, dc.col, std::max(int(dLine.size()) + 1, dc.col));
    std::vector<std::string> pasted;
    if (oneLine) {
      pasted.push_back(before + block[0] + rest);
    } else {
      pasted.push_back(before + block[0]);
      for (size_t i = 1; i + 1 < block.size(); ++i) pasted.push_back(block[i]);
      pasted.push_back(block.back() + rest);
    }
    // The cells that the block's last piece puts in front of rest; what stood at or behind the
    // cursor moves by them.
    int lastLen = oneLine ? e.col - b.col : e.col - 1;
    auto afterPaste = [&](Pos p) -> Pos {
      if (p.line == -1) return p;
      if (p.line <= -2) {
        int r = -2 - p.line;
        return r == 0 ? Pos{dc.line, dc.col - 1 + p.col} : Pos{dc.line + r, p.col};
      }
      if (p.line < dc.line || (p.line == dc.line && p.col < dc.col)) return p;
      // With several lines, a marker at dc.col and a last piece of 5 cells, the marker ends at
      // column 1 + 5 = 6 of the last pasted line.
      if (p.line == dc.line)
        return oneLine ? Pos{dc.line, p.col + lastLen} : Pos{dc.line + pieces, p.col - dc.col + 1 + lastLen};
      return Pos{p.line + pieces, p.col};
    };
    std::vector<std::string> result(text.begin(), text.begin() + dc.line);
    result.insert(result.end(), pasted.begin(), pasted.end());
    result.insert(result.end(), text.begin() + dc.line + 1, text.end());
    // Blank cells made by the paste stay blank: compare the trimmed texts.
    buf = result;
    for (Pos& m : mk) m = afterPaste(afterCut(m));
    bb = Pos{dc.line, dc.col};
    be = oneLine ? Pos{dc.line, dc.col + (e.col - b.col)} : Pos{dc.line + pieces, e.col};
    hidden = false;
    cur = bb.line;
    col = bb.col;
  }
};

std::string Trimmed(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Null gives -1, the model's unset line. A pointer that is not in the list gives -99, which no
// model position has; it is compared, not followed.
int IndexOf(const TxtLine* line) {
  if (!line) return -1;
  int i = 0;
  for (const TxtLine* l = TxtFirstLine(TxtCurrentWindow); l; l = l->Next, ++i)
    if (l == line) return i;
  return -99;
}

// Drops the column of an unset store position, which would otherwise spoil the comparison.
Pos StorePos(const TxtPosition& p) { return p.line ? Pos{IndexOf(p.line), p.column} : Pos{}; }

class RandomTest : public EditorTest {
 protected:
  // The fixed seed gives the same steps on each run, so a failing step number can be reached
  // again.
  std::mt19937 rng{20260105};
  Model m;
  bool capacitiesKnown = true;  // false after a block move: contents only

  int Rand(int n) { return int(rng() % unsigned(n)); }

  void SetUpText() {
    TxtWindow* w = OpenText({"first line of text", "", "  indented \x16\x16\x16 run", "last"});
    TxtKeyHook = AnsweringHook;
    // Gives the window the model's number of rows, the first text row being row 1.
    w->lastRow = w->firstTextRow + m.rows - 1;
    // The platform is asked once; every later test for a key finds none.
    UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
    TxtPollMicros = int64_t(1) << 40;
    for (const TxtLine* l = TxtFirstLine(w); l; l = l->Next)
      m.buf.emplace_back(reinterpret_cast<const char*>(l->Text + 1), size_t(l->Capacity));
  }

  TxtWindow* W() { return TxtCurrentWindow; }

  // Draws an operation and its arguments once, then gives the same values to store and model.
  // Where it returns Step() it draws anew, before either side has changed.
  void Step() {
    int len = m.Len(m.cur);
    int op = Rand(100);
    if (op < 30) {
      if (len > 120 || m.col > 150) return Step();
      char ch = "abc xyz.,-"[Rand(10)];
      TxtInsertChar(uint8_t(ch));
      m.Type(ch);
    } else if (op < 38) {
      Answer(3);
      TxtCmdDeleteChar();
      m.DeleteChar();
    } else if (op < 43) {
      Answer(3);
      TxtCmdBackspace();
      m.Backspace();
    } else if (op < 46) {
      Answer(8);
      TxtCmdDeleteWord();
      m.DeleteWord();
    } else if (op < 52) {
      if (m.Lines() > 40) return Step();
      TxtCmdNewLine();
      m.NewLine();
    } else if (op < 55) {
      TxtCmdDeleteLine();
      m.DeleteLine();
    } else if (op < 57) {
      TxtCmdDeleteToLineEnd();
      m.DeleteToLineEnd();
    } else if (op < 60) {
      if (len > 120) return Step();
      int n = 1 + Rand(6);
      TxtInsertFieldRun(n);
      m.InsertFieldRun(n);
    } else if (op < 75) {
      Move(Rand(7));
    } else if (op < 80) {
      // Columns run to four behind the text, so edits there are met too: a blank line gives 1 to
      // 4.
      int line = Rand(m.Lines()), col = 1 + Rand(std::min(m.Len(line) + 4, 140));
      TxtGotoPosition(TxtPosition{LineAt(line), col});
      m.Goto(line, col);
    } else if (op < 86) {
      bool begin = Rand(2) == 0;
      if (begin) TxtMarkBlockBegin();
      else TxtMarkBlockEnd();
      m.MarkBlock(begin);
    } else if (op < 88) {
      TxtToggleBlockHidden();
      m.ToggleHidden();
    } else if (op < 94) {
      MoveBlock();
    } else if (op < 97) {
      int i = Rand(TxtMarkerCount);
      SetMarker(i, W()->currentLine, W()->column);
      m.mk[i] = Pos{m.cur, m.col};
    } else if (op < 98) {
      TxtToggle(W()->insert);
      TxtToggle(m.insert);
    } else {
      TxtToggle(W()->autoIndent);
      TxtToggle(m.autoIndent);
    }
    // A jump may have landed in the middle of a run; both cursors go to its start before they are
    // compared.
    TxtSnapToFieldStart();
    m.Snap();
    TxtKeyQueueClear();
    TxtMacroCount = 0;
  }

  // Both queues get the same answers, and leftovers of earlier steps are cleared first.
  void Answer(int n) {
    StoreAnswers.clear();
    m.answers.clear();
    for (int i = 0; i < n; ++i) {
      bool a = Rand(2) == 0;
      StoreAnswers.push_back(a);
      m.answers.push_back(a);
    }
  }

  TxtLine* LineAt(int i) {
    TxtLine* l = TxtFirstLine(W());
    while (i-- > 0) l = l->Next;
    return l;
  }

  void Move(int k) {
    switch (k) {
      case 0: TxtCmdCharLeft(); m.Left(); break;
      case 1:
        if (m.col > 150) return;
        TxtCmdCharRight();
        m.Right();
        break;
      case 2: TxtCmdLineUp(); m.Up(); break;
      case 3: TxtCmdLineDown(); m.Down(); break;
      case 4: TxtCmdLineStart(); m.col = 1; break;
      case 5: TxtCmdLineEnd(); m.LineEnd(); break;
      default: TxtCmdLineDown(); TxtCmdLineDown(); m.Down(); m.Down(); break;
    }
  }

  void MoveBlock() {
    // Worked out before the move, which changes both block and cursor.
    bool moves = !m.NoBlock() && !m.InBlock(m.cur, m.col);
    TxtMoveBlock();
    m.MoveBlock();
    if (!moves) return;
    // Where the window's top line lands is the store's business; the
    // model takes it over and checks that the cursor shows.
    m.top = IndexOf(W()->topLine);
    m.row = W()->cursorRow;
    capacitiesKnown = false;
    EXPECT_EQ(m.cur - m.top + 1, m.row);
    EXPECT_TRUE(m.row >= 1 && m.row <= m.rows);
  }

  // Compares store and model; false on the first difference.
  bool Same(int step) {
    const TxtWindow* w = W();
    std::vector<std::string> lines;
    for (const TxtLine* l = TxtFirstLine(w); l; l = l->Next)
      lines.emplace_back(reinterpret_cast<const char*>(l->Text + 1), size_t(l->Capacity));
    // Later differences may just follow from the first, so one failure is reported.
    bool ok = true;
    auto check = [&](bool good, const std::string& what) {
      if (!good && ok) ADD_FAILURE() << "step " << step << ": " << what;
      ok = ok && good;
    };
    check(lines.size() == m.buf.size(), "line count " + std::to_string(lines.size()) + " vs " +
                                            std::to_string(m.buf.size()));
    // Runs only when the line counts agree, so m.buf[i] is not read past its end.
    for (size_t i = 0; ok && i < lines.size(); ++i) {
      if (capacitiesKnown) {
        check(lines[i] == m.buf[i], "line " + std::to_string(i) + " [" + lines[i] + "] vs [" + m.buf[i] + "]");
      } else {
        check(Trimmed(lines[i]) == Trimmed(m.buf[i]), "line " + std::to_string(i) + " [" + Trimmed(lines[i]) +
                                                          "] vs [" + Trimmed(m.buf[i]) + "]");
        int cap = int(lines[i].size());
        // Accepts 7, 15, 23 and so on, up to the maximum column.
        check((cap + 1) % 8 == 0 && cap <= TxtMaxColumn, "capacity rule");
        // Taking over the store's capacity lets the next step compare whole buffers again.
        m.buf[i].resize(size_t(cap), ' ');
      }
    }
    check(IndexOf(w->currentLine) == m.cur, "current line " + std::to_string(IndexOf(w->currentLine)) +
                                                " vs " + std::to_string(m.cur));
    check(w->column == m.col, "column " + std::to_string(w->column) + " vs " + std::to_string(m.col));
    check(IndexOf(w->topLine) == m.top, "top " + std::to_string(IndexOf(w->topLine)) + " vs " +
                                            std::to_string(m.top));
    check(w->cursorRow == m.row, "row " + std::to_string(w->cursorRow) + " vs " + std::to_string(m.row));
    check(StorePos(TxtBlock.begin) == m.bb && StorePos(TxtBlock.end) == m.be, "block");
    check(TxtBlock.hidden == m.hidden, "block hidden");
    for (int i = 0; i < TxtMarkerCount; ++i)
      check(StorePos(TxtMarkers[i]) == m.mk[i], "marker " + std::to_string(i));
    check(int(HookCallsSeen()) == m.hookCalls, "hook calls");
    // Flags: 8000h where a marker points, 4000h on the shown block's lines.
    TxtClearBlockFlags();
    TxtMarkBlockLines();
    int i = 0;
    for (const TxtLine* l = TxtFirstLine(w); ok && l; l = l->Next, ++i) {
      bool marker = false;
      for (const Pos& p : m.mk) marker = marker || p.line == i;
      // The end line counts even when the block ends at its column 1.
      bool inBlock = !m.NoBlock() && i >= m.bb.line && i <= m.be.line;
      check(TxtLineFlag(l, TxtFlagMarker) == marker, "marker flag of line " + std::to_string(i));
      check(TxtLineFlag(l, TxtFlagBlock) == inBlock, "block flag of line " + std::to_string(i));
    }
    // Runs: the cursor never rests inside one.
    check(!(w->column > 1 && TxtFieldCharAt(w->column) && TxtFieldCharAt(w->column - 1)),
          "cursor inside a run");
    capacitiesKnown = true;
    return ok;
  }

  size_t HookCallsSeen() { return hooksSeen; }
  size_t hooksSeen = 0;
};

// A free function cannot see the fixture, so it reaches the counter through this pointer, which
// must be set before the hook is installed.
size_t* CountedHooks = nullptr;
bool CountingHook(uint8_t ch, uint8_t key) {
  ++*CountedHooks;
  return AnsweringHook(ch, key);
}

TEST_F(RandomTest, StoreAndModelAgreeOverManyEdits) {
  SetUpText();
  CountedHooks = &hooksSeen;
  TxtKeyHook = CountingHook;
  TxtInterruptible = false;
  ASSERT_TRUE(Same(0));
  for (int step = 1; step <= 100000; ++step) {
    Step();
    TxtInterruptible = false;  // block marking and recounts never stop for keys here
    // From the first difference on, both sides would edit different texts.
    if (!Same(step)) break;
  }
}

}  // namespace
}  // namespace fc::test
