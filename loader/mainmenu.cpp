/*
 * Leads the user from the target to the import through two nested menus. ImpMainMenu resets the
 * run state, gives the command line the first chance and then asks for an existing configuration
 * or a new dBASE table. Both routes end in ImpChooseKind, where AskKind collects the file names
 * and ImportChosen opens the source, imports and closes it. A cancelled question shows as an abort
 * key in LastChar or as an empty name, so callers test for it before they use the answer. The
 * target stays open until the kind menu returns.
 */
#include "loader/mainmenu.h"

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "designer/titles.h"
#include "loader/fieldmap.h"
#include "loader/impdispatch.h"
#include "loader/imprun.h"
#include "loader/newtable.h"
#include "loader/program.h"
#include "loader/state.h"
#include "loader/structfile.h"
#include "platform/console.h"
#include "storage/lookup.h"
#include "storage/picker.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7Key = 0x41;

void Lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) ConWriteLn(l);
}

void Describe(const char* title, std::initializer_list<const char*> lines) {
  ConWriteLn();
  ColorHighlight();
  ConWriteLn(title);
  ColorStandard();
  Lines(lines);
}

void Welcome() {
  ConWriteLn(std::string("Welkom bij het Importprogramma van ") + "Fichora" + ", versie " + "6.10" + ".");
  ConWriteLn();
  Lines({"Met dit programma bent u in staat om gegevens vanuit WordPerfect merge,",
         "WP-NotitieBoek, \"Teken gescheiden\" en dBASE bestanden te importeren.",
         "U kunt kiezen uit 2 mogelijkheden:", "", "Importeren in bestaande applicatie",
         "  In dit geval moet u de directory en de naam opgeven van een bestaande",
         "  applicatie. De gegevens van het daarna opgegeven importbestand",
         "  zullen vervolgens bij de reeds bestaande kaarten worden gevoegd.", "",
         "Aanmaken nieuw dBASE bestand",
         "  In dit geval wordt er een nieuw dBASE bestand aangemaakt, waarvan de",
         "  structuur bepaald wordt door de structuur van het importbestand. U kunt",
         "  daarna met FCDESIGN een nieuwe applicatie defini\x89ren."});
}

void ImportIntoApplication() {
  ImpNewTable = false;
  GotoXY(1, 19);
  ConWrite("Directory FC configuratie   : ");
  std::string dir = DirPart(ImpTargetName);
  ImpAskDirectory(dir);
  if (IsAbortKey()) return;
  GotoXY(1, 20);
  ConWrite("Naam FC configuratie        : ");
  std::string name = ImpAskFileName(dir, "*.DEF", NamePart(ImpTargetName));
  if (name.empty()) return;
  ImpTargetName = name;
  // A copy is passed, so ImpTargetName keeps the chosen path whatever the call does with its
  // argument.
  std::string read = name;
  if (ReadConfiguration(read, true, true)) {
    if (ImpTargetWritable()) ImpChooseKind();
  }
  // Reached whether or not the configuration could be read and the target written; the returns
  // above it come before ReadConfiguration is called.
  ImpCloseTarget();
}

void NewTable() {
  // ImportChosen reads this flag to decide between building the table from the source and running
  // against an existing application.
  ImpNewTable = true;
  GotoXY(1, 19);
  ConWrite("Directory dBASE bestand     : ");
  std::string dir = DirPart(ImpTargetName);
  ImpAskDirectory(dir);
  if (IsAbortKey()) return;
  GotoXY(1, 20);
  ConWrite("Naam nieuw dBASE bestand    : ");
  std::string name;
  EditString(name, "", WhereX(), WhereY() + Console.winY1, 10);
  if (IsAbortKey() || Trim(name).empty()) return;
  // The directory is joined without a separator, so it must already end in one. The extension is
  // set here: KLANT typed in the dialog becomes KLANT.DBF.
  ImpTargetName = ChangeExt(dir + Trim(name), ".DBF");
  UpperStr(ImpTargetName);
  // MainDbf stays open through the whole kind menu and is closed after it, also when the user
  // leaves that menu without importing.
  if (!DbfCreate(MainDbf, ImpTargetName)) return;
  MessageWait("dBASE bestand " + ImpTargetName + " wordt aangemaakt.");
  ImpChooseKind();
  DbfClose(MainDbf);
}

