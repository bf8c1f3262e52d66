/*
 * Lets the user set how an import treats new and existing cards, which index decides whether a
 * card exists, and whether the other index files go. The choices are written straight to the
 * shared settings, which the command line options also set, so leaving the menu does not undo
 * them. ImpSettingsMenu runs the loop and then corrects a combination that cannot work without a
 * key field.
 */
#include "loader/settings.h"

#include "definition/config.h"
#include "definition/indexdefs.h"
#include "loader/indexselect.h"
#include "loader/state.h"
#include "platform/console.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/messages.h"
#include "support/screen.h"

namespace fc {

namespace {

constexpr uint8_t ScanF7 = 0x41;
const std::string Arrow = "\xC4\xC4\xC4\x10";  // ───►
const std::string Bar = "\xB3";                // │

const char* const SettingsHelp[] = {
    "In dit menu kunt u selectiecriteria instellen die bepalen welke kaarten moeten",
    "worden toegevoegd en welke kaarten moeten worden overgeslagen. Bovendien kan",
    "worden ingesteld of bestaande kaarten moeten worden vervangen.",
    "",
    "Met @HNieuwe kaarten@S wordt aangegeven wat met kaarten moet worden gedaan die",
    "nog niet in het bestand voorkomen, dwz dat er nog geen kaart bestaat met die",
    "index. Dit kan zijn:",
    "- @HToevoegen@S. Nieuwe kaarten moeten aan het bestand worden toegevoegd.",
    "- @HOverslaan@S. Nieuwe kaarten worden niet toegevoegd.",
    "",
    "Met @HBestaande kaarten@S wordt aangegeven wat met kaarten moet gebeuren die",
    "reeds in het bestand voorkomen, dwz dat er al een kaart met die index in het",
    "bestand voorkomt. Dit kan zijn:",
    "- @HToevoegen@S. Nieuwe kaarten worden toegevoegd (er ontstaan dubbele kaarten).",
    "- @HVervangen@S. De inhoud van de geselecteerde velden wordt in de bestaande ",
    "                 kaarten vervangen.",
    "- @HOverslaan@S. Bestaande kaarten blijven ongewijzigd.",
    "",
    "Indien u @HIndex@S selecteert krijgt u hier verdere uitleg over.",
};

void WriteLines(std::initializer_list<const char*> lines) {
  for (const char* line : lines) WriteMarkupLn(line);
}

void DrawSettingsScreen() {
  ColorStandard();
  ClrScr();
  ImpShowTitle("Instellingen menu");
  for (const char* line : SettingsHelp) WriteMarkupLn(line);
}

// Leaving with actions that need a matching card while none can be found.
void CheckAddOnly() {
  if (!ImpAddOnly() || (NewCardAction == ActionAdd && ExistingCardAction == ActionAdd)) return;
  // Both are set back before the message, and the status lines drawn again, so the screen already
  // shows the new values while the user reads why.
  NewCardAction = ActionAdd;
  ExistingCardAction = ActionAdd;
  ImpShowIndexStatus();
  MessageWait("U heeft bij het door u gekozen indexveld (" + IndexDisplayName(ActiveIndex) +
              ") geen veld in het importbestand" +
              " aangegeven. U kunt kaarten daarom alleen toevoegen (u kunt niet" +
              " vervangen of overslaan).");
}

bool SettingsLoop() {
  bool redraw = true;
  for (;;) {
    if (redraw) DrawSettingsScreen();
    // The full screen is drawn again only after the index screen has replaced it; the status lines
    // are renewed every round because most choices change them.
    redraw = false;
    ImpShowIndexStatus();
    MenuSetItems("Nieuwe kaarten         Bestaande kaarten         Index         Importeren");
    // Set anew each round, so the bar starts on "Importeren" again after a change.
    int choice = 4;
    MenuBar(choice);
    switch (choice) {
      // Switches between two values only, as a new card has nothing to replace.
      case 1: NewCardAction = NewCardAction == ActionAdd ? ActionSkip : ActionAdd; break;
      // Steps through 0, 1, 2 and back to 0, which needs the three actions to keep exactly these
      // values.
      case 2: ExistingCardAction = uint8_t((ExistingCardAction + 1) % 3); break;
      case 3:
        ImpChooseActiveIndex(true);
        redraw = true;
        break;
      case 4: return true;
      case -4: return false;
      default: break;
    }
  }
}

void ChooseIndex() {
  WriteLines({"Bij deze applicatie zijn er meerdere indexvelden. U dient hieronder",
              "aan te geven welk indexveld gebruikt moet worden voor de vergelijking.", "", ""});
  GotoXY(1, 9);
  ConWrite("Kies indexveld met \x18\x19 en RETURN  -------> ");
  std::string items;
  for (int i = 1; i <= IndexCount; ++i) items += (i > 1 ? "  " : "") + IndexDisplayName(i);
  MenuSetItems(items);
  // One row for each index from row 9 on: three indexes take rows 9 to 11.
  MenuSetWindow(65, 9, 74, IndexCount + 8);
  int choice = ActiveIndex;
  MenuPopup(choice);
  // Leaving without a choice keeps the active index, which the caller then shows.
  if (choice <= 0) return;
  // One before the chosen index, because SelectNextIndex moves on to the next: choice 2 sets 1
  // first.
  ActiveIndex = choice - 1;
  SelectNextIndex(true);
}

}  // namespace

// Leaves the cursor and the message position on row 3, below the title and its line, so callers
// can write their text at once. A title of more than 80 characters is cut to stay on its row.
void ImpShowTitle(const std::string& text) {
  ClrScr();
  ColorFrame();
  HLine(1, 2, 80);
  ColorHighlight();
  WriteAt(CutTo(text, 80), 1, 1);
  ColorStandard();
  GotoXY(1, 3);
  SetMessagePos(3, 3);
}

bool ImpSettingsMenu() {
  // F7 is no exit key while this menu runs. It is put back below for either result, so a new way
  // out of this method must do that too.
  RemoveExitScans(KeysOf({ScanF7}));
  bool start = SettingsLoop();
  // Runs also when the user backs out, since the settings have been changed by then.
  CheckAddOnly();
  AddExitScans(KeysOf({ScanF7}));
  return start;
}

// Draws its line on row 22 and the two status lines on rows 23 and 24. The remainder by 3 keeps
// the index inside the table of action names.
void ImpShowIndexStatus() {
  ColorFrame();
  HLine(1, 22, 80);
  ColorStandard();
  GotoXY(1, 23);
  WriteMarkupLn("  @SNieuwe kaarten    " + Arrow + " @H" + ActionNames[NewCardAction % 3] +
                "@S      " + Bar + "   Indexveld       " + Arrow + " @H" +
                IndexDisplayName(ActiveIndex));
  WriteMarkupLn("  @SBestaande kaarten " + Arrow + " @H" + ActionNames[ExistingCardAction % 3] +
                "@S      " + Bar + "   Verwijder index " + Arrow + " @H" +
                YesNoNames[DropOtherIndexes ? 1 : 0] + "@S");
}

// With choose false the part about the index is left out and only the question about deleting
// index files is asked.
void ImpChooseActiveIndex(bool choose) {
  ImpShowTitle("Instellen actieve index veld");
  if (choose) {
    WriteLines({"Om te bepalen of een kaart reeds bestaat, zal FCLOADER bij elke kaart de",
                "inhoud van een indexveld vergelijken met de reeds bestaande kaarten.", ""});
    // With a single index there is nothing to pick, so the popup is replaced by an explanation;
    // the name is written on row 9 in both cases.
    if (IndexCount > 1) {
      ChooseIndex();
    } else {
      WriteLines({"Bij deze applicatie is er maar een indexveld. Het is dus niet mogelijk",
                  "een andere te kiezen.", ""});
      GotoXY(1, 9);
      ConWrite("Het geselecteerde indexveld ---------------------> ");
    }
    ColorHighlight();
    WriteAt(IndexDisplayName(ActiveIndex), 55, 9);
    ColorStandard();
  }
  GotoXY(1, 13);
  WriteLines({"Het importeren van kaarten wordt erg langzaam als er meerdere indexvelden",
              "actief zijn. FCLOADER zal daarom standaard de niet actieve indexbestanden",
              "verwijderen (Fichora maakt later automatisch nieuwe bestanden aan).", ""});
  ConWrite("Vindt u het goed dat indexbestanden worden verwijderd ? ");
  GotoXY(55, WhereY());
  // The current setting decides which answer is the default, so accepting the default leaves it as
  // it was.
  DropOtherIndexes = DropOtherIndexes ? MenuYesNoDefaultYes() : MenuYesNoDefaultNo();
}

}  // namespace fc
