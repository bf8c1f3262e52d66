#pragma once
// The input restrictions of a card field: its access mode (free, mandatory
// or not to be changed, always or by a yes/no formula), the minimum and
// maximum of a date, time or number field, the restriction of a text field
// with its lookup file, choice list or file mask, and whether the control
// field of a link offers the linked table's indexes as lookup lists.
// Nothing is written to disk here.

namespace fc {

// The "Huidige instelling:" blocks of the dialog, for card field n: the
// text field's restriction with its minimum text, and the access mode.
void ShowInputRestriction(int n);
void ShowFormulaDependency(int n);

void EditInputRestrictions(int n);

}  // namespace fc
