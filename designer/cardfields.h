#pragma once
// The card designer's routines for one card field while the card is a text
// in the editor: its status line, the painted extra lines of memo fields,
// the F6 property bar, a new field (F9), removing one (Del), and the help
// screen. The dialogs that the property bar and a new field open belong to
// other screens; they are reached through the procedure variables below,
// whose defaults are those screens, or say that this version lacks them.
#include <cstdint>

namespace fc {

// Dialogs on card field n of the main card layout.
using CardFieldDialog = void (*)(int n);
inline CardFieldDialog EditFieldDisplayProc = nullptr;       // "Veldopmaak"
inline CardFieldDialog EditDefaultContentProc = nullptr;     // "Standaardinhoud"
inline CardFieldDialog EditInputRestrictionsProc = nullptr;  // "Invoerbeperkingen"
inline CardFieldDialog EditOperatingAspectsProc = nullptr;   // "Bediening"
inline CardFieldDialog EditFieldVisibilityProc = nullptr;    // "Weergave"
// Appends a field to the main card layout; whether it did.
inline bool (*AddCardFieldProc)() = nullptr;

// The defaults above again (the not-yet-available message).
void CardFieldsUnitInit();

// TxtFieldInfoHook: name, type and screen length of card field n.
void EdCardFieldStatus(int n, uint8_t& length);
// TxtIdleHook: the memo fields' lines below their runs; stops when a key waits.
void EdPaintMemoFields();
void EdPaintMemoField(int n, int length, int lines);
void EdCardFieldProperties();  // F6
void EdNewCardField();         // F9
// Field n under the cursor leaves the card (the table keeps it); unless
// silent the user is asked first. Whether it went.
bool EdDeleteCardField(bool silent);
void EdCardLayoutHelp();  // F3

}  // namespace fc
