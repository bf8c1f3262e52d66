#pragma once
// The choosers that the field dialogs share: a bar of choices at a place on
// the screen and the card file a new field comes from; and the property
// dialog of a print item, reached through a procedure variable until its
// screen is there.
#include <cstdint>
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// The items (menu text) as one unframed bar from (column, row), `choice`
// preselected; the chosen item's text is written there in the inverse
// colour. choice: the item, or 0 or negative after an abort.
void ChooseFromBar(int column, int row, const std::string& items, int& choice);
// The work area cleared, "Kies bestand -->     " on row 5 and the card file
// picked there: 0 main table, 1..16 a linked table, 17 the formulas; false
// after an abort.
bool AskFieldSource(uint8_t& link);

// Item n's print settings; whether the item was legal afterwards. The
// default says that this version does not have the dialog.
inline bool (*EditFieldPrintSettings)(PrintLayout& layout, int n) = nullptr;
// The default above again.
void FieldTypesUnitInit();

}  // namespace fc
