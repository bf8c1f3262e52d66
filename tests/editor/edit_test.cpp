// Editing commands on the current window: typing, deleting, line breaks,
// the rules that keep field runs whole, the block move, going to a position
// and the line-drawing mode.
#include <gtest/gtest.h>

#include "editor/txtblockmove.h"
#include "editor/txtcursor.h"
#include "editor/txtedit.h"
#include "editor/txtlinedraw.h"
#include "editor/txtline.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

using EditTest = EditorTest;

// Field runs written as "#" in the fixtures' texts.
std::string Runs(std::string s) {
  // A # in a test's text always turns into a field character, so the texts cannot hold a real #.
  // Neighbouring field characters form one run, which stands for one field.
  for (char& c : s)
    if (c == '#') c = char(TxtFieldChar);
  return s;
}
// The reverse of Runs, so that expected lines can be written with # as well.
std::string Shown(std::string s) {
  for (char& c : s)
    if (c == char(TxtFieldChar)) c = '#';
  return s;
}
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const std::string& l : WindowLines(TxtCurrentWindow)) out.push_back(Shown(l));
  return out;
}
int Col() { return TxtCurrentWindow->column; }

// A run is deleted whole or not at all, and the host's hook decides. The blank between two runs is
// refused without asking, since its loss would make one field of two.
TEST_F(EditTest, DeletingAtAFieldRunAsksTheHost) {
  struct Case {
    std::string line;
    int col;
    bool answer;
    std::string after;
    int colAfter;
    int hookCalls;
  };
  // In the first case the run fills columns 4 to 6. A refusal leaves it there and puts the cursor
  // at 7; consent removes all three characters and leaves the cursor at 4.
  for (const Case& c : {
           Case{"ab ### cd", 4, false, "ab ### cd", 7, 1},  // kept: the cursor goes past it
           Case{"ab ### cd", 4, true, "ab  cd", 4, 1},      // the whole run goes
           Case{"## ##", 3, true, "## ##", 3, 0},           // the one blank between runs stays
           Case{"ab cd", 2, true, "a cd", 2, 0},
       }) {
    // Every case starts afresh, so that the hook calls counted are its own.
    StartEditorTest();
    OpenText({Runs(c.line)});
    HookAnswer = c.answer;
    PutCursor(1, c.col);
    TxtCmdDeleteChar();
    EXPECT_EQ(Lines()[0], c.after) << c.line << " at " << c.col;
    EXPECT_EQ(Col(), c.colAfter) << c.line;
    ASSERT_EQ(int(HookCalls.size()), c.hookCalls) << c.line;
    if (c.hookCalls) {
      // The last value is the column at which the run was met, here the cursor's column.
      EXPECT_EQ(HookCalls[0], (HookCall{0, 83, true, c.col}));
    }
    CloseAllTexts();
  }
}

TEST_F(EditTest, BackspaceKeepsTheBlankBetweenRuns) {
  OpenText({Runs("## ##x"), Runs("## z")});
  PutCursor(1, 4);  // the first character of the second run
  TxtCmdBackspace();
  // Backspace at column 4 would take the blank in column 3 and join the runs, so neither text nor
  // cursor changes.
  EXPECT_EQ(Lines()[0], "## ##x");
  EXPECT_EQ(Col(), 4);
  PutCursor(1, 6);  // right behind a run: the run under the cursor goes
  TxtCmdBackspace();
  EXPECT_EQ(Lines()[0], "## x");
  EXPECT_EQ(Col(), 4);
  // Only the removed run reached the hook; the protected blank did not.
  EXPECT_EQ(HookCalls.size(), 1u);
  // At column 1 the line joins the previous one, runs kept apart.
  TxtCurrentWindow->currentLine->Text[4] = char(TxtFieldChar);
  PutCursor(2, 1);
  TxtCmdBackspace();
  EXPECT_EQ(Lines(), std::vector<std::string>{"## # ## z"});
  EXPECT_EQ(Col(), 5);
}

TEST_F(EditTest, JoiningTwoLinesKeepsTheirRunsApart) {
  OpenText({Runs("ab ##"), Runs("## cd")});
  PutCursor(1, 6);
  TxtCmdDeleteChar();
  // Delete behind the last character pulls up the next line. Both sides of the join are runs, so a
  // blank is put between them.
  EXPECT_EQ(Lines(), std::vector<std::string>{"ab ## ## cd"});
  EXPECT_TRUE(TxtCurrentWindow->changed);
}

