/*
 * Runs the designer from start-up to its end as a loop of passes, each offering a menu bar.
 * DesignerMain repeats WelcomePass until QuitRequested is set; a pass goes through one of two
 * sub-menus to a question or a file picker, and for an existing configuration on to
 * DesignerMainMenu. The paths share WorkDir, EditedConfigName and UserConfigMode, which are set
 * here before the main menu starts; ResetDesignerState runs first in each pass, before any of them
 * is filled. An abort or a failed read just returns, and the welcome bar follows again.
 */
#include "designer/welcome.h"

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "designer/cmdline.h"
#include "designer/hotkey.h"
#include "designer/mainmenu.h"
#include "designer/newapp.h"
#include "designer/saveconfig.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "designer/workdir.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/process.h"
#include "storage/picker.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/strings.h"

namespace fc {

namespace {

// Twenty-two lines from row 4 end on row 25, the bottom of a 25-row screen, so one more line would
// no longer fit there.
const char* const WelcomeLines[] = {
    "Welkom bij het installatie programma van Fichora.",
    "Versie 6.10, 22 september 1994.",
    "",
    "Fichora is een database programma dat gebruik maakt van dBASE-III (tm) en",
    "dBASE-IV (tm) bestanden. U kunt dus de gegevens zeer eenvoudig uitwisselen met",
    "andere programma's. Tijdens het aanmaken van een database definitie zult u",
    "steeds bij elk veld de naam tegenkomen van de veldnaam uit het bijbehorende",
    "dBASE bestand.",
    "",
    "@HWijzigen configuratie@S",
    "  Voor het wijzigen van een bestaande applicatie kiest u voor \"Wijzigen",
    "  configuratie\".",
    "",
    "@HNieuwe configuratie@S",
    "  Voor het aanmaken van een geheel nieuwe applicatie kiest u voor ",
    "  \"Nieuwe configuratie\".",
    "",
    "@HDOS Shell, Ctrl-F1@S",
    "  Met de Ctrl-F1 toetscombinatie kunt u te allen tijde naar DOS of naar",
    "  WordPerfect Shell (Office).",
    "",
    "                    Fichora voor Linux",
};

// These fifteen lines take rows 4 to 18, which leaves rows 20 and 21 free for the directory and
// name questions of NewUserConfiguration.
const char* const ChangeLines[] = {
    "U hebt gekozen voor het wijzigen van een bestaande database:",
    "",
    "@HHoofdgegevens@S",
    "",
    "  De hoofdgegevens zijn de gegevens die voor alle gebruikers van een",
    "  bepaalde database gelijk zijn, zoals de naam van de database,",
    "  de definitie van de velden en de definitie van de index.",
    "  Daarnaast is er een standaard opmaak van het scherm en voor",
    "  uitvoer naar printers en prikbord.",
    "",
    "@HGebruikersgegevens@S",
    "",
    "  De gebruikersgegevens zijn die gegevens die voor een bepaalde gebruiker",
    "  afwijken van de hoofdgegevens. Zo kan een bepaalde gebruiker een andere",
    "  opmaak van het scherm wensen, of een andere printer-definitie.",
};

// The text is in the DOS code page, where \x89 is an e with diaeresis; the escape ends there
// because the r after it is no hexadecimal digit.
const char* const NewLines[] = {
    "U hebt gekozen voor het aanmaken van een nieuwe configuratie:",
    "",
    "",
    "@HNieuwe database@S",
    "  U kiest voor deze optie indien u een geheel nieuwe database wilt",
    "  ontwerpen. U moet dan zelf alle velden defini\x89ren en de opmaak ervan",
    "  aangeven. Dit is de normale methode voor het ontwerp van een database.",
    "",
    "@HGebruik voorbeeld@S",
    "  Kies deze optie indien u een nieuwe database wilt ontwerpen die erg veel",
    "  lijkt op een database die u reeds eerder heeft ontworpen.",
    "",
    "@HBestaand dBASE bestand@S",
    " Fichora gebruikt dezelfde bestanden als dBASE-III of dBASE-IV (tm). Met",
    "  deze keuze kunt u een applicatie configuratie aanmaken voor een bestaand",
    "  dBASE bestand. Voor de opmaak van het scherm maakt u gebruik van de reeds",
    "  bestaande veldnamen van het dBASE-bestand.",
};

// The order of the items fixes the numbers the callers switch on, and the endItem they pass must
// be the place of "Einde": 3 in this bar, 4 in the other two.
constexpr const char* WelcomeBar = "Wijzigen configuratie      Nieuwe configuratie      Einde";
constexpr const char* ChangeBar =
    "Hoofdgegevens   Gebruikersgegevens wijzigen   Nieuwe gebruikersgegevens   Einde";
constexpr const char* NewBar =
    "Nieuwe database      Gebruik voorbeeld      Bestaand dBASE bestand       Einde";

// Cleared screen, the lines from row 4; the last one without a line end,
// so that a text that reaches the bottom row does not scroll.
template <size_t N>
void ShowLines(const char* const (&lines)[N]) {
  ColorStandard();
  ClrScr();
  GotoXY(1, 4);
  for (size_t i = 0; i + 1 < N; ++i) WriteMarkupLn(lines[i]);
  WriteMarkup(lines[N - 1]);
}

// A bar without pull-downs on row 1; the item chosen, F7 as the last item,
// 0 after an abort.
int WelcomeBarChoice(const char* items, int& choice, int endItem) {
  MenuSetItems(items);
  // The pull-down items are shared with other menus, so they are dropped before the bar runs.
  MenuPullDownItems.reset();
  MenuBar(choice);
  // F7 gives the end item only as the result; the caller's choice variable is not set to it.
  if (EndKeyPressed()) return endItem;
  return choice;
}

// Both callers come here when ReadConfiguration has failed, so that a half-read configuration is
// not left open for the next pass.
void DiscardConfiguration() {
  CloseConfigFiles();
  FreeConfiguration();
}

// Everything after the first point of the base name, in capitals: C:\DATA\klant.def gives DEF, a
// name without a point gives an empty string. Points in the directory do not count, because
// NamePart comes first.
std::string ExtensionOf(const std::string& name) {
  std::string base = NamePart(name);
  size_t dot = base.find('.');
  std::string ext = dot == std::string::npos ? "" : base.substr(dot + 1);
  return UpperStr(ext);
}

void OpenFromCommandLine() {
  EditedConfigName = ConfigFromCommandLine();
  CheckEmsOption();
  // Parameters may hold no configuration name at all; the pass then ends here and the next one
  // shows the welcome screen.
  if (EditedConfigName.empty()) {
    WorkDir.clear();
    return;
  }
  // Any extension but DEF, a missing one included, is taken for a user configuration.
  UserConfigMode = ExtensionOf(EditedConfigName) != "DEF";
  OpenConfiguration(EditedConfigName, !UserConfigMode);
}

// Items 1 and 2 of "Wijzigen configuratie".
void ChangeExisting(bool userConfig) {
  UserConfigMode = userConfig;
  DefaultDirFromEnv();
  std::string chosen;
  PickFile(chosen, WorkDir, userConfig ? "*.CFG" : "*.DEF",
           userConfig ? "Inlezen gebruikersgegevens" : "Inlezen hoofdgegevens",
           pfMustExist | pfKeepMask);
  // An empty name means that nothing was picked, so EditedConfigName and WorkDir are left as they
  // were.
  if (chosen.empty()) return;
  EditedConfigName = chosen;
  WorkDir = DirPart(chosen);
  // CheckWriteRights reports a refusal itself, so nothing more is said here and the configuration
  // is not opened.
  if (CheckWriteRights(WorkDir)) OpenConfiguration(chosen, !userConfig);
}

// The new configuration's base name at row 21; false after an abort.
bool AskConfigBaseName(std::string& name) {
  // Asks again, from an empty field, until the name is valid or the user aborts.
  for (;;) {
    GotoXY(1, 21);
    ColorInverse();
    ConWrite("Naam configuratiebestand (geen extensie): ");
    std::string typed;
    // WhereX is taken after the prompt is written: its 42 characters from column 1 put the field
    // at column 43.
    EditString(typed, "", WhereX(), 21, 8);
    ColorStandard();
    if (IsAbortKey()) return false;
    name = Trim(typed);
    if (ValidConfigBaseName(name)) {
      UpperStr(name);
      return true;
    }
    ShowError("Ongeldige naam: " + name);
  }
}

// Item 3: a user configuration over an existing definition. The old .CFG of
// that name stays until a save replaces it (keeping it as .CFB).
void NewUserConfiguration() {
  AskDirectory();
  UserConfigMode = true;
  // AskDirectory reports a directory without write rights as an abort as well, so this one test
  // covers both.
  if (IsAbortKey()) return;
  std::string base;
  if (!AskConfigBaseName(base)) return;
  // The name is built before WorkDir moves to the definition's directory below; later, the .CFG
  // would land beside the .DEF instead of in the directory the user gave.
  std::string name = CutTo(WorkDir + base + ".CFG", PathMax);
  if (FileExists(name) &&
      !AskYesNo("Het configuratie bestand " + name + " bestaat reeds, wilt u dat overschrijven"))
    return;
  std::string def;
  PickFile(def, WorkDir, "*.DEF", "Inlezen bijbehorende hoofdgegevens", pfMustExist | pfKeepMask);
  if (def.empty()) return;
  WorkDir = DirPart(def);
  // A copy is handed over because the reader changes the name it gets.
  std::string read = def;
  if (!ReadConfiguration(read, true, false)) {
    DiscardConfiguration();
    return;
  }
  // Set only after a successful read; no file is created at this point, the message just announces
  // it.
  EditedConfigName = name;
  MessageWait("FCDESIGN zal gebruikersconfiguratie " + name + " aanmaken.");
  DesignerMainMenu();
}

}  // namespace

// The order must match NewBar, since NewConfigurationMenu runs entry item - 1: "Gebruik voorbeeld"
// is item 2 and index 1.
const std::vector<PullDownItem> NewConfigurationItems = {
    {"Nieuwe database", NewDatabase},
    {"Gebruik voorbeeld", NewFromExample},
    {"Bestaand dBASE bestand", NewFromExistingDbf},
};

// A point is refused although DOS names may have one, because the caller adds .CFG itself: KLANT
// passes, while KLANT.CFG and a name of nine characters do not.
bool ValidConfigBaseName(const std::string& name) {
  return !name.empty() && name.size() <= 8 &&
         name.find_first_of("\\/:.*?") == std::string::npos && ValidDosName(name);
}

void OpenConfiguration(const std::string& name, bool isDef) {
  // The reader turns a definition's name into its table's: the designer
  // keeps the name of what it edits.
  std::string read = name;
  if (!ReadConfiguration(read, isDef, false)) {
    DiscardConfiguration();
    return;
  }
  if (isDef) ReportKeptBackup();
  DesignerMainMenu();
}

void ShowWelcomeScreen() { ShowLines(WelcomeLines); }

void ChangeConfigurationMenu() {
  ShowLines(ChangeLines);
  ChangeMenuChoice = 1;
  switch (WelcomeBarChoice(ChangeBar, ChangeMenuChoice, 4)) {
    case 1: ChangeExisting(false); break;
    case 2: ChangeExisting(true); break;
    case 3: NewUserConfiguration(); break;
    default: break;
  }
}

void NewConfigurationMenu() {
  // Opening the menu again after the third item starts at the first; a choice of 1 or 2 is not
  // touched here.
  if (NewMenuChoice == 3) NewMenuChoice = 1;
  ShowLines(NewLines);
  int item = WelcomeBarChoice(NewBar, NewMenuChoice, 4);
  // Item 4 and the 0 of an abort both fall through, which leads back to the welcome bar.
  if (item >= 1 && item <= 3) RunPullDownItem(NewConfigurationItems[size_t(item - 1)]);
}

void WelcomePass(bool& fromCommandLine) {
  ResetDesignerState();
  if (fromCommandLine) {
    // Cleared before opening, so the command line is used for one pass only and leaving that
    // configuration leads to the welcome screen.
    fromCommandLine = false;
    OpenFromCommandLine();
    return;
  }
  ShowWelcomeScreen();
  switch (WelcomeBarChoice(WelcomeBar, WelcomeMenuChoice, 3)) {
    case 1: ChangeConfigurationMenu(); break;
    case 2: NewConfigurationMenu(); break;
    case 3: QuitRequested = true; break;
    // An abort does not quit; it puts the bar on "Einde" for the next pass, where Enter then ends
    // the program.
    default: WelcomeMenuChoice = 3; break;
  }
}

void InstallDesignerKeys() {
  AddAbortScans(KeysOf({ScanF1}));
  AddExitScans(KeysOf({KeyScanF7}));
  AddHotkeyScans(KeysOf({KeyScanCtrlF1}));
  SetHotkeyProc(ShellHotKey);
}

void DesignerMain() {
  SetMessagePos(3, 3);
  DesignerInit();
  ShellInit();
  InstallDesignerKeys();
  // Options count as parameters too, so the first pass may find no name; OpenFromCommandLine deals
  // with that.
  bool fromCommandLine = ParamCount() > 0;
  do {
    QuitRequested = false;
    // Set outside the inner loop, so the bar keeps its last position between passes and starts at
    // the first item only at start-up or after the shell has refused the end.
    WelcomeMenuChoice = 1;
    while (!QuitRequested) WelcomePass(fromCommandLine);
  } while (!ShellExitQuery());
  ShellTerminate();
  RestoreScreenState(StartupScreen);
  ClrScr();
}

}  // namespace fc
