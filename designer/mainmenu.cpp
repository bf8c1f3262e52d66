/*
 * Runs the designer's main screen for a loaded configuration: draws the title and help text, waits
 * on the bar, then hands control to a pull-down or the save screen. The bar leaves its result in a
 * local choice and the last key in LastChar and LastScan, and that key can overrule the item.
 * Pull-downs report through their global choice variables, which decide whether the screen is
 * drawn again. Leaving the loop frees the configuration, so it must be loaded beforehand and
 * loaded anew afterwards.
 */
#include "designer/mainmenu.h"

#include "definition/config.h"
#include "definition/snapshot.h"
#include "designer/pulldowns.h"
#include "designer/save.h"
#include "designer/state.h"
#include "designer/titles.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"
#include "support/strings.h"

#ifndef FC_DIAGNOSTICS_HOME
#define FC_DIAGNOSTICS_HOME "KWUZ"
#endif

namespace fc {

namespace {

// The order gives the items their numbers, Kaartontwerp 1 up to Einde 8; BarStart, BarEnd and the
// cases of RunBarPullDown count on it.
constexpr const char* MainBarText =
    "Kaartontwerp  Lijst  Bestand  Afdrukken  WP-Shell  Opties  Start   Einde";
constexpr int BarStart = 7, BarEnd = 8;

// No code is overlaid: nothing is trapped or loaded, and the buffer is the
// extra room the designer asks for beyond an empty default.
constexpr long OverlayTraps = 0, OverlayLoads = 0, OverlayBufferSize = 45000;

const char* const HelpLines[] = {
    "@HKaartontwerp@S",
    "  Met het kaartontwerp definieert u de velden van de database, alsmede",
    "  de wijze waarop een kaart op het scherm wordt getoond. Indien u met",
    "  het ontwerp van een nieuwe database bent begonnen is dit uw enige",
    "  keuze.",
    "@HLijst@S",
    "  Via dit menu bepaalt u de opmaak van de lijsten op het scherm.",
    "@HBestand@S",
    "  Onder dit menu kunt u de sorteervelden (indexbestanden) aangeven, het",
    "  kaartenbestand comprimeren, alsmede koppelbestanden defini\x89ren.",
    "@HAfdrukken@S",
    "  U kunt de opmaak en instellingen voor maximaal 16 printers defini\x89ren.",
    "@HWP-Shell@S",
    "  Fichora werkt nauw samen met WordPerfect Office. Met deze",
    "  keuze kunt u de opmaak bepalen waarmee een enkele kaart of een lijst in",
    "  het prikbord terecht komt.",
    "@HOpties@S",
    "  Onder dit menu kunt u diverse algemene instellingen aanpassen aan uw eigen",
    "  behoefte, zoals de schermkleuren en geluidssignalen en andere bedienings-",
    "  aspecten.",
};

void DrawTitle() {
  std::string n = FileNameOf(MainDbf.file);
  // About half the title's width, 12 being half of "Gebruikersgegevens van ". A name of 12
  // characters gives 18, so the title starts in column 23; the limit of 40 keeps a long name from
  // pushing the start below column 1.
  int w = n.size() > 55 ? 40 : int(n.size() / 2) + 12;
  GotoXY(41 - w, 3);
  ColorHighlight();
  ConWrite(UserConfigMode ? "Gebruikersgegevens" : "Hoofdgegevens");
  ColorStandard();
  ConWrite(" van ");
  ColorHighlight();
  ConWrite(n);
  ColorStandard();
}

void SetMainBar() {
  MenuSetItems(MainBarText);
  MenuPullDownItems.reset();
  for (int n = 1; n <= BarStart; ++n) MenuPullDownItems.set(size_t(n));
  MenuSet off;
  off.set(BarStart);
  // Without fields on the card only Kaartontwerp and Einde can be chosen; with fields only Start
  // is off.
  if (MainCardLayout.count == 0)
    for (int n = 2; n <= BarStart; ++n) off.set(size_t(n));
  MenuDisableItems(off);
}

// The bar once; F10 is one of its exit keys.
void ChooseFromBar(int& choice) {
  KeySet f10 = KeysOf({KeyScanF10});
  // F10 is taken out afterwards only if it was added here, so a caller that already had it as an
  // exit key keeps it.
  bool hadF10 = ExitScans[KeyScanF10];
  AddExitScans(f10);
  SetMainBar();
  MenuBar(choice);
  if (!hadF10) RemoveExitScans(f10);
}

// Runs pull-down item (1 to 6) of the bar; whether it ended with a choice.
bool RunBarPullDown(int item) {
  // The result becomes the main loop's redraw flag. For the list menu 0 counts as a choice too,
  // for the others it does not.
  switch (item) {
    case 1: CardDesignMenu(); return CardMenuChoice > 0;
    case 2: ListMenu(); return ListMenuChoice >= 0;
    case 3: FileMenu(); return FileMenuChoice > 0;
    case 4: PrintMenu(); return PrintMenuChoice > 0;
    case 5: ClipboardMenu(); return ClipboardMenuChoice > 0;
    default: OptionsMenu(); return OptionsMenuChoice > 0;
  }
}

}  // namespace

std::string DeveloperDiagnostics() {
  // HOME must equal the whole value; a build can set its own by defining FC_DIAGNOSTICS_HOME.
  if (GetEnv("HOME") != FC_DIAGNOSTICS_HOME) return "";
  return " Trap=" + LongStr(OverlayTraps) + " load=" + LongStr(OverlayLoads) +
         " buf=" + LongStr(OverlayBufferSize) + " heap=" + LongStr(MemAvail()) + " EXE=TRUE";
}

void DrawMainMenuScreen() {
  ColorStandard();
  ClrScr();
  DrawTitle();
  // A line end rather than only the cursor, so that output without a
  // terminal has the title on a line of its own.
  if (WhereY() == 3) ConWriteLn();
  GotoXY(1, 4);
  size_t last = std::size(HelpLines) - 1;
  for (size_t i = 0; i < last; ++i) WriteMarkupLn(HelpLines[i]);
  // The last help line goes out without a line end, so that the diagnostics follow on the same
  // line.
  WriteMarkup(HelpLines[last]);
  ConWrite(DeveloperDiagnostics());
  ConWriteLn();
}

void FreeConfiguration() {
  FreeConfigData();
  DropMasterSnapshot();
}

void DesignerMainMenu() {
  SetMessagePos(3, 3);
  // Consent to change the table's structure holds for one configuration; clearing it makes
  // ConfirmStructureChange ask again for the next.
  StructureChangeAgreed = false;
  OptionsMenuChoice = CardMenuChoice = ListMenuChoice = 1;
  int choice = 1;
  bool redraw = true, leave = false;
  while (!QuitRequested && !leave) {
    if (redraw) DrawMainMenuScreen();
    ChooseFromBar(choice);
    bool f10 = LastChar == 0 && LastScan == KeyScanF10;
    // An end key counts as Einde whatever item is highlighted.
    int item = EndKeyPressed() ? BarEnd : choice;
    if (f10) {
      SaveConfigScreen(false);
      redraw = true;
    } else if (item >= 1 && item < BarStart) {
      // A pull-down left without a choice gives false, and the screen is kept as it stands for the
      // next bar.
      redraw = RunBarPullDown(item);
    } else if (item == BarEnd) {
      // Only a true result here ends the loop; F10 above saves with false as argument and goes on
      // whatever the result.
      leave = SaveConfigScreen(true);
      redraw = true;
    } else {
      // Any other outcome, such as 0, runs nothing and puts the highlight on Einde for the next
      // round.
      choice = BarEnd;
      redraw = true;
    }
  }
  FreeConfiguration();
}

}  // namespace fc
