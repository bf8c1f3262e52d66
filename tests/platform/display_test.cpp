#include "platform/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/video.h"

namespace fc {
namespace {

struct DisplayTest : ::testing::Test {
  void TearDown() override {
    unsetenv("FC_MONO");
    unsetenv("FC_SCREEN_ROWS");
    UseTestScreen(25, false);
  }
};

// Without a terminal, console text written to the whole screen is also
// standard output: glyphs in UTF-8, a line end for each LF, nothing for CR,
// BEL and backspace. A window of its own (a message) stays on the screen.
TEST_F(DisplayTest, ConsoleTextGoesToStandardOutputWithoutATerminal) {
  UseLineScreen();
  EXPECT_FALSE(Video.onTerminal);
  testing::internal::CaptureStdout();
  ConWriteLn("KLANT \x82\x10");
  ConWrite("ab\x08\x07");
  ConWriteChar('c');
  ConWriteLn();
  EXPECT_EQ(VideoCellChar(1, 1), 'K');  // the screen in memory has it too
  Window(3, 2, 40, 4);
  ConWrite("in een venster");
  Window(1, 1, 80, 25);
  std::string long80(100, 'x');
  ConWriteLn(long80);  // wraps on the screen, one line on standard output
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KLANT \xC3\xA9\xE2\x96\xBA\nabc\n" + long80 + "\n");
}

TEST_F(DisplayTest, TestScreenWritesNothingToStandardOutput) {
  UseLineScreen();
  UseTestScreen(25, false);
  testing::internal::CaptureStdout();
  ConWriteLn("stil");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Settings with values it does not know: one line naming the setting and
// what is used instead.
TEST_F(DisplayTest, UnknownSettingValuesAreSaid) {
  struct Case { const char* mono; const char* rows; const char* said; bool monoScreen; };
  const Case cases[] = {
      {"yes", nullptr, "FC_MONO: waarde \"yes\" onbekend (0 of 1); gebruikt: kleur, als de terminal.\n",
       false},
      {nullptr, "30", "FC_SCREEN_ROWS: waarde \"30\" onbekend (25); gebruikt: 25 rijen, als de "
       "terminal.\n", false},
      {"1", "25", "", true},
      {"0", nullptr, "", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    if (c.mono) setenv("FC_MONO", c.mono, 1); else unsetenv("FC_MONO");
    if (c.rows) setenv("FC_SCREEN_ROWS", c.rows, 1); else unsetenv("FC_SCREEN_ROWS");
    testing::internal::CaptureStderr();
    UseLineScreen();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(VideoMono(), c.monoScreen);
    EXPECT_EQ(VideoRows(), 25);
  }
}

}  // namespace
}  // namespace fc
