#pragma once
// The editor of a print or clipboard layout: the whole layout one free text
// in which each item's field is a run of the field character as long as
// the item's print length, and the texts between the runs the items' texts.
// It runs on the card designer's engine, hooks and key handler in print
// mode. Codes inside the texts: 05h and 12h (shown and typed as "^E" and
// "^R"), 04h and a digit (a special code the card program fills in), CR LF
// for a line end.
#include <cstdint>

#include "definition/layoutdata.h"
#include "designer/state.h"

namespace fc {

// EdIncludeFieldName and EdTotalsAllowed are designer state (designer/state.h).

// The property dialog's default.
void PrintEditUnitInit();

void EditPrintLayout(PrintLayout& layout);
// Layout to editor text from the text start; items of length 0 leave the layout.
void EdLoadPrintLayout(PrintLayout& layout);
// Editor text back to the layout; an empty text leaves it as it was.
void EdUpdatePrintLayout(PrintLayout& layout);
// TxtFieldInfoHook in print mode.
void EdPrintFieldStatus(int n, uint8_t& length);
void EdNewPrintField();                  // F9
bool EdDeletePrintField(bool silent);    // Del
void EdPrintFieldProperties();           // F6
void EdInsertSpecialCode();              // Shift-F5
void EdPrintLayoutHelp();                // F3
// The dialog that appends an item; whether it did.
bool AddPrintLayoutField(PrintLayout& layout);

}  // namespace fc
