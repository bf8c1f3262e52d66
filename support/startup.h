#pragma once
// Start-up of the support library, as every program and test program runs
// it: the run time's services, then each unit after the units it uses
// (screen, office shell, messages and I/O errors, keys, line editor, menus,
// list input, network services, file viewer).
// The units a program adds (Ctrl-Break, handle table) follow it.
#include "support/messages.h"

namespace fc {

void SupportStartup();

// "-h", "--help" or "/?" among the parameters: the program's usage text on
// standard output (never on the terminal's screen), then the end with exit
// code 0, without waiting for a key. Programs call it before their start-up.
bool HelpAsked();
void ShowUsageOnHelp(Proc usage);

}  // namespace fc
