// The back-ends' clock that never goes back, for rate limits.
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace fc {
namespace {

TEST(MonotonicClock, VirtualMovesOnlyWithDelay) {
  UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
  EXPECT_EQ(MonotonicMicros(), 0u);
  EXPECT_EQ(MonotonicMicros(), 0u);
  Delay(3);
  EXPECT_EQ(MonotonicMicros(), 3000u);
}

TEST(MonotonicClock, RealGoesOnWithTime) {
  UseRealClock();
  uint64_t a = MonotonicMicros();
  Delay(2);
  uint64_t b = MonotonicMicros();
  EXPECT_GE(b, a + 2000);
  UseVirtualClock({2026, 1, 5, 1}, {8, 0, 0, 0});
}

}  // namespace
}  // namespace fc
