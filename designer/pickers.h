#pragma once
// The small inputs with which the designer's screens let the user name a
// card file (the main table 0, a linked table 1..16, or the formulas 17), a
// field of one, a field reference with its card-file prefix, or a formula,
// each with a list of the names that exist. How an input ended is the last
// key (LastChar, LastScan): an abort key, or an exit key for a choice. The
// formula names and numbers themselves are storage/formulanames.
#include <cstdint>
#include <string>

#include "support/sortlist.h"

namespace fc {

// A list of the card files at the cursor: the chosen one, 17 for
// "Formule", `current` after an abort. Without linked tables and formulas
// there is nothing to choose: 0, as if the main table were chosen with
// Enter. The cursor, the colour and the screen are as before afterwards.
uint8_t PickLinkedFile(uint8_t current);
// The field names of one card file (empty when it has no table), for a
// list input whose pop-up follows its field; false when memory ran short.
bool ListFieldNamesOfFile(SortedList& list, int link);
// A card file, then one of its fields, chosen at (column, row); link and
// field take the choice after an exit key. False when it was not chosen
// (an abort key, or no memory for the list, which then counts as Esc).
bool PickField(uint8_t& link, uint8_t& field, int column, int row);
// A field reference ("NAAM", "2:NAAM", "@:BRUTO"), starting from `start`
// (upper case, at most 15); result keeps the start unless a field was
// chosen. False when none was.
bool PickFieldWithPrefix(std::string& result, const std::string& start, int column, int row);
// A formula name (at most 10), starting from `start` (a leading "@:" is
// dropped): what the input gave, the start after an abort; '' when no
// formula is defined, which is said first.
void PickFormula(std::string& result, const std::string& start, int column, int row);

}  // namespace fc
