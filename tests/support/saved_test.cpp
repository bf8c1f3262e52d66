/*
 * Checks that SavedValue puts a variable back after a plain return, an early return and an
 * unwinding exception.
 */
#include "support/saved.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fc {
namespace {

int Switch = 1;
std::string Key = "JANSEN";

int ChangeAndLeaveEarly(bool early) {
  SavedValue keepSwitch(Switch, 0);
  SavedValue keepKey(Key);
  Key = "PIET";
  // The result is taken before the guards are destroyed, so the caller gets 0 while Switch is
  // already 1 again.
  if (early) return Switch;
  Switch = 7;
  return keepSwitch.old();
}

TEST(SavedValue, PutsBackOnEveryWayOut) {
  EXPECT_EQ(ChangeAndLeaveEarly(true), 0);
  EXPECT_EQ(Switch, 1);
  EXPECT_EQ(Key, "JANSEN");
  EXPECT_EQ(ChangeAndLeaveEarly(false), 1);
  EXPECT_EQ(Switch, 1);
  EXPECT_EQ(Key, "JANSEN");
  EXPECT_THROW(
      {
        SavedValue keep(Switch, 5);
        throw std::runtime_error("unwinds");
      },
      std::runtime_error);
  EXPECT_EQ(Switch, 1);
}

}  // namespace
}  // namespace fc
