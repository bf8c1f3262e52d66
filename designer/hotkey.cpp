/*
 * Handles Ctrl-F1 by asking for a confirmation and then switching to the office shell or DOS. The
 * hot key is wiped from the key state first, and the answer is read past that state, so the
 * calling screen sees no key at all.
 */
#include "designer/hotkey.h"

#include <vector>

#include "designer/titles.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/shell.h"

namespace fc {

namespace {

// Straight from the keyboard, so that the key state keeps the hot key's.
uint8_t ReadAnswer() {
  uint8_t c = ReadKey();
  // A special key arrives as 0 followed by a second code, which would otherwise be taken as the
  // next key.
  if (c == 0) ReadKey();
  return c;
}

uint8_t AskShell() {
  SavedValue<uint8_t> attr(TextAttr);
  SavedValue<bool> doubleFrame(WindowFrameDouble, true);
  ColorStandard();
  WindowRec window;
  OpenWindow(33, 10, 50, 11, window);
  WriteAt(" Tik return om naar ", 32, 10);
  WriteAt(ShellPresent ? " WP-SHELL te gaan  " : "   DOS te gaan     ", 32, 11);
  uint8_t answer = ReadAnswer();
  CloseWindow(window);
  return answer;
}

void SwitchToOfficeShell() {
  ScreenState state;
  SaveScreenState(state);
  std::vector<uint8_t> rows;
  SaveRect(rows, 1, 1, 80, ScreenRows);
  // The shell gets the screen as it was at startup; the designer's rows and state follow on
  // return.
  RestoreScreenState(StartupScreen);
  ShellSwitch();
  RestoreRect(rows, 1, 1, 80, ScreenRows);
  RestoreScreenState(state);
}

}  // namespace

void ShellHotKey() {
  if (LastChar != 0 || LastScan != KeyScanCtrlF1) return;
  LastScan = 0;
  uint8_t answer = KeyPressed() ? ReadAnswer() : AskShell();
  if (answer != 13 && answer != '1') return;
  if (ShellPresent) {
    SwitchToOfficeShell();
  } else {
    std::vector<uint8_t> screen;
    ShellToDos(screen, "FCDESIGN");
  }
}

}  // namespace fc
