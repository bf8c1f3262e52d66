#pragma once
// The designer's routines over whole layouts of the loaded configuration:
// the generated list and clipboard layouts, the print layout that copies
// the card, the display names of card fields and print items, the queries
// of which fields a layout holds, the moves of entries, the table lengths
// copied into every layout, and the pick lists of field names. A field of a
// layout is known by its table field number and its link. The removals
// with their renumbering are designer/layoutremove.
#include <string>

#include "definition/layoutdata.h"
#include "support/sortlist.h"

namespace fc {

// The list layout generated from the card stops adding columns once this
// many screen columns are taken (the test comes before each column).
constexpr int DefaultListColumns = 170;
// FillFieldPickList over every card file, each name with its reference prefix.
constexpr int AllCardFiles = 255;
// Which fields the pick lists take.
constexpr int PickOnLayout = 1;
constexpr int PickNotOnLayout = 2;
constexpr int PickAllFields = 3;

// The main list layout made again from the card: a column for each card
// field of the main table, in card order, while the columns take fewer
// than 170 screen columns; the selection column shown. Nothing without
// card fields.
void CreateDefaultListLayout();
// The layout made again with one item per card field: a WordPerfect merge
// record (each field ends with 12h CR LF, the last also with 05h CR LF).
void CreateDefaultClipLayout(PrintLayout& layout);
// The layout made again to print the card as it shows: each item its card
// field's screen length and decimals, the card's text around the fields as
// the items' texts before and after, rows ending in CR LF.
void ClipLayoutFromCard(const CardLayout& card, PrintLayout& layout);

// Whether a card field (print item) shows that table field of that link.
bool FieldOnCard(int field, int link);
bool FieldInPrintLayout(int field, const PrintLayout& layout, int link);
// The last card field of the link and table field; 0 when none.
int CardFieldIndexOf(const CardLayout& layout, int link, int field);
// Card field n shows a field of a linked table or a formula.
bool FieldIsForeign(int n);
// Card fields of that link.
int CountFieldsOfFile(int link);

// How a field reference names its card file: "" for the main table, "@:"
// for the formulas, else the link number and ":".
std::string FieldRefPrefix(int link);
// Card field n (print item n): its prefix and the table field's name padded
// to 10, at most 15 characters.
std::string CardFieldName(int n);
std::string PrintFieldName(const PrintLayout& layout, int n);

// Entry `from` moves to place `to`, the entries between shift by one. The
// card's edit numbers stay with the places, so the input order of the
// places never changes by a move.
void MoveCardEntry(CardLayout& layout, int from, int to);
void MovePrintEntry(PrintLayout& layout, int from, int to);

// The main table's field lengths into the items of the main table; an item
// printed at the old table length follows the new one, a length the user
// chose stays.
void SyncPrintLayoutLengths(PrintLayout& layout);
// The same into the main list's columns, both clipboard layouts and every
// printer layout.
void SyncLayoutLengths();

// A sorted list of the field names of one card file (0..17) that are on
// the card (mode 1), not on it (2) or all of them (3); with link 255, of
// every card file, each name after its reference prefix. The list input's
// pop-up follows its field, 4 rows above and below. False when the list
// could not be made or filled; the caller frees it.
bool FillFieldPickList(SortedList& list, int mode, int link);
// The same for one card file by what a print layout holds.
bool FillFileFieldPickList(const PrintLayout& layout, SortedList& list, int mode, int link);

}  // namespace fc
