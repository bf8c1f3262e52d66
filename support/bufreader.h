#pragma once
// Buffered text reader: reads a text file line by line through one large heap
// buffer. A line ends at CR, and the character after the CR (normally the LF)
// is dropped; an LF without a CR before it ends a line too, so that files
// made on Linux read line by line. Lines are at most 255 characters; a longer
// line goes on as the next line. The last byte of the file is delivered, and
// the end is reported on the read after it; an end-of-file mark (1Ah) as the
// last byte reads as a line end.
#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace fc {

struct BufFile {
  FileRecord file;              // opened read-only, record size 1
  std::vector<uint8_t> buffer;  // empty when none
  int32_t index = 0;            // offset of the next byte in the buffer
  int32_t count = 0;            // bytes in the buffer
  uint16_t bufferSize = 0;      // bytes allocated
  bool atEnd = false;           // nothing of the file is left to deliver
  uint32_t filePos = 0;         // file position just after the buffer's bytes
};

// Opens the file shared read-only and allocates the buffer; false (and
// nothing left open or allocated) when the file cannot be opened or the
// memory is missing.
bool BufOpen(BufFile& b, const std::string& name, uint16_t bufferSize);
void BufClose(BufFile& b);
// Empties the buffer, so that the next read refills at the file position.
void BufReset(BufFile& b);
// The next character; CR once the end has been reached.
char BufReadChar(BufFile& b);
// The next line (trimmed of codes below 33 on request); false when the end
// had already been reached before the call.
bool BufReadLine(BufFile& b, std::string& line, bool trim);
// Moves to an absolute file position (negative counts as 0): within the
// buffer only the index moves, else the buffer is emptied. At or beyond the
// end of the file the reader is at its end.
void BufSeek(BufFile& b, int32_t position);
// The file position of the next byte.
int32_t BufPos(const BufFile& b);

}  // namespace fc
