#pragma once
// Three list screens of "Opties": the configurations that the card
// program's "Einde" menu offers to load (ExitMenus), the user
// configurations that may run with this definition (AllowedUserConfigs;
// none listed allows any), and the taking over of one part of the
// definition, as the master snapshot keeps it, into the user configuration
// being edited.
#include <string>

#include "definition/config.h"
#include "support/picklist.h"

namespace fc {

// "Configuraties eindemenu".
void EditExitMenuConfigs();
// The form of one exit-menu entry on rows 3 to 12: directory, file, index,
// menu name, the card to make current. True when the index number was
// confirmed with Enter (the entry is complete); what was entered stays
// either way.
bool EditExitMenuEntry(ExitMenuEntry& e);
// Row n of the list (places 1 to 10): number, menu name, card, index, target.
std::string ExitMenuRowText(int n);

// "Gebruikersconfiguraties", while a definition is edited.
void EditAllowedUserConfigs();
// The allowed names into the list (slots of 80, ScreenRows - 11 rows from
// row 11, one key a run).
void FillUserConfigList(PickList& list);
// The full name an input stands for: completed in the main table's
// directory, extension ".CFG". Empty when the input is empty, holds a
// wildcard or names one listed already (said first).
std::string AllowedUserConfigName(const std::string& input);

// "Overnemen hoofdgegevens", while a user configuration is edited.
void TakeOverMainData();
// The choice the last take-over was made with; the next one starts there.
inline int TakeOverChoice = 1;
// The choice number of printer k's "Definitie" (its "Opmaak" is one more).
int TakeOverPrinterChoice(int k);
// The printer number (1..16) a "Definitie" or "Opmaak" choice stands for.
int PrinterOfChoice(int choice);

// Tests and start-up: the remembered choice back to the first.
void ExitMenusUnitInit();

}  // namespace fc
