#include "platform/console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/video.h"

namespace fc {
namespace {

std::string RowText(int row, int from, int to) {
  return VideoRowText(row).substr(from - 1, to - from + 1);
}

TEST(Console, WritesWrapAndScrollInsideTheWindow) {
  UseTestScreen(25, false);
  VideoMem()[((2 - 1) * 80 + 10 - 1) * 2] = '#';  // row 2 column 10: outside
  Window(11, 3, 15, 4);
  TextAttr = 0x1E;
  ConWrite("abcdefghijklm");
  // Two rows of five: "abcde" scrolled away, "fghij" up, "klm" on the last.
  EXPECT_EQ(RowText(3, 11, 15), "fghij");
  EXPECT_EQ(RowText(4, 11, 15), "klm  ");
  EXPECT_EQ(VideoCellAttr(11, 3), 0x1E);
  EXPECT_EQ(VideoCellAttr(15, 4), 0x1E);  // the scrolled-in blank row
  EXPECT_EQ(RowText(3, 10, 10), " ");
  EXPECT_EQ(RowText(3, 16, 16), " ");
  EXPECT_EQ(RowText(2, 10, 10), "#");
  EXPECT_EQ(RowText(5, 11, 15), "     ");
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 2);
}

TEST(Console, ControlCharactersMoveTheCursor) {
  UseTestScreen(25, false);
  Window(21, 5, 40, 10);
  ConWrite("abc\b\bX");        // backspace moves back, does not erase
  EXPECT_EQ(RowText(5, 21, 23), "aXc");
  ConWrite("\b\b\b\b\bY");    // stops at the window's left edge
  EXPECT_EQ(RowText(5, 21, 23), "YXc");
  ConWrite("\rZ");
  EXPECT_EQ(RowText(5, 21, 21), "Z");
  ConWrite("\nQ");             // line feed keeps the column
  EXPECT_EQ(RowText(6, 22, 22), "Q");
  ConWriteLn("!");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 3);
}

TEST(Console, WindowAndGotoIgnoreImpossiblePositions) {
  UseTestScreen(25, false);
  Window(10, 5, 20, 8);
  GotoXY(3, 2);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  EXPECT_EQ(VideoCursorX(), 11);
  EXPECT_EQ(VideoCursorY(), 5);
  GotoXY(12, 1);  // past the window's right edge
  GotoXY(1, 5);
  GotoXY(0, 1);
  EXPECT_EQ(WhereX(), 3);
  EXPECT_EQ(WhereY(), 2);
  const int bad[][4] = {{0, 1, 80, 25}, {5, 1, 4, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {1, 9, 80, 8}};
  for (const auto& w : bad) {
    Window(w[0], w[1], w[2], w[3]);
    EXPECT_EQ(Console.winX1, 9);
    EXPECT_EQ(Console.winY2, 7);
  }
}

TEST(Console, ClearingUsesTheWindowAndTheAttribute) {
  UseTestScreen(25, false);
  for (int i = 0; i < 25; ++i) ConWriteLn(std::string(80, 'x').substr(0, 79));
  Window(5, 5, 10, 6);
  TextAttr = 0x4F;
  GotoXY(3, 2);
  ClrEol();
  EXPECT_EQ(RowText(6, 5, 11), "xx    x");
  EXPECT_EQ(VideoCellAttr(7, 6), 0x4F);
  EXPECT_EQ(VideoCellAttr(6, 6), 0x07);
  ClrScr();
  EXPECT_EQ(RowText(5, 4, 11), "x      x");
  EXPECT_EQ(RowText(7, 5, 10), "xxxxxx");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
}

// A text written at once lands exactly as the same text written one code at
// a time: in full-width and narrow windows, at the right edge, with the
// cursor outside the window, across wraps, scrolls and control codes.
TEST(Console, TextWrittenAtOnceEqualsOneCodeAtATime) {
  struct Case {
    int x1, y1, x2, y2;
    int curX, curY;  // cursor on the screen, 0-based, before the text
  } cases[] = {
      {1, 1, 80, 25, 0, 0},   {1, 5, 80, 12, 70, 11}, {11, 3, 15, 4, 10, 2},
      {80, 1, 80, 25, 79, 0}, {30, 10, 50, 20, 75, 3}, {30, 10, 50, 20, 2, 22},
      {1, 1, 1, 1, 0, 0},
  };
  std::string text;
  uint32_t r = 12345;
  for (int i = 0; i < 3000; ++i) {
    r = r * 1103515245 + 12345;
    int k = static_cast<int>(r >> 16) % 40;
    text += k == 0 ? '\r' : k == 1 ? '\n' : k == 2 ? '\b' : static_cast<char>(0x20 + (r >> 8) % 0xDF);
  }
  for (const Case& c : cases) {
    std::vector<uint8_t> want;
    int wantX = 0, wantY = 0;
    for (int pass = 0; pass < 2; ++pass) {
      UseTestScreen(25, false);
      for (int i = 0; i < VideoBytes; ++i) VideoMem()[i] = static_cast<uint8_t>(i * 7);
      Window(c.x1, c.y1, c.x2, c.y2);
      VideoSetCursor(c.curX, c.curY);
      TextAttr = 0x4E;
      for (size_t from = 0; from < text.size(); from += 997) {
        std::string_view part = std::string_view(text).substr(from, 997);
        if (pass == 0) {
          for (char ch : part) ConWriteChar(static_cast<uint8_t>(ch));
        } else {
          ConWrite(part);
        }
      }
      if (pass == 0) {
        want.assign(VideoMem(), VideoMem() + VideoBytes);
        wantX = VideoCursorX();
        wantY = VideoCursorY();
      }
    }
    SCOPED_TRACE(testing::Message() << "window " << c.x1 << "," << c.y1 << "-" << c.x2 << ","
                                    << c.y2);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), VideoMem()));
    EXPECT_EQ(VideoCursorX(), wantX);
    EXPECT_EQ(VideoCursorY(), wantY);
  }
}

