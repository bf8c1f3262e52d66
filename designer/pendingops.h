#pragma once
// Stand-ins for the few layout-wide routines and the structure consent that
// the card designer calls, until their own units land beside it: the same
// names and contracts, kept small. This unit goes away when they arrive.
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// The last card field of the link and table field; 0 when none.
int CardFieldIndexOf(const CardLayout& layout, int link, int field);
// Card field n: "@:" for a formula, "k:" for link k, then the table field's
// name padded to 10; at most 15 characters.
std::string CardFieldName(int n);
// Entry `from` moves to place `to`; the entries between shift by one and the
// edit numbers stay with the places.
void MoveCardEntry(CardLayout& layout, int from, int to);
// The main table's field lengths into the list, clipboard and printer
// layouts; a print length the user chose stays.
void SyncPrintLayoutLengths(PrintLayout& layout);
void SyncLayoutLengths();
// The user's consent to a structure change, asked at most once.
bool ConfirmStructureChange();

}  // namespace fc
