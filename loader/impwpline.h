#pragma once
// Lines of WordPerfect and plain text files as the merge and Notebook
// readers see them: the codes removed, the merge codes ^R and ^E kept as
// bytes. A file with the FFh "WPC" prefix of version 5.0/5.1 is decoded by
// its own codes; any other file (plain text, which WordPerfect 4.2 cannot be
// told from) by the 4.2 codes, bytes from 80h up otherwise read as
// characters.
#include <string>

#include "support/bufreader.h"

namespace fc {

constexpr size_t WpLineMax = 255;

// One line, codes removed; it ends at a line-end code (not part of the
// line), at the end of the file or at 255 characters. Decodes as
// ImportSource.wpKind says; in a file without prefix an LF right after a CR
// belongs to that line end.
void ImpReadWpLine(BufFile& b, std::string& line);
// The line ImpReadWpLine read last began with 5.1's {FIELD NAMES} merge code.
inline bool ImpLineOpensFieldNames = false;

// From position 0: a document with the WPC prefix is read from its document
// start (or right after the pointer when that lies beyond the file) and
// ImportSource.wpKind tells its version; any other file is read from 0.
void ImpSkipWpcHeader(BufFile& b);

// Appends a line to a field text, a blank between (at most 255). A text cut
// there still ends its field or record: its last character becomes ^R or ^E
// when the line holds them (^E wins).
void ImpJoinLine(std::string& text, const std::string& line);

inline bool LineHolds(const std::string& line, char code) {
  return line.find(code) != std::string::npos;
}

}  // namespace fc
