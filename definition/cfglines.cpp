/*
 * Writes codes, sub-codes and values as text lines, mostly through CfgWriteItem, where the sign of
 * the code picks the "@" or "%" marker. ConfigCommentMode decides whether keywords are added;
 * IOFailed is tested before each write, so the first failure stops the rest.
 */
#include "definition/cfglines.h"

#include <cstdlib>

#include "definition/cfgitems.h"
#include "definition/config.h"
#include "support/ioerrors.h"
#include "support/strings.h"

namespace fc {

namespace {

std::string CodeLine(int code, const std::string& keyword) {
  // Code 5 with keyword X gives "@005 X:" in comment mode and "@5" otherwise; CfgLineCode reads
  // both as 5.
  std::string line = code < 0 ? "%" : "@";
  int n = std::abs(code);
  if (ConfigCommentMode) {
    if (n != 0) line += ZeroPad(std::to_string(n), 3);
    line += " " + keyword + (keyword.empty() ? " " : ":");
  } else if (n != 0) {
    line += std::to_string(n);
  }
  return CutTo(line, CfgLineMax);
}

}  // namespace

std::string CfgValueLine(const std::string& value) {
  return CutTo(CfgSafeText(CfgOneLine(value, false)), CfgLineMax);
}

void CfgWriteItem(TextFile& f, int code, const std::string& keyword, const std::string& value) {
  if (IOFailed) return;
  WriteTextLine(f, CodeLine(code, keyword));
  // The value is compared before CfgValueLine runs, which would turn "%" into "?".
  if (!IOFailed && value != CfgNoValue) WriteTextLine(f, CfgValueLine(value));
}

void CfgWriteSub(TextFile& f, CfgSubKind kind, int sub, const std::string& value) {
  CfgWriteItem(f, -sub, CfgSubKeyword(kind, sub), value);
}

void CfgWriteValue(TextFile& f, const std::string& value) {
  if (!IOFailed) WriteTextLine(f, CfgValueLine(value));
}

void CfgWriteCommentGap(TextFile& f) {
  if (ConfigCommentMode && !IOFailed) WriteTextLine(f, "");
}

void CfgWriteFieldEnd(TextFile& f, const std::string& keyword) {
  CfgWriteItem(f, -255, keyword, "Ok");
  if (!IOFailed) WriteTextLine(f, "");
}

}  // namespace fc
