#pragma once
// The units' start-up in the order every program runs it, and the end of a
// test program.
#include <cstdio>

#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"

namespace fc::test {

inline void StartUnits() {
  InitScreen();
  KeyboardInit();
  InitMessages();
  KeyUnitInit();
  LineEditUnitInit();
  MenuUnitInit();
  ListUnitInit();
}

// Draws the last picture and gives the terminal back; without a terminal the
// last screen goes to standard output.
inline void FinishTestProgram() {
  VideoFlush();
  bool onTerminal = TerminalActive();
  TerminalFinish();
  if (!onTerminal) std::fputs(ScreenDumpText().c_str(), stdout);
}

}  // namespace fc::test
