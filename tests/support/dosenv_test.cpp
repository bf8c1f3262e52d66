/*
 * Checks that break checking is off while a program runs and restored after a normal end or a run
 * error, and which arguments count as the overlay option.
 */
#include "support/dosenv.h"

#include <gtest/gtest.h>

#include "platform/process.h"

namespace fc {
namespace {

TEST(DosEnvTest, BreakCheckingIsOffForTheRunAndBackAfterwards) {
  for (bool viaError : {false, true}) {
    SCOPED_TRACE(viaError);
    ResetProcess();
    SetBreakState(1);
    // The flag is static because the lambda captures nothing and can still reach it.
    static bool error;
    error = viaError;
    char arg0[] = "prog";
    char* argv[] = {arg0};
    int code = RunProgram(1, argv, [] {
      BreakOffInstall();
      HandlesExtend();
      EXPECT_EQ(GetBreakState(), 0);
      if (error) RunError(200);
    });
    EXPECT_EQ(code, viaError ? 200 : 0);
    EXPECT_EQ(GetBreakState(), 1);
  }
  ResetProcess();
}

TEST(DosEnvTest, OverlayOption) {
  // A dash or slash followed by r in either case is enough; what comes after is ignored.
  for (const char* p : {"-R", "/r", "-Rx", "/R"}) EXPECT_TRUE(IsOverlayOption(p)) << p;
  for (const char* p : {"R", "-", "/X", "KLANT.DEF", ""}) EXPECT_FALSE(IsOverlayOption(p)) << p;
}

}  // namespace
}  // namespace fc
