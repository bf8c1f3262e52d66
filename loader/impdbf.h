#pragma once
// The reader of dBASE sources (an import table, or the table of another
// application whose cards a selection file lists): the table
// ChangeExt(ImportFileName, ".DBF") opened read-only, its fields read by
// card number, a memo field's whole text into the text buffer.
#include <cstdint>
#include <string>

namespace fc {

// Opens the table; a version byte other than 03h and 83h is refused.
bool ImpOpenDbfTable();
bool ImpOpenDbf();  // mode 4: a fresh source, then the table

// Field n (0: the deletion flag) of the card: its text, a memo field as its
// first 80 bytes made printable; the full text in the text buffer. Empty
// for a card or field the table does not have.
std::string ImpDbfField(int32_t card, int n);

}  // namespace fc
