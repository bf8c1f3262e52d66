/*
 * Tests the screen memory without a terminal. UseTestScreen sets up a blank adapter of a given
 * height and kind, a test fills cells through VideoMem or FillPattern, calls a scroll, cursor or
 * dump function, and reads the result back. Two ways of counting meet here: the scroll functions
 * take columns and rows from 0 with both corners included, while VideoCellChar and VideoCellAttr
 * count from 1, column first.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios.h"
#include "platform/display.h"

namespace fc {
namespace {

// Fills each cell of a row with a letter per column and the row as attribute.
void FillPattern() {
  for (int row = 1; row <= VideoRows(); ++row)
    for (int col = 1; col <= VideoColumns; ++col) {
      uint8_t* cell = VideoMem() + ((row - 1) * VideoColumns + col - 1) * 2;
      // The letter follows the row, not the column: A for row 1, Y for row 25, and A again from
      // row 27. A moved cell thus shows which row it came from.
      cell[0] = static_cast<uint8_t>('A' + (row - 1) % 26);
      cell[1] = static_cast<uint8_t>(row);
    }
}

TEST(Video, TestScreenSetsTheAdapterAsTheBiosWould) {
  UseTestScreen(43, false);
  EXPECT_EQ(BiosData[BiosVideoMode], 3);
  EXPECT_EQ(VideoRows(), 43);
  // One less than the number of rows, the way the BIOS keeps it.
  EXPECT_EQ(VideoCharGenRows(), 42);
  EXPECT_FALSE(VideoMono());
  EXPECT_EQ(BiosData[BiosCursorStart], 6);
  EXPECT_EQ(BiosData[BiosCursorEnd], 7);
  EXPECT_EQ(VideoCellChar(80, 43), ' ');
  EXPECT_EQ(VideoCellAttr(80, 43), 0x07);
  // Row 44 does not exist on a screen of 43; reading outside gives 0, not a blank.
  EXPECT_EQ(VideoCellChar(1, 44), 0);

  UseTestScreen(25, true);
  EXPECT_EQ(BiosData[BiosVideoMode], 7);
  EXPECT_TRUE(VideoMono());
  EXPECT_EQ(BiosData[BiosCursorStart], 11);
  EXPECT_EQ(BiosData[BiosCursorEnd], 12);
}

TEST(Video, CursorLookFollowsTheCursorType) {
  struct Case { bool mono; uint8_t start, end; CursorLook look; };
  // Bit 5 of the start line hides the cursor whatever the other bits say, and so does a start
  // below the end line, as in 7, 6.
  const Case cases[] = {
      {false, 6, 7, CursorLook::Underline}, {false, 1, 7, CursorLook::Block},
      {false, 0x20, 7, CursorLook::Hidden}, {false, 0x26, 7, CursorLook::Hidden},
      {true, 11, 12, CursorLook::Underline}, {true, 1, 12, CursorLook::Block},
      {true, 0x20, 12, CursorLook::Hidden},  {false, 7, 6, CursorLook::Hidden},
  };
  for (const Case& c : cases) {
    UseTestScreen(25, c.mono);
    VideoSetCursorType(c.start, c.end);
    EXPECT_EQ(VideoCursorLook(), c.look) << int(c.start) << "," << int(c.end);
  }
}

TEST(Video, ScrollMovesOnlyInsideTheRectangle) {
  UseTestScreen(25, false);
  FillPattern();
  VideoScrollUp(2, 3, 5, 7, 2, 0x1F);  // columns 3..6, rows 4..8 (1-based)
  EXPECT_EQ(VideoCellChar(3, 4), 'F');   // row 6's letter moved up two rows
  EXPECT_EQ(VideoCellAttr(3, 4), 6);
  EXPECT_EQ(VideoCellChar(6, 6), 'H');
  EXPECT_EQ(VideoCellChar(3, 7), ' ');
  EXPECT_EQ(VideoCellAttr(6, 8), 0x1F);
  EXPECT_EQ(VideoCellChar(2, 4), 'D');   // left of the rectangle
  EXPECT_EQ(VideoCellChar(7, 4), 'D');   // right of it
  EXPECT_EQ(VideoCellChar(3, 9), 'I');   // below it

  FillPattern();
  VideoScrollDown(0, 0, 79, 2, 1, 0x07);
  EXPECT_EQ(VideoCellChar(1, 1), ' ');
  EXPECT_EQ(VideoCellChar(1, 2), 'A');
  EXPECT_EQ(VideoCellChar(80, 3), 'B');
  EXPECT_EQ(VideoCellChar(1, 4), 'D');
}

// Whole rows scroll as rows of a narrower rectangle do: the moved cells and
// the blanks match what a cell-by-cell model gives, rows outside untouched.
TEST(Video, FullWidthScrollMovesWholeRows) {
  struct Case {
    // The cases include a single row, a scroll by 28 in a height of 29 that leaves one row alive,
    // and 0 lines, which blanks the whole range.
    int y1, y2, lines;
    bool up;
  } cases[] = {{0, 24, 1, true}, {4, 19, 3, true}, {0, 49, 7, false}, {10, 10, 1, true},
               {2, 30, 28, false}, {5, 9, 0, true}};
  for (const Case& c : cases) {
    UseTestScreen(50, false);
    // From one row to the next the values shift by 160 * 13 + 1, which is 33 modulo 256. The row
    // term matters: without it the shift is 32 and the pattern would repeat every 8 rows, hiding a
    // wrong move.
    for (int i = 0; i < VideoBytes; ++i) VideoMem()[i] = static_cast<uint8_t>(i * 13 + i / 160);
    std::vector<uint8_t> before(VideoMem(), VideoMem() + VideoBytes);
    if (c.up)
      VideoScrollUp(0, c.y1, 79, c.y2, c.lines, 0x2A);
    else
      VideoScrollDown(0, c.y1, 79, c.y2, c.lines, 0x2A);
    int height = c.y2 - c.y1 + 1;
    int n = c.lines <= 0 || c.lines > height ? height : c.lines;
    for (int y = 0; y < 50; ++y) {
      int from = y;  // the row whose cells should now stand here; -1 = blank
      if (y >= c.y1 && y <= c.y2) {
        // For rows 4 to 19 up by 3, row 4 takes row 7, while rows 17 to 19 would draw from beyond
        // 19 and become blank.
        from = c.up ? y + n : y - n;
        if (from < c.y1 || from > c.y2) from = -1;
      }
      for (int x = 0; x < 80; ++x) {
        int at = (y * 80 + x) * 2;
        uint8_t ch = from < 0 ? ' ' : before[(from * 80 + x) * 2];
        uint8_t attr = from < 0 ? 0x2A : before[(from * 80 + x) * 2 + 1];
        ASSERT_EQ(VideoMem()[at], ch) << "row " << y << " column " << x << " case " << c.y1;
        ASSERT_EQ(VideoMem()[at + 1], attr) << "row " << y << " column " << x;
      }
    }
  }
}

TEST(Video, ScrollByNothingOrMoreThanTheHeightClears) {
  // The rectangle is 3 rows high, so these are nothing, exactly the height, one more and far more.
  for (int lines : {0, 3, 4, 99}) {
    UseTestScreen(25, false);
    FillPattern();
    VideoScrollUp(0, 0, 9, 2, lines, 0x30);
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(VideoCellChar(10, row), ' ') << lines;
      EXPECT_EQ(VideoCellAttr(1, row), 0x30) << lines;
    }
    EXPECT_EQ(VideoCellChar(11, 1), 'A');
    EXPECT_EQ(VideoCellChar(1, 4), 'D');
  }
}

TEST(Video, ScrollIsClippedToTheScreen) {
  UseTestScreen(25, false);
  FillPattern();
  // Clipped to columns 78 and 79 and rows 23 and 24. One row up, Y from row 25 lands in row 24,
  // and column 78 counted from 1 is just outside.
  VideoScrollUp(78, 23, 90, 60, 1, 0x07);
  EXPECT_EQ(VideoCellChar(79, 24), 'Y');
  EXPECT_EQ(VideoCellChar(80, 25), ' ');
  EXPECT_EQ(VideoCellChar(78, 24), 'X');
}

TEST(Video, DumpShowsGlyphsAndCutsTrailingBlanks) {
  UseTestScreen(27, false);
  uint8_t* mem = VideoMem();
  const uint8_t text[] = {'K', 0x82, 0x16, 0xC9, 0x00, 'x'};
  for (size_t i = 0; i < sizeof text; ++i) mem[i * 2] = text[i];
  std::string dump = ScreenDumpText();
  std::string first = dump.substr(0, dump.find('\n'));
  EXPECT_EQ(first, "K\xC3\xA9\xE2\x96\xAC\xE2\x95\x94 x");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 27);
  // The last row is blank and cut to nothing, so only its line end remains.
  EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
  // One byte per column with the blanks kept: the row text holds screen codes, as UTF-8 would need
  // more than 80 bytes.
  EXPECT_EQ(VideoRowText(1).size(), 80u);
}

TEST(Video, FlushWithoutTerminalDoesNothing) {
  UseTestScreen(25, false);
  VideoMem()[0] = 'Z';
  VideoFlush();
  EXPECT_EQ(VideoCellChar(1, 1), 'Z');
}

}  // namespace
}  // namespace fc
