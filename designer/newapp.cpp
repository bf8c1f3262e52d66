/*
 * Sets up the global state of a new configuration and passes it to the main menu. Each way first
 * settles WorkDir, NewDbfName and EditedConfigName, then has MainDbf opened on the table, and only
 * then starts the menu, because the layouts reach the table's fields through MainDbf. The menu
 * frees the configuration on its return; a way that stops earlier has to close what it opened
 * itself.
 */
#include "designer/newapp.h"

#include "definition/cardlayout.h"
#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "designer/mainmenu.h"
#include "designer/printers.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "designer/welcome.h"
#include "designer/workdir.h"
#include "platform/console.h"
#include "storage/dbase.h"
#include "storage/picker.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// A dBASE field name has at most 10 characters, so 11 leaves a blank before the colon; label and
// colon take 12 columns and end before FieldColumn.
constexpr int LabelWidth = 11, FieldColumn = 14;

// The typed base name, upper case; false after an abort or an empty answer.
bool AskBaseName(std::string& name, const std::string& refusedDbf, const std::string& refusedDef) {
  // The starting place is remembered so that a new attempt after a refused name overwrites the old
  // prompt.
  int column = WhereX(), row = WhereY();
  for (;;) {
    GotoXY(column, row);
    ConWrite("Naam database (geen extensie): ");
    std::string typed;
    EditString(typed, "", WhereX(), row, 8);
    if (IsAbortKey()) return false;
    name = TrimRight(typed);
    // Trimming comes first, so an answer of blanks alone counts as empty.
    if (name.empty()) return false;
    UpperStr(name);
    std::string dbf = WorkDir + name + ".DBF", def = WorkDir + name + ".DEF";
    // The comparison is on the path with WorkDir in front, so a refused table's base name can
    // still be used in another directory.
    if (ValidConfigBaseName(name) && dbf != refusedDbf && def != refusedDef) return true;
    ShowError("Ongeldige naam: " + name);
  }
}

// An old table goes with its memo file: the new table must not find them.
bool EraseOldTable(const std::string& dbf) {
  // When the table cannot be erased its memo file is left too, so the old pair stays together.
  if (FileExists(dbf) && !EraseFile(dbf)) return false;
  std::string dbt = ChangeExt(dbf, ".DBT");
  return !FileExists(dbt) || EraseFile(dbt);
}

// For the ways out of NewFromExample that do not reach the main menu, which would otherwise do the
// freeing.
void DiscardConfiguration() {
  CloseConfigFiles();
  FreeConfiguration();
}

void EmptyListLayout() { ListLayoutInit(MainListLayout, 0, &CardFiles); }

// The example's fields, in order, into the empty table made at NewDbfName;
// false (the partial table erased) when a step fails.
bool CopyStructure(DbfFile& fresh) {
  // Fields are numbered from 1, so the loop includes fieldCount itself. The first failing step
  // stops it.
  bool ok = DbfCreate(fresh, NewDbfName);
  for (int n = 1; ok && n <= MainDbf.fieldCount; ++n) {
    FieldDesc d = MainDbf.fields[size_t(n)];
    bool made = false;
    ok = DbfInsertField(fresh, 0, d, made);
  }
  // On success the new table is still open and the caller must close it; on failure it is closed
  // here before its file is erased.
  if (ok) return true;
  DbfClose(fresh);
  EraseOldTable(NewDbfName);
  ShowError("Error while making copy of DBF file structure.");
  return false;
}

// Step 2 of "Gebruik voorbeeld": where the new table goes and its name.
bool AskNewLocation(const std::string& exampleDbf, const std::string& exampleDef) {
  ColorInverse();
  GotoXY(1, 22);
  ConWrite("Directory nieuwe database: ");
  std::string dir;
  EditDirectory(dir, WorkDir, WhereX(), 22, 50);
  bool go = IsExitKey() && !IsAbortKey();
  if (go) {
    // WorkDir must be set before the name is asked, since AskDatabaseName builds and checks its
    // paths from it.
    WorkDir = dir;
    ConWriteLn();
    go = AskDatabaseName(exampleDbf, exampleDef);
  }
  ColorStandard();
  return go;
}

}  // namespace

bool AskDatabaseName(const std::string& refusedDbf, const std::string& refusedDef) {
  std::string name;
  if (!AskBaseName(name, refusedDbf, refusedDef)) return false;
  // Both globals are set before the questions, so they hold the new names even after a Nee;
  // callers must go by the result.
  NewDbfName = CutTo(WorkDir + name + ".DBF", PathMax);
  EditedConfigName = CutTo(WorkDir + name + ".DEF", PathMax);
  bool dbfExists = FileExists(NewDbfName);
  if (dbfExists && !AskYesNo("Database " + NewDbfName + " bestaat reeds. Overschrijven"))
    return false;
  if (FileExists(EditedConfigName) &&
      !AskYesNo("Configuratie " + EditedConfigName + " bestaat reeds, Overschrijven"))
    return false;
  // Erasing waits until both questions are answered, and a table that cannot be erased makes the
  // result false.
  return !dbfExists || EraseOldTable(NewDbfName);
}

