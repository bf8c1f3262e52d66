/*
 * Checks the text screen routines on a test screen, from positions and scrolling to markup, tones,
 * box lines and windows. A test often fills the screen with a pattern that has no blanks, calls a
 * routine and reads the cells back from video memory. TextAttr, the colour roles, the window
 * switches and the heap budget are global, so the fixture starts each test with a new screen and a
 * reset unit. Columns and rows count from 1, column first, but the VideoCursor functions count
 * from 0, and VideoOffset and VideoWrite take the row first.
 */
#include "support/screen.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/display.h"
#include "platform/video.h"

namespace fc {
namespace {

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { Start(25, false); }
  void TearDown() override { ResetHeapBudget(); }
  // The screen comes first, since ScreenRows, VideoSeg and the colours are to follow its rows and
  // adapter when the unit is reset.
  static void Start(int rows, bool mono) {
    UseTestScreen(rows, mono);
    ResetScreenUnit();
  }
};

// Every cell gets a character and an attribute of its own.
void FillPattern() {
  for (int i = 0; i < VideoRows() * 80; ++i) {
    // The characters run from '!' to 'z', so a blank found later was written by the tested code.
    // The character repeats after 90 cells and the attribute after 251, so no two cells on the
    // screen have the same pair.
    VideoMem()[i * 2] = static_cast<uint8_t>('!' + i % 90);
    VideoMem()[i * 2 + 1] = static_cast<uint8_t>(i % 251);
  }
}

std::vector<uint8_t> Snapshot() {
  // A row is 80 cells of two bytes, character then attribute.
  return std::vector<uint8_t>(VideoMem(), VideoMem() + VideoRows() * 160);
}

std::string Row(int row, int from, int to) { return VideoRowText(row).substr(from - 1, to - from + 1); }

TEST_F(Screen, RowsAdapterAndPaletteFollowTheBios) {
  struct Case { int rows; bool mono; int screenRows; };
  // 26 rows are treated as 25, 27 is kept, and a mono adapter gives 25 even when the screen has
  // 43.
  const Case cases[] = {{25, false, 25}, {26, false, 25}, {27, false, 27}, {43, false, 43},
                        {50, false, 50}, {43, true, 25},  {25, true, 25}};
  for (const Case& c : cases) {
    Start(c.rows, c.mono);
    EXPECT_EQ(ScreenRows, c.screenRows) << c.rows << " " << c.mono;
    EXPECT_EQ(VideoSeg, c.mono ? 0xB000 : 0xB800);
    EXPECT_EQ(ColorScreen, !c.mono);
    EXPECT_EQ(ColorRoles[RoleFrames], c.mono ? 0x0F : 0x0A);
    EXPECT_EQ(ColorRoles[RoleUnderline], c.mono ? 0x01 : 0x71);
    EXPECT_EQ(ColorRoles[RoleOptionHotkey], ColorRoles[RoleHighlight]);
    EXPECT_EQ(ColorRoles[RoleDisabledOption], ColorRoles[RoleHighlight]);
    EXPECT_EQ(TextAttr, 0x07);
    EXPECT_TRUE(WindowFrame);
    EXPECT_FALSE(WindowFrameDouble);
  }
  EXPECT_EQ(ColorPalette[RoleSpare7], 0x4F);
  EXPECT_EQ(ColorPalette[RoleErrorMessages], 0x0E);
  EXPECT_EQ(MonoPalette[RoleBoldUnderline], 0x09);
}

TEST_F(Screen, PositionsAreCheckedAndClamped) {
  struct Case { int col, row; bool valid; int ccol, crow; };
  const Case cases[] = {{1, 1, true, 1, 1},    {80, 25, true, 80, 25}, {0, 5, false, 1, 5},
                        {81, 5, false, 80, 5}, {5, 0, false, 5, 1},    {5, 26, false, 5, 25},
                        {-3, 99, false, 1, 25}};
  for (const Case& c : cases) {
    EXPECT_EQ(ValidPos(c.col, c.row), c.valid) << c.col << "," << c.row;
    // ClampPos changes its arguments, so it gets copies. Each coordinate is clamped by itself:
    // (-3, 99) becomes (1, 25).
    int col = c.col, row = c.row;
    ClampPos(col, row);
    EXPECT_EQ(col, c.ccol);
    EXPECT_EQ(row, c.crow);
  }
}

TEST_F(Screen, SavedRectanglesComeBackExactly) {
  FillPattern();
  std::vector<uint8_t> before = Snapshot(), saved;
  SaveRect(saved, 70, 20, 95, 30);  // clamped to 70..80 x 20..25
  EXPECT_EQ(saved.size(), 11u * 6 * 2);
  // Zero lines clears the whole rectangle, here the full screen, so what stands in the corner
  // afterwards came from RestoreRect. It gets the same unclamped corners as SaveRect and must
  // clamp them alike to match the saved bytes.
  ScrollUp(1, 1, 80, 25, 0);
  RestoreRect(saved, 70, 20, 95, 30);
  std::vector<uint8_t> after = Snapshot();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      size_t at = ((row - 1) * 80 + col - 1) * 2;
      bool inside = col >= 70 && row >= 20;
      EXPECT_EQ(after[at], inside ? before[at] : ' ') << col << "," << row;
      EXPECT_EQ(after[at + 1], inside ? before[at + 1] : 0x07) << col << "," << row;
    }
}