// False means that a question was cancelled; ImpChooseKind then shows its menu again and opens no
// source.
bool AskKind(int kind) {
  switch (kind) {
    case imWpMerge: ImpDescribeWpMerge(); ConWriteLn(); return ImpAskImportFile("*.*");
    case imNotebook: ImpDescribeNotebook(); return ImpAskImportFile("*.NB");
    case imDelimited: {
      ImpDescribeDelimited();
      if (!ImpAskImportFile("*.*")) return false;
      ConWriteLn();
      ConWriteLn();
      ConWrite("Geef het scheidingsteken (bv \",\"  of \"/\" of \".\") : ");
      std::string sep;
      EditString(sep, ",", WhereX(), WhereY(), 1);
      if (IsAbortKey()) return false;
      // An empty answer counts as a comma, so the separator is never missing when the source is
      // opened.
      ImpSeparator = sep.empty() ? ',' : sep[0];
      return true;
    }
    case imDbf: ImpDescribeDbf(); return ImpAskImportFile("*.DBF");
    case imSelection: {
      ImpDescribeSelection();
      if (!ImpAskImportFile("*.FCS")) return false;
      // ImpAskImportFile has put the selection file in ImportFileName, but this mode needs that
      // variable for the other application's definition. The name moves over before the second
      // pair of questions; KEUS.FCS then proposes KEUS.DEF.
      SelectionFileName = ImportFileName;
      ConWriteLn();
      ConWriteLn();
      ConWrite("Dir. bijbehorend FC bestand : ");
      std::string dir = DirPart(SelectionFileName);
      ImpAskDirectory(dir);
      if (IsAbortKey()) return false;
      ConWriteLn();
      ConWrite("               Naam bestand : ");
      std::string name = ImpAskFileName(dir, "*.DEF", ChangeExt(NamePart(SelectionFileName), ".DEF"));
      if (name.empty()) return false;
      ImportFileName = name;
      return true;
    }
  }
  return false;
}

// One chosen file: true when the kind menu is left.
bool ImportChosen() {
  if (!ImpOpenSource()) return false;
  bool leave = false;
  if (ImpNewTable) {
    // A refusal here leaves the kind menu, as the return value is true. For an existing
    // application a refusal keeps leave false, so another source can be chosen.
    if (!ImpNotIntoItself()) {
      ImpCloseSource();
      return true;
    }
    // Overwrites the key left by the earlier questions, so that the IsAbortKey test below does not
    // react to an old abort.
    LastChar = 1;
    ImpCreateNewDbf();
    if (!IsAbortKey() && AskYesNoDefaultYes("Wilt u het bestand importeren")) ImpIntoNewDbf();
    leave = true;
  } else if (ImpNotIntoItself()) {
    ImpInitFieldMap();
    // A cancelled mapping or an empty source gives false and brings the kind menu back with the
    // same target still open.
    leave = ImpRun(false);
  }
  ImpCloseSource();
  return leave;
}

}  // namespace

void ImpDescribeWpMerge() {
  Describe("WP Samenvoeg bestand",
           {"  Een WordPerfect samenvoeg bestand bestaat uit regels tekst, waarbij velden",
            "  en kaarten gescheiden worden door de samenvoegcodes ^R en ^E."});
}
void ImpDescribeNotebook() {
  Describe("Notitieboek bestand",
           {"  Een Notitieboek bestand lijkt erg op een WordPerfect samenvoeg bestand.",
            "  Bij een notitieboek bestand heeft elk veld tevens een naam."});
}
void ImpDescribeDelimited() {
  Describe("Teken gescheiden bestand",
           {"  Bij een teken gescheiden bestand staan alle velden achter elkaar op een",
            "  enkele regel, gescheiden door een speciaal scheidingsteken, bijvoorbeeld",
            "  een komma \",\". Dit scheidingsteken mag niet BINNEN een veld voorkomen."});
}
void ImpDescribeDbf() {
  Describe("dBASE of Fichora bestand",
           {"  Fichora maakt gebruik van dBASE bestanden. U kunt hiermee (alle)",
            "  gegevens overhalen uit een ander dBASE bestand."});
}
void ImpDescribeSelection() {
  Describe("Fichora Selectiebestand",
           {"  Een met Fichora aangemaakt selectiebestand (FCS-bestand) bevat een",
            "  lijst van kaarten van een andere FC configuratie."});
}

