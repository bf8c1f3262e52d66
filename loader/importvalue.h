#pragma once
// An import value in the form a table field stores it: numbers written in
// the field's length and decimals, dates as YYYYMMDD. The import run stores
// cards and looks keys up through it, so that a key field of type N or D
// meets the keys its cards already have.
#include <cstdint>
#include <string>

namespace fc {

// Values of D fields that were no date (stored blank); reset at each run.
inline int32_t ImpBadDates = 0;

// The value as field type/length/decimals stores it; bad is set for a text
// that a D field cannot take (the result is then blank).
std::string ImpStoredValue(const std::string& value, char type, int length, int decimals,
                           bool& bad);
// A date written "d-m-yy", "dd/mm/yyyy" and the like as YYYYMMDD; YYYYMMDD
// stays. False for anything else.
bool ImpDateValue(const std::string& text, std::string& dbf);

}  // namespace fc
