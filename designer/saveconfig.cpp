#include "designer/saveconfig.h"

#include "definition/config.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "designer/unbuilt.h"
#include "platform/console.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr const char* SaveItem = "Bewaren configuratie";

// Ja or Nee: QuitRequested; false after an abort.
bool AskEnd() {
  GotoXY(1, 11);
  ColorStandard();
  ConWrite(Pad("Einde FCDESIGN?", 35) + "(F1=opheffen)");
  GotoXY(23, 11);
  QuitRequested = MenuYesNoDefaultYes();
  if (!IsAbortKey()) return true;
  QuitRequested = false;
  return false;
}

}  // namespace

bool SaveConfigScreen(bool exit) {
  std::string title = SaveItem;
  if (exit) title += " en be\x89indigen Fichora Installatie";
  ShowTopLine(title);
  ClearWorkArea();
  ItemNotAvailable(SaveItem);
  if (!exit || !AskEnd()) return false;
  std::string table = MainDbf.file.name;
  CloseConfigFiles();
  UndoUnsavedTableChanges(table);
  return true;
}

void UndoUnsavedTableChanges(const std::string& table) {
  if (DbfRestructured) {
    // The cards wait in the .BAK: it becomes the table again.
    MessageWait("Database bestand " + table + " blijft ongewijzigd.");
    EraseFile(table);
    RenameFile(ChangeExt(table, ".BAK"), table);
    DbfRestructured = false;
  } else if (NewDatabaseCreated && !StructureChangeAgreed) {
    EraseFile(table);
  }
}

void CloseConfigFiles() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
}

}  // namespace fc
