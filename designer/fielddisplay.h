#pragma once
// "Veldopmaak", the first item of the card designer's field menu: how card
// field n shows (date or time form, memo window, screen length and
// decimals) and, for a field of the main table of an application
// definition, its length and decimals in the dBASE table, changed there
// only with the user's consent.
namespace fc {

void EditFieldDisplay(int n);

}  // namespace fc