TEST(Console, FullScreenWriteScrollsTheWholeScreen) {
  UseTestScreen(30, false);
  ConWrite("top");
  for (int i = 0; i < 30; ++i) ConWriteLn();
  EXPECT_EQ(RowText(1, 1, 3), "   ");
  ConWrite(std::string(80, 'y'));  // exactly a row: the cursor goes to the next
  EXPECT_EQ(WhereY(), 30);
  EXPECT_EQ(RowText(29, 1, 80), std::string(80, 'y'));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

TEST(Console, BellSoundsOneShortToneAndWritesNothing) {
  UseTestScreen(25, false);
  UseVirtualClock({2026, 1, 5, 1}, {9, 0, 0, 0});
  ConWrite("a\ab");
  std::vector<ToneEntry> tones = ToneLog();
  UseRealClock();
  EXPECT_EQ(VideoRowText(1).substr(0, 3), "ab ");
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_GE(tones[0].hz, 20u);
  EXPECT_GT(tones[0].ms, 0u);
  EXPECT_LE(tones[0].ms, 200u);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// What standard output gets while fd 1 points at a temporary file.
std::string EchoOf(void (*write)()) {
  std::fflush(stdout);
  char name[] = "/tmp/fc-echo-XXXXXX";
  int fd = mkstemp(name);
  int saved = dup(1);
  dup2(fd, 1);
  write();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string got(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  pread(fd, got.data(), got.size(), 0);
  close(fd);
  unlink(name);
  return got;
}

TEST(Console, EchoWithoutTerminalIsUtf8WithLineFeeds) {
  UseTestScreen(25, false);
  bool was = ConsoleToStdout;
  ConsoleToStdout = true;
  struct Case {
    void (*write)();
    std::string want;
  } cases[] = {
      {[] { ConWriteLn("Caf\x82 \xB3\x01\x7F"); }, "Caf\xC3\xA9 \xE2\x94\x82\xE2\x98\xBA\xE2\x8C\x82\n"},
      {[] { ConWrite("a\r\a\bb\nc"); }, "ab\nc"},
      {[] { ConWriteLn(""); }, "\n"},
      {[] { ConWriteLn(std::string(300, '\xDB')); },
       [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xE2\x96\x88"; return s + "\n"; }()},
      {[] { ConWriteChar(0x82); ConWriteChar('\n'); }, "\xC3\xA9\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EchoOf(c.write), c.want);
  // The screen gets the line as before: glyphs, then the cursor on the next row.
  ConsoleReset();
  EchoOf([] { ConWriteLn("Caf\x82"); });
  EXPECT_EQ(RowText(1, 1, 5), "Caf\x82 ");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);
  ConsoleToStdout = was;
}

}  // namespace
}  // namespace fc