void ImpMainMenu() {
  ImpTargetName.clear();
  ImpNewTable = false;
  ImpExitCode = 0;
  ImportFileName.clear();
  SelectionFileName.clear();
  StructureFileName.clear();
  ImpSeparator = ',';
  // These resets come before ImpRunCommandLine, so a command line starts from empty names and a
  // comma as separator.
  ImpResetState();
  ImpResetRun();
  AbortScans.set(0x3B);
  ExitScans.set(ScanF7Key);
  // True ends the program's menu part before anything is drawn.
  if (ImpRunCommandLine()) return;
  int item = 1;
  for (;;) {
    ColorStandard();
    ClrScr();
    GotoXY(1, 3);
    // Repeated on each round, because the previous choice may have read a configuration.
    SetConfigDefaults();
    SetMessagePos(3, 3);
    Welcome();
    ColorHighlight();
    WriteAt(std::string(50, '\xCD'), 16, 20);
    ColorStandard();
    MenuSetItems("Importeren in bestaande FC configuratie   Aanmaken nieuw dBASE bestand   Einde");
    int choice = item;
    MenuBar(choice);
    if (EndKeyPressed()) choice = 3;
    WriteAt(std::string(80, ' '), 1, 20);
    if (choice == 3 || choice == -3) break;
    // A negative choice is an abort on that item and first moves the bar to the last one: -1
    // redraws the menu with item 3 selected, and a second abort there gives -3, which leaves the
    // loop above.
    if (choice < 0) {
      item = 3;
      continue;
    }
    item = choice;
    if (choice == 1) ImportIntoApplication();
    else if (choice == 2) NewTable();
    ColorStandard();
    ClrScr();
  }
  ColorStandard();
  ClrScr();
}

void ImpChooseKind() {
  SetMessagePos(3, 3);
  int item = 1;
  for (;;) {
    ColorStandard();
    ClrScr();
    GotoXY(1, 3);
    ConWrite("Welk soort bestand wilt u in " + ImpTargetName + " importeren:");
    GotoXY(1, 4);
    ImpDescribeWpMerge();
    ImpDescribeNotebook();
    ImpDescribeDelimited();
    ImpDescribeDbf();
    ImpDescribeSelection();
    MenuSetItems("WP Samenvoeg   Notitieboek   Teken gescheiden   DBASE/FC   FC selectie   Einde");
    int choice = item;
    MenuBar(choice);
    if (EndKeyPressed()) choice = 6;
    if (choice == 6 || choice == -6) return;
    // The same two-step abort as in the main menu, here with item 6 as the way out.
    if (choice < 0) {
      item = 6;
      continue;
    }
    item = choice;
    // The item number is stored as the mode itself, so the first five menu items must stay in the
    // order of the im constants, from imWpMerge = 1 to imSelection = 5.
    ImportMode = uint8_t(choice);
    ClearWorkArea();
    if (AskKind(choice) && ImportChosen()) return;
  }
}

bool ImpAskImportFile(const std::string& mask) {
  ConWrite("Directory importbestand : ");
  // The first question proposes the target's directory, later ones the directory of the import
  // file chosen last.
  std::string dir = ImportFileName.empty() ? DirPart(ImpTargetName) : DirPart(ImportFileName);
  ImpAskDirectory(dir);
  if (IsAbortKey()) return false;
  ConWriteLn();
  ConWrite("           Naam bestand : ");
  std::string name = ImpAskFileName(dir, mask, NamePart(ImportFileName));
  if (name.empty()) return false;
  ImportFileName = name;
  return !IsAbortKey();
}

// The argument is both the proposal and the answer. It is overwritten after an abort too, so
// callers must test IsAbortKey before using it.
void ImpAskDirectory(std::string& dir) {
  int x = WhereX() + Console.winX1, y = WhereY() + Console.winY1;
  std::string result;
  EditDirectory(result, dir, x, y, 50);
  dir = result;
  ColorHighlight();
  WriteAt(dir, x, y);
  ColorStandard();
  // x and y include the window's origin, which GotoXY does not expect, so it is taken off again.
  // The cursor lands right behind the directory and ClrEol wipes what the edit field left there.
  GotoXY(x - Console.winX1 + int(dir.size()), y - Console.winY1);
  ClrEol();
}

std::string ImpAskFileName(const std::string& dir, const std::string& mask,
                           const std::string& name) {
  int x = WhereX() + Console.winX1, y = WhereY() + Console.winY1;
  // These picker settings hold for this call only; the earlier values come back on either return.
  SavedValue<bool> memory(DirListInMemory, false);
  SavedValue<bool> editable(LookupListEditable, false);
  SavedValue<uint8_t> left(PickerLeft, 67), top(PickerTop, 18);
  ReadDirectory(dir + mask);
  std::string chosen = name;
  ChooseDirEntry(chosen);
  // The chosen name is a string of its own, so the list can go before the cancel test and is freed
  // on both paths.
  FreeDirList();
  if (IsAbortKey() || Trim(chosen).empty()) {
    // A blank name confirmed with an ordinary key is turned into an abort, so callers that test
    // IsAbortKey and callers that test for an empty name see the same cancel.
    LastChar = 27;
    return "";
  }
  UpperStr(chosen);
  ColorHighlight();
  WriteAt(chosen, x, y);
  ColorStandard();
  return dir + Trim(chosen);
}

}  // namespace fc
