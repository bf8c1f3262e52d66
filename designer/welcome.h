#pragma once
// The designer's main procedure: the welcome screen with its two
// sub-screens, the configuration named on the command line, and the end
// of the program under the office shell. "Nieuwe configuratie" runs the
// paths of designer/newapp.
#include <string>
#include <vector>

#include "designer/pulldowns.h"

namespace fc {

// From start-up to the end: the welcome loop until "Einde" (again when the
// office shell refuses the end), then the screen as the program found it.
void DesignerMain();
// The designer's keys everywhere: F1 aborts, F7 ends, Ctrl-F1 offers the shell.
void InstallDesignerKeys();
// One pass of the welcome loop; the first one opens the configuration the
// command line names instead, when it has a parameter.
void WelcomePass(bool& fromCommandLine);
void ShowWelcomeScreen();
// "Wijzigen configuratie" and "Nieuwe configuratie": one choice each.
void ChangeConfigurationMenu();
void NewConfigurationMenu();
// Reads the configuration and runs the main menu on it; one that cannot be
// read is closed again.
void OpenConfiguration(const std::string& name, bool isDef);
// A name of 1 to 8 characters that DOS takes as a base name.
bool ValidConfigBaseName(const std::string& name);

// The three ways of creating an application ("Nieuwe configuratie").
extern const std::vector<PullDownItem> NewConfigurationItems;

}  // namespace fc
