#pragma once
// The documentation report: a plain-text description of the loaded
// configuration (the table, the card with the edit order of its fields,
// every field's properties in words, the links, indexes, formulas, the
// clipboard layouts and the printers) in <configuration>.DOC, or .CFD for a
// user configuration, which has only the parts a user configuration can
// change. While it is written the card shows each field's edit number and
// row 1 what is being written.
//
// The field descriptions are designer/docfields', the layouts and
// printers designer/docprinters'; the lines go through designer/docwrap.
#include <cstdint>
#include <vector>

namespace fc {

// "Aanmaken documentatiebestand": asks before an existing report is
// replaced, writes the report beside it and puts it in its place only when
// it is complete. A failure is reported once; the old report stays and
// the new file goes.
void CreateDocumentationFile();
// The report, into the output that DocBegin set.
void WriteConfigDocumentation();
// A copy of the card's image (cells of character and attribute) with each
// field's edit number and "=" over the field, cut at the image row's end.
std::vector<uint8_t> DocShowOrderNumbers();

}  // namespace fc
