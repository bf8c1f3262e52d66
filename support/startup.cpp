/*
 * Brings the support units up in one fixed order, and serves a request for help with a shortened
 * run of its own that ends in Halt.
 */
#include "support/startup.h"

#include "platform/display.h"
#include "platform/process.h"
#include "platform/startup.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/menus.h"
#include "support/netware.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/viewer.h"

namespace fc {

void SupportStartup() {
  PlatformStartup();
  InitScreen();
  ShellUnitInit();
  InitMessages();
  KeyUnitInit();
  LineEditUnitInit();
  MenuUnitInit();
  ListUnitInit();
  NetUnitInit();
  ViewerSetTabWidth();
}

bool HelpAsked() {
  // Entry 0 is passed over, and the spelling must match exactly.
  for (size_t i = 1; i < ProgramArgs.size(); ++i) {
    const std::string& p = ProgramArgs[i];
    if (p == "-h" || p == "--help" || p == "/?") return true;
  }
  return false;
}

void ShowUsageOnHelp(Proc usage) {
  if (!HelpAsked()) return;
  // Set before SupportStartup, because that call runs InitScreen.
  UseLineScreen();
  SupportStartup();
  CallProc(usage);
  Halt(0);
}

}  // namespace fc