TEST_F(EditTest, TypingNeverOverwritesARun) {
  TxtWindow* w = OpenText({Runs("ab### cd")});
  w->insert = false;
  PutCursor(1, 3);
  // In overwrite mode a character typed at the start of a run is inserted before it and pushes the
  // run to the right.
  TxtInsertChar('X');
  EXPECT_EQ(Lines()[0], "abX### cd");
  PutCursor(1, 8);
  TxtInsertChar('Y');
  EXPECT_EQ(Lines()[0], "abX### Yd") << "elsewhere overwrite overwrites";
  // Right on a run's first character goes past the whole run.
  OpenText({});
  CloseAllTexts();
  OpenText({Runs("a########## b")});
  PutCursor(1, 2);
  TxtCmdCharRight();
  // The run fills columns 2 to 11, so one step right ends at 12.
  EXPECT_EQ(Col(), 12);
}

TEST_F(EditTest, ALineGrowsAsItIsTypedInto) {
  TxtWindow* w = OpenText({});
  TxtLine* line = TxtNewLine(8);
  TxtFreeLine(w->topLine);
  // Both pointers have to move to the new line, as the one they pointed to has just been freed.
  w->topLine = w->currentLine = line;
  EXPECT_EQ(line->Capacity, 15);
  w->insert = false;
  PutCursor(1, 16);
  TxtInsertChar('z');
  // The line had room for 15 characters. Typing in column 16 enlarges it by eight, and the columns
  // before it count towards the length.
  EXPECT_EQ(line->Capacity, 23);
  EXPECT_EQ(Col(), 17);
  PutCursor(1, 999);
  TxtInsertChar('q');
  EXPECT_EQ(TxtLineLength(line), 16) << "nothing is typed past column 998";
}

TEST_F(EditTest, DeleteWordStopsAtARunTheHostKeeps) {
  OpenText({Runs("abc##### def")});
  HookAnswer = false;
  PutCursor(1, 1);
  TxtCmdDeleteWord();
  // Only "abc" goes. The run moves to columns 1 to 5, and the refusal takes the cursor to column
  // 6, just past it.
  EXPECT_EQ(Lines()[0], "##### def") << "the run and what follows it stay";
  EXPECT_EQ(Col(), 6);
  HookCalls.clear();
  PutCursor(1, 7);
  TxtCmdDeleteWord();
  EXPECT_EQ(Lines()[0], "#####") << "a word and the blanks behind it";
  // The word at column 7 lies behind the run, so the host is not asked.
  EXPECT_TRUE(HookCalls.empty());
}

TEST_F(EditTest, FieldRulesHoldOnEveryColumnOfALongLine) {
  std::string line(299, ' ');
  // The runs fill columns 300 to 301 and 303 to 304. A column kept in one byte would wrap here,
  // and the blank between them would lose its protection.
  line += Runs("## ##");
  OpenText({line});
  PutCursor(1, 302);  // the blank between two runs far past column 255
  TxtCmdDeleteChar();
  EXPECT_EQ(Lines()[0].substr(299), "## ##");
  PutCursor(1, 303);
  TxtCmdBackspace();
  EXPECT_EQ(Lines()[0].substr(299), "## ##");
}

