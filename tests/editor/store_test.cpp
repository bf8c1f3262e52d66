// The text store: line buffers and their limits, the block and the markers,
// windows, and the repairs made when lines split, join and leave.
#include <gtest/gtest.h>

#include "editor/txtjoin.h"
#include "editor/txtline.h"
#include "editor/txtmarks.h"
#include "editor/txtwindow.h"
#include "platform/memory.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

using StoreTest = EditorTest;

// Columns count from 1 and Text[0] is spare, so a buffer holds capacity + 1 bytes, a multiple of
// 8. The capacity is n / 8 * 8 + 7: for 81 that is 80 + 7 = 87, and 999 fills a buffer of exactly
// 1000 bytes.
TEST_F(StoreTest, CapacityFollowsTheBufferRule) {
  struct Case { int n, capacity; };
  for (Case c : {Case{0, 7}, {1, 7}, {7, 7}, {8, 15}, {15, 15}, {16, 23}, {81, 87}, {999, 999}}) {
    TxtLine* line = TxtNewLine(c.n);
    ASSERT_NE(line, nullptr) << c.n;
    EXPECT_EQ(line->Capacity, c.capacity) << c.n;
    EXPECT_EQ(TxtLineLength(line), 0);
    EXPECT_EQ(line->Flags, 0);
    TxtFreeLine(line);
  }
  TxtLine* line = TxtNewLine(8);
  EXPECT_TRUE(TxtEnsureCapacity(line, 14, true));
  EXPECT_EQ(line->Capacity, 15) << "a column below the capacity needs nothing";
  line->Text[3] = 'x';
  // Column 17 lies past capacity 15, so the line gets a new buffer of 16 + 7 = 23 columns. Text
  // may move at such a call, so a pointer into the old buffer must not be kept across it.
  EXPECT_TRUE(TxtEnsureCapacity(line, 17, true));
  EXPECT_EQ(line->Capacity, 23);
  EXPECT_EQ(line->Text[3], 'x') << "the text is copied";
  EXPECT_TRUE(TxtEnsureCapacity(line, 30, false));
  EXPECT_EQ(TxtLineLength(line), 0) << "without copy the new buffer is blank";
  TxtFreeLine(line);
}

TEST_F(StoreTest, ColumnsOutsideTheBufferReadAsBlank) {
  TxtLine* line = TxtNewLine(3);
  // The fill includes Text[0]. Column 0 still has to read as blank below, which shows that the
  // range check decides and not what the byte holds.
  std::memset(line->Text, 'x', size_t(line->Capacity) + 1);
  for (int col : {-5, 0, 8, 1000}) EXPECT_EQ(TxtCharAt(line, col), ' ') << col;
  EXPECT_EQ(TxtCharAt(line, 7), 'x');
  // Capacity is 7 here, so index 8 would be the first byte behind the buffer. The write has to be
  // dropped, not make the line grow.
  TxtSetCharAt(line, 8, 'y');  // outside: ignored
  EXPECT_EQ(TxtLineToString(line), "xxxxxxx");
  TxtFreeLine(line);
}

TEST_F(StoreTest, LinesBeyond999ColumnsAreRefused) {
  // Starts as a non-null value that is never dereferenced, so the null check below proves that the
  // refused call really returned null.
  TxtLine* made = reinterpret_cast<TxtLine*>(1);
  EXPECT_EQ(MessageOf([&] { made = TxtNewLine(1000); }), "Regel te lang -Druk <Esc> om door te gaan");
  EXPECT_EQ(made, nullptr);
  TxtLine* line = TxtNewLine(10);
  line->Text[1] = 'a';
  // Starts true for the same reason: only a real false from the refused call can satisfy the
  // check.
  bool grown = true;
  EXPECT_EQ(MessageOf([&] { grown = TxtEnsureCapacity(line, 1000, true); }),
            "Regel te lang -Druk <Esc> om door te gaan");
  EXPECT_FALSE(grown);
  // A refused growth leaves the old buffer in place. Asking for 10 columns gave 15, and both that
  // capacity and the text must survive.
  EXPECT_EQ(line->Capacity, 15);
  EXPECT_EQ(line->Text[1], 'a');
  TxtFreeLine(line);
}

