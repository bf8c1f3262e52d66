#pragma once
// A table field, a formula or a linked table taken out of the loaded
// configuration: out of every layout, and out of every setting that names a
// field, formula or link by its number, which then names the same one as
// before (the later ones move down by one); and the index definitions on a
// removed field or formula, whose files are named by number.
#include "definition/layoutdata.h"

namespace fc {

// Field `field` of the link's table leaves the layout; the later fields of
// that link get a number one lower. When a formula goes (link 17), the
// formula numbers in the conditions (card) or print formulas (print items)
// follow: a condition that named it becomes always read-only (255), never
// invisible or mandatory (0); a print formula none (0).
void RemoveFieldFromCard(CardLayout& L, int field, int link);
void RemoveFieldFromPrintLayout(PrintLayout& L, int field, int link);
void RemoveFieldFromListLayout(ListLayout& L, int field, int link);

// The same for the card, the main list, both clipboard layouts, every
// detail list and every printer layout, and for what names the field by
// number: the modem's phone field (the card field that shows the same table
// field and link afterwards, else 0), ClipFileField, the FileManagement
// field and its two formulas.
void RemoveFieldEverywhere(int field, int link);

// The index definitions on that field (formula) go, the later definitions
// moving up; those on a later one get its new number. The index file of
// each definition removed or renumbered is erased under its old name, so
// that no index opens keys of another field (a file another program holds
// open is named and kept); ActiveIndex follows its definition, and is 1
// when its own went.
void RemoveFieldFromIndexes(int number, bool isFormula);

// Linked table `link` (1..16) leaves every layout; what names a later link
// (layout fields, the printers' daughter-card link, the exit menus, the
// controlling links of the linked tables, the lookup texts "n,1" of the
// card's control fields) gets its new number, formulas keeping 17. A
// printer that printed the removed link's daughter cards prints normally;
// a control field whose lookup text named the removed link takes its table
// field's own input letter again.
void RemoveFileEverywhere(int link);

}  // namespace fc
