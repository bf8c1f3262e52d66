#pragma once
// The reader of delimited text files: one record a line, its fields split
// at the separator ImpSeparator. A value that begins with a double quote
// runs to its closing quote ("" inside it is one "), separators inside it
// belonging to it, as dBASE's delimited copies and spreadsheets write
// texts; any other value ends at the next separator. A line end (CR LF, LF
// or a lone CR) always ends the record.
#include <cstdint>
#include <string>

namespace fc {

// Opens ImportFileName; the field count is that of the first record.
bool ImpOpenDelimited();

// Passes the record at the reader's position and its line end.
void ImpPassDelimRecord();
// Whether anything but line ends, blanks and control codes follows the
// reader's position (a separator counts as text); the reader stays there.
bool ImpDelimRestHasText();

// Splits the record that starts at the file position into
// ImportSource.split (unless it holds that record already): each field's
// whole text; a value is its text's first 255 bytes.
void ImpSplitDelimRecord(int32_t start);

}  // namespace fc
