#pragma once
// The main menu of the loaded configuration: its screen with the title and
// the explanation of each pull-down, the bar, and what each bar item does.
#include <string>

namespace fc {

// The menu loop, until the configuration is left or QuitRequested is set;
// on return the configuration and the master snapshot have been freed.
void DesignerMainMenu();
// The screen under the bar: the title and the explanation.
void DrawMainMenuScreen();
// " Trap=... EXE=TRUE" when HOME is the developers' value, else "".
std::string DeveloperDiagnostics();
// The configuration's layouts and the master snapshot freed.
void FreeConfiguration();

}  // namespace fc