TEST_F(EditTest, LineDeletionsCallTheHookForEachRun) {
  OpenText({Runs("a ## b ### c"), "next"});
  PutCursor(1, 2);
  TxtCmdDeleteToLineEnd();
  EXPECT_EQ(Lines()[0], "a");
  // The hook is called from left to right, once for each run, with the column where the run
  // starts: 3 and 8.
  EXPECT_EQ(HookCalls, (std::vector<HookCall>{{8, 0, false, 3}, {8, 0, false, 8}}));
  EXPECT_EQ(Col(), 2);
  HookCalls.clear();
  TxtCurrentWindow->currentLine = LineNo(2);
  // Four characters replace the four of "next", so the length of the line stays right. The copy
  // starts at Text + 1, which is column 1.
  std::memcpy(LineNo(2)->Text + 1, Runs("## #").data(), 4);
  TxtCmdDeleteLine();
  EXPECT_EQ(HookCalls, (std::vector<HookCall>{{8, 0, false, 1}, {8, 0, false, 4}}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", ""})) << "the last line gives way to an empty one";
}

TEST_F(EditTest, DeletingTheOnlyLineLeavesOneEmptyLine) {
  TxtWindow* w = OpenText({"only"});
  PutCursor(1, 3);
  TxtCmdDeleteLine();
  // A window keeps at least one line, so the last one is replaced by an empty line without
  // neighbours, which is both top and current line.
  EXPECT_EQ(Lines(), std::vector<std::string>{""});
  EXPECT_EQ(w->topLine, w->currentLine);
  EXPECT_EQ(w->currentLine->Prev, nullptr);
  EXPECT_EQ(w->currentLine->Next, nullptr);
  EXPECT_EQ(Col(), 1);
}

TEST_F(EditTest, DeletingALineKeepsTheCursorRow) {
  TxtWindow* w = OpenText({"1", "2", "3", "4"});
  PutCursor(3, 1);
  TxtCmdDeleteLine();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1", "2", "4"}));
  // The line below moves up into the row of the deleted one, so the cursor is on "4" without
  // moving on the screen.
  EXPECT_EQ(w->cursorRow, 3);
  EXPECT_EQ(TxtLineToString(w->currentLine).substr(0, 1), "4");
  PutCursor(1, 1);
  TxtCmdDeleteLine();
  // Here the top line itself is deleted, so the window has to take its successor as the new top.
  EXPECT_EQ(w->topLine, w->currentLine);
  EXPECT_EQ(TxtLineToString(w->topLine).substr(0, 1), "2");
}

TEST_F(EditTest, EnterAndCtrlN) {
  TxtWindow* w = OpenText({"abcdef", "ghi"});
  PutCursor(1, 4);
  TxtCmdInsertLine();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def", "ghi"}));
  // TxtCmdInsertLine splits the line but leaves the cursor in front of the split.
  EXPECT_EQ(w->currentLine, LineNo(1));
  EXPECT_EQ(Col(), 4);
  w->insert = false;
  TxtCmdNewLine();
  EXPECT_EQ(Lines().size(), 3u) << "overwrite mode only moves down";
  EXPECT_EQ(w->currentLine, LineNo(2));
  EXPECT_EQ(Col(), 1);
  PutCursor(3, 2);
  // On the last line there is nothing to move down to, so the line is split even in overwrite
  // mode.
  TxtCmdNewLine();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def", "g", "hi"})) << "the last line splits";
}

TEST_F(EditTest, WordMoves) {
  struct Case { int from; bool right; int to; };
  // The words start at columns 1, 6 and 11, and the text ends at 15. The comma counts as a
  // separator: from column 4 the next word is at 6. From the last word the step goes to 16, just
  // behind the text.
  OpenText({"one, two  three", "next"});
  for (Case c : {Case{7, false, 6}, {6, false, 1}, {9, false, 6}, {12, false, 11}, {1, true, 6},
                 {4, true, 6}, {6, true, 11}, {11, true, 16}}) {
    PutCursor(1, c.from);
    if (c.right)
      TxtCmdWordRight();
    else
      TxtCmdWordLeft();
    EXPECT_EQ(Col(), c.to) << (c.right ? "right from " : "left from ") << c.from;
  }
  // From behind the last word the step right crosses to the next line, and the step left from its
  // first column comes back to the same place.
  PutCursor(1, 16);
  TxtCmdWordRight();
  EXPECT_EQ(TxtCurrentWindow->currentLine, LineNo(2));
  EXPECT_EQ(Col(), 1);
  TxtCmdWordLeft();
  EXPECT_EQ(TxtCurrentWindow->currentLine, LineNo(1));
  EXPECT_EQ(Col(), 16);
}

TEST_F(EditTest, FieldRunsForTheDesigners) {
  TxtWindow* w = OpenText({Runs("ab ## ##")});
  PutCursor(1, 4);
  TxtRedefineFieldRun(4);
  // The run under the cursor is replaced by one of the new length, and the text behind it moves
  // along.
  EXPECT_EQ(Lines()[0], "ab #### ##");
  EXPECT_EQ(Col(), 7);
  PutCursor(1, 1);
  TxtInsertFieldRun(2);
  // The inserted run gets a blank behind it, which separates it from "ab".
  EXPECT_EQ(Lines()[0], "## ab #### ##");
  w->insert = false;
  PutCursor(1, 7);
  TxtRedefineFieldRun(5);  // overwrite mode: blanked, retyped, kept apart
  // The run at column 7 grows from four characters to five and would touch the next run at column
  // 12, so that one is pushed to 13.
  EXPECT_EQ(Lines()[0], "## ab ##### ##");
}

TEST_F(EditTest, MovingABlockWithinALine) {
  struct Case { int cursor; std::string after; int begin; };
  // With the cursor at 10 the block comes from before it. Taking out its three characters moves
  // the target to 7, which is where the block then begins.
  for (Case c : {Case{2, "xabcyzwdefgh", 2}, {10, "xyzwdeabcfgh", 7}}) {
    StartEditorTest();
    OpenText({"xyzwabcdefgh"});  // the block "abc" in columns 5..7
    TxtBlock = TxtBlockRec{{LineNo(1), 5}, {LineNo(1), 8}, false};
    SetMarker(0, LineNo(1), 6);  // on the b
    SetMarker(1, LineNo(1), 9);  // on the e
    PutCursor(1, c.cursor);
    TxtMoveBlock();
    EXPECT_EQ(Lines()[0], c.after) << c.cursor;
    EXPECT_EQ(TxtBlock.begin.column, c.begin);
    EXPECT_EQ(TxtBlock.end.column, c.begin + 3);
    // The markers are checked by the character they stand on: one travels with the block, the
    // other shifts with the text around it.
    EXPECT_EQ(TxtCharAt(LineNo(1), TxtMarkers[0].column), 'b');
    EXPECT_EQ(TxtCharAt(LineNo(1), TxtMarkers[1].column), 'e');
    EXPECT_EQ(Col(), c.begin) << "the cursor goes to the block";
    CloseAllTexts();
  }
}

TEST_F(EditTest, MovingABlockAcrossLines) {
  TxtWindow* w = OpenText({"111AAA", "BBBB", "CC222", "333", "44"});
  TxtBlock = TxtBlockRec{{LineNo(1), 4}, {LineNo(3), 3}, false};
  SetMarker(1, LineNo(2), 2);  // in the block, on a B
  SetMarker(2, LineNo(3), 4);  // behind it, on a 2
  SetMarker(3, LineNo(4), 2);  // at the cursor's line, on a 3
  PutCursor(4, 2);
  TxtMoveBlock();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"111222", "3AAA", "BBBB", "CC33", "44"}));
  EXPECT_EQ(TxtBlock.begin.line, LineNo(2));
  EXPECT_EQ(TxtBlock.begin.column, 2);
  EXPECT_EQ(TxtBlock.end.line, LineNo(4));
  EXPECT_EQ(TxtBlock.end.column, 3);
  EXPECT_FALSE(TxtBlock.hidden);
  EXPECT_EQ(TxtMarkers[1].line, LineNo(3));
  EXPECT_EQ(TxtCharAt(TxtMarkers[1].line, TxtMarkers[1].column), 'B');
  EXPECT_EQ(TxtMarkers[2].line, LineNo(1));
  // The marker was one column behind the block's end. The rest of its line now follows the three
  // characters "111", so it lands on column 5.
  EXPECT_EQ(TxtMarkers[2].column, 5);
  EXPECT_EQ(TxtMarkers[3].line, LineNo(4));
  EXPECT_EQ(TxtCharAt(TxtMarkers[3].line, TxtMarkers[3].column), '3');
  EXPECT_EQ(w->currentLine, LineNo(2));
  EXPECT_EQ(Col(), 2);
  EXPECT_TRUE(w->changed);
  // And back up, to the cursor before it on the begin line.
  PutCursor(1, 2);
  TxtMoveBlock();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1AAA", "BBBB", "CC11222", "333", "44"}));
}

