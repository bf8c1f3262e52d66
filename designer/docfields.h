#pragma once
// The documentation report's field descriptions: each card field in edit
// order, its start line and then its properties in words.
#include <string>

#include "storage/dbase.h"

namespace fc {

// "SPECIFICATIES VAN VELDEN IN WIJZIG-VOLGORDE:" and the fields.
void DocWriteFieldSpecs();
// The report's type word of a table field: "Tekst ", "Getal ", "Datum ",
// "Ja/Nee", "Memo  " or "?     "; timeWord: "Tijd  " for a character field
// with decimals 1 and length 2, 5 or 8.
std::string DocTypeWord(const FieldDesc& d, bool timeWord);

}  // namespace fc
