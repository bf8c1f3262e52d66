#include "vault/dialogs.h"

#include "platform/console.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/keydecode.h"
#include "storage/index.h"
#include "storage/picker.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/listinput.h"
#include "support/messages.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"
#include "vault/newarchive.h"
#include "vault/state.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7 = 0x41;
constexpr uint8_t CharTab = 9;

const char* const IntroLines[] = {
    "Met FCVAULT kunt u een geselecteerd aantal kaarten verplaatsen",
    "van het ene Fichora bestand naar een ander Fichora bestand.",
    "",
    "Voer hieronder de directory en bestandsnaam in van de configuratie",
    "waar uw geselecteerde kaarten in staan.",
    "RETURN = Bevestigen, F7 = Einde FCVAULT.",
};

// While the dialogues run F7 ends the program and Tab and Shift-Tab leave a
// field; the sets are as before on every way out.
struct DialogueKeys {
  SavedValue<KeySet> abortScans{AbortScans};
  SavedValue<KeySet> exitChars{ExitChars};
  SavedValue<KeySet> exitScans{ExitScans};
  DialogueKeys() {
    AddAbortScans(KeysOf({ScanF7}));
    AddExitChars(KeysOf({CharTab}));
    AddExitScans(KeysOf({ScanShiftTab}));
  }
};

bool ShiftTabPressed() { return LastChar == 0 && LastScan == ScanShiftTab; }

// Two lines of explanation from column 1, row 11, each to the end of its row.
void Explain(const char* first, const char* second) {
  GotoXY(1, 11);
  ConWrite(first);
  ClrEol();
  GotoXY(1, 12);
  ConWrite(second);
  ClrEol();
}

// The files of directory matching mask, kept in memory; the user chooses
// one at the cursor. Empty when nothing was chosen.
std::string ChooseListed(const std::string& mask, bool typeWhenEmpty) {
  SavedValue<bool> inMemory(DirListInMemory, true);
  std::string name;
  bool any = false;
  {
    // A directory without such files is no error: a new name is typed.
    SavedValue<bool> quiet(ShowErrors, false);
    any = ReadDirectory(mask) && DirList.memory.Count > 0;
  }
  if (any) ChooseDirEntry(name);
  else if (typeWhenEmpty) EditString(name, "", WhereX(), WhereY(), 12);
  FreeDirList();
  return TrimRight(name);
}

// F7 or an abort key ends the program. The Esc that input gives once it
// has ended is no user's answer: the program stops as every program of the
// suite does without input, and no run was made.
bool EndProgram() {
  if (KeyInputEnded() && LastChar == 27) KeyInputEndedProc();
  Vault.end = true;
  return false;
}

// The main application: true when its definition exists.
bool AskMain() {
  GotoXY(1, 15);
  ConWrite("Directory: ");
  std::string start = Vault.defaultDir;
  EditDirectory(Vault.defaultDir, start, WhereX(), 15, 50);
  if (IsAbortKey()) return EndProgram();
  GotoXY(1, 16);
  ConWrite("  Bestand: ");
  ListInputWindow(66, 13, 78, 21);
  std::string name = ChooseListed(Vault.defaultDir + "*.DEF", false);
  if (IsAbortKey()) return EndProgram();
  if (ShiftTabPressed() || name.empty()) return false;
  Vault.mainName = Vault.defaultDir + name;
  if (FileExists(Vault.mainName)) return true;
  MessageWait(Vault.mainName + ": Bestand niet gevonden.");
  return false;
}

bool AskSelection() {
  Explain("Voer hieronder de directory en de naam in van het selectiebestand,",
          "waar uw geselecteerde kaarten in staan.");
  for (;;) {
    AskFileInDirectory(Vault.selectionName, "FC Selectiebestand", Vault.defaultDir, "FCS", 18);
    if (Vault.selectionName.empty()) return false;
    if (FileExists(Vault.selectionName)) return true;
  }
}

std::string WithoutExtension(const std::string& name) {
  std::string full = ExpandPath(name);
  std::string dir = DirPart(full), file = NamePart(full);
  size_t dot = file.find('.');
  return dir + (dot == std::string::npos ? file : file.substr(0, dot));
}

// An archive that exists: taken when its table has the main table's
// structure or the user wants to go on all the same.
bool TakeExistingArchive() {
  if (DbfStructuresEqual(ChangeExt(Vault.archiveName, ".DBF"), ChangeExt(Vault.mainName, ".DBF")))
    return true;
  return AskYesNo(
      "Structuren van de twee dBASE-bestanden verschillen! Wilt u doorgaan met archiveren");
}

bool TakeNewArchive() {
  return AskYesNo("Moet " + Vault.archiveName + " aangemaakt worden als nieuw archiefbestand") &&
         VaultCreateArchive(Vault.mainName, Vault.archiveName);
}

// True when an archive was accepted; false starts the pass again.
bool AskArchive() {
  Explain("Voer hieronder de directory en de naam in van de configuratie, waar de",
          "de geselecteerde kaarten komen te staan.");
  for (;;) {
    AskFileInDirectory(Vault.archiveName, "Archiefbestand    ", Vault.defaultDir, "DEF", 21);
    Vault.archiveName = TrimRight(Vault.archiveName);
    if (Vault.archiveName.empty()) return false;
    // A name typed without extension means the definition.
    Vault.archiveName = ChangeExt(Vault.archiveName, "DEF");
    if (WithoutExtension(Vault.archiveName) == WithoutExtension(Vault.mainName)) {
      MessageWait("Het archiefbestand kan niet het hoofdbestand zijn!");
      continue;
    }
    if (FileExists(Vault.archiveName) ? TakeExistingArchive() : TakeNewArchive()) return true;
  }
}

}  // namespace

void VaultShowBanner() {
  SetMessagePos(3, 2);
  ShowMessage(std::string("Programma ") + VaultProgramName + VaultBannerText);
  DropMessage();
}

void VaultStartScreen() {
  ColorStandard();
  ClrScr();
  VaultShowBanner();
  SetMessagePos(3, 5);
  IdxShared = DriveNumberIsShared(CurrentDrive());
  ShowMessage(std::string("Versie ") + VaultVersion + ", " + VaultVersionDate);
  DropMessage();
  SetMessagePos(3, 8);
}

void AskFileInDirectory(std::string& name, const std::string& label, std::string& directory,
                        const std::string& extension, int row) {
  name.clear();
  for (;;) {
    GotoXY(1, row);
    ConWrite("Directory " + label + ": ");
    std::string start = directory;
    EditDirectory(directory, start, WhereX(), row, 47);
    if (IsAbortKey() || ShiftTabPressed()) return;
    GotoXY(1, row + 1);
    ConWrite("     Naam " + label + ": ");
    ListInputWindow(66, uint8_t(row - 3), 78, uint8_t(row + 3));
    std::string chosen = ChooseListed(directory + "*." + extension, extension == "DEF");
    if (IsAbortKey()) return;
    if (ShiftTabPressed()) {
      LastScan = 0;
      continue;
    }
    if (!chosen.empty()) {
      name = directory + chosen;
      return;
    }
  }
}

void VaultAskFiles() {
  bool accepted = false;
  while (!accepted && !Vault.end) {
    SavedValue<std::string> key(IdxKey);
    VaultStartScreen();
    LastChar = 13;
    LastScan = 0;
    GotoXY(1, 8);
    for (const char* line : IntroLines) ConWriteLn(line);
    DialogueKeys keys;
    accepted = AskMain() && AskSelection() && AskArchive();
  }
}

}  // namespace fc
