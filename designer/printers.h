#pragma once
// "Afdrukken" -> "Printerdefinities": the list of the 16 printer slots and,
// per printer, its general and label settings, its kind of print, its seven
// print layouts and the copying of a definition or layout from elsewhere.
// A slot is defined while its name is not "-"; deleting writes only "-", so
// a new printer in that slot gets the old settings and layouts back.
// Changes go into the configuration in memory at once.
#include <string>

#include "definition/layoutdata.h"
#include "designer/state.h"

namespace fc {

// CurrentPrinter, the slot being edited, is designer state (designer/state.h).
// Remembered items of one printer's menus, 1 whenever its menu opens.
inline int PrinterDataChoice = 1;
inline int PrinterLayoutChoice = 1;
inline int PrinterCopyChoice = 1;

// The menus' choices and the list position as the program starts.
void PrintersUnitInit();

// Defaults of slot n: name "Printer n", LPT1, no codes, 60 lines, the card
// as its body; the other settings and layouts stay.
void InitPrinterDef(int n);
// An empty print layout for 10 items over the configuration's card files.
void ClearPrintLayout(PrintLayout& layout);
// Both clipboard layouts and all 16 x 7 printer layouts made empty.
void ClearAllPrintLayouts();
// The slot of the n-th defined printer; 0 when there are fewer.
int PrinterSlotOfNumber(int n);
// Defined printers among slots 1..n; 0 when n is past 16.
int CountDefinedPrinters(int n);
// Another defined printer than slot `current`, asked by its number; 0 after
// an abort, or (said first) when there is no other printer.
int AskSourcePrinter(int current);

void EditPrinters();           // the printer list
void EditPrinterDefinition();  // the menu of CurrentPrinter
void EditPrinterData();        // "Printergegevens"
void EditPrinterGeneral();     // "Algemeen"
void EditLabelSettings();      // "Etiket instellingen"
void EditPrintKind();          // "Soort"
void EditPrinterLayouts();     // "Opmaak"
void CopyPrinterDefinition();  // "Kopie definitie"

}  // namespace fc