TEST_F(StoreTest, TooLittleHeapGivesMessage35AndChangesNothing) {
  // A new line of 16 bytes needs more than 32 free, a grown buffer of 24
  // more than 24.
  HeapBudget = 32;
  EXPECT_EQ(MessageOf([] { EXPECT_EQ(TxtNewLine(8), nullptr); }),
            "Niet genoeg geheugen -Druk <Esc> om door te gaan");
  // One byte above the refused budget is enough, so the comparison is strict: free heap must
  // exceed the need, not equal it.
  HeapBudget = 33;
  TxtLine* line = TxtNewLine(8);
  ASSERT_NE(line, nullptr);
  line->Text[1] = 'q';
  HeapBudget = 24;
  EXPECT_EQ(MessageOf([&] { EXPECT_FALSE(TxtEnsureCapacity(line, 16, true)); }),
            "Niet genoeg geheugen -Druk <Esc> om door te gaan");
  // The new buffer is obtained before the old one is given up. A caller that gets false can
  // therefore go on using the line as it was.
  EXPECT_EQ(line->Capacity, 15);
  EXPECT_EQ(line->Text[1], 'q');
  HeapBudget = 25;
  EXPECT_TRUE(TxtEnsureCapacity(line, 16, true));
  EXPECT_EQ(line->Capacity, 23);
  TxtFreeLine(line);
}

TEST_F(StoreTest, MarkingTheEndBeforeTheBeginEmptiesTheBlock) {
  OpenText({"abcdef", "ghijkl"});
  PutCursor(2, 3);
  TxtMarkBlockBegin();
  EXPECT_TRUE(TxtBlock.hidden) << "one end alone is hidden";
  PutCursor(1, 2);
  TxtMarkBlockEnd();
  EXPECT_TRUE(TxtBlock.hidden);
  EXPECT_EQ(TxtBlock.begin.line, nullptr) << "the other end is dropped";
  EXPECT_EQ(TxtBlock.begin.column, 0);
  EXPECT_EQ(TxtBlock.end.line, LineNo(1));

  // A column far behind the text becomes length + 2.
  PutCursor(2, 40);
  TxtMarkBlockBegin();
  // The text "ghijkl" has length 6, so column 40 is brought back to 6 + 2 = 8.
  EXPECT_EQ(TxtBlock.begin.column, 8);
  EXPECT_TRUE(TxtBlock.hidden) << "the end lies before the begin";
  PutCursor(1, 2);
  TxtMarkBlockBegin();
  PutCursor(2, 3);
  TxtMarkBlockEnd();
  EXPECT_FALSE(TxtBlock.hidden);
  EXPECT_FALSE(TxtNoBlock());
  // Hiding keeps both ends. TxtNoBlock therefore reports true for a hidden block even though its
  // positions are set, and a second toggle brings the same block back.
  TxtToggleBlockHidden();
  EXPECT_TRUE(TxtNoBlock());
  TxtToggleBlockHidden();
  EXPECT_FALSE(TxtBlock.hidden);
}

