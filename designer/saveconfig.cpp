#include "designer/saveconfig.h"

#include "definition/config.h"
#include "designer/state.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/messages.h"

namespace fc {

void UndoUnsavedTableChanges(const std::string& table) {
  if (DbfRestructured) {
    // The cards wait in the .BAK: it becomes the table again in one rename.
    MessageWait("Database bestand " + table + " blijft ongewijzigd.");
    // Memos a failed transfer could not give back go with their cards.
    if (DbfMemosInBackup && ReplaceFile(ChangeExt(table, ".DBB"), ChangeExt(table, ".DBT")))
      DbfMemosInBackup = false;
    if (ReplaceFile(ChangeExt(table, ".BAK"), table)) DbfRestructured = false;
    if (DefAheadOfTable && ReplaceFile(ChangeExt(EditedConfigName, ".DEB"), EditedConfigName))
      DefAheadOfTable = false;
  } else if (NewDatabaseCreated && !StructureChangeAgreed && NewTableUnsaved) {
    EraseFile(table);
  }
}

void CloseConfigFiles() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
}

}  // namespace fc
