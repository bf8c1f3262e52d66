#pragma once
// A new field on the card (F9 in the card designer): a field of the main
// table, a linked table or a formula that the card does not show yet, or,
// for the main table of an application definition, a new field of the
// dBASE table with its type and size, added at the table's end.
namespace fc {

// True when a field was appended to MainCardLayout (as its last field, at
// column 1, row 1: the card designer places it).
bool AddCardField();

}  // namespace fc