TEST_F(StoreTest, InBlockCountsTheEndsOnlyWithoutStrict) {
  OpenText({"0123456789", "abcdefghij", "klmnopqrst"});
  TxtBlock = TxtBlockRec{{LineNo(1), 4}, {LineNo(3), 6}, false};
  struct Case { int line, col; bool loose, strict; };
  for (Case c : {Case{1, 3, false, false}, {1, 4, true, false}, {1, 5, true, true},
                 {2, 1, true, true}, {2, 99, true, true}, {3, 5, true, true},
                 {3, 6, true, false}, {3, 7, false, false}}) {
    EXPECT_EQ(TxtInBlock(LineNo(c.line), c.col, false), c.loose) << c.line << "," << c.col;
    EXPECT_EQ(TxtInBlock(LineNo(c.line), c.col, true), c.strict) << c.line << "," << c.col;
  }
  // With both ends on one line, both column limits apply to it at once.
  TxtBlock = TxtBlockRec{{LineNo(2), 3}, {LineNo(2), 5}, false};
  EXPECT_FALSE(TxtInBlock(LineNo(2), 2, false));
  EXPECT_TRUE(TxtInBlock(LineNo(2), 5, false));
  EXPECT_FALSE(TxtInBlock(LineNo(2), 5, true));
  // Column 4 would fit between 3 and 5, but the line is another one, so the line has to be tested
  // before the columns.
  EXPECT_FALSE(TxtInBlock(LineNo(1), 4, false));
}

TEST_F(StoreTest, SplitMovesTheMarkersOfTheTail) {
  OpenText({"abcdefgh"});
  TxtLine* line = LineNo(1);
  SetMarker(2, line, 6);
  SetMarker(5, line, 3);
  // Column 5 becomes column 1 of the new line, so a marker at 6 goes to 6 - 5 + 1 = 2. The marker
  // at 3 lies before the split and stays where it is.
  TxtLine* tail = TxtSplitLine(TxtPosition{line, 5});
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(WindowLines(TxtCurrentWindow), (std::vector<std::string>{"abcd", "efgh"}));
  EXPECT_EQ(TxtMarkers[2].line, tail);
  EXPECT_EQ(TxtMarkers[2].column, 2) << "the marker stays on f";
  EXPECT_TRUE(TxtLineFlag(tail, TxtFlagMarker));
  EXPECT_TRUE(TxtLineFlag(line, TxtFlagMarker)) << "marker 5 is still on the line";
  // The marker is cleared directly, which leaves the flag on its line untouched. Splitting at
  // column 1 then moves all text and marker 2 to the third line, and the split has to work out the
  // flag of the emptied line anew.
  TxtMarkers[5] = TxtPosition{};
  TxtLine* third = TxtSplitLine(TxtPosition{tail, 1});
  EXPECT_FALSE(TxtLineFlag(tail, TxtFlagMarker)) << "no marker left on it";
  EXPECT_EQ(TxtMarkers[2].line, third);
  EXPECT_EQ(TxtLineLength(tail), 0);
}

TEST_F(StoreTest, FreeingATextThatHoldsOneBlockEndClearsTheBlock) {
  OpenText({"one", "two"});
  TxtWindow* other = TxtCreateWindow(14, 12, 1, 1, "");
  FillWindowText(other, {"three"});
  // The block begins in one text and ends in the other, so freeing either text leaves an end
  // without a partner. Both ends are then cleared, while markers are judged one by one.
  TxtBlock = TxtBlockRec{{LineNo(1), 1}, {other->topLine, 3}, false};
  SetMarker(0, LineNo(2), 1);
  SetMarker(1, other->topLine, 2);
  TxtFreeWindowText(TxtCurrentWindow);
  EXPECT_EQ(TxtBlock.begin.line, nullptr);
  EXPECT_EQ(TxtBlock.end.line, nullptr);
  EXPECT_TRUE(TxtBlock.hidden);
  EXPECT_EQ(TxtMarkers[0].line, nullptr);
  EXPECT_NE(TxtMarkers[1].line, nullptr) << "a marker in another text stays";
  // The text goes before the record, because the record is what leads to the lines.
  TxtFreeWindowText(other);
  TxtReleaseWindow(other);
}

