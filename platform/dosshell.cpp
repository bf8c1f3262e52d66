/*
 * Picks a command interpreter from the environment and runs it as a child, waiting until it ends.
 * SIGINT and SIGQUIT are ignored and the terminal is suspended before the spawn; both are put back
 * even when the spawn fails. The result covers only the start: the exit status is dropped.
 */
#include "platform/dosshell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/doserror.h"
#include "platform/drives.h"
#include "platform/terminal.h"

extern char** environ;

namespace fc {

std::string ShellProgram() {
  const char* comspec = getenv("COMSPEC");
  if (comspec && *comspec) {
    // Taken whole: a cut name would run another program.
    std::string s = comspec;
    std::string host;
    // A DOS name ("C:\BIN\SH") goes through the drive table.
    if (s.size() >= 2 && s[1] == ':' && DosToHost(s, host) == 0) return host;
    // A drive-letter name that DosToHost refuses is returned unchanged.
    return s;
  }
  const char* shell = getenv("SHELL");
  if (shell && *shell) return shell;
  return "/bin/sh";
}

uint8_t DosShell() { return DosShell(ShellProgram()); }

uint8_t DosShell(const std::string& program, const std::string& banner) {
  // Like system(): the interpreter gets Ctrl-C, the waiting program does not.
  struct sigaction ignore = {}, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Ignored signals stay ignored across exec, so without this reset the interpreter would not get
  // Ctrl-C either.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  TerminalSuspend();
  if (TerminalActive() && !banner.empty()) {
    std::string text = Cp437ToUtf8(banner) + "\r\n";
    if (write(1, text.data(), text.size()) < 0) {
      // The interpreter runs all the same.
    }
  }
  // No PATH search is made, and a failure comes back in rc as an errno value.
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc == 0) {
    int status = 0;
    // Retrying after an interrupted wait keeps the terminal from being resumed while the child
    // still runs.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  TerminalResume();
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return rc == 0 ? 0 : DosErrorFromErrno(rc);
}

}  // namespace fc
