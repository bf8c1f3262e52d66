/*
 * Splits value lines into items and turns items into numbers, links and paths, with the reverse
 * conversions for writing. The item readers go through ItemBounds, so a line with too few items
 * yields an empty text, which the number and link readers turn into a default. The shared state
 * read here is ConfigDir for paths and CfgOldBefore214, which must be set from the file's version
 * before its links and formulas are converted.
 */
#include "definition/cfgitems.h"

#include <cctype>

#include "definition/cfgformat.h"
#include "definition/config.h"
#include "storage/cardfiles.h"
#include "support/files.h"
#include "support/strings.h"

namespace fc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A character a formula name may continue with (points aside).
bool NameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == ':' || c == '@' || c == '_' || c == '.';
}

// The start and end of item n, or false when the line has fewer items.
bool ItemBounds(const std::string& line, int n, size_t& from, size_t& to) {
  // For "A,,C" item 2 gives from and to both 2, an empty item that exists; item 4 fails.
  from = 0;
  for (int i = 1; i < n; ++i) {
    size_t comma = line.find(',', from);
    if (comma == std::string::npos) return false;
    from = comma + 1;
  }
  to = line.find(',', from);
  if (to == std::string::npos) to = line.size();
  return true;
}

}  // namespace

// Stops at the first non-digit, so "@005 X:" and "@5" both give 5; the marker at position 0 is not
// looked at.
int CfgLineCode(const std::string& line) {
  int code = 0;
  for (size_t i = 1; i < line.size() && i <= 3 && IsDigit(line[i]); ++i)
    code = code * 10 + (line[i] - '0');
  return code;
}

std::string CfgItem(const std::string& line, int n) {
  size_t from, to;
  if (!ItemBounds(line, n, from, to)) return "";
  return CutTo(line.substr(from, to - from), TextMax);
}

std::string CfgItemsFrom(const std::string& line, int n) {
  size_t from, to;
  if (!ItemBounds(line, n, from, to)) return "";
  return CutTo(line.substr(from), TextMax);
}

bool CfgNumberItem(const std::string& line, int n, int max, int def, int& value) {
  std::string item = Trim(CfgItem(line, n));
  if (item.empty()) {
    value = def;
    return true;
  }
  long long v = 0;
  for (char c : item) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
    // Testing after each digit keeps v small, so a long run of digits cannot overflow; 300 against
    // 255 is refused at its third digit, with value left untouched.
    if (v > max) return false;
  }
  value = static_cast<int>(v);
  return true;
}

bool CfgYesNo(const std::string& item) {
  char c = item.empty() ? ' ' : UpCase(item[0]);
  return c == 'Y' || c == 'J';
}

std::string CfgYesNoText(bool b) { return b ? "Yes" : "No"; }

bool CfgLinkItem(const std::string& line, int n, int& link) {
  std::string item = Trim(CfgItem(line, n));
  if (!item.empty() && item[0] == '@') {
    link = FormulaFile;
    return true;
  }
  if (!CfgNumberItem(item, 1, FormulaFile, 0, link)) return false;
  if (link == 6 && CfgOldBefore214) link = FormulaFile;
  return true;
}

// The blank keeps CfgSafeText from replacing the "@"; CfgLinkedFile drops it again on reading.
std::string CfgLinkText(int link) { return link == FormulaFile ? " @" : std::to_string(link); }

std::string CfgLinkSuffix(int link) {
  if (link == 0) return "";
  return link == FormulaFile ? ",@" : "," + std::to_string(link);
}

std::string CfgFieldItem(const std::string& name) { return Pad(name, 10); }

std::string CfgStripConfigDir(const std::string& nameIn) {
  std::string name = CutTo(nameIn, PathMax);
  std::string upper = name, dir = ConfigDir;
  UpperStr(upper);
  UpperStr(dir);
  // The comparison uses upper-case copies, so the rest of the name keeps its case.
  if (!dir.empty() && upper.compare(0, dir.size(), dir) == 0) name.erase(0, dir.size());
  return name;
}

std::string CfgCompletePath(const std::string& nameIn) {
  std::string name = Trim(nameIn);
  if (name.empty()) return "";
  // With ConfigDir C:\DATA\, "X.DBF" becomes C:\DATA\X.DBF and "\X.DBF" becomes C:\X.DBF.
  if (name.find(':') == std::string::npos) {
    if (name[0] == '\\') {
      size_t colon = ConfigDir.find(':');
      name = (colon == std::string::npos ? "" : ConfigDir.substr(0, colon + 1)) + name;
    } else {
      name = ConfigDir + name;
    }
  }
  return ExpandPath(name);
}

std::string CfgSafeText(const std::string& text) {
  if (!text.empty() && (text[0] == '%' || text[0] == '@')) return "?" + text.substr(1);
  return text;
}

std::string CfgOneLine(const std::string& text, bool formula) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      quote = 0;  // a string ends at its line
      out += ' ';
      continue;
    }
    if (formula && !quote && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      size_t end = text.find_first_of("\r\n", i);
      // A comment on the last line has nothing after it to swallow, so it stays.
      if (end != std::string::npos) {
        i = end - 1;  // the comment goes; its line end becomes the blank
        continue;
      }
    }
    // A quote of the other kind inside a string leaves the string open, so // within it is kept as
    // text.
    if (formula && (c == '\'' || c == '"')) quote = quote == c ? 0 : quote ? quote : c;
    out += c;
  }
  return out;
}

std::string CfgNoCommas(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == ',') c = ';';
  return out;
}

std::string CfgFixFormulaLinks(const std::string& text) {
  if (!CfgOldBefore214) return text;
  std::string out = text;
  char quote = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '6' && i + 1 < out.size() && out[i + 1] == ':' &&
               (i == 0 || !NameChar(out[i - 1]))) {
      // With the switch set, 6:A+16:B becomes @:A+16:B; the second 6 follows a name character and
      // belongs to 16.
      out[i] = '@';
    }
  }
  return out;
}

}  // namespace fc
