/*
 * Collects report text in one pending line and writes it wrapped at 80 columns. DocStartLine, a
 * series of DocAdd or DocPadded calls and DocWriteWrapped form one entry, and DocLine does the
 * three in one call. Text beyond the pending line's maximum waits in the continuation and flows
 * back as BreakLine makes room. Output ends in DocWriteLine, which goes quiet after the first
 * failed write, so callers need not test each line.
 */
#include "designer/docwrap.h"

#include "platform/console.h"
#include "support/ioerrors.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

const std::string Indent(size_t(DocIndent), DocFillChar);

bool IsBreakChar(char c) {
  if (c == ' ' || c == '+' || c == ',' || c == '-') return true;
  return Doc.formulaBreaks && (c == '"' || c == '\'' || c == ')');
}

// The pending line holds at most its maximum; the rest goes in front of
// what already waits.
void Settle() {
  // With 300 characters the first 255 stay and the other 45 go to the front of the continuation,
  // which keeps the text in order.
  if (Doc.line.size() <= DocLineMax) return;
  Doc.continuation = Doc.line.substr(DocLineMax) + Doc.continuation;
  Doc.line.resize(DocLineMax);
}

// Writes the first characters of the pending line up to a break (or 80 and
// a "-"); the rest follows the indent.
void BreakLine() {
  // p is the number of characters to write, and the break character stays at the line's end. The
  // search runs from 80 down to 59. If it reaches 58, a "-" becomes the 80th character. At least
  // 59 characters leave and 27 of indent come back, so the text shrinks and the caller's loop
  // ends.
  size_t p = size_t(DocWidth);
  while (p > size_t(DocBreakFrom) && !IsBreakChar(Doc.line[p - 1])) --p;
  if (p == size_t(DocBreakFrom)) {
    Doc.line.insert(size_t(DocWidth - 1), 1, '-');
    p = size_t(DocWidth);
  }
  DocWriteLine(Doc.line.substr(0, p));
  std::string rest = Indent + Doc.line.substr(p) + Doc.continuation;
  Doc.continuation.clear();
  Doc.line = rest;
  Settle();
}

}  // namespace

void DocBegin(TextFile& out) {
  Doc = DocState{};
  Doc.out = &out;
}

void DocStartLine() {
  Doc.line.clear();
  Doc.continuation.clear();
}

void DocAdd(const std::string& text) {
  // Once something waits, new text must queue behind it, even if the pending line has room again.
  if (!Doc.continuation.empty()) {
    Doc.continuation += text;
    return;
  }
  Doc.line += text;
  Settle();
}

void DocFill(int n) {
  if (n > 0) DocAdd(std::string(size_t(n), DocFillChar));
}

void DocPadded(const std::string& text, int width) {
  std::string s = CutTo(text, size_t(std::max(width, 0)));
  DocAdd(s);
  DocFill(width - int(s.size()));
}

std::string DocNumber(long long v, int width) {
  std::string s = LongStr(v);
  return int(s.size()) < width ? std::string(size_t(width) - s.size(), ' ') + s : s;
}

std::string DocLineText(const std::string& text) {
  std::string s = text;
  // Fill characters become blanks before the trim, so that padding at the line's end disappears
  // too.
  for (char& c : s)
    if (c == DocFillChar) c = ' ';
  return TrimRightBlanks(s);
}

void DocWriteLine(const std::string& text) {
  if (Doc.failed || !Doc.out) return;
  if (!WriteTextLine(*Doc.out, DocLineText(text))) Doc.failed = true;
}

void DocEmptyLine() { DocWriteLine(""); }

void DocSeparator() { DocWriteLine(std::string(size_t(DocWidth), '\xC4')); }

void DocWriteWrapped(bool flush) {
  if (Doc.line == Indent && Doc.continuation.empty()) return;
  while (Doc.line.size() > size_t(DocWidth)) BreakLine();
  if (!flush && Doc.line.size() <= size_t(DocBreakFrom)) return;
  if (Doc.line != Indent) DocWriteLine(Doc.line);
  // Text added after this continues the same entry, under the indent; DocStartLine begins a new
  // one.
  Doc.line = Indent;
}

void DocLine(const std::string& text) {
  DocStartLine();
  DocAdd(text);
  DocWriteWrapped(true);
}

void DocProgress() {
  ColorHighlight();
  WriteAt(std::string(80, ' '), 1, 1);
  GotoXY(1, 1);
}

}  // namespace fc
