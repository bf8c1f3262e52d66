/*
 * Gives the designer's shared globals their starting values, at program start, at designer start
 * and before each configuration.
 */
#include "designer/state.h"

#include "definition/config.h"
#include "definition/snapshot.h"

namespace fc {

void DesignerStateUnitInit() {
  EditedConfigName.clear();
  NewDbfName.clear();
  WorkDir.clear();
  UserConfigMode = NewDatabaseCreated = StructureChangeAgreed = false;
  DbfRestructured = ConfigChanged = CompressOnSave = QuitRequested = false;
  DefAheadOfTable = NewTableUnsaved = false;
  OverlaysInEms = false;
  CurrentPrinter = 1;
  EdIncludeFieldName = EdTotalsAllowed = false;
  CardMenuChoice = ListMenuChoice = FileMenuChoice = PrintMenuChoice = 1;
  ClipboardMenuChoice = OptionsMenuChoice = 1;
  WelcomeMenuChoice = ChangeMenuChoice = NewMenuChoice = 1;
}

// Clearing the snapshot keeps the save screen's comparisons from starting with leftover master
// data.
void DesignerInit() {
  NewMenuChoice = 1;
  ChangeMenuChoice = 1;
  WorkDir.clear();
  ClearMasterSnapshot();
}

// Narrower than the start-up version: WorkDir, NewDbfName and QuitRequested survive, so the
// pickers still open in the last directory.
void ResetDesignerState() {
  EditedConfigName.clear();
  NewDatabaseCreated = StructureChangeAgreed = UserConfigMode = false;
  DbfRestructured = ConfigChanged = CompressOnSave = false;
  DefAheadOfTable = NewTableUnsaved = false;
  FileMenuChoice = ClipboardMenuChoice = PrintMenuChoice = OptionsMenuChoice = 1;
  CardMenuChoice = 1;
  CurrentPrinter = 1;
  EdIncludeFieldName = EdTotalsAllowed = false;
  // Also empties the loaded definition, not just the designer's flags.
  SetConfigDefaults();
}

}  // namespace fc
