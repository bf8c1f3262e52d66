/*
 * Checks how a program starts, ends and reads its command line and environment. A test hands
 * RunMain a main block; RunProgram runs it, turns a halt, a run error or a failed allocation into
 * the exit code it returns, and runs the exit procedures on the way out. Blocks and exit
 * procedures are plain function pointers that cannot capture, so they leave their marks in globals
 * such as trail, which the fixture clears before each test. Cases that really end the process run
 * in a child as death tests.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/drives.h"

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
  // Last in, first out: c runs, then b, which installs n; n goes ahead of the older a, and x was
  // removed beforehand. The second run adds nothing, because a procedure leaves the chain when it
  // is run.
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
  // The order is last, the failing one, first. The error ends only its own procedure, yet its code
  // 204 replaces the 0 of a main block that ended normally.
  EXPECT_EQ(RunMain([] {
              AddExitProc([] { trail += "first;"; });
              AddExitProc([] { RunError(204); });
              AddExitProc([] { trail += "last;"; });
            }),
            204);
  EXPECT_EQ(trail, "last;first;");
}

// The command line as the programs read it: code page 437, and host paths
// given as DOS names unless the program takes them for one of its options.
TEST_F(ProcessTest, CommandLineInCodePage437WithHostPathsAsDosNames) {
  InitDrives("F=/srv/fc", "/home/anna");
  // Some literals are split after a hex escape because the escape would otherwise swallow the
  // digit or letter that follows, such as the 5 after \xAC.
  std::vector<std::string> args = {"/usr/bin/fcloader",
                                   "Caf\xC3\xA9",
                                   "\xE2\x82\xAC" "5 \xC3(",
                                   "/srv/fc/klant.dbf",
                                   "/home/anna/caf\xC3\xA9/klant.dbf",
                                   "/imp",
                                   "/R",
                                   "-x",
                                   "klant.def",
                                   "\xC0\xAF" "a\xED\xA0\x80"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(RunProgram(static_cast<int>(argv.size()), argv.data(), [] {}), 0);

  EXPECT_EQ(ParamCount(), 9u);
  ASSERT_EQ(ProgramArgs.size(), 10u);
  EXPECT_EQ(ProgramArgs[1], "Caf\x82");
  // A8h stands in for what code page 437 cannot hold. The well-formed euro sign costs one for its
  // three bytes, but malformed input costs one per byte: C0 AF gives two, ED A0 80 gives three.
  EXPECT_EQ(ProgramArgs[2], "\xA8" "5 \xA8(");  // no euro sign; a broken sequence
  EXPECT_EQ(ProgramArgs[9], "\xA8\xA8" "a\xA8\xA8\xA8");  // overlong "/", a surrogate
  EXPECT_EQ(ParamStr(9, nullptr), ProgramArgs[9]);
  OptionTest onlyR = [](const std::string& p) { return p == "/R" || p == "/r"; };
  const std::pair<size_t, std::string> cases[] = {
      {0, "/usr/bin/fcloader"},  // the program itself is no path to convert
      {1, "Caf\x82"},
      {3, "F:\\KLANT.DBF"},
      {4, "C:\\HOME\\ANNA\\CAF\x82\\KLANT.DBF"},
      {5, "C:\\IMP"},  // not one of this program's options
      {6, "/R"},
      {7, "-x"},
      {8, "klant.def"},
      {10, ""},
  };
  for (const auto& [i, want] : cases) EXPECT_EQ(ParamStr(i, onlyR), want) << i;
  // With no option test nothing counts as an option, so the argument that was kept as /R above now
  // reads as a host path.
  EXPECT_EQ(ParamStr(6, nullptr), "C:\\R");
  Drives = DriveState{};
}

TEST_F(ProcessTest, EnvironmentInCodePage437) {
  setenv("FC_PROCESS_TEST", "C:\\DATA;/srv/caf\xC3\xA9", 1);
  EXPECT_EQ(GetEnv("FC_PROCESS_TEST"), "C:\\DATA;/srv/caf\x82");
  unsetenv("FC_PROCESS_TEST");
  EXPECT_EQ(GetEnv("FC_PROCESS_TEST"), "");
}

TEST(ProcessDeathTest, HaltOutsideTheMainBlockRunsTheChainAndExits) {
  // The statement runs in a child process, so Halt may really exit. There is no RunProgram to
  // unwind to here, so Halt itself has to run the chain.
  EXPECT_EXIT(
      {
        ResetProcess();
        AddExitProc([] { fputs("chain ran\n", stderr); });
        Halt(4);
      },
      ::testing::ExitedWithCode(4), "chain ran");
}

TEST(ProcessDeathTest, FatalSignalsEndWithTheDutchMessage) {
  // A fault ends the process instead of returning from RunMain. Memory faults give 204 and
  // arithmetic ones 200, and the message is in UTF-8.
  EXPECT_EXIT(RunMain([] { raise(SIGSEGV); }), ::testing::ExitedWithCode(204),
              "Programma be\xC3\xABindigd\\. \\[[0-9]+:[0-9]+\\] Ongeldige pointer operatie\\.");
  EXPECT_EXIT(RunMain([] { raise(SIGBUS); }), ::testing::ExitedWithCode(204),
              "Ongeldige pointer operatie\\.");
  EXPECT_EXIT(RunMain([] { raise(SIGFPE); }), ::testing::ExitedWithCode(200),
              "\\] Deling door nul\\.");
}

}  // namespace
}  // namespace fc
