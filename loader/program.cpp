/*
 * Starts the loader and, when there are parameters, runs one import from them without the menus.
 * Parameters are read in a fixed order: database, mode, one or two files, then options, each step
 * leaving its result in the global settings that ImpRun works with. A step that fails stops the
 * later ones, and the usage flag decides whether the usage screen follows. The exit code starts at
 * 1 and becomes 0 only after a complete run.
 */
#include "loader/program.h"

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/indexdefs.h"
#include "definition/startup.h"
#include "designer/titles.h"
#include "loader/fieldmap.h"
#include "loader/impdispatch.h"
#include "loader/imprun.h"
#include "loader/indexselect.h"
#include "loader/mainmenu.h"
#include "loader/newtable.h"
#include "loader/state.h"
#include "loader/structfile.h"
#include "platform/console.h"
#include "platform/dosfiles.h"
#include "platform/process.h"
#include "storage/fnsystem.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/dosenv.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/startup.h"
#include "support/strings.h"

namespace fc {

namespace {

// Given to ParamStr as its test for option words. Case is ignored, but the whole word must match,
// so "/IXNAAM" is no option here.
bool IsLoaderOption(const std::string& p) {
  std::string o = p;
  UpperStr(o);
  for (const char* known : {"/IMP", "/IX", "/DELETEIX", "/SKIPNEW", "/SKIPEXIST", "/CHANGEEXIST",
                            "/SKIPDELETE"})
    if (o == known) return true;
  return false;
}

// Upper-cases every parameter, file names included, which is why the comparisons below need
// upper-case texts only.
std::string Param(size_t i) {
  std::string p = ParamStr(i, IsLoaderOption);
  return UpperStr(p);
}

// Mode parameter; false for a text outside the list.
bool TakeMode(const std::string& mode) {
  if (mode == "WP") ImportMode = imWpMerge;
  else if (mode == "NB") ImportMode = imNotebook;
  else if (!mode.empty() && mode[0] == 'C') {
    // The character after C is the separator: "C;" sets ';' and a bare "C" sets ','.
    ImportMode = imDelimited;
    ImpSeparator = mode.size() > 1 ? mode[1] : ',';
  } else if (mode == "DBF") ImportMode = imDbf;
  else if (mode == "FCS") ImportMode = imSelection;
  else return false;
  return true;
}

// Sets next to the first parameter after the files: 5 for a selection, which takes two names, else
// 4.
bool TakeFiles(size_t& next) {
  if (ImportMode == imSelection) {
    SelectionFileName = Param(3);
    ImportFileName = Param(4);
    next = 5;
    if (!FileExists(SelectionFileName)) {
      MessageWait("Selectiebestand " + SelectionFileName + " bestaat niet.");
      return false;
    }
  } else {
    ImportFileName = Param(3);
    next = 4;
  }
  // Relies on the order of the modes: those from imDbf on read a dBASE table, so the .DBF file is
  // the one that must exist. ImpNotIntoItself uses the same split.
  std::string table = ImportMode >= imDbf ? ChangeExt(ImportFileName, ".DBF") : ImportFileName;
  if (!FileExists(table)) {
    MessageWait("Importbestand " + ImportFileName + " bestaat niet.");
    return false;
  }
  return true;
}

bool TakeIndex(const std::string& name) {
  for (int i = 1; i <= IndexCount; ++i) {
    std::string field = CutTo(IndexFieldName(i), 20);
    // The prefix tells a formula from a field of the same name. The result is cut again, so a name
    // of more than 20 characters cannot match.
    if (IndexDefs[size_t(i)].formula) field = CutTo("@:" + field, 20);
    UpperStr(field);
    if (field != name) continue;
    // SelectNextIndex moves one on, so the index before the wanted one is set first. With three
    // indexes, wanting 1 starts from 3 and wanting 3 starts from 2.
    ActiveIndex = i == 1 ? IndexCount : i - 1;
    return SelectNextIndex(true);
  }
  MessageWait(name + " is geen geldig indexveld.");
  return false;
}

// Moves i past the option and its value, so the caller's loop has no step of its own: "/IX NAAM"
// at 4 and 5 leaves i at 6. Of /SKIPEXIST and /CHANGEEXIST the last one given counts.
bool TakeOption(size_t& i) {
  std::string o = Param(i++);
  if (o == "/IMP") {
    StructureFileName = ChangeExt(Param(i++), ".IMP");
    UpperStr(StructureFileName);
    bool there = FileExists(StructureFileName);
    if (!there) MessageWait("Structuurbestand " + StructureFileName + " bestaat niet.");
    bool read = ImpReadStructureFile(true);
    return there && read;
  }
  if (o == "/IX") return TakeIndex(Param(i++));
  if (o == "/DELETEIX") DropOtherIndexes = true;
  else if (o == "/SKIPNEW") NewCardAction = ActionSkip;
  else if (o == "/SKIPEXIST") ExistingCardAction = ActionSkip;
  else if (o == "/CHANGEEXIST") ExistingCardAction = ActionReplace;
  else if (o == "/SKIPDELETE") ImpSkipDeleted = true;
  else {
    MessageWait("Ongeldige opstart parameter: " + o + ".");
    return false;
  }
  return true;
}

// A batch cannot tell new cards from existing ones without a key field.
bool KeyUsable() {
  // Adding everything needs no key; a single skip or replace does. The settings menu sets such a
  // choice back to adding, while a batch refuses to run.
  if (!ImpAddOnly() || (NewCardAction == ActionAdd && ExistingCardAction == ActionAdd)) return true;
  MessageWait("U heeft bij het door u gekozen indexveld (" + IndexDisplayName(ActiveIndex) +
              ") geen veld in het importbestand" +
              " aangegeven. U kunt kaarten daarom alleen toevoegen (u kunt niet" +
              " vervangen of overslaan).");
  return false;
}

// Steps 3 to 7 on a read definition; shows the usage screen when asked to.
void BatchOnTarget(bool& usage) {
  size_t next = 4;
  bool valid = TakeMode(Param(2)) && TakeFiles(next);
  // A wrong mode or a missing file leaves usage true, so the usage screen follows.
  if (!valid) return;
  if (!ImpTargetWritable()) {
    // The parameters were in order, so the usage screen would not help; the exit code stays 1.
    usage = false;
    return;
  }
  if (!ImpOpenSource()) {
    usage = false;
    return;
  }
  valid = ImpNotIntoItself();
  if (valid) ImpInitFieldMap();
  for (size_t i = next; valid && i <= ParamCount();) valid = TakeOption(i);
  // Checked after the last option, because /IX and the action options all bear on the outcome.
  if (valid) valid = KeyUsable();
  if (valid) {
    usage = false;
    ImpBatch = true;
    ImpRun(true);
    if (ImpRunComplete) ImpExitCode = 0;
  }
  // Reached on every path once the source is open, also after a refused option.
  ImpCloseSource();
}

const char* const UsageLines[] = {
    "  @Hdatabase     @S- Naam van Fichora database",
    "  @Hmode         @S- Soort importbestand:",
    "                   @HWP  @S- WordPerfect Merge",
    "                   @HNB  @S- WordPerfect NotitieBoek",
    "                   @HC   @S- Tekengescheiden (kies C| voor | als scheidingsteken)",
    "                   @HDBF @S- dBASE of Fichora bestand",
    "                   @HFCS @S- Fichora selectiebestand",
    "  @Himpbestand   @S- Naam van het importbestand",
    "  @H2e bestand   @S- Alleen op te geven bij mode=FCS: naam van de Fichora",
    "                 database behorende bij het selectie importbestand",
    "",
    "Opties:",
    "  @H/imp <naam>  @S- Naam van structuurbestand met import definitie (.IMP)",
    "  @H/ix <naam>   @S- Naam indexsleutel die bepaalt of een kaart al bestaat",
    "  @H/deleteix    @S- Verwijder op 1 na alle indexbestanden (snelheid)",
    "  @H/skipnew     @S- Nieuwe kaarten overslaan (standaard is toevoegen)",
    "  @H/skipexist   @S- Bestaande kaarten overslaan (standaard is toevoegen)",
    "  @H/changeexist @S- Bestaande kaarten wijzigen (standaard is toevoegen)",
    "  @H/skipdelete  @S- Verwijderde kaarten van DBF bestand niet importeren",
    "",
};

}  // namespace

void ImpCloseTarget() {
  DbfClose(MainDbf);
  // An id of 0 stands for no open index file, as in ImpTargetWritable.
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  FreeConfigData();
}

void LoaderStartup() {
  DefinitionStartup();
  OverlaysInit();
  HandlesExtend();
  BreakOffInstall();
  // Hands over the address, since the name itself is filled in only later; the variable lives as
  // long as the program.
  InstallFormulaHooks(&ImpTargetName);
  ImpAllocTextBuffer();
  ImpSourceUnitInit();
}

void LoaderMain() {
  ShowUsageOnHelp(ImpShowUsage);
  LoaderStartup();
  ImpMainMenu();
  if (ImpExitCode != 0) Halt(ImpExitCode);
}

bool ImpRunCommandLine() {
  if (ParamCount() == 0) return false;
  // Failure is assumed until BatchOnTarget reports a complete run.
  ImpExitCode = 1;
  bool usage = true;
  if (ParamCount() >= 3) {
    ImpTargetName = Param(1);
    // A copy, so that ImpTargetName keeps the name as given whatever the call does with it.
    std::string name = ImpTargetName;
    if (ReadConfiguration(name, true, true)) {
      BatchOnTarget(usage);
      ImpCloseTarget();
    }
  }
  if (usage) ImpShowUsage();
  GotoXY(1, ScreenRows - 1);
  // True even when the import failed: it tells that the command line was used, not that it worked.
  return true;
}

void ImpShowUsage() {
  ColorStandard();
  ClrScr();
  ConWriteLn("Gebruik van opstart parameters FCLOADER:");
  ConWriteLn();
  WriteMarkupLn("@HFCLOADER <database> <mode> <impbestand> [<2e bestand> <opties>]");
  ConWriteLn();
  for (const char* line : UsageLines) WriteMarkupLn(line);
  GetKey();
}

bool ImpNotIntoItself() {
  uint16_t source = ImportMode >= imDbf ? ImpSourceTable.file.handle : ImportSource.reader.file.handle;
  // An empty record buffer means there is no target table to compare with.
  if (MainDbf.buffer.empty() || !DosSameFile(source, MainDbf.file.handle)) return true;
  MessageWait("U kunt geen bestand naar zichzelf importeren!");
  return false;
}

bool ImpTargetWritable() {
  // The index file counts only when one is open; a target without an index needs just a writable
  // table.
  if (MainDbfWritable && MainDbf.readWrite && (ActiveIdxFile.id == 0 || !ActiveIdxFile.readOnly))
    return true;
  MessageWait("U heeft geen recht om kaarten in " + FileNameOf(MainDbf.file) +
              " toe te voegen of te wijzigen; er is niets ge\x8Bmporteerd.");
  return false;
}

}  // namespace fc