TEST_F(EditTest, ABlockMoveIntoItselfOrWithoutABlockDoesNothing) {
  OpenText({"abcdef", "ghi"});
  PutCursor(1, 3);
  // No block is set yet, so nothing moves.
  TxtMoveBlock();
  EXPECT_EQ(Lines()[0], "abcdef");
  TxtBlock = TxtBlockRec{{LineNo(1), 2}, {LineNo(2), 2}, false};
  // Column 2 is the block's begin and column 4 lies inside it; both count as a move into itself.
  for (int col : {2, 4}) {
    PutCursor(1, col);
    TxtMoveBlock();
  }
  PutCursor(2, 2);  // the end column counts as inside
  TxtMoveBlock();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"abcdef", "ghi"}));
  EXPECT_EQ(TxtBlock.begin.column, 2);
}

TEST_F(EditTest, GoingToAPositionThatNoWindowShows) {
  OpenText({"a"});
  TxtLine* loose = TxtNewLine(3);
  EXPECT_EQ(MessageOf([&] { TxtGotoPosition(TxtPosition{loose, 1}); }),
            " Bericht 30 -Druk <Esc> om door te gaan");
  // The line was never linked into a window, so the test frees it itself.
  TxtFreeLine(loose);
  // A line above the window becomes its top line.
  std::vector<std::string> many(60, "x");
  CloseAllTexts();
  TxtWindow* w = OpenText(many);
  PutCursor(50, 1);
  TxtLine* target = LineNo(3);
  TxtGotoPosition(TxtPosition{target, 1});
  EXPECT_EQ(w->topLine, target);
  EXPECT_EQ(w->cursorRow, 1);
  EXPECT_EQ(w->lineNumber, 3);
  TxtGotoPosition(TxtPosition{LineNo(40), 1});
  EXPECT_EQ(w->currentLine, LineNo(40));
  EXPECT_EQ(w->cursorRow, 23);
  EXPECT_EQ(w->lineNumber, 40);
}

