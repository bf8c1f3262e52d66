#pragma once
// The line writer of the .DEF/.CFG format: code and sub-code lines (with
// their keywords in comment mode) and the value lines, each made safe: no
// value line begins with "@" or "%" (a "?" takes its place), none holds a
// line end (a blank takes its place), none is longer than 254 characters.
// Nothing is written once a write has failed (IOFailed).
#include <string>

#include "definition/cfgformat.h"
#include "support/files.h"

namespace fc {

// The value that stands for "no value line" after a header.
inline constexpr const char* CfgNoValue = "%";

// A code line (positive code) or sub-code line (negative; sub-code 255 is
// -255) and, unless the value is exactly "%", its value line (an empty
// value gives an empty line).
void CfgWriteItem(TextFile& f, int code, const std::string& keyword, const std::string& value);
// A sub-code line with the keyword of its kind of record, and its value.
void CfgWriteSub(TextFile& f, CfgSubKind kind, int sub, const std::string& value);
// A further value line of the record.
void CfgWriteValue(TextFile& f, const std::string& value);
// The empty line that comment mode adds after a group of records.
void CfgWriteCommentGap(TextFile& f);
// The end of a field record: sub-code 255, "Ok" and an empty line.
void CfgWriteFieldEnd(TextFile& f, const std::string& keyword);
// The value line as it is written.
std::string CfgValueLine(const std::string& value);

}  // namespace fc
