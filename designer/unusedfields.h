#pragma once
// "Verwijderen ongebruikte velden": fields of the main dBASE table that the
// card does not show, taken out of the table one by one on the user's word,
// and out of every layout and index definition. A field that something
// else still needs is no unused field and stays.
#include <string>

namespace fc {

// Whether main-table field n is needed beside the card: the source field of
// a link on the main table, a field a formula's source names, the field of
// an exit-menu entry, or the clipboard's file-name field.
bool FieldUsedElsewhere(int n);
// Whether a formula source names the field (a name outside strings and
// comments, not a linked table's or formula's).
bool FormulaNamesField(const std::string& source, const std::string& name);
void RemoveUnusedFields();

}  // namespace fc
