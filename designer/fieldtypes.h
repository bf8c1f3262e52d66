#pragma once
// The choosers that the field dialogs share: a bar of choices at a place on
// the screen, the card file a new field comes from, the display forms of
// date and time fields; and the print settings of an item of a print or
// clipboard layout. Adding a card field is designer/addfield, its display
// designer/fielddisplay.
#include <array>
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

// The 16 date forms as the chooser shows them: entry = weekday style (1
// none, 2 "di.", 3 "din.", 4 the full name) + 4 for a four-digit year + 8
// for the year first.
struct DateFormEntry {
  const char* form;
  char hotKey;
  uint8_t column, row;  // offsets of the form on the chooser's rows
};
extern const std::array<DateFormEntry, 16> DateFormTable;
// A date field's length and form byte (weekday part plus 32 for the year
// first) as the table entry, and back.
int DateFormNumber(uint8_t length, uint8_t form);
void DateFormOfNumber(int entry, uint8_t& length, uint8_t& form);
// Edits a date form in place among the 16; unchanged after an abort.
void ChooseDateForm(uint8_t& length, uint8_t& form);
// 2, 5 or 8 for "HH", "HH:MM" or "HH:MM:SS"; the given length when nothing
// was chosen. With showOnly the form is only shown.
int ChooseTimeForm(int length, bool showOnly);

// Item n's print settings; whether the item was legal afterwards. Tests
// replace the dialog.
inline bool (*EditFieldPrintSettings)(PrintLayout& layout, int n) = nullptr;
// The dialog itself: fixed position, skip when empty, the print formula,
// and by the field's type the total, length, separators, decimals, date or
// time form, or memo width and lines.
bool PrintFieldSettings(PrintLayout& layout, int n);
// EditFieldPrintSettings is the dialog again.
void FieldTypesUnitInit();

}  // namespace fc
