#pragma once
// The card layout: the input form of one card, its fields and its screen
// image (the fixed text), with the label finder that ties each field to the
// text left of it or above it; the normalising check of a card field; the
// card drawn on the screen and scrolled to a field; the readonly,
// invisibility and mandatory bytes read through their formulas.
#include <string>
#include <vector>

#include "definition/layoutdata.h"

namespace fc {

// Clears L and makes it capacity zero records and a blank image for the
// window; without links it owns a private card-file entry. A capacity above
// 125 is refused with FieldNumberError and L is left as it was.
void CardLayoutInit(CardLayout& L, int left, int top, int right, int bottom, int capacity,
                    CardFileArray* links);
// A new blank image for another window; the fields stay.
void CardLayoutResize(CardLayout& L, int left, int top, int right, int bottom);

// Row `row` (1-based) of an image `width` cells wide: the text's characters
// put in, blank-filled to the width (attributes untouched), or read back.
void CardScreenPutRow(const std::string& text, std::vector<uint8_t>& image, int row, int width);
std::string CardScreenGetRow(const std::vector<uint8_t>& image, int row, int width);
// The next image row, while there is room: box-drawing characters in the
// frame colour, all others in the standard colour.
void CardLayoutAddScreenLine(CardLayout& L, const std::string& text);

// Adds the table field of the link at a position; a column above 80 places
// it automatically. A full layout refuses it with FieldNumberError(126).
void CardLayoutAddField(CardLayout& L, int fieldNo, int column, int row, LinkNumber link);
void CardLayoutDeleteField(CardLayout& L, int n);
// The last field with that field number and link; 0 = none.
int CardLayoutFindField(const CardLayout& L, int fieldNo, int link);
void CardLayoutFree(CardLayout& L);

// Makes the record legal in place; true when it was legal already.
// growTable: a screen length above the table length widens the table field.
bool LegalCardField(CardField& f, bool growTable);
// The date and number rules that print fields share: the length and
// decimals of a date field from its form, and decimals that fit the length.
void LegalDateField(uint8_t& length, uint8_t& dbfLength, uint8_t& decimals);
void LegalNumberDecimals(uint8_t length, uint8_t& decimals);

// ---- Label finder ----
// A label character at p (1-based) of a row text: not left of start, code
// above 32 and below 176.
bool CardLabelCharAt(const std::string& row, int p, int start);
// The label in the row part start .. start + length - 1, searched from its
// right end: a colon may stand apart from its word, single blanks may stand
// inside. Sets start and length to the label and returns its hotkey in
// lower case; 1 and length 0 when there is none.
char FindLabelLeftOf(const std::string& row, int& start, int& length);
// Field n's label: left of it on its row, else (for a field that starts its
// row) on the row above.
void CardFieldFindLabel(CardLayout& L, int n);

// ---- On the screen ----
// The image from its first shown line on, at the window's top; returns the
// last screen row written (top - 1 when none).
int ShowCardImage(const CardLayout& L);
// The card with a line under it when the window ends above the last screen
// row; flags: 1 the card is marked deleted, 2 no text on the line.
constexpr int DrawCardDeleted = 1;
constexpr int DrawCardNoText = 2;
void DrawCard(const CardLayout& L, int flags);
// Scrolls so that field n's label shows (n above the count: the end) and
// fits the window's bottom to the image; true when the first shown line moved.
bool CardLayoutScrollTo(CardLayout& L, int n);

// A readonly, invisibility or mandatory byte: 0 false, 255 true, otherwise
// its yes/no formula.
bool FormulaFlagSet(uint8_t b);
// Field n's changed mark; false for no such field.
bool CardFieldFlag(const CardLayout& L, int n);
// The changed mark of the field that shows a reference ("NAAM", "2:NAAM",
// "@:BRUTO"): FIELDCHANG's question. False without a layout.
bool CardFieldChanged(CardLayout* L, const std::string& reference);

}  // namespace fc