// Runs the line-drawing mode over the keys.
void Draw(std::initializer_list<Key> keys) {
  // All keys are queued before the mode starts. The list has to end with 0 or Esc, which leave the
  // mode; without one it would go on waiting for keys.
  for (const Key& k : keys) AddKey(k);
  TxtLineDrawMode();
}

TEST_F(EditTest, LineDrawingJoinsTheLinesItMeets) {
  TxtWindow* w = OpenText({"", "", "", "", ""});
  PutCursor(1, 5);
  // Key 1 draws single lines. The step down draws in both cells of column 5, and the step right
  // turns the lower one into a corner.
  Draw({CharKey('1'), KeyDown, KeyRight, CharKey('0')});
  EXPECT_EQ(Lines()[0], "    \xB3");
  EXPECT_EQ(Lines()[1], "    \xC0\xC4") << "the corner under the vertical line";
  EXPECT_TRUE(w->insert) << "insert mode comes back";
  PutCursor(5, 2);
  Draw({CharKey('2'), KeyRight, KeyRight, CharKey('0')});
  // The starting cell is drawn too: two steps from column 2 fill columns 2 to 4.
  EXPECT_EQ(Lines()[4], " \xCD\xCD\xCD");
  // ASCII lines cross with "+"; a field is never entered.
  CloseAllTexts();
  OpenText({"  |", "", Runs("   #")});
  PutCursor(2, 1);
  Draw({CharKey('4'), KeyRight, KeyRight, KeyRight, KeyDown, CharKey('0')});
  EXPECT_EQ(Lines()[1], "--+-");
  EXPECT_EQ(Lines()[2], "   #");
}

TEST_F(EditTest, ALineDrawingStepThatCannotMoveChangesNothing) {
  OpenText({"", "abc"});
  PutCursor(2, 2);
  // A step first has to be possible before anything is drawn, so even the cell under the cursor
  // stays a b.
  Draw({CharKey('1'), KeyDown, KeyEsc});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "abc"})) << "Down on the last line";
  EXPECT_EQ(TxtCurrentWindow->currentLine, LineNo(2));
  // Mode 6 only moves; the first text row stops an upward step.
  Draw({CharKey('6'), KeyUp, KeyRight, CharKey('1'), KeyUp, CharKey('0')});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "abc"}));
  EXPECT_EQ(TxtCurrentWindow->currentLine, LineNo(1));
  // Mode 6 moved up and then right to column 3 without drawing. The step up in mode 1 fails on the
  // first line and leaves no mark.
  EXPECT_EQ(Col(), 3);
}

}  // namespace
}  // namespace fc::test
