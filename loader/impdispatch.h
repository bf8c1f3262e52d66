#pragma once
// The import source as the import program sees it: opened by ImportMode,
// read record by record and field by field through the reader of its kind.
#include <cstdint>
#include <string>

#include "loader/impsource.h"

namespace fc {

// Opens ImportFileName (and SelectionFileName) as ImportMode says, counts
// the fields and records and leaves the source on its first record; false
// when it fails (the reader said why).
bool ImpOpenSource();
void ImpCloseSource();

// Counts the records of a text file, keeping where the first 100 start.
// What follows the last record without any text is no record.
void ImpIndexRecords();

// Back to the first record (record number 1); an empty source is at its end.
void ImpFirstRecord();
// Puts the reader (or the current card) on the current record.
void ImpSeekRecord();
// To the next record; at the end the record number stays.
void ImpNextRecord();
inline bool ImpAtEnd() { return ImportSource.atEnd; }

// Field n of a record: record 0 gives the field's name. With reposition,
// record r is text record r (1 .. ImpRecordCount) or card r; without, the
// current record. Empty for a record or field the source does not have.
std::string ImpGetField(int32_t record, int n, bool reposition);

}  // namespace fc
