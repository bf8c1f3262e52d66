#pragma once
// The end of a test program. (They start through SupportStartup, as every
// program does.)
#include <cstdio>

#include "platform/terminal.h"
#include "platform/video.h"

namespace fc::test {

// Draws the last picture and gives the terminal back; without a terminal the
// last screen goes to standard output.
inline void FinishTestProgram() {
  VideoFlush();
  bool onTerminal = TerminalActive();
  TerminalFinish();
  if (!onTerminal) std::fputs(ScreenDumpText().c_str(), stdout);
}

}  // namespace fc::test
