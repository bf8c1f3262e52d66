#include "loader/importvalue.h"

#include "storage/cardfiles.h"
#include "support/strings.h"

namespace fc {

namespace {

bool AllDigits(const char* p, size_t n) {
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// Day and month of one or two digits, the year of two or four; the parts are
// read in place, as an import reads a date for every card.
bool SplitDate(const std::string& s, int& day, int& month, size_t& yearAt) {
  size_t a = s.find_first_of("-/");
  if (a == std::string::npos) return false;
  size_t b = s.find_first_of("-/", a + 1);
  if (b == std::string::npos) return false;
  const char* p = s.data();
  size_t dn = a, mn = b - a - 1, yn = s.size() - b - 1;
  if (!AllDigits(p, dn) || !AllDigits(p + a + 1, mn) || !AllDigits(p + b + 1, yn)) return false;
  if (dn > 2 || mn > 2 || (yn != 2 && yn != 4)) return false;
  auto number = [](const char* q, size_t n) { return n == 1 ? q[0] - '0' : (q[0] - '0') * 10 + q[1] - '0'; };
  day = number(p, dn);
  month = number(p + a + 1, mn);
  yearAt = b + 1;
  return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

}  // namespace

bool ImpDateValue(const std::string& text, std::string& dbf) {
  std::string s = Trim(text);
  if (s.size() == 8 && AllDigits(s.data(), s.size())) {
    dbf = s;
    return true;
  }
  int day = 0, month = 0;
  size_t yearAt = 0;
  if (!SplitDate(s, day, month, yearAt)) return false;
  dbf.clear();
  // Two-digit years: the eighties and nineties are the last century.
  if (s.size() - yearAt == 2) dbf = s[yearAt] == '8' || s[yearAt] == '9' ? "19" : "20";
  dbf.append(s, yearAt, std::string::npos);
  const char two[] = {char('0' + month / 10), char('0' + month % 10), char('0' + day / 10),
                      char('0' + day % 10)};
  dbf.append(two, sizeof two);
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
