#pragma once
// The documentation report: a plain-text description of the loaded
// configuration (the table, the card with the edit order of its fields,
// every field's properties in words, the links, indexes, formulas, the
// clipboard layouts and the printers) in <configuration>.DOC, or .CFD for a
// user configuration, which has only the parts a user configuration can
// change. While it is written the card shows each field's edit number and
// row 1 what is being written.
//
// The sections live in docreport, docfields and docprinters, which use
// each other; the lines go through designer/docwrap.
#include <cstdint>
#include <string>
#include <vector>

#include "definition/layoutdata.h"
#include "storage/dbase.h"

namespace fc {

// "Aanmaken documentatiebestand": asks before an existing report is
// replaced, writes the report beside it and puts it in its place only when
// it is complete. A failure is reported once; the old report stays and
// the new file goes.
void CreateDocumentationFile();
// The report, into the output that DocBegin set.
void WriteConfigDocumentation();
// The part of printer n (names of at most 2 characters, the free "-", are
// skipped).
void DocWritePrinter(int n);

// Row 1 cleared in the highlight colour, the cursor there.
void DocProgress();
// A print text as it stands, its codes readable: 04h "x", 0Fh "*", 12h
// "^R", 05h "^E".
std::string DocWriteCodes(const std::string& text);
// A print layout under a titled line; nothing for one without items.
void DocWriteLayout(const std::string& title, const PrintLayout& layout);
// A copy of the card's image (cells of character and attribute) with each
// field's edit number and "=" over the field, cut at the image row's end.
std::vector<uint8_t> DocShowOrderNumbers();
// "SPECIFICATIES VAN VELDEN IN WIJZIG-VOLGORDE:" and the fields.
void DocWriteFieldSpecs();

// The report's type word of a table field: "Tekst ", "Getal ", "Datum ",
// "Ja/Nee", "Memo  " or "?     "; timeWord: "Tijd  " for a character field
// with decimals 1 and length 2, 5 or 8.
std::string DocTypeWord(const FieldDesc& d, bool timeWord);

}  // namespace fc
