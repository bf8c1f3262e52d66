#include "support/datetext.h"

#include <algorithm>

#include "platform/clock.h"
#include "support/daynum.h"
#include "support/strings.h"

namespace fc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number in two positions with a leading zero.
std::string Two(int v) { return ZeroPad(IntStr(v), 2); }

// Characters from..from+len-1 (0-based) of s read as a number: blanks around
// allowed, digits only; -1 when they are none.
int ReadPart(const std::string& s, size_t from, size_t len) {
  std::string t = from < s.size() ? Trim(s.substr(from, len)) : "";
  if (t.empty() || !std::all_of(t.begin(), t.end(), IsDigit))
    return -1;
  return std::stoi(t);
}

std::string TimeText(int h, int m, int s) { return Two(h) + ":" + Two(m) + ":" + Two(s); }
std::string DateText(int d, int m, int y) { return Two(d) + "-" + Two(m) + "-" + Two(y % 100); }

std::string Padded8(const std::string& s) { return s.size() >= 8 ? s : s + std::string(8 - s.size(), ' '); }

// A four-digit year in a date text ("dd-mm-yyyy", as card values give a date
// for a text field) stands as written; empty when the text has none.
std::string WrittenYear4(const std::string& date) {
  if (date.size() < 10 || !std::all_of(date.begin() + 6, date.begin() + 10, IsDigit)) return "";
  return date.substr(6, 4);
}

}  // namespace

std::string TimeNowText() {
  DosTime t = GetTime();
  return TimeText(t.hour, t.minute, t.second);
}

int32_t TimeTextToSeconds(const std::string& s) {
  std::string t = CutTo(s, 8);
  int h = ReadPart(t, 0, 2), m = ReadPart(t, 3, 2), sec = ReadPart(t, 6, 2);
  if (h < 0) return 0;
  return h * 3600 + std::max(m, 0) * 60 + std::max(sec, 0);
}

std::string SecondsToTimeText(int32_t seconds) {
  int32_t s = seconds % 86400;
  if (s < 0) s += 86400;
  return TimeText(s / 3600, s / 60 % 60, s % 60);
}

std::string FileTimeText(uint32_t packed) {
  unsigned t = packed & 0xFFFF;
  return TimeText(t >> 11, (t >> 5) & 63, (t & 31) * 2);
}

std::string DateNowText() {
  DosDate d = GetDate();
  return DateText(d.day, d.month, d.year);
}

std::string FileDateText(uint32_t packed) {
  unsigned d = packed >> 16;
  return DateText(d & 31, (d >> 5) & 15, 1980 + static_cast<int>(d >> 9));
}

std::string DateDayText(const std::string& date) {
  if (!date.empty() && date[0] == '0') return date.substr(1, 1);
  return date.substr(0, 2);
}

std::string DateMonthName(const std::string& date) {
  int m = ReadPart(date, 3, 2);
  return MonthNames[m >= 1 && m <= 12 ? m : 12];
}

std::string DateYear4(const std::string& date) {
  if (std::string year = WrittenYear4(date); !year.empty()) return year;
  std::string yy = Padded8(date).substr(6, 2);
  return (yy[0] == '8' || yy[0] == '9' ? "19" : "20") + yy;
}

std::string LongDateText(const std::string& date) {
  return CutTo(DateDayText(date) + " " + DateMonthName(date) + " " + DateYear4(date), 30);
}

std::string ParseDateText(const std::string& s) {
  std::string t = Trim(CutTo(s, PathMax));
  UpperStr(t);
  std::string out = "?\?-?\?-?\?";  // "??-??-??", escaped against trigraph warnings
  if (t.size() < 6) return out;
  // The last two characters are the year; "00" is a year too.
  std::string yy = t.substr(t.size() - 2);
  if (IsDigit(yy[0]) && IsDigit(yy[1])) out.replace(6, 2, yy);
  std::string rest = Trim(t.substr(0, t.size() - 4));
  for (int i = 2; i <= 24; ++i)
    if (rest.find(MonthWords[i]) != std::string::npos) {
      out.replace(3, 2, Two((i - 1) % 12 + 1));
      break;
    }
  // Only a day that fits the two positions of a date is taken.
  int32_t day = StrToLongDef(rest, 0);
  if (day >= 1 && day <= 31) out.replace(0, 2, Two(day));
  return out;
}

std::string DateToDbf(const std::string& date) {
  std::string d = Padded8(date);
  std::string year = WrittenYear4(d);
  if (year.empty()) year = (d[6] == '8' || d[6] == '9' ? "19" : (d[6] == ' ' ? "  " : "20")) + d.substr(6, 2);
  return year + d.substr(3, 2) + d.substr(0, 2);
}

std::string DbfToDate(const std::string& dbf) {
  std::string d = Padded8(dbf);
  return d.substr(6, 2) + "-" + d.substr(4, 2) + "-" + d.substr(2, 2);
}

}  // namespace fc
