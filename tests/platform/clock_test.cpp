#include "platform/clock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/terminal.h"
#include "platform/display.h"
#include "platform/video.h"

namespace fc {
namespace {

class VirtualClockTest : public ::testing::Test {
 protected:
  void TearDown() override { UseRealClock(); }
};

// Delays advance the virtual clock through midnight and the year's end.
TEST_F(VirtualClockTest, DelayAdvancesDateAndTime) {
  UseVirtualClock({2026, 12, 31, 0}, {23, 59, 59, 50});
  DosDate d = GetDate();
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.dayOfWeek, 4);  // Thursday
  auto before = std::chrono::steady_clock::now();
  Delay(600);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  EXPECT_EQ(VirtualMillis(), 600u);
  d = GetDate();
  DosTime t = GetTime();
  EXPECT_EQ(d.year, 2027);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.dayOfWeek, 5);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.hundredths, 10);
}

TEST_F(VirtualClockTest, LeapDayAndWeekday) {
  UseVirtualClock({2024, 2, 28, 0}, {12, 0, 0, 0});
  Delay(24 * 3600 * 1000);
  DosDate d = GetDate();
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.dayOfWeek, 4);  // 29 February 2024 was a Thursday
  UseVirtualClock({1999, 12, 31, 0}, {0, 0, 0, 0});
  EXPECT_EQ(GetDate().dayOfWeek, 5);
}

// 18.2 ticks a second since midnight, as the BIOS counter.
TEST_F(VirtualClockTest, TicksSinceMidnight) {
  UseVirtualClock({2026, 1, 1, 0}, {0, 0, 0, 0});
  EXPECT_EQ(TicksSinceMidnight(), 0u);
  Delay(1000);
  EXPECT_EQ(TicksSinceMidnight(), 18u);
  Delay(9000);
  EXPECT_EQ(TicksSinceMidnight(), 182u);
  UseVirtualClock({2026, 1, 1, 0}, {23, 59, 59, 99});
  EXPECT_EQ(TicksSinceMidnight(), 1573039u);  // the counter's last value of a day
  Delay(10);
  EXPECT_EQ(TicksSinceMidnight(), 0u);
}

TEST_F(VirtualClockTest, ToneLogKeepsPitchAndLength) {
  UseVirtualClock({2026, 1, 1, 0}, {8, 0, 0, 0});
  Sound(440);
  Delay(100);
  NoSound();
  NoSound();  // once off, nothing more to log
  Sound(10);  // below 20 Hz: silence
  Delay(50);
  NoSound();
  Sound(440);
  Delay(20);
  Sound(440);  // the same tone goes on
  Delay(5);
  Sound(880);  // a new pitch ends the first tone
  Delay(30);
  Sound(15);   // and a pitch too low ends it as NoSound does
  Delay(40);
  NoSound();
  ASSERT_EQ(ToneLog().size(), 3u);
  EXPECT_EQ(ToneLog()[0].hz, 440u);
  EXPECT_EQ(ToneLog()[0].ms, 100u);
  EXPECT_EQ(ToneLog()[1].hz, 440u);
  EXPECT_EQ(ToneLog()[1].ms, 25u);
  EXPECT_EQ(ToneLog()[2].hz, 880u);
  EXPECT_EQ(ToneLog()[2].ms, 30u);
  UseVirtualClock({2026, 1, 1, 0}, {8, 0, 0, 0});
  EXPECT_TRUE(ToneLog().empty());
}

TEST(RealClock, FollowsHostTimeAndSleeps) {
  UseRealClock();
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  DosDate d = GetDate();
  DosTime t = GetTime();
  if (t.hour != 0 || t.minute != 0) {  // not just past midnight, the date cannot have moved on
    EXPECT_EQ(d.year, local.tm_year + 1900);
    EXPECT_EQ(d.month, local.tm_mon + 1);
    EXPECT_EQ(d.day, local.tm_mday);
    EXPECT_EQ(d.dayOfWeek, local.tm_wday);
  }
  int secs = (t.hour * 60 + t.minute) * 60 + t.second;
  int hostSecs = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  EXPECT_LE(std::abs(secs - hostSecs), 2);
  auto before = std::chrono::steady_clock::now();
  Delay(30);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
}

// The tones a program plays, as the terminal gets them: a child on a pty
// sounds a fixed tune; the bytes it wrote are returned.
std::string TerminalOutputOfTune(const char* soundSetting) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    if (soundSetting) setenv("FC_SOUND", soundSetting, 1);
    else unsetenv("FC_SOUND");
    Video.started = false;
    Video.onTerminal = false;
    InitClock();
    DisplayInit();
    Sound(440);
    Sound(440);  // the same tone goes on
    Delay(1);
    Sound(880);  // a new pitch without a pause: still the one tone
    NoSound();
    Sound(500);
    NoSound();
    Sound(10);   // too low: nothing
    NoSound();
    bool active = TerminalActive();
    TerminalRestore();
    _exit(active ? 0 : 3);
  }
  std::string out;
  char buf[4096];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // the child has gone and closed the pty
      out.append(buf, size_t(n));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << "the child did not end";
      break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return out;
}

TEST(Tones, OneTerminalBellPerTone) {
  std::string out = TerminalOutputOfTune(nullptr);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2);
}

TEST(Tones, SilenceSetting) {
  std::string out = TerminalOutputOfTune("0");
  EXPECT_FALSE(out.empty());  // the terminal was in use
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 0);
  out = TerminalOutputOfTune("1");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2);
}

// A value it does not know: sound stays on, and one line says so.
TEST(Tones, UnknownSoundSetting) {
  setenv("FC_SOUND", "uit", 1);
  testing::internal::CaptureStderr();
  InitClock();
  unsetenv("FC_SOUND");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FC_SOUND: waarde \"uit\" onbekend (0 of 1); gebruikt: geluid aan.\n");
  InitClock();
}

// Output that is not a terminal (a file, a pipe) never gets a bell.
TEST(Tones, NoBellWithoutTerminal) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  int saved = dup(1);
  dup2(p[1], 1);
  UseRealClock();
  Sound(440);
  NoSound();
  dup2(saved, 1);
  close(saved);
  close(p[1]);
  char buf[16];
  EXPECT_EQ(read(p[0], buf, sizeof buf), 0);
  close(p[0]);
}

}  // namespace
}  // namespace fc