TEST_F(StoreTest, SevenWindowsAtMost) {
  std::vector<TxtWindow*> made;
  for (int i = 0; i < 7; ++i) {
    made.push_back(TxtCreateWindow(2 + i * 3, 3, 1, 1, "w"));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  // The pool holds seven records, so an eighth window is refused with null.
  EXPECT_EQ(TxtCreateWindow(2, 3, 1, 1, "w"), nullptr);
  // A failed text leaves the record in the pool.
  TxtFreeWindowText(made.back());
  TxtReleaseWindow(made.back());
  made.pop_back();
  // One record is free again, but without heap the window cannot get its first line. The record
  // must not be lost by that failure, so the pool still counts one free.
  HeapBudget = 0;
  SnapshotAtKeyRead();
  EXPECT_EQ(TxtCreateWindow(2, 3, 1, 1, "w"), nullptr);
  EXPECT_EQ(TxtWindowPoolFree(), 1);
  ResetHeapBudget();
  // Row 5 with height 3 covers rows 5 to 7: the status row takes 5 and the text rows are 6 and 7.
  // The name of 70 characters is cut to 64.
  TxtWindow* last = TxtCreateWindow(5, 3, 2, 9, std::string(70, 'n'));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->name.size(), 64u);
  EXPECT_EQ(last->statusRow, 5);
  EXPECT_EQ(last->firstTextRow, 6);
  EXPECT_EQ(last->lastRow, 7);
  EXPECT_EQ(last->cursorRow, 2);
  EXPECT_EQ(last->column, 9);
  EXPECT_NE(last->textId, made[0]->textId);
  made.push_back(last);
  for (TxtWindow* w : made) {
    TxtFreeWindowText(w);
    TxtReleaseWindow(w);
  }
}

// Two windows on one text of ten lines, each three rows high.
struct TwoWindows {
  TxtWindow* a;
  TxtWindow* b;
};
TwoWindows OpenTwoWindows() {
  TxtWindow* a = OpenText({"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10"});
  TxtWindow* b = TxtCreateWindow(14, 4, 1, 1, "");
  // The new window comes with a text of its own. That must be freed before topLine is overwritten,
  // or nothing would lead to its line any more.
  TxtFreeWindowText(b);
  b->textId = a->textId;
  b->topLine = b->currentLine = a->topLine;
  // In a ring of two, the next and the previous window are the same one. The links and
  // TxtWindowCount are set by hand and have to agree.
  a->Next = a->Prev = b;
  b->Next = b->Prev = a;
  TxtWindowCount = 2;
  // Window b has its status row on 14, so a has to end on the row above it.
  a->lastRow = 13;
  return {a, b};
}

// Keeps the rule that the cursor row is the distance from the top line to the current line plus 1:
// top 8 with row 3 makes l10 current.
void Place(TxtWindow* w, int top, int row) {
  w->topLine = LineNo(top);
  w->currentLine = LineNo(top + row - 1);
  w->cursorRow = row;
}

// Gives top/current/row as one string, so that a single comparison covers the whole state and a
// failure shows all of it. A null line reads as "nil".
std::string Where(const TxtWindow* w) {
  auto name = [](const TxtLine* l) {
    return l ? std::string(reinterpret_cast<const char*>(l->Text + 1), size_t(TxtLineLength(l))) : "nil";
  };
  return name(w->topLine) + "/" + name(w->currentLine) + "/" + std::to_string(w->cursorRow);
}

