#include "loader/importvalue.h"

#include "storage/cardfiles.h"
#include "support/strings.h"

namespace fc {

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Day and month of one or two digits, the year of two or four.
bool SplitDate(const std::string& s, int& day, int& month, std::string& year) {
  size_t a = s.find_first_of("-/");
  if (a == std::string::npos) return false;
  size_t b = s.find_first_of("-/", a + 1);
  if (b == std::string::npos) return false;
  std::string d = s.substr(0, a), m = s.substr(a + 1, b - a - 1);
  year = s.substr(b + 1);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(year)) return false;
  if (d.size() > 2 || m.size() > 2 || (year.size() != 2 && year.size() != 4)) return false;
  day = std::stoi(d);
  month = std::stoi(m);
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

}  // namespace

bool ImpDateValue(const std::string& text, std::string& dbf) {
  std::string s = Trim(text);
  if (s.size() == 8 && AllDigits(s)) {
    dbf = s;
    return true;
  }
  int day = 0, month = 0;
  std::string year;
  if (!SplitDate(s, day, month, year)) return false;
  // Two-digit years: the eighties and nineties are the last century.
  if (year.size() == 2) year = (year[0] == '8' || year[0] == '9' ? "19" : "20") + year;
  dbf = year + ZeroPad(IntStr(month), 2) + ZeroPad(IntStr(day), 2);
  return true;
}

std::string ImpStoredValue(const std::string& value, char type, int length, int decimals,
                           bool& bad) {
  bad = false;
  if (type == 'N') {
    std::string text = TrimRight(value);
    if (text.empty()) return text;
    ReformatNumberText(text, length, decimals);
    return text;
  }
  if (type == 'D') {
    std::string dbf;
    if (TrimRight(value).empty()) return "";
    if (ImpDateValue(value, dbf)) return dbf;
    bad = true;
    return "";
  }
  return value;
}

}  // namespace fc
