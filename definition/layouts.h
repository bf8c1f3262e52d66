#pragma once
// The list layout (the columns in which cards are shown one a line) and the
// print and clipboard layouts (items of a field with texts before and after
// it): construction, growth, deletion, release and the normalising checks;
// and the list line of the current card, which the card-file unit's key
// procedure takes for keys of several fields. Installs the card-file unit's
// two layout procedures (the list line, a card field's changed mark).
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// The card-file unit's procedure variables point here again.
void LayoutsUnitInit();

// A capacity above 125 is refused with FieldNumberError and L is left as it was.
void ListLayoutInit(ListLayout& L, int capacity, CardFileArray* links);
void ListLayoutAddField(ListLayout& L, int fieldNo, LinkNumber link);
void ListLayoutDeleteField(ListLayout& L, int n);
void ListLayoutFree(ListLayout& L);
// In place; true when the record was legal already.
bool LegalListField(ListField& f);

// Column n's text for the current card (at most 80).
std::string ListFieldText(const ListLayout& L, int n);
// The current card's list line from column firstColumn on, as far as the
// columns that start within width reach (at most 80 characters); width
// blanks when the card cannot be read.
std::string ListLayoutLineText(const ListLayout& L, int firstColumn, int width);

void PrintLayoutInit(PrintLayout& L, int capacity, CardFileArray* links);
void PrintLayoutAddField(PrintLayout& L, int fieldNo, LinkNumber link);
void PrintLayoutDeleteField(PrintLayout& L, int n);
void PrintLayoutFree(PrintLayout& L);
bool LegalPrintField(PrintField& f);

}  // namespace fc
