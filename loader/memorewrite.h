#pragma once
// Writes the memo of a card's memo field again from a buffer: over its old
// blocks when the new text needs no more of them (so that replacing memos
// in an import does not grow the memo file for every card), else appended
// as a new memo. The text ends at the buffer's first 1Ah.
#include <cstdint>

#include "storage/dbase.h"

namespace fc {

// Field n of the record buffer (the card being written) gets the text of
// buffer, whose size bytes are zero-filled after its first 1Ah; no 1Ah
// makes the field blank (no memo). The table's memo cache then holds the
// text. False when field n is no memo field with an open memo file, or
// writing failed (reported; the cache is cleared).
bool DbtRewriteMemo(DbfFile& t, int n, int32_t size, uint8_t* buffer);
// The first memo block that memo field n of the record buffer names; 0 for
// none (a blank field, or n no field of the table).
int32_t DbtRecordBlock(const DbfFile& t, int n);

}  // namespace fc
