#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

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

}  // namespace
}  // namespace fc