TEST_F(Screen, InvertedRectanglesFollowTheClampRule) {
  FillPattern();
  std::vector<uint8_t> saved(4, 0xEE);
  SaveRect(saved, 5, 9, 8, 3);  // bottom above top: nothing
  EXPECT_EQ(saved, std::vector<uint8_t>(4, 0xEE));
  SaveRect(saved, 9, 3, 5, 4);  // right left of left: one column
  EXPECT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[0], CharAt(9, 3));
  EXPECT_EQ(saved[2], CharAt(9, 4));
  TextAttr = 0x2A;
  ScrollUp(9, 6, 5, 4, 0);  // bottom above top: the top row only
  EXPECT_EQ(Row(6, 8, 10), std::string(1, char(CharAt(8, 6))) + " " + char(CharAt(10, 6)));
  EXPECT_EQ(VideoCellAttr(9, 6), 0x2A);
  EXPECT_NE(CharAt(9, 5), ' ');
}

TEST_F(Screen, ScrollingFillsInTheCurrentAttribute) {
  FillPattern();
  uint8_t top = CharAt(3, 3), second = CharAt(3, 4);
  TextAttr = 0x1E;
  // Row 3 moves to row 4 and a blank row comes in at the top. The ScrollUp that follows undoes
  // this for rows 3 to 5, but the old row 6 is gone and returns as a blank in 0x1E.
  ScrollDown(2, 3, 5, 6, 1);
  EXPECT_EQ(CharAt(3, 3), ' ');
  EXPECT_EQ(VideoCellAttr(3, 3), 0x1E);
  EXPECT_EQ(CharAt(3, 4), top);
  ScrollUp(2, 3, 5, 6, 1);
  EXPECT_EQ(CharAt(3, 3), top);
  EXPECT_EQ(CharAt(3, 4), second);
  EXPECT_EQ(VideoCellAttr(5, 6), 0x1E);
  ScrollRows(24, 25, 0);
  EXPECT_EQ(Row(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(25, 1, 80), std::string(80, ' '));
  EXPECT_NE(Row(23, 1, 80), std::string(80, ' '));
}

TEST_F(Screen, WriteAtWritesStraightIntoTheCells) {
  struct Case { std::string text; int col, row; char last; int lastCol, lastRow; int curX, curY; };
  // Counted as one run of 2000 cells, three characters from (79, 25) start at 1998 and end at
  // 2001, so the cursor lands on the second cell of row 1 although the third character is not
  // written.
  const Case cases[] = {
      {"abc", 10, 3, 'c', 12, 3, 12, 2},     // cursor after the text (0-based 12, 2)
      {"abc", 79, 3, 'c', 1, 4, 1, 3},       // runs on into the next row
      {"ab", 79, 3, 'b', 80, 3, 0, 3},       // ends at column 80: cursor to the next row
      {"abc", 79, 25, 'b', 80, 25, 1, 0},    // past the last cell: cut, cursor to row 1
      {std::string(90, 'x'), 1, 5, 'x', 80, 5, 0, 5},  // cut to 80
  };
  for (const Case& c : cases) {
    UseTestScreen(25, false);
    TextAttr = 0x4E;
    WriteAt(c.text, c.col, c.row);
    EXPECT_EQ(CharAt(c.col, c.row), uint8_t(c.text[0])) << c.text << " " << c.col;
    EXPECT_EQ(VideoCellAttr(c.col, c.row), 0x4E);
    EXPECT_EQ(CharAt(c.lastCol, c.lastRow), uint8_t(c.last)) << c.text << " " << c.col;
    EXPECT_EQ(VideoCursorX(), c.curX) << c.text << " " << c.col;
    EXPECT_EQ(VideoCursorY(), c.curY) << c.text << " " << c.col;
  }
  EXPECT_EQ(CharAt(1, 6), ' ');  // the 90-character text stopped at 80
  EXPECT_EQ(CharAt(1, 1), ' ');  // the cut text did not wrap to the top
}

TEST_F(Screen, WritesAtInvalidPositionsChangeNothing) {
  FillPattern();
  std::vector<uint8_t> before = Snapshot();
  WriteAt("zz", 0, 1);
  WriteAt("zz", 81, 1);
  WriteAt("zz", 1, 26);
  WriteRow("zz", 0);
  WriteRow("zz", 26);
  SetAttrAt(0, 3, 5);
  PutCharAttr('z', 0x0F, 1, 26);
  // Comparing the whole screen also catches a write that lands in another row, as column 81 of row
  // 1 would in row 2.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Screen, WriteRowMovesTheCursorToTheNextRow) {
  WriteRow("regel", 7);
  EXPECT_EQ(Row(7, 1, 6), "regel ");
  // The cursor counts from 0: (0, 7) is the first column of row 8. After row 25 it goes to row 1.
  EXPECT_EQ(VideoCursorX(), 0);
  EXPECT_EQ(VideoCursorY(), 7);
  WriteRow("laatste", 25);
  EXPECT_EQ(VideoCursorY(), 0);
}

TEST_F(Screen, ReadingTheScreenBack) {
  WriteAt(std::string(80, 'a'), 1, 24);
  WriteAt(std::string(80, 'b'), 1, 25);
  TextAttr = 0x5C;
  // Four cells from column 79 are 79 and 80 of row 24 and 1 and 2 of row 25; ReadScreen below runs
  // over the row end the same way.
  SetAttrAt(79, 24, 4);
  EXPECT_EQ(VideoCellAttr(78, 24), 0x07);
  EXPECT_EQ(VideoCellAttr(79, 24), 0x5C);
  EXPECT_EQ(VideoCellAttr(2, 25), 0x5C);
  EXPECT_EQ(VideoCellAttr(3, 25), 0x07);
  SetAttrAt(80, 25, 10);  // stops at the last cell
  EXPECT_EQ(VideoCellAttr(80, 25), 0x5C);

  std::string text = "old";
  ReadScreen(text, 79, 24, 4);
  EXPECT_EQ(text, "aabb");
  ReadScreen(text, 1, 24, 200);
  // 200 is cut to 80 characters, and from column 75 of the last row only six are left. A start
  // outside the screen empties the string.
  EXPECT_EQ(text, std::string(80, 'a'));
  ReadScreen(text, 75, 25, 20);
  EXPECT_EQ(text, "bbbbbb");
  ReadScreen(text, 1, 26, 5);
  EXPECT_EQ(text, "");
  EXPECT_EQ(CharAt(80, 25), 'b');
  EXPECT_EQ(CharAt(81, 25), 0);
  EXPECT_EQ(CharAt(1, 0), 0);
}

TEST_F(Screen, PutCharAttrKeepsTheCellsBackground) {
  struct Case { uint8_t cell, attr, result; };
  // Bits 4 to 6 come from the cell, the rest from the attribute: 0x1F gives 0x10, 0x8E keeps bit 7
  // and its low four bits, together 0x9E.
  const Case cases[] = {{0x1F, 0x8E, 0x9E}, {0x70, 0x0F, 0x7F}, {0x4F, 0x71, 0x41}, {0x07, 0xFF, 0x8F}};
  for (const Case& c : cases) {
    VideoMem()[((4 - 1) * 80 + 9) * 2 + 1] = c.cell;
    PutCharAttr('Q', c.attr, 10, 4);
    EXPECT_EQ(CharAt(10, 4), 'Q');
    EXPECT_EQ(VideoCellAttr(10, 4), c.result) << std::hex << int(c.cell) << " " << int(c.attr);
  }
}

TEST_F(Screen, VideoMemoryAccess) {
  EXPECT_EQ(VideoOffset(1, 1), 0);
  EXPECT_EQ(VideoOffset(2, 1), 160);
  EXPECT_EQ(VideoOffset(25, 80), 3998);
  VideoWrite("hoi", 2, 79, 0x30);  // consecutive cells, on into row 3
  EXPECT_EQ(Row(2, 79, 80), "ho");
  EXPECT_EQ(CharAt(1, 3), 'i');
  EXPECT_EQ(VideoCellAttr(1, 3), 0x30);
  // The first argument is a count: three cells from row 3, column 1, which is why cells[5] below
  // reads 0x47.
  VideoSetAttr(3, 3, 1, 0x47);
  EXPECT_EQ(VideoCellAttr(3, 3), 0x47);
  EXPECT_EQ(VideoCellAttr(4, 3), 0x07);

  uint8_t cells[6] = {};
  ScreenToMem(VideoOffset(2, 79), cells, 3);
  EXPECT_EQ(cells[0], 'h');
  EXPECT_EQ(cells[4], 'i');
  EXPECT_EQ(cells[5], 0x47);
  MemToScreen(cells, VideoOffset(10, 1), 3);
  EXPECT_EQ(Row(10, 1, 3), "hoi");
  // Nothing is written past the end of video memory.
  VideoWrite(std::string(20, 'e'), VideoMaxRows, 75, 0x07);
  EXPECT_EQ(VideoMem()[VideoBytes - 2], 'e');

  // The Txt variants take the row length from TxtVideo, so row 2 starts 132 cells in. The cells
  // are checked on row 1 only, where the offset does not depend on the width.
  TxtVideo.columns = 132;
  EXPECT_EQ(TxtVideoOffset(2, 3), (132 + 2) * 2);
  TxtVideoWrite("tx", 1, 5, 0x1F);
  TxtVideoSetAttr(1, 1, 6, 0x2F);
  EXPECT_EQ(Row(1, 5, 6), "tx");
  EXPECT_EQ(VideoCellAttr(6, 1), 0x2F);
  TxtScreenToMem(TxtVideoOffset(1, 5), cells, 2);
  TxtMemToScreen(cells, TxtVideoOffset(1, 10), 2);
  EXPECT_EQ(Row(1, 10, 11), "tx");
  EXPECT_EQ(VideoCellAttr(10, 1), 0x1F);
}

TEST_F(Screen, ColourRoutinesPickTheirRoles) {
  for (int i = 0; i < ColorRoleCount; ++i) ColorRoles[i] = uint8_t(0x10 + i);
  struct Case { void (*select)(); ColorRole role; };
  const Case cases[] = {{ColorStandard, RoleDefault}, {ColorHighlight, RoleHighlight},
                        {ColorInverse, RoleInverse},  {ColorEditing, RoleEditing},
                        {ColorFrame, RoleFrames},     {ColorChosen, RoleChosenOption}};
  for (const Case& c : cases) {
    c.select();
    EXPECT_EQ(TextAttr, 0x10 + c.role);
  }
  TextAttr = 0x3B;
  PushEditColor();
  EXPECT_EQ(TextAttr, 0x10 + RoleEditing);
  ColorFrame();
  PopColor();
  EXPECT_EQ(TextAttr, 0x3B);

  ColorSet set{};
  set[RoleMessage] = 0x5D;
  SetPalette(set);
  EXPECT_EQ(ColorRoles[RoleMessage], 0x5D);
  SoundLengthPct = 7;
  ForceShellColors = true;
  DefaultPalette();
  EXPECT_EQ(ColorRoles[RoleFrames], 0x0A);
  EXPECT_EQ(SoundLengthPct, 100);
  EXPECT_FALSE(ForceShellColors);
  // There is no push for this pop: it gives 0x07, not the 0x3B put back before.
  PopColor();
  EXPECT_EQ(TextAttr, 0x07);
}

TEST_F(Screen, MarkupSwitchesColours) {
  struct Case { std::string text; std::string shown; std::vector<uint8_t> attrs; };
  // Distinct attributes per role make every switch visible.
  const Case cases[] = {
      {"a@Hb@Ic@Ed@Fe@Sf", "abcdef", {0x07, 0x0F, 0x70, 0x71, 0x0A, 0x07}},
      {"@ha@ib@ec@fd@se", "abcde", {0x0F, 0x70, 0x71, 0x0A, 0x07}},
      {"x@@y", "x@y", {0x07, 0x07, 0x07}},
      {"@Hp@xq@1r", "pqr", {0x0F, 0x0F, 0x0F}},
      {"eind@", "eind", {0x07, 0x07, 0x07, 0x07}},
      {"@", "", {}},
      {"@@@", "@", {0x07}},
  };
  for (const Case& c : cases) {
    Start(25, false);
    ColorRoles[RoleEditing] = 0x71;
    WriteMarkup(c.text);
    EXPECT_EQ(Row(1, 1, int(c.shown.size()) + 1), c.shown + " ") << c.text;
    for (size_t i = 0; i < c.attrs.size(); ++i)
      EXPECT_EQ(VideoCellAttr(int(i) + 1, 1), c.attrs[i]) << c.text << " at " << i;
    EXPECT_EQ(WhereX(), int(c.shown.size()) + 1);
  }
  Start(25, false);
  WriteMarkupLn("@Hkop");
  WriteMarkup("voet");
  EXPECT_EQ(Row(2, 1, 4), "voet");
  // The colour chosen by the first markup is still in force for the second call.
  EXPECT_EQ(VideoCellAttr(1, 2), 0x0F);
}

TEST_F(Screen, CursorShapes) {
  struct Case { bool mono; void (*shape)(); uint8_t start, end; };
  const Case cases[] = {{false, NormalCursor, 6, 7}, {false, BlockCursor, 1, 7},
                        {true, NormalCursor, 11, 12}, {true, BlockCursor, 1, 12}};
  for (const Case& c : cases) {
    Start(25, c.mono);
    c.shape();
    uint8_t start = 0, end = 0;
    GetCursorShape(start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    HideCursor();
    // The high byte is the start line: hiding makes it 0x20 whatever it was, and the low byte
    // keeps the end line.
    EXPECT_EQ(GetCursorWord(), 0x2000 | c.end);
    EXPECT_EQ(VideoCursorLook(), CursorLook::Hidden);
  }
  SetCursorWord(0x0607);
  EXPECT_EQ(BiosData[BiosCursorStart], 6);
  EXPECT_EQ(BiosData[BiosCursorEnd], 7);
}

TEST_F(Screen, ScreenStateAndTheExitProcedure) {
  EXPECT_EQ(StartupScreen.attr, 0x07);
  EXPECT_EQ(StartupScreen.cursorStart, 6);
  TextAttr = 0x1F;
  BlockCursor();
  ScreenState state;
  SaveScreenState(state);
  TextAttr = 0x70;
  HideCursor();
  RestoreScreenState(state);
  EXPECT_EQ(TextAttr, 0x1F);
  EXPECT_EQ(GetCursorWord(), 0x0107);
  // The exit procedure goes back to the start-up state recorded at the fixture's reset, not to the
  // state saved in between.
  ScreenExitProc();
  EXPECT_EQ(TextAttr, 0x07);
  EXPECT_EQ(GetCursorWord(), 0x0607);
}

TEST_F(Screen, InitScreenKeepsTheStartUpStateForTheExitChain) {
  ResetProcess();
  // This state must be set before InitScreen, which records it for the exit chain and then makes
  // the text attribute 0x07.
  TextAttr = 0x1F;
  SetCursorShape(1, 7);
  InitScreen();
  EXPECT_EQ(TextAttr, 0x07);
  TextAttr = 0x70;
  HideCursor();
  RunExitProcs();
  EXPECT_EQ(TextAttr, 0x1F);
  EXPECT_EQ(GetCursorWord(), 0x0107);
  ResetProcess();
}

TEST_F(Screen, TonesAreScaled) {
  struct Case { uint16_t length, pitch; unsigned hz, ms; bool sounds; unsigned toneHz, toneMs; };
  // Length and pitch are percentages and fractions are cut: 45 ms at 333 is 149.85 and becomes
  // 149. A pitch of 1 percent makes 10 Hz, which is not sounded, while 20 Hz is; a silent tone
  // still takes its 80 ms.
  const Case cases[] = {
      {50, 100, 1000, 80, true, 1000, 40},   {100, 150, 1000, 80, true, 1500, 80},
      {100, 0, 1000, 80, false, 0, 80},      {100, 1, 1000, 80, false, 0, 80},
      {100, 2, 1000, 80, true, 20, 80},      {0, 100, 165, 70, true, 165, 0},
      {333, 100, 210, 45, true, 210, 149},
  };
  for (const Case& c : cases) {
    UseVirtualClock({2026, 1, 5, 1}, {9, 0, 0, 0});
    SoundLengthPct = c.length;
    SoundPitchPct = c.pitch;
    Beep(c.hz, c.ms);
    EXPECT_EQ(VirtualMillis(), c.toneMs) << c.length << " " << c.pitch;
    if (c.sounds) {
      ASSERT_EQ(ToneLog().size(), 1u) << c.length << " " << c.pitch;
      EXPECT_EQ(ToneLog()[0].hz, c.toneHz);
      EXPECT_EQ(ToneLog()[0].ms, c.toneMs);
    } else {
      EXPECT_TRUE(ToneLog().empty()) << c.length << " " << c.pitch;
    }
  }
  UseRealClock();
}

TEST_F(Screen, LinesAreClampedToTheScreen) {
  TextAttr = 0x0C;
  // Ends off the screen are clamped: -5 to 3 becomes 1 to 3, and 78 to 200 becomes 78 to 80.
  HLine(-5, 2, 3);
  EXPECT_EQ(Row(2, 1, 4), "\xC4\xC4\xC4 ");
  HLineDouble(78, 3, 200);
  EXPECT_EQ(Row(3, 77, 80), " \xCD\xCD\xCD");
  HLine(10, 4, 5);  // right end left of the start: one character
  EXPECT_EQ(Row(4, 9, 11), " \xC4 ");
  HLine(5, 26, 9);
  VLine(0, 1, 25);
  VLine(81, 1, 25);
  VLine(5, 24, 40);
  EXPECT_EQ(CharAt(5, 23), ' ');
  EXPECT_EQ(CharAt(5, 24), 179);
  EXPECT_EQ(CharAt(5, 25), 179);
  VLineDouble(6, 0, 1);
  EXPECT_EQ(CharAt(6, 1), 186);
  EXPECT_EQ(VideoCellAttr(6, 1), 0x0C);
  EXPECT_EQ(CharAt(6, 2), ' ');
}

TEST_F(Screen, FramesAndFrameBox) {
  DrawFrame(2, 2, 6, 5);
  EXPECT_EQ(Row(2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Row(3, 2, 6), "\xB3   \xB3");
  EXPECT_EQ(Row(5, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
  DrawFrameDouble(10, 2, 11, 3);  // corners only
  EXPECT_EQ(Row(2, 10, 11), "\xC9\xBB");
  EXPECT_EQ(Row(3, 10, 11), "\xC8\xBC");
  // Text for FrameBox to wipe: the inside is cleared in the highlight colour and the border drawn
  // in the frame colour. TextAttr is left at the highlight.
  WriteAt("xxxx", 21, 3);
  FrameBox(20, 2, 25, 4);
  EXPECT_EQ(VideoCellAttr(20, 2), 0x0A);
  EXPECT_EQ(Row(3, 20, 25), "\xB3    \xB3");
  EXPECT_EQ(VideoCellAttr(21, 3), 0x0F);
  EXPECT_EQ(VideoCellAttr(25, 3), 0x0A);
  EXPECT_EQ(TextAttr, 0x0F);
}

TEST_F(Screen, BoxCharactersHaveDistinctConnectionBits) {
  std::set<uint8_t> seen;
  // These are the box characters of the code page. The way back through LineCharOf works only if
  // each of them has its own bits.
  for (int ch = 179; ch <= 218; ++ch) {
    WriteAt(std::string(1, char(ch)), 1, 1);
    uint8_t bits = LineBitsAt(1, 1);
    EXPECT_NE(bits, 0) << ch;
    EXPECT_TRUE(seen.insert(bits).second) << ch;
    EXPECT_EQ(LineCharOf(bits), ch);
    // A double bit only comes with arms in that direction.
    if (!(bits & 3)) {
      EXPECT_FALSE(bits & 4) << ch;
    }
    if (!(bits & 24)) {
      EXPECT_FALSE(bits & 32) << ch;
    }
  }
  // Bit 1 is an arm to the left, 2 to the right, 8 up and 16 down; 4 makes the horizontal arms
  // double and 32 the vertical ones. So 201, right and down in double lines, is 2 + 4 + 16 + 32 =
  // 54.
  const std::pair<int, int> known[] = {{196, 3}, {179, 24}, {218, 18}, {205, 7},
                                       {186, 56}, {206, 63}, {216, 31}, {217, 9}, {201, 54}};
  for (auto [ch, bits] : known) EXPECT_EQ(LineCharOf(uint8_t(bits)), ch) << ch;
  EXPECT_EQ(LineCharOf(0), 0);
  // A lone arm has no character, single or double.
  EXPECT_EQ(LineCharOf(1), 0);
  EXPECT_EQ(LineCharOf(5), 0);
  WriteAt("A\xB2\xDB", 1, 1);
  EXPECT_EQ(LineBitsAt(1, 1), 0);
  EXPECT_EQ(LineBitsAt(2, 1), 0);
  EXPECT_EQ(LineBitsAt(3, 1), 0);
  EXPECT_EQ(LineBitsAt(0, 1), 0);
}

TEST_F(Screen, JoinLineAtConnectsToTheNeighbours) {
  // Each case: the 3x3 neighbourhood (left to right, top to bottom) and the
  // character the centre becomes.
  struct Case { uint8_t cells[9]; uint8_t result; };
  // A neighbour's line towards the centre adds an arm. In the first case 179 has 24, the 196 on
  // the left adds 1, and the 205 on the right adds 2 and the double bit 4, which makes 31,
  // character 216. A sum without a character, such as 1 for a lone arm, leaves the cell as it was.
  const Case cases[] = {
      {{' ', ' ', ' ', 196, 179, 205, ' ', ' ', ' '}, 216},  // the crossing of a double line
      {{' ', 186, ' ', ' ', 196, ' ', ' ', ' ', ' '}, 208},  // double line from above
      {{' ', 179, ' ', 196, 196, 196, ' ', 179, ' '}, 197},  // full cross
      {{' ', ' ', ' ', ' ', 218, 196, ' ', 179, ' '}, 218},  // already joined
      {{' ', ' ', ' ', 196, 218, ' ', ' ', ' ', ' '}, 194},  // arms are only added
      {{' ', ' ', ' ', 196, ' ', ' ', ' ', ' ', ' '}, ' '},  // a lone arm: no character
      {{' ', ' ', ' ', 196, ' ', 196, ' ', ' ', ' '}, 196},  // a gap in a line is closed
      {{' ', 'X', ' ', 'X', 179, 'X', ' ', 'X', ' '}, 179},  // no box neighbours
      {{' ', 179, ' ', ' ', 205, ' ', ' ', ' ', ' '}, 207},
  };
  for (const Case& c : cases) {
    Start(25, false);
    for (int i = 0; i < 9; ++i) WriteAt(std::string(1, char(c.cells[i])), 10 + i % 3, 5 + i / 3);
    TextAttr = 0x1B;
    JoinLineAt(11, 6);
    EXPECT_EQ(CharAt(11, 6), c.result) << int(c.cells[4]);
    EXPECT_EQ(CharAt(10, 6), c.cells[3]);  // neighbours stay
    if (c.result != c.cells[4]) {
      EXPECT_EQ(VideoCellAttr(11, 6), 0x1B);
    }
  }
  // In a corner of the screen the missing neighbours count as nothing.
  Start(25, false);
  WriteAt("\xC4\xB3", 79, 25);
  JoinLineAt(80, 25);
  // 179 has 24 and the 196 on the left adds 1: 25 is character 180.
  EXPECT_EQ(CharAt(80, 25), 180);
  JoinLineAt(81, 25);
}

TEST_F(Screen, FramedWindowOpensAndClosesCleanly) {
  FillPattern();
  std::vector<uint8_t> before = Snapshot();
  TextAttr = 0x3C;
  WindowRec w;
  // The arguments are the text area. The frame takes two more columns on each side and one more
  // row above and below: 10..20 by 5..7 becomes 8..22 by 4..8, and Save holds those 15 x 5 cells
  // of two bytes.
  OpenWindow(10, 5, 20, 7, w);
  EXPECT_EQ(w.X1, 8);
  EXPECT_EQ(w.Y1, 4);
  EXPECT_EQ(w.X2, 22);
  EXPECT_EQ(w.Y2, 8);
  EXPECT_TRUE(w.Open);
  EXPECT_EQ(w.Save.size(), 15u * 5 * 2);
  EXPECT_EQ(TextAttr, 0x3C);
  EXPECT_EQ(Row(4, 8, 22), "\xDA" + std::string(13, '\xC4') + "\xBF");
  EXPECT_EQ(Row(6, 8, 22), "\xB3" + std::string(13, ' ') + "\xB3");
  EXPECT_EQ(Row(8, 8, 8), "\xC0");
  for (int row = 4; row <= 8; ++row)
    for (int col = 8; col <= 22; ++col) EXPECT_EQ(VideoCellAttr(col, row), 0x0A);
  EXPECT_NE(CharAt(7, 6), ' ');
  EXPECT_EQ(VideoCellAttr(23, 6), before[((6 - 1) * 80 + 22) * 2 + 1]);

  CloseWindow(w);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(w.X1, 0);
  EXPECT_FALSE(w.Open);
  EXPECT_TRUE(w.Save.empty());
  EXPECT_EQ(TextAttr, 0x3C);
  CloseWindow(w);  // closed: nothing
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Screen, WindowsAtTheScreenEdgesOpenAndCloseCleanly) {
  struct Case { int x1, y1, x2, y2; int rx1, ry1, rx2, ry2; };
  // The rectangle is clamped after it is widened: 70..79 would become 68..81 and is cut to 80, and
  // row 0 becomes 1.
  const Case cases[] = {
      {1, 5, 10, 7, 1, 4, 12, 8},     {2, 5, 10, 7, 1, 4, 12, 8},
      {3, 5, 10, 7, 1, 4, 12, 8},     {70, 1, 79, 3, 68, 1, 80, 4},
      {75, 23, 80, 25, 73, 22, 80, 25}, {1, 1, 80, 25, 1, 1, 80, 25},
  };
  for (const Case& c : cases) {
    Start(25, false);
    FillPattern();
    std::vector<uint8_t> before = Snapshot();
    WindowRec w;
    OpenWindow(c.x1, c.y1, c.x2, c.y2, w);
    EXPECT_TRUE(w.Open);
    EXPECT_EQ(w.X1, c.rx1) << c.x1;
    EXPECT_EQ(w.Y1, c.ry1) << c.x1;
    EXPECT_EQ(w.X2, c.rx2) << c.x1;
    EXPECT_EQ(w.Y2, c.ry2) << c.x1;
    for (int row = c.ry1; row <= c.ry2; ++row)
      for (int col = c.rx1; col <= c.rx2; ++col)
        EXPECT_EQ(VideoCellAttr(col, row), 0x0A) << col << "," << row;
    CloseWindow(w);
    EXPECT_EQ(Snapshot(), before) << c.x1 << "," << c.y1;
    EXPECT_FALSE(w.Open);
  }
  // A frame cut off at the left: its top and bottom lines start in column 1,
  // its left side is gone.
  Start(25, false);
  WindowRec w;
  OpenWindow(1, 5, 10, 7, w);
  // The corner would be in column -1, so column 1 shows a piece of the top line.
  EXPECT_EQ(CharAt(1, 4), 196);
  EXPECT_EQ(CharAt(1, 6), ' ');
  EXPECT_EQ(CharAt(12, 4), 191);
  EXPECT_EQ(CharAt(12, 8), 217);
}

TEST_F(Screen, UnframedAndDoubleFramedWindows) {
  FillPattern();
  std::vector<uint8_t> before = Snapshot();
  WindowFrame = false;
  WindowRec plain;
  OpenWindow(30, 10, 40, 12, plain);
  EXPECT_EQ(plain.X1, 30);
  EXPECT_EQ(plain.Y2, 12);
  EXPECT_EQ(Row(10, 30, 40), std::string(11, ' '));
  EXPECT_EQ(VideoCellAttr(30, 10), 0x07);
  EXPECT_NE(CharAt(29, 10), ' ');
  WindowFrame = true;
  WindowFrameDouble = true;
  WindowRec twice;
  OpenWindow(35, 11, 45, 13, twice);
  EXPECT_EQ(CharAt(33, 10), 201);
  EXPECT_EQ(CharAt(47, 14), 188);
  // The two windows overlap and each saved what lay under it, so they close in reverse order;
  // otherwise the second would bring cells of the first back.
  CloseWindow(twice);
  CloseWindow(plain);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Screen, WindowWithoutRoomForItsCellsIsClearedOnClose) {
  FillPattern();
  // The cells need 15 * 5 * 2 = 150 bytes. The window still opens, but with nothing to put back
  // CloseWindow can only clear the rectangle, in 0x07 and not in the current 0x2E.
  HeapBudget = 100;  // less than 15 x 5 cells
  TextAttr = 0x2E;
  WindowRec w;
  OpenWindow(10, 5, 20, 7, w);
  EXPECT_TRUE(w.Save.empty());
  EXPECT_TRUE(w.Open);
  CloseWindow(w);
  for (int row = 4; row <= 8; ++row)
    for (int col = 8; col <= 22; ++col) {
      EXPECT_EQ(CharAt(col, row), ' ');
      EXPECT_EQ(VideoCellAttr(col, row), 0x07);
    }
  EXPECT_NE(CharAt(7, 5), ' ');
  EXPECT_EQ(TextAttr, 0x2E);
}

TEST_F(Screen, DiscardedWindowLeavesItsCellsOnTheScreen) {
  FillPattern();
  WindowRec w;
  OpenWindow(10, 5, 20, 7, w);
  std::vector<uint8_t> shown = Snapshot();
  // Only the saved cells go; the coordinates stay, and CloseWindow still uses them afterwards.
  DiscardWindow(w);
  EXPECT_TRUE(w.Save.empty());
  EXPECT_EQ(w.X1, 8);
  EXPECT_EQ(w.Y2, 8);
  EXPECT_EQ(Snapshot(), shown);
  CloseWindow(w);  // nothing saved any more: the rectangle is cleared
  EXPECT_EQ(CharAt(8, 4), ' ');
  EXPECT_EQ(VideoCellAttr(8, 4), 0x07);
}

}  // namespace
}  // namespace fc
