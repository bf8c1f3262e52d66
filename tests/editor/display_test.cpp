// Drawing: text rows with the block, markers and end mark, the status row,
// the prompt row, scrolling, the cursor, and the background update that
// stops for a waiting key unless a structural change came before it.
#include <gtest/gtest.h>

#include "editor/txtdraw.h"
#include "editor/txtjoin.h"
#include "editor/txtkeys.h"
#include "editor/txtkeytable.h"
#include "editor/txtprompt.h"
#include "editor/txtupdate.h"
#include "editor/txtvideo.h"
#include "platform/bios.h"
#include "support/screen.h"
#include "tests/editor/editor_fixture.h"

namespace fc::test {
namespace {

using DisplayTest = EditorTest;

// The attributes expected in the cells: Default for plain text, Highlight for the block, and
// Frames for markers, the status row and the mark behind the last line.
constexpr uint8_t Default = 0x07, Highlight = 0x0F, Frames = 0x0A;

// Packs the attributes of neighbouring cells into one string, a byte per cell, so that a whole
// stretch is compared at once. Columns and rows count from 1.
std::string Attrs(int row, int from, int count) {
  std::string s;
  for (int c = from; c < from + count; ++c) s += char(VideoCellAttr(c, row));
  return s;
}

// The result of TxtRedrawAll is dropped here. It is true when a waiting key stopped the drawing,
// so a test that needs the complete screen must have no key waiting.
void RedrawNow() {
  TxtRequestRedraw();
  TxtRedrawAll();
}

TEST_F(DisplayTest, RowsShowTheBlockTheMarkersAndTheEndMark) {
  OpenText({"first line", "second", "0123456789"});
  TxtBlock = TxtBlockRec{{LineNo(1), 7}, {LineNo(2), 3}, false};
  TxtMarkBlockLines();
  SetMarker(4, LineNo(2), 5);
  RedrawNow();
  EXPECT_EQ(RowAt(3, 1, 12), "first line  ");
  EXPECT_EQ(Attrs(3, 6, 3), std::string({char(Default), char(Highlight), char(Highlight)}));
  EXPECT_EQ(Attrs(3, 75, 6), std::string(6, char(Highlight))) << "to the row's end";
  EXPECT_EQ(Attrs(4, 1, 3), std::string({char(Highlight), char(Highlight), char(Default)}));
  // Marker 4 stands at column 5, so its digit covers the n of "second" on the screen.
  EXPECT_EQ(RowAt(4, 1, 7), "seco4d ");
  EXPECT_EQ(VideoCellAttr(5, 4), Frames);
  // The last line: the line mark behind its text with "Einde" at position 43.
  std::string last = Row(5);
  EXPECT_EQ(last.substr(0, 10), "0123456789");
  // The row adds up to 80: 10 characters of text, 33 of line, 5 for "Einde" and 32 of line.
  EXPECT_EQ(last.substr(10, 33), std::string(33, '\xC4'));
  EXPECT_EQ(last.substr(43, 5), "Einde");
  EXPECT_EQ(last.substr(48), std::string(32, '\xC4'));
  EXPECT_EQ(VideoCellAttr(11, 5), Frames);
  EXPECT_EQ(Row(6), std::string(80, ' ')) << "rows below the text are blank";
}

TEST_F(DisplayTest, TheCardDesignerMarksTheRowAfterTheText) {
  OpenText({"abc"});
  // With this switch the mark moves from behind the last line to a row of its own, in the default
  // colour, with "Einde" from column 74.
  TxtShowEndLine = true;
  RedrawNow();
  EXPECT_EQ(TrimRightBlanks(Row(3)), "abc") << "no mark behind the last line";
  std::string mark = Row(4);
  EXPECT_EQ(mark.substr(0, 73), std::string(73, '\xC4'));
  EXPECT_EQ(mark.substr(73, 5), "Einde");
  EXPECT_EQ(VideoCellAttr(1, 4), Default);
  EXPECT_EQ(Row(5), std::string(80, ' ')) << "only the first row below the text";
}

TEST_F(DisplayTest, TheStatusRowShowsLinePositionModeAndField) {
  TxtWindow* w = OpenText({"ab \x16\x16\x16\x16 cd"});
  // The hook fills in the name, type and note, and returns the length through its reference. The
  // cursor at column 4 is on the first run of the line, so it is called with field 1 and the row
  // shows NAAM1.
  TxtFieldInfoHook = [](int field, uint8_t& length) {
    TxtFieldName = "NAAM" + std::to_string(field);
    TxtFieldType = "Tekst";
    TxtFieldNote1 = "n1";
    length = 4;
  };
  w->lineNumber = 123456;  // line numbers do not wrap at 16 bits
  w->insert = false;
  PutCursor(1, 4);
  // Set again after PutCursor, so that the redraw has this number to show.
  w->lineNumber = 123456;
  RedrawNow();
  std::string status = Row(2);
  EXPECT_EQ(status.substr(0, 1), "\xC4");
  EXPECT_EQ(status.substr(1, 10), "Veld=NAAM1");
  EXPECT_EQ(status.substr(19, 11), "Soort=Tekst");
  EXPECT_EQ(status.substr(33, 8), "Lengte=4");
  EXPECT_EQ(status.substr(44, 2), "n1");
  EXPECT_EQ(status.substr(51, 8), "Typeover");
  // The number starts at offset 68 and "Pos=" at the fixed offset 72. Four digits of 123456 stay
  // visible, and the 5 and 6 are overwritten.
  EXPECT_EQ(status.substr(62, 14), "Regel=1234Pos=") << "Pos= is written after the number";
  EXPECT_EQ(status.substr(76, 4), "4\xC4\xC4\xC4");
  EXPECT_EQ(Attrs(2, 1, 80), std::string(80, char(Frames)));
}

TEST_F(DisplayTest, ColumnHundredScrollsTheWindowToColumn21) {
  TxtWindow* w = OpenText({std::string(120, 'x') + "END"});
  PutCursor(1, 100);
  TxtAdjustAllScroll();
  // The row holds 80 columns, so column 100 becomes the last visible one when the window starts at
  // 100 - 79 = 21.
  EXPECT_EQ(w->leftColumn, 21);
  TxtPlaceCursor();
  EXPECT_EQ(VideoCursorX() + 1, 80);
  PutCursor(1, 124);
  TxtAdjustAllScroll();
  RedrawNow();
  // Column 124 puts the left column at 45. "END" in columns 121 to 123 then falls on screen
  // columns 77 to 79, with the line mark in column 80.
  EXPECT_EQ(RowAt(3, 77, 4), "END\xC4");
  PutCursor(1, 5);
  TxtAdjustAllScroll();
  // Going left, the window moves only until the cursor's column is its first.
  EXPECT_EQ(w->leftColumn, 5);
}

TEST_F(DisplayTest, TheCursorShowsInsertModeInItsShapeAndTheBiosFlags) {
  TxtWindow* w = OpenText({""});
  TxtPlaceCursor();
  EXPECT_EQ(BiosData[BiosCursorStart], 5);
  EXPECT_EQ(BiosData[BiosCursorEnd], 7);
  EXPECT_TRUE(BiosData[BiosKbdFlags] & KbdFlagInsert);
  // Overwrite mode makes the cursor one scan line lower at the top, 6 instead of 5, and clears the
  // insert flag in the BIOS data.
  w->insert = false;
  TxtPlaceCursor();
  EXPECT_EQ(BiosData[BiosCursorStart], 6);
  EXPECT_FALSE(BiosData[BiosKbdFlags] & KbdFlagInsert);
  // The monochrome screen has to be detected again before the cursor is placed, because its scan
  // lines, attributes and video segment differ from those of the colour screen.
  UseTestScreen(25, true);
  ResetScreenUnit();
  TxtDetectVideo();
  TxtPlaceCursor();
  EXPECT_EQ(BiosData[BiosCursorStart], 0x0B);
  EXPECT_EQ(BiosData[BiosCursorEnd], 0x0C);
  TxtSetInsertCursor(true);
  EXPECT_EQ(BiosData[BiosCursorStart], 0x09);
  EXPECT_EQ(TxtAttrTable[2], 0x70);
  EXPECT_EQ(TxtVideo.videoSeg, 0xB000);
}

// Lines "line 1".."line n".
std::vector<std::string> Numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// Counts the text rows that have not been drawn since MarkTextRows. It looks at column 80 only, so
// the text lines must be short enough for drawing to blank that column.
int RowsStillMarked() {
  int n = 0;
  for (int r = 3; r <= 25; ++r) n += Row(r)[79] == '#';
  return n;
}

void MarkTextRows() {
  for (int r = 3; r <= 25; ++r) TxtVideoWrite(std::string(80, '#'), r, 1, 0x07);
}

TEST_F(DisplayTest, AKeyStopsARedrawWithinFourRowsAndTheRedrawResumes) {
  OpenText(Numbered(60));
  RedrawNow();
  MarkTextRows();
  // Seen at the redraw's second test for a key: after the cursor row and
  // four more rows.
  AddKeyAfterPolls(CharKey('x'), 1);
  TxtRequestRedraw();
  EXPECT_TRUE(TxtRedrawAll()) << "it stopped";
  // 18 of the 23 text rows still carry their marks.
  EXPECT_EQ(23 - RowsStillMarked(), 5);
  // The request stays open after a stop, otherwise the remaining rows would never be drawn.
  EXPECT_TRUE(TxtRedrawNeeded);
  // The key is typed, then the update draws everything.
  AddKeyAfterPolls(KeyF(7), 1000000);
  // The stopped redraw left the x in the keyboard, so the loop types it first. F7 comes only after
  // a million polls, which gives the update time to finish before the loop ends.
  TxtEditLoop();
  EXPECT_EQ(RowsStillMarked(), 0);
  EXPECT_EQ(RowAt(3, 1, 7), "xline 1");
}

int IdleCalls = 0;
void CountIdle() { ++IdleCalls; }

TEST_F(DisplayTest, AnUpdateAfterAStructuralChangeRunsToItsEnd) {
  TxtWindow* w = OpenText(Numbered(60));
  // The hook runs when an update gets to its end, so the number of calls tells a finished update
  // from a stopped one.
  TxtIdleHook = CountIdle;
  IdleCalls = 0;
  // A key waits: an ordinary update stops for it at once.
  AddKey(CharKey('k'));
  RedrawNow();
  TxtRequestRedraw();
  TxtIdleUpdate();
  EXPECT_EQ(IdleCalls, 0);
  EXPECT_TRUE(TxtRedrawNeeded);
  // After Enter it does not: screen, line numbers and idle hook all done.
  TxtKeyQueueClear();
  AddKey(CharKey('m'));
  PutCursor(30, 3);
  w->lineNumber = 1;
  MarkTextRows();
  TxtBreakLine();
  TxtIdleDone = false;
  TxtIdleUpdate();
  EXPECT_EQ(IdleCalls, 1);
  EXPECT_EQ(RowsStillMarked(), 0);
  EXPECT_EQ(w->lineNumber, 31);
  EXPECT_TRUE(TxtInterruptible) << "the next update may stop again";
  // The key may still be in the keyboard or already in the editor's own queue, so both are
  // counted.
  EXPECT_EQ(KeysLeft() + TxtKeyQueueCount(), 1) << "the key was left alone";
}

bool WriteHelpRow(uint8_t, uint8_t) {
  TxtVideoWrite("F3=Help  F7=Einde", 1, 1, 0x07);
  return true;
}

TEST_F(DisplayTest, AnEmptyPromptLineShowsTheHostsRow) {
  OpenText({"text"});
  TxtKeyHook = WriteHelpRow;
  AddKeys({KeyF(1)});  // unbound: the hook writes row 1
  AddKeyAfterPolls(KeyF(7), 1000000);
  TxtEditLoop();
  // Wipes the hook's text from the screen. No key is read after this, so the help row can come
  // back only from what the editor kept of it.
  TxtVideoWrite(std::string(80, '?'), 1, 1, 0x07);
  TxtPromptClear();
  TxtShowPromptLine();
  EXPECT_EQ(TrimRightBlanks(Row(1)), "F3=Help  F7=Einde");
  TxtPrompt("Zoekend ");
  EXPECT_EQ(TrimRightBlanks(Row(1)), "Zoekend");
  TxtPromptClear();
  TxtPromptAppend("X");  // only column 1: the host's row stays
  TxtShowPromptLine();
  EXPECT_EQ(TrimRightBlanks(Row(1)), "F3=Help  F7=Einde");
}

TEST_F(DisplayTest, DownOnTheLastRowScrollsTheScreenAndDrawsTheNewRow) {
  OpenText(Numbered(40));
  PutCursor(23, 1);
  RedrawNow();
  ASSERT_EQ(RowAt(25, 1, 7), "line 23");
  TxtExecuteCommand(5);
  EXPECT_EQ(RowAt(24, 1, 7), "line 23") << "the rows moved up";
  EXPECT_EQ(RowAt(25, 1, 7), "line 24") << "the new row is drawn";
  EXPECT_EQ(RowAt(3, 1, 7), "line 2 ");
  EXPECT_EQ(TxtPendingScroll, 0);
  TxtExecuteCommand(6);  // ^W: the text moves down
  EXPECT_EQ(RowAt(3, 1, 7), "line 1 ");
  EXPECT_EQ(RowAt(4, 1, 7), "line 2 ");
}

TEST_F(DisplayTest, TheMatchHighlightMakesItsColumnsVisible) {
  TxtWindow* w = OpenText({std::string(150, 'a') + "match"});
  PutCursor(1, 156);
  TxtHighlight(151, 155, 0x70, false);
  // The cursor at column 156 puts the left column at 156 - 79 = 77, and column 151 then shows at
  // screen column 75. The mark behind the text takes column 80.
  EXPECT_EQ(w->leftColumn, 77);
  EXPECT_EQ(RowAt(3, 75, 5), "match");
  EXPECT_EQ(Attrs(3, 74, 7), std::string({char(Default), 0x70, 0x70, 0x70, 0x70, 0x70, char(Frames)}));
  w->leftColumn = 100;
  PutCursor(1, 4);
  TxtHighlight(2, 3, 0x70, false);
  EXPECT_EQ(w->leftColumn, 2) << "from - 1 below 2 gives from";
}

TEST_F(DisplayTest, PendingKeysShowAsCaretsAndPlus) {
  OpenText({""});
  // The length is given because a key may begin with a zero byte, which would end a plain C
  // string. Control character 11h shows as ^Q, and a zero byte with its code shows as a single
  // plus.
  TxtPendingKeys = std::string("\x11", 1);
  TxtShowPendingKeys();
  EXPECT_EQ(TxtPendingKeysText, "^Q");
  TxtPendingKeys = std::string("\0\x48", 2);
  TxtShowPendingKeys();
  EXPECT_EQ(TxtPendingKeysText, "+");
  TxtResetPrefix();
  EXPECT_EQ(TxtPendingKeysText, "");
}

}  // namespace
}  // namespace fc::test
