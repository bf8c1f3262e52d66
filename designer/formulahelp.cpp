/*
 * Shows the formula help as a chain of full pages, each of which clears the work area, writes its
 * text and waits for a key. Two pages are fixed text; the other three are built from the function
 * tables, one for each kind of result. An argument list is not stored as text but unpacked from a
 * 16-bit signature with four bits per argument. FormulaHelp puts the screen, cursor and colour
 * back afterwards, so it can be called in the middle of an edit.
 */
#include "designer/formulahelp.h"

#include <span>
#include <vector>

#include "designer/titles.h"
#include "platform/console.h"
#include "storage/functions.h"
#include "support/keys.h"
#include "support/menus.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

const std::vector<std::string> FirstPage = {
    "Met behulp van formules kunt u manipuleren met de inhoud van een kaart.",
    "Een formule heeft altijd een uitkomst. Deze uitkomst kunt u weergeven op",
    "het scherm (kaartontwerp), afdrukken op een printer (kaart/lijst weergave),",
    "of als \"standaardinhoud\" van een veld invullen.",
    "",
    "Een formule kan bestaan uit een rekenkundige bewerking (optellen, aftrekken,",
    "vermenigvuldigen, delen) van vaste getallen of van getalwaarden die in een",
    "bepaald veld staan. De formule PRIJS*BTW zal de inhoud van de velden PRIJS",
    "en BTW met elkaar vermenigvuldigen (de velden PRIJS en BTW moeten dan wel",
    "getalvelden zijn).",
    "",
    "Met een formule kunt u ook \"rekenen\" met de inhoud van een tekstveld. Zo zal",
    "de formule ZOEKCODE+NAAM de inhoud van de velden ZOEKCODE en NAAM achter",
    "elkaar \"plakken\". Als het veld ZOEKCODE 10 posities lang is en de inhoud",
    "korter, dan komen er echter wel spaties tussen. De formule ZOEKCODE-NAAM",
    "plakt de inhoud van ZOEKCODE en NAAM aan elkaar zonder tussenliggende spaties.",
};

const std::vector<std::string> SecondPage = {
    "U kunt de inhoud van een veld gebruiken in een formule door simpelweg",
    "de naam van het veld op te geven. Indien het veld uit een gerelateerd",
    "bestand afkomstig is, dient u de naam vooraf te laten gaan met het nummer",
    "van het gerelateerde bestand. (Het nummer kunt u zien onder de menukeuze",
    "\"bestand\", \"gekoppelde bestanden\"). De formule PRIJS*2:KORTING zal dus",
    "de inhoud van het PRIJS-veld vermenigvuldigen met de inhoud van het KORTING-",
    "veld uit het tweede gerelateerde kaartenbestand.",
    "",
    "Er zijn een groot aantal functies beschikbaar, waarmee u allerlei extra",
    "operaties kunt uitvoeren. Zo kan de functie RTRIM() spaties rechts",
    "verwijderen. De formule RTRIM(ZOEKCODE)+NAAM is dus equivalent met de",
    "formule ZOEKCODE-NAAM. De formule LEN(RTRIM(ZOEKCODE)) zal als waarde de",
    "lengte van de inhoud van het veld ZOEKCODE opleveren.",
    "",
    "Formules hebben een naam, net als de velden van een kaart. Als u een",
    "formule definieert, zult u dus een naam moeten opgeven. Om deze naam te",
    "kunnen onderscheiden van veldnamen van een gekoppeld bestand, dient de naam",
    "van een formule voorafgegaan te worden door '@:'. Zo zal de formule",
    "@:BRUTO-@:NETTO de uitkomst van de formule NETTO aftrekken van de uitkomst",
    "van formule BRUTO.",
};

// A function's signature whose top group is Fh is not shown.
constexpr uint16_t HiddenSignature = 0xF000;
constexpr int FirstFunctionRow = 6;
constexpr int FunctionColumns[] = {5, 30, 55};

// A page waits for a key; true when it was an abort key.
bool WaitPage() {
  // GetKey leaves the key in the shared key state, which IsAbortKey then judges.
  GetKey();
  return IsAbortKey();
}

// One line per row from row 3, without a check against the screen height, so a page has to be
// short enough: the 20 lines of SecondPage end on row 22.
bool TextPage(const std::vector<std::string>& lines) {
  ClearWorkArea();
  int row = 3;
  for (const std::string& line : lines) WriteAt(line, 1, row++);
  return WaitPage();
}

// Fills three columns from left to right, then the next row. With k = 7 the function stands on row
// 6 + 7 / 3 = 8 in column FunctionColumns[1] = 30.
template <typename Entry>
bool FunctionPage(const std::string& heading, std::span<const Entry> table) {
  ClearWorkArea();
  GotoXY(1, 3);
  WriteMarkup(heading);
  int k = 0;
  for (const Entry& e : table) {
    // k is not raised for a hidden function, so it leaves no gap in the columns.
    if (e.signature >= HiddenSignature) continue;
    int row = FirstFunctionRow + k / 3;
    // What does not fit on the screen is left out; there is no second page for the same table.
    if (row > ScreenRows) break;
    WriteAt(std::string(e.name) + "(" + WriteSignature(e.signature) + ")", FunctionColumns[k % 3],
            row);
    ++k;
  }
  return WaitPage();
}

}  // namespace

// The lowest four bits are the first argument, and the end is reached when only zero bits remain,
// so signature 0 gives an empty list. The numbered kinds share one counter: 0665h gives
// "nr1,st2,st3", not "nr1,st1,st2".
std::string WriteSignature(uint16_t signature) {
  std::string text;
  int counter = 1;
  for (unsigned rest = signature; rest != 0;) {
    switch (rest & 0xF) {
      case 1: text += "nr"; break;
      case 2: text += "st"; break;
      case 3: text += "yn"; break;
      case 4: text += "fld"; break;
      case 5: text += "nr" + IntStr(counter++); break;
      case 6: text += "st" + IntStr(counter++); break;
      case 7: text += "..."; break;
      case 8: text += "subst"; break;
      default: break;
    }
    rest >>= 4;
    if (rest != 0) text += ",";
  }
  return text;
}

// The || chain stops at the first page left with an abort key, so the later pages are not drawn.
bool FormulaHelpText() {
  return TextPage(FirstPage) || TextPage(SecondPage) ||
         FunctionPage("@HFuncties die een TEKST waarde opleveren:@S", TextFunctions) ||
         FunctionPage("@HFuncties die een GETAL waarde opleveren:@S", NumberFunctions) ||
         FunctionPage("@HFuncties die een JA/NEE waarde opleveren:@S", YesNoFunctions);
}

void FormulaHelp() {
  // Taken before the title line is written, as that already changes the screen. The cursor and the
  // colour are kept apart from the saved cells.
  std::vector<uint8_t> screen;
  SaveRect(screen, 1, 1, 80, ScreenRows);
  int x = WhereX(), y = WhereY();
  uint8_t attr = TextAttr;
  ShowTitleLine("Help");
  FormulaHelpText();
  RestoreRect(screen, 1, 1, 80, ScreenRows);
  TextAttr = attr;
  GotoXY(x, y);
}

}  // namespace fc
