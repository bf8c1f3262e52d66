#pragma once
// The readers of WordPerfect merge files and Notebook files: a field ends at
// a line that holds ^R, a record at a line that holds ^E; the first record
// of a Notebook file names its fields. Both open the file ImportFileName and
// leave the reader at the first record.
#include <cstdint>
#include <string>

namespace fc {

bool ImpOpenWpMerge();
bool ImpOpenNotebook();

// Passes the record at the reader's position: up to and including the line
// that holds ^E, or to the end of the file.
void ImpPassMergeRecord();
// Whether anything but empty lines (line ends, codes that decode to
// nothing, blanks) follows the reader's position; the reader stays there.
bool ImpMergeRestHasText();

// Splits the record that starts at the file position into
// ImportSource.split (unless it holds that record already): each field's
// value, right-trimmed, and its full text, lines separated by CR. A field
// whose ^R the record lacks is not in it.
void ImpSplitMergeRecord(int32_t start);

}  // namespace fc
