#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>
#include <string>

namespace fc {
namespace {

std::string trail;

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    trail.clear();
  }
  void TearDown() override { ResetProcess(); }
};

int RunMain(void (*block)()) {
  char arg0[] = "prog";
  char* argv[] = {arg0};
  return RunProgram(1, argv, block);
}

TEST_F(ProcessTest, ExitProceduresRunInReverseOrderEachOnce) {
  AddExitProc([] { trail += "a"; });
  AddExitProc([] {
    trail += "b";
    AddExitProc([] { trail += "n"; });  // installed while the chain runs: runs next
  });
  AddExitProc([] { trail += "c"; });
  ExitProcedure removed = [] { trail += "x"; };
  AddExitProc(removed);
  RemoveExitProc(removed);
  RunExitProcs();
  EXPECT_EQ(trail, "cbna");
  RunExitProcs();
  EXPECT_EQ(trail, "cbna");
}

TEST_F(ProcessTest, RunProgramEndsNormallyWithZero) {
  EXPECT_EQ(RunMain([] {
              AddExitProc([] { trail += "exit;"; });
              trail += "main;";
            }),
            0);
  EXPECT_EQ(trail, "main;exit;");
  EXPECT_FALSE(ErrorAddrSet);
}

void Inner() {
  Halt(3);
}

void Outer() {
  Inner();
  trail += "not reached;";
}

TEST_F(ProcessTest, HaltUnwindsToTheMainBlock) {
  EXPECT_EQ(RunMain([] {
              AddExitProc([] { trail += "exit;"; });
              Outer();
            }),
            3);
  EXPECT_EQ(trail, "exit;");
  EXPECT_FALSE(ErrorAddrSet);
}

TEST_F(ProcessTest, RunErrorUnwindsAndMarksTheErrorForTheExitChain) {
  static bool seen;
  static int code;
  seen = false;
  EXPECT_EQ(RunMain([] {
              AddExitProc([] {
                seen = ErrorAddrSet;
                code = ExitCode;
              });
              RunError(201);
            }),
            201);
  EXPECT_TRUE(seen);
  EXPECT_EQ(code, 201);
  EXPECT_NE(ErrorSeg * 65536 + ErrorOfs, 0);  // the caller's code location
}

TEST_F(ProcessTest, AllocationFailureIsError203) {
  EXPECT_EQ(RunMain([] { throw std::bad_alloc(); }), 203);
  EXPECT_TRUE(ErrorAddrSet);
}

TEST_F(ProcessTest, ErrorInsideAnExitProcedureLetsTheChainGoOn) {
  EXPECT_EQ(RunMain([] {
              AddExitProc([] { trail += "first;"; });
              AddExitProc([] { RunError(204); });
              AddExitProc([] { trail += "last;"; });
            }),
            204);
  EXPECT_EQ(trail, "last;first;");
}

TEST(ProcessDeathTest, HaltOutsideTheMainBlockRunsTheChainAndExits) {
  EXPECT_EXIT(
      {
        ResetProcess();
        AddExitProc([] { fputs("chain ran\n", stderr); });
        Halt(4);
      },
      ::testing::ExitedWithCode(4), "chain ran");
}

TEST(ProcessDeathTest, FatalSignalsEndWithTheDutchMessage) {
  EXPECT_EXIT(RunMain([] { raise(SIGSEGV); }), ::testing::ExitedWithCode(204),
              "Programma be\xC3\xABindigd\\. \\[[0-9]+:[0-9]+\\] Ongeldige pointer operatie\\.");
  EXPECT_EXIT(RunMain([] { raise(SIGBUS); }), ::testing::ExitedWithCode(204),
              "Ongeldige pointer operatie\\.");
  EXPECT_EXIT(RunMain([] { raise(SIGFPE); }), ::testing::ExitedWithCode(200),
              "\\] Deling door nul\\.");
}

}  // namespace
}  // namespace fc
