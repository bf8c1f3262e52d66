// New cards as the import program makes them: "importdefaults <definitie>"
// reads the application in tool mode, shows the import settings menu (its
// "Index" item chooses the active index and the drop question), and after
// "Importeren" appends three cards that get only their default contents,
// each keyed into every index (only the active one when the other index
// files are dropped). Row 1 then tells what was done. Without a terminal
// the keys come from standard input and the lines go to standard output.
#include <string>

#include "definition/cfgreader.h"
#include "definition/config.h"
#include "definition/startup.h"
#include "loader/carddefaults.h"
#include "loader/indexselect.h"
#include "loader/settings.h"
#include "loader/state.h"
#include "platform/console.h"
#include "platform/process.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/keys.h"
#include "support/screen.h"
#include "tests/programs/startup.h"

namespace {

using namespace fc;

constexpr int kNewCards = 3;
int32_t lastAppended = 0;

// Every index gets the card's key and the active index is keyed last.
void KeyCard() {
  int start = ActiveIndex;
  if (!DropOtherIndexes && IndexCount > 1) {
    do {
      if (!SelectNextIndex(true)) return;
      AddKey(ActiveIdxFile);
    } while (ActiveIndex != start);
  } else if (ActiveIdxFile.id != 0) {
    CardKeyProc();
    AddKey(ActiveIdxFile);
  }
}

bool AddCard() {
  IdxDataRef = lastAppended;
  DbfBlankRecord(MainDbf);
  ApplyFieldDefaults(MainCardLayout);
  if (!DbfAppend(MainDbf)) return false;
  lastAppended = IdxDataRef;
  KeyCard();
  return true;
}

void Say(const std::string& text) {
  ColorHighlight();
  ScrollUp(1, 1, 80, 1, 0);
  WriteAt(text, 1, 1);
  ColorStandard();
}

void MainBlock() {
  DefinitionStartup();
  std::string name = ParamStr(1, nullptr);
  if (name.empty()) {
    ConWriteLn("Gebruik: importdefaults <definitie>");
    Halt(1);
  }
  AddAbortScans(KeysOf({0x3B}));
  AddExitScans(KeysOf({0x41}));
  ImpResetState();
  if (!ReadConfiguration(name, true, true)) {
    Say("Definitie niet gelezen.");
    test::FinishTestProgram();
    Halt(1);
  }
  int added = 0;
  if (ImpSettingsMenu())
    while (added < kNewCards && AddCard()) ++added;
  std::string result = std::to_string(added) + " kaarten toegevoegd, actieve index " +
                       std::to_string(ActiveIndex) + ", verwijder index " +
                       YesNoNames[DropOtherIndexes ? 1 : 0];
  Say(result);
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  if (!TerminalActive()) ConWriteLn(result);
  test::FinishTestProgram();
}

}  // namespace

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, MainBlock); }
