#pragma once
// The sequence-number file (.FCN) beside the main table: 32,000 counters of
// one 6-byte real each, record k - 1 holding counter k. A number is drawn by
// reading its counter and writing it back one higher, under a lock of its
// six bytes, so that no two stations draw the same number. A new file is
// created exclusively and filled with zero counters in one write, under a
// lock of its whole range.
#include <cstdint>
#include <string>

#include "storage/real6.h"
#include "support/files.h"

namespace fc {

constexpr int SeqNumCounters = 32000;
constexpr int SeqNumRecordSize = 6;

// Unit state (FunctionsUnitInit closes it): the file, open only while a
// number is drawn.
inline FileRecord SeqNumFile;

// Opens the .FCN of a table (the name with ".FCN"), creating and filling a
// missing or short one; true when open. The file layer reports failures.
bool OpenSeqNumFile(const std::string& tableName);
// The counter's value before the step; 0 when the file is closed, k is
// outside 1..32000, or the counter cannot be locked, read or written.
Real6 NextSeqNumber(int k);
void CloseSeqNumFile();

}  // namespace fc
