#pragma once
// Card values outside the card form: the display text of a card field of
// the current card (IdxDataRef), storing a text into the table field behind
// it, appending to the memo of a card, the changed marks, the raw bytes of a
// field in any card of a table read straight from its file, and the link
// tree questions that tell which fields follow a link field. The import
// program and the archiver both give their cards values through here.
#include <cstdint>
#include <string>

#include "definition/layoutdata.h"

namespace fc {

// Card field n's text for the current card (at most 80): its table field
// through its input letter, in its screen length and decimals; dates in
// their display form when showDates. Blank without an open main table.
std::string CardFieldText(const CardLayout& L, int n, bool showDates);
// Stores the text into the record buffer of field n's table, by its input
// letter ("A" as "N", letters other than C D L M N as "C"); numbers written
// again in the field's length and decimals. n = 0 is the deletion flag; n
// above the count gives FieldNumberError. A memo field's block number is
// never overwritten: memo texts go through CardFieldSet.
void CardFieldStore(CardLayout& L, int n, const std::string& text);
// Gives field n the text as a card program's form would: a field of a
// linked table is left alone, a memo field of the main table gets the text
// appended to its memo, any other field is stored, and each field whose
// value changed gets its changed mark.
void CardFieldSet(CardLayout& L, int n, const std::string& text);
// Sets field n's changed mark (1 <= n <= count).
void CardFieldSetFlag(CardLayout& L, int n);

// Copies count bytes of source into MemoBuffer over the 1Ah that ends the
// text of length position (from byte 0 when it is 0) and puts a 1Ah after
// them; the count is cut so that the 1Ah stays inside the buffer. Returns
// the new length, the 1Ah included.
int32_t MemoBufferStore(const std::string& source, int32_t position, int32_t count);

// The table's card count as its header on disk holds it now (another
// program may have appended since the table was opened); the count in
// memory when the header cannot be read.
int32_t FreshCardCount(DbfFile& t);
// The raw text of a field in card a of the table of a link, read from the
// table file: empty for a card outside 1 .. the count or bytes not there.
// Type L gives "Ja ", "Nee" or three blanks.
std::string LinkedFieldRaw(const CardLayout& L, int32_t card, char type, int offset, int length,
                           int link);

// Linked table a is b or hangs below b in the tree of links; the formulas
// (17) are below every table.
bool LinkIsDescendant(int a, int b);
// Field a takes its value through a link keyed by field b: a is a K field
// of kind F whose reference lies at or below the link on b's table field.
bool CardFieldDependsOnKey(const CardLayout& L, int a, int b);

}  // namespace fc
