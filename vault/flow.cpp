/*
 * Repeats one pass until the user ends the program: ask for the files, open them, archive. The
 * names pass through Vault: the dialogues fill them in, and OpenRunFiles turns them into the
 * archive as configuration in memory with the main table and the selection beside it. VaultRun
 * starts only when all of these are open.
 */
#include "vault/flow.h"

#include <string>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/startup.h"
#include "platform/console.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/messages.h"
#include "support/screen.h"
#include "vault/dialogs.h"
#include "vault/rights.h"
#include "vault/run.h"
#include "vault/state.h"

namespace fc {

namespace {

// The directory offered first: FC's value up to its first ";".
std::string FirstFcDirectory() {
  std::string fc = GetEnv("FC");
  // Without a ";" find gives npos and the whole value is taken; "C:\FC;D:\DATA" gives "C:\FC".
  return fc.substr(0, fc.find(';'));
}

// Read only: the archiver never changes the selection.
bool OpenSelection() {
  int keyLength = 0;
  return IdxReadKeyLength(Vault.selectionName, keyLength) && keyLength > 0 &&
         IdxOpenReadOnly(Vault.selection, Vault.selectionName, keyLength, true);
}

// The archive read, its table writable here, the main table and the
// selection open: the run may start.
bool OpenRunFiles() {
  std::string archive = Vault.archiveName;
  if (!ReadConfiguration(archive, true, true)) return false;
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  if (!VaultMayWriteTable(FileNameOf(MainDbf.file), false)) {
    MessageWait("U heeft geen recht om kaarten aan " + Vault.archiveName + " toe te voegen.");
    VaultCloseConfiguration();
    return false;
  }
  // From here the name means the table, no longer the definition, and the log shows it so. The
  // next pass sets it anew in AskMain.
  Vault.mainName = ChangeExt(Vault.mainName, ".DBF");
  if (DbfOpen(Vault.mainTable, Vault.mainName) && OpenSelection()) return true;
  DbfClose(Vault.mainTable);
  VaultCloseConfiguration();
  return false;
}

}  // namespace

void VaultCloseConfiguration() {
  FreeConfigData();
  DbfClose(MainDbf);
  CloseLinkedConfigurations(true);
  HotkeyProc = EmptyProc;
  SetConfigDefaults();
}

void VaultMain() {
  IdxKey.clear();
  VaultReset();
  Vault.defaultDir = FirstFcDirectory();
  ScreenState start;
  SaveScreenState(start);
  do {
    VaultAskFiles();
    if (!Vault.end && OpenRunFiles()) VaultRun();
    // The id is 0 when the pass ended before the selection was opened.
    if (Vault.selection.id != 0) IdxClose(Vault.selection);
  } while (!Vault.end);
  IdxKey.clear();
  FreeFormulaTable();
  RestoreScreenState(start);
  ClrScr();
}

void VaultProgram() {
  DefinitionStartup();
  VaultRunFailed = false;
  VaultMain();
  // Tested after VaultMain, so the screen is restored before the program stops.
  if (VaultRunFailed) Halt(1);
}

}  // namespace fc
