#include "storage/fndates.h"

#include "storage/fnargs.h"
#include "support/datetext.h"
#include "support/daynum.h"

namespace fc {

namespace {

DayNo OneDay(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgLong(ev);
}

std::string Formatted(FormulaEvaluator& ev, const char* format) {
  return FormatDate(OneDay(ev), format);
}

std::string OneText(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgText(ev);
}

// One part of a day number's date: 0 for a blank or invalid one.
Real6 DatePart(FormulaEvaluator& ev, int which) {
  int part[3] = {0, 0, 0};
  DayNoToDate(OneDay(ev), part[0], part[1], part[2]);
  return Real6FromLong(part[which]);
}

}  // namespace

std::string CDowCode(FormulaEvaluator& ev) { return Formatted(ev, "%D"); }
std::string CMonthCode(FormulaEvaluator& ev) { return Formatted(ev, "%M"); }
std::string CDateCode(FormulaEvaluator& ev) { return Formatted(ev, "%2d-%2m-%4y"); }
std::string DmyCode(FormulaEvaluator& ev) { return Formatted(ev, "%d %M %4y"); }
std::string CTimeCode(FormulaEvaluator& ev) { return SecondsToTimeText(OneDay(ev)); }
std::string DbfDateCode(FormulaEvaluator& ev) { return DayNoToDbfDate(OneDay(ev)); }

std::string DateToStrCode(FormulaEvaluator& ev) {
  DayNo n = OneDay(ev);
  std::string format = ExpectComma(ev) ? ArgText(ev) : "";
  return FormatDate(n, format);
}

std::string NowCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return TimeNowText();
}

Real6 YearCode(FormulaEvaluator& ev) { return DatePart(ev, 0); }
Real6 MonthCode(FormulaEvaluator& ev) { return DatePart(ev, 1); }
Real6 DayCode(FormulaEvaluator& ev) { return DatePart(ev, 2); }

Real6 TodayCode(FormulaEvaluator& ev) {
  NextToken(ev);
  return Real6FromLong(TodayDayNo());
}

Real6 JulianCode(FormulaEvaluator& ev) { return Real6FromLong(DbfDateToDayNo(OneText(ev))); }
Real6 SecondsCode(FormulaEvaluator& ev) { return Real6FromLong(TimeTextToSeconds(OneText(ev))); }
Real6 WeekNoCode(FormulaEvaluator& ev) { return Real6FromLong(WeekNumber(OneDay(ev))); }

Real6 StrToDateCode(FormulaEvaluator& ev) {
  std::string text = OneText(ev);
  std::string format = ExpectComma(ev) ? ArgText(ev) : "";
  return Real6FromLong(ParseDate(text, format));
}

// A free text with a month word becomes "dd-mm-yy" (with "??" for what was
// not found), read with the year in today's century.
Real6 DmyToDateCode(FormulaEvaluator& ev) {
  return Real6FromLong(ParseDate(ParseDateText(OneText(ev)), "%2d-%2m-%-2y"));
}

// 0 for a Sunday, 1 for a Monday .. 6 for a Saturday.
Real6 DayNoCode(FormulaEvaluator& ev) { return Real6FromLong((int64_t(OneDay(ev)) + 1) % 7); }

}  // namespace fc