TEST_F(StoreTest, UnlinkRepairsEveryWindowOfTheRing) {
  struct Case {
    int top, row, removed;
    std::string after;  // top/current/row of the other window
  };
  // The row stays if the current line can move to a later line, and drops by one if it cannot.
  // With top l2 and current l4, removing l3 makes l5 current on row 3; with top l8 and current
  // l10, removing l9 leaves l10 on row 2.
  for (Case c : {
           Case{3, 1, 3, "l2/l2/1"},    // top and current: both to the predecessor
           Case{3, 2, 3, "l2/l4/2"},    // top only: to the predecessor
           Case{1, 2, 1, "l2/l2/1"},    // first line as top and current
           Case{1, 3, 1, "l2/l3/2"},    // first line as top: the cursor row follows
           Case{2, 3, 4, "l2/l5/3"},    // current line: its successor
           Case{8, 3, 10, "l8/l9/2"},   // the last line as current: its predecessor
           Case{2, 3, 3, "l2/l5/3"},    // between: the current line one down
           Case{8, 3, 9, "l8/l10/2"},   // between, current the last line: row up
           Case{5, 2, 2, "l5/l6/2"},    // above the window: nothing
       }) {
    TwoWindows two = OpenTwoWindows();
    Place(two.b, c.top, c.row);
    TxtLine* line = LineNo(c.removed);
    // Repairs the windows only. The links of the neighbouring lines are left to the caller, which
    // does that below before it frees the line.
    TxtUnlinkLine(line);
    EXPECT_EQ(Where(two.b), c.after) << "top " << c.top << " row " << c.row << " removed l"
                                     << c.removed;
    if (line->Prev) line->Prev->Next = line->Next;
    if (line->Next) line->Next->Prev = line->Prev;
    TxtFreeLine(line);
    // The shared text is freed once, through one window, and then both records go back to the pool
    // for the next case.
    TxtFreeWindowText(two.a);
    TxtReleaseWindow(two.b);
    TxtReleaseWindow(two.a);
  }
}

TEST_F(StoreTest, RemovingALineMovesTheBlockEndsAndClearsItsMarkers) {
  OpenText({"aaaa", "bbbb", "cccc", "dddd"});
  TxtBlock = TxtBlockRec{{LineNo(2), 3}, {LineNo(4), 2}, false};
  SetMarker(3, LineNo(2), 1);
  TxtSavedPosition = TxtPosition{LineNo(2), 4};
  TxtLine* line = LineNo(2);
  // The neighbours are fetched beforehand, because TxtRemoveLine also frees the line and its links
  // cannot be read afterwards.
  TxtLine* prev = line->Prev;
  TxtLine* next = line->Next;
  TxtRemoveLine(line);
  prev->Next = next;
  next->Prev = prev;
  EXPECT_EQ(TxtBlock.begin.line, LineNo(2));
  EXPECT_EQ(TxtBlock.begin.column, 1);
  EXPECT_EQ(TxtMarkers[3].line, nullptr);
  EXPECT_EQ(TxtSavedPosition.line, nullptr) << "no position keeps a freed line";
  // The block end on the last line goes behind the previous line's text.
  line = LineNo(3);
  TxtRemoveLine(line);
  LineNo(2)->Next = nullptr;
  EXPECT_EQ(TxtBlock.end.line, LineNo(2));
  // There is no successor here, so the end goes to the line before: "cccc" has 4 characters, which
  // gives column 5.
  EXPECT_EQ(TxtBlock.end.column, 5);
  // Both ends on the removed line: no block.
  TxtBlock = TxtBlockRec{{LineNo(1), 1}, {LineNo(1), 3}, false};
  line = LineNo(1);
  next = line->Next;
  TxtRemoveLine(line);
  next->Prev = nullptr;
  EXPECT_EQ(TxtCurrentWindow->topLine, next);
  EXPECT_EQ(TxtCurrentWindow->currentLine, next);
  EXPECT_EQ(TxtBlock.begin.line, nullptr);
  EXPECT_EQ(TxtBlock.end.line, nullptr);
}

