#pragma once
// How a card field is operated in the card program (help line, hotkey,
// running total, cursor and insert mode, a choice list shown at once, quick
// yes/no selection) and how it is shown (invisible always or by a formula,
// its label with it, a check mark for a one-position memo, the lookup
// list's place, live redisplay of a linked or formula field). Nothing is
// written to disk here.

namespace fc {

void EditOperatingAspects(int n);
// True when it was left with an abort key.
bool EditFieldVisibility(int n);
// The one question on the lookup list's place, at the cursor.
void EditLookupPosition(int n);

}  // namespace fc
