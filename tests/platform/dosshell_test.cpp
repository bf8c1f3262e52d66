#include "platform/dosshell.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/drives.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

struct EnvGuard {
  std::string name;
  bool had;
  std::string old;
  explicit EnvGuard(const char* n) : name(n), had(getenv(n) != nullptr), old(had ? getenv(n) : "") {}
  ~EnvGuard() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

TEST(DosShell, InterpreterIsComspecThenShellThenBinSh) {
  EnvGuard c("COMSPEC"), s("SHELL");
  InitDrives("D=/usr", "/");
  setenv("COMSPEC", "/bin/dash", 1);
  setenv("SHELL", "/bin/bash", 1);
  EXPECT_EQ(ShellProgram(), "/bin/dash");
  setenv("COMSPEC", "D:\\BIN\\SH", 1);  // a DOS name goes through the drive table
  EXPECT_EQ(ShellProgram(), "/usr/bin/sh");
  unsetenv("COMSPEC");
  EXPECT_EQ(ShellProgram(), "/bin/bash");
  unsetenv("SHELL");
  EXPECT_EQ(ShellProgram(), "/bin/sh");
}

// The interpreter runs directly with no arguments: nothing in its name or the
// environment is ever parsed as a command.
TEST(DosShell, RunsTheProgramDirectlyWithoutArguments) {
  test::TempDir tmp;
  EnvGuard c("COMSPEC");
  std::string script = tmp.File("my shell;touch x");
  std::ofstream(script) << "#!/bin/sh\necho \"$#\" > \"" << tmp.File("ran") << "\"\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  EXPECT_EQ(DosShell(), 0);
  std::ifstream in(tmp.File("ran"));
  std::string args;
  std::getline(in, args);
  EXPECT_EQ(args, "0");
  struct stat st;
  EXPECT_NE(stat(tmp.File("x").c_str(), &st), 0);
  EXPECT_EQ(DosShell(tmp.File("missing")), 2);
}

}  // namespace
}  // namespace fc