TEST_F(StoreTest, JoinCarriesBlockEndsMarkersAndWindows) {
  TwoWindows two = OpenTwoWindows();
  Place(two.b, 2, 1);  // its top line is the line that is joined on
  TxtBlock = TxtBlockRec{{LineNo(1), 2}, {LineNo(2), 2}, false};
  SetMarker(4, LineNo(2), 1);
  // The cursor stands behind the two characters of l1, so the next line is attached at column 5
  // and columns 3 and 4 become blanks. Positions on it shift by 4: the block end from 2 to 6, the
  // marker from 1 to 5.
  PutCursor(1, 5);
  ASSERT_TRUE(TxtJoinLines());
  EXPECT_EQ(TxtLineToString(LineNo(1)).substr(0, 6), "l1  l2");
  EXPECT_EQ(TxtBlock.end.line, LineNo(1));
  EXPECT_EQ(TxtBlock.end.column, 6);
  EXPECT_TRUE(TxtLineFlag(LineNo(1), TxtFlagBlock));
  EXPECT_EQ(TxtMarkers[4].line, LineNo(1));
  EXPECT_EQ(TxtMarkers[4].column, 5);
  EXPECT_TRUE(TxtLineFlag(LineNo(1), TxtFlagMarker));
  // The line that was top and current in b no longer exists after the join, so both must point to
  // the line that took its text.
  EXPECT_EQ(Where(two.b), "l1  l2/l1  l2/1");
  EXPECT_FALSE(TxtInterruptible) << "the next update must complete";
  EXPECT_TRUE(two.a->changed);
}

TEST_F(StoreTest, EnterSplitsWithIndentAndKeepsTheBlockOnItsCharacters) {
  TxtWindow* w = OpenText({"   indented text", "next"});
  w->autoIndent = true;
  TxtBlock = TxtBlockRec{{LineNo(1), 5}, {LineNo(1), 13}, false};
  // The block is assigned directly, so its line flag has to be set by hand for the new line to
  // inherit it.
  TxtSetLineFlag(LineNo(1), TxtFlagBlock);
  SetMarker(7, LineNo(1), 13);
  PutCursor(1, 13);
  ASSERT_TRUE(TxtBreakLine());
  EXPECT_EQ(WindowLines(w), (std::vector<std::string>{"   indented", "   text", "next"}));
  EXPECT_EQ(w->currentLine, LineNo(2));
  EXPECT_EQ(w->column, 4) << "on the indent column";
  EXPECT_EQ(w->lineNumber, 2);
  EXPECT_EQ(TxtBlock.end.line, LineNo(1)) << "an end at the split column stays";
  EXPECT_TRUE(TxtLineFlag(LineNo(2), TxtFlagBlock)) << "inherited";
  EXPECT_EQ(TxtMarkers[7].line, LineNo(2));
  EXPECT_EQ(TxtMarkers[7].column, 4) << "still on the t";
  EXPECT_FALSE(TxtInterruptible);
  // An end behind the split column goes with the tail.
  TxtBlock = TxtBlockRec{{LineNo(2), 2}, {LineNo(2), 7}, false};
  PutCursor(2, 5);
  w->autoIndent = false;
  // Without indent the tail starts at column 1, so the end goes from 7 to 7 - 5 + 1 = 3. The begin
  // at column 2 lies before the split and stays.
  ASSERT_TRUE(TxtBreakLine());
  EXPECT_EQ(TxtBlock.begin.line, LineNo(2));
  EXPECT_EQ(TxtBlock.end.line, LineNo(3));
  EXPECT_EQ(TxtBlock.end.column, 3);
  EXPECT_EQ(w->column, 1);
}

TEST_F(StoreTest, ClosingAWindowHandsItsRowsToANeighbour) {
  TwoWindows two = OpenTwoWindows();
  TxtCurrentWindow = two.a;
  TxtCloseWindow(1);  // the first window: the next takes its status row
  EXPECT_EQ(TxtFirstWindow, two.b);
  EXPECT_EQ(TxtCurrentWindow, two.b);
  EXPECT_EQ(two.b->statusRow, 2);
  EXPECT_EQ(two.b->firstTextRow, 3);
  // Window b keeps its last row, 14 + 4 - 1 = 17, and only its upper edge moves up to row 2.
  EXPECT_EQ(two.b->lastRow, 17);
  ASSERT_NE(two.b->topLine, nullptr) << "the text is shared: it stays";
  EXPECT_EQ(WindowLines(two.b).size(), 10u);
  EXPECT_EQ(TxtWindowPoolFree(), 6);
}

}  // namespace
}  // namespace fc::test