void NewCardLayout(CardLayout& layout) {
  // The entry points at the global MainDbf itself, so whichever table is opened in it later is the
  // one the layouts see.
  CardFiles[0].table = &MainDbf;
  LinkCount = 0;
  CardLayoutInit(layout, 1, 3, 80, ScreenRows, 1, &CardFiles);
}

void CreateDefaultCardLayout() {
  NewCardLayout(MainCardLayout);
  int row = 3;
  // The last screen row stays free: with 25 rows, fields start on rows 3 to 23, and table fields
  // beyond that get no place on the card.
  for (int n = 1; n <= MainDbf.fieldCount && row < ScreenRows - 1; ++n) {
    CardLayoutAddField(MainCardLayout, n, FieldColumn, row, 0);
    std::string label = MainDbf.fields[size_t(n)].name;
    CardLayoutAddScreenLine(MainCardLayout, Pad(CapitalStr(label), LabelWidth) + ":");
    const CardField& f = MainCardLayout.fields[size_t(MainCardLayout.count - 1)];
    // For a memo field decimals gives the number of rows it takes: one on row 5 with 2 puts the
    // next field on row 7.
    if (f.inputLetter == 'M') {
      CardLayoutAddScreenLine(MainCardLayout, "");
      row += f.decimals;
    } else {
      row += 1;
    }
  }
}

void NewDatabase() {
  AskDirectory();
  if (IsAbortKey()) return;
  UserConfigMode = false;
  GotoXY(1, 21);
  ColorInverse();
  bool named = AskDatabaseName();
  ColorStandard();
  if (!named) return;
  if (!DbfCreate(MainDbf, NewDbfName)) {
    ShowError("Database bestand " + NewDbfName + " kan niet aangemaakt worden.");
    return;
  }
  // NewDatabaseCreated lets ConfirmStructureChange agree without a question.
  NewDatabaseCreated = NewTableUnsaved = true;
  NewCardLayout(MainCardLayout);
  ClearAllPrintLayouts();
  EmptyListLayout();
  // Taken after the layouts have been emptied, so that the snapshot holds the state the menu
  // starts from.
  TakeMasterSnapshot();
  DesignerMainMenu();
}

void NewFromExample() {
  NewDatabaseCreated = UserConfigMode = false;
  std::string chosen;
  PickFile(chosen, WorkDir, "*.DEF", "Inlezen voorbeeld configuratie", pfMustExist | pfKeepMask);
  if (chosen.empty()) return;
  EditedConfigName = chosen;
  WorkDir = DirPart(chosen);
  std::string read = chosen;
  if (!ReadConfiguration(read, true, false)) return DiscardConfiguration();
  // Taken while MainDbf is still the example's table; further down it is opened on the new one.
  std::string exampleDbf = FileNameOf(MainDbf.file);
  DbfFile fresh;
  // The order counts: CopyStructure creates its table at NewDbfName, which AskNewLocation sets.
  if (!AskNewLocation(exampleDbf, chosen) || !CopyStructure(fresh))
    return DiscardConfiguration();
  DbfClose(fresh);
  // The example had to stay open until its fields were copied. Now MainDbf changes to the new
  // table, and the layouts read from the example go with it.
  DbfClose(MainDbf);
  if (!DbfOpen(MainDbf, NewDbfName)) return DiscardConfiguration();
  NewTableUnsaved = true;
  DesignerMainMenu();
}

void NewFromExistingDbf() {
  DefaultDirFromEnv();
  std::string chosen;
  PickFile(chosen, WorkDir, "*.DBF", "Gebruik bestaand DBF bestand", pfMustExist | pfKeepMask);
  if (chosen.empty()) return;
  NewDbfName = chosen;
  WorkDir = DirPart(chosen);
  EditedConfigName = ChangeExt(NewDbfName, ".DEF");
  UserConfigMode = false;
  if (!DbfOpen(MainDbf, NewDbfName)) {
    ShowError("Database bestand " + NewDbfName + " is corrupt of kan niet geopend worden.");
    return;
  }
  // An old definition of that name stays until the save keeps it as .DEB.
  if (FileExists(EditedConfigName) &&
      !AskYesNo("Configuratie " + EditedConfigName + " bestaat reeds, Overschrijven")) {
    // The main menu is not reached on this path, so the table opened above is closed here.
    DbfClose(MainDbf);
    return;
  }
  NewDatabaseCreated = false;
  // The card is generated from MainDbf's fields, so the table must be open by now.
  CreateDefaultCardLayout();
  ClearAllPrintLayouts();
  EmptyListLayout();
  TakeMasterSnapshot();
  DesignerMainMenu();
}

}  // namespace fc
