#pragma once
// The documentation report's output: a pending line built from texts and
// written with wrapping (continuations indented), whole lines, and the one
// failure that stops the writing. Fill characters (FFh) are alignment
// blanks that no break is made at; written lines are right-trimmed and end
// in CR LF. Row 1 of the screen tells what is being written.
#include <string>

#include "support/files.h"

namespace fc {

constexpr int DocWidth = 80;
constexpr int DocIndent = 27;
constexpr int DocBreakFrom = DocWidth - (DocWidth / 4 + 2);  // breaks sought above column 58
constexpr size_t DocLineMax = 255;
constexpr char DocFillChar = '\xFF';

struct DocState {
  TextFile* out = nullptr;
  bool failed = false;       // a write failed and was reported: nothing more is written
  std::string line;          // the pending line, at most DocLineMax
  std::string continuation;  // what did not fit in it
  bool formulaBreaks = false;  // quotes and ")" break too
};
inline DocState Doc;

// A fresh report into out.
void DocBegin(TextFile& out);

// The pending line emptied (a new line starts).
void DocStartLine();
// Text appended to the pending line; what passes its 255 characters waits
// in the continuation.
void DocAdd(const std::string& text);
// n fill characters; none when n is negative.
void DocFill(int n);
// Text padded with fill characters to width (cut to it when longer).
void DocPadded(const std::string& text, int width);
// v right-aligned in width positions.
std::string DocNumber(long long v, int width);

// A line as written: fill characters as blanks, right-trimmed.
std::string DocLineText(const std::string& text);
// One line, written whole.
void DocWriteLine(const std::string& text);
void DocEmptyLine();
void DocSeparator();
// The pending line written, longer lines broken. Without flush a line that
// may take more text (at most 58 characters) stays pending.
void DocWriteWrapped(bool flush);
// A line of its own: started, text added, flushed.
void DocLine(const std::string& text);

// What is being written, on row 1: the row cleared in the highlight colour,
// the cursor there.
void DocProgress();

}  // namespace fc
