/*
 * Checks the calendar built on day numbers, where 1-1-1 is day 0 and a Monday, and then the date
 * entry field that uses it. The first part covers conversion, week numbers, formatting, parsing
 * and arithmetic, partly against tables and partly against rules or an outside calendar worked out
 * separately. The second part queues keys first and then calls InputDate, which consumes them and
 * returns a day number. Blank and invalid dates are special day numbers that pass through these
 * calls, so many cases check that they come out unchanged or as blanks. Both fixtures replace the
 * clock and restore it in TearDown.
 */
#include "support/daynum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "tests/common/tempdir.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

// The fourth date value stays 0 whatever the day is, so a test that sets today this way can't rely
// on the clock's own weekday.
void SetToday(int y, int m, int d) { UseVirtualClock({y, m, d, 0}, {10, 0, 0, 0}); }

// Today is fixed for every test: short years must not depend on it.
class DayNum : public ::testing::Test {
 protected:
  void SetUp() override { SetToday(2026, 12, 26); }
  // The virtual clock is shared by the whole process, so it is put back even when an ASSERT leaves
  // a test early.
  void TearDown() override { UseRealClock(); }
};

TEST_F(DayNum, KnownDays) {
  EXPECT_EQ(DateToDayNo(1, 1, 1), 0);
  EXPECT_EQ(DayOfWeek(0), 0);  // a Monday
  EXPECT_EQ(DateToDayNo(9999, 12, 31), MaxDayNo);
  int y, m, d;
  DayNoToDate(DateToDayNo(2000, 2, 29), y, m, d);
  // Folding the three parts into one number lets a single comparison check them all: 29-02-2000
  // becomes 20000229.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
  DayNoToDate(DateToDayNo(1900, 2, 29), y, m, d);  // no date: it runs on into March
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000301);
  DayNoToDate(DateToDayNo(2000, 12, 31), y, m, d);  // last day of a 400-year cycle
  EXPECT_EQ(y * 10000 + m * 100 + d, 20001231);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInYear(2100), 365);
}

TEST_F(DayNum, OutOfRangeNeverWrapsOrIndexesOutside) {
  EXPECT_EQ(DateToDayNo(0, 1, 1), InvalidDate);
  EXPECT_EQ(DateToDayNo(10000, 1, 1), InvalidDate);
  EXPECT_EQ(DateToDayNo(65536 + 1995, 1, 1), InvalidDate);  // would wrap to 1995 in 16 bits
  EXPECT_EQ(DateToDayNo(9999, 12, 32), InvalidDate);
  EXPECT_EQ(DateToDayNo(1, 1, 0), InvalidDate);
  EXPECT_EQ(DateToDayNo(2000, 14, 1), DateToDayNo(2001, 1, 1));  // lenient, within the table
  EXPECT_EQ(DaysInMonth(2000, 0), 0);
  EXPECT_EQ(DaysInMonth(2000, 13), 0);
  // Weekdays count from Monday as 0, also below day 0: the day before a Monday is Sunday, 6. A
  // plain C++ remainder would give -1 here.
  EXPECT_EQ(DayOfWeek(-1), 6);
  EXPECT_EQ(DayOfWeek(-2), 5);
  // The parts start at 9 so that the zero sum proves DayNoToDate wrote them; a number that is no
  // date gives 0 for each part.
  int y = 9, m = 9, d = 9;
  DayNoToDate(-2, y, m, d);
  EXPECT_EQ(y + m + d, 0);
}

// Every day number from 1-1-1 to 31-12-9999 converts back to itself, and
// successive day numbers are successive calendar days.
TEST_F(DayNum, EveryDayRoundTrips) {
  int py = 1, pm = 1, pd = 1;
  for (DayNo n = 0; n <= MaxDayNo; ++n) {
    int y, m, d;
    DayNoToDate(n, y, m, d);
    // Day 0 has no day before it to compare with.
    if (n > 0) {
      // Three steps are allowed: the next day of the same month, the first of the next month after
      // that month's last day, or 1 January after 31 December. DaysInMonth supplies the month's
      // end, so it is checked along the way.
      bool next = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1 && pd == DaysInMonth(py, pm)) ||
                  (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
      // An ASSERT stops at the first bad day; going on could print millions of failures.
      ASSERT_TRUE(next) << n << ": " << y << "-" << m << "-" << d;
    }
    ASSERT_EQ(DateToDayNo(y, m, d), n);
    py = y, pm = m, pd = d;
  }
  EXPECT_EQ(py * 10000 + pm * 100 + pd, 99991231);
}

// An independent calendar: Python's proleptic Gregorian ordinals, shifted so
// that 1-1-1 is 0, and its weekday (0 = Monday).
TEST_F(DayNum, MatchesPythonCalendar) {
  // The shell receives the script inside double quotes, so it must not contain double quotes,
  // dollar signs or backticks. Python counts 1-1-1 as ordinal 1, hence the - 1. Each year gives
  // five dates around the month and year ends, and leap years add 29 February.
  const char* script =
      "/usr/bin/python3 -c \""
      "import datetime as t\n"
      "for y in range(1, 10000):\n"
      "  for m, d in ((1, 1), (2, 28), (3, 1), (7, 15), (12, 31)) + (((2, 29),) if y % 4 == 0 and (y % 100 or y % 400 == 0) else ()):\n"
      "    x = t.date(y, m, d); print(y, m, d, x.toordinal() - 1, x.weekday())\n"
      "\"";
  FILE* p = popen(script, "r");
  // This only shows that a pipe was opened. A missing or failing Python turns up later, in the
  // exit status and the line count.
  ASSERT_NE(p, nullptr);
  int y, m, d, ord, wd, lines = 0;
  // Reading ends at the end of the output or at the first line that does not hold five numbers.
  while (std::fscanf(p, "%d %d %d %d %d", &y, &m, &d, &ord, &wd) == 5) {
    ++lines;
    ASSERT_EQ(DateToDayNo(y, m, d), ord) << y << "-" << m << "-" << d;
    ASSERT_EQ(DayOfWeek(ord), wd) << y << "-" << m << "-" << d;
    int yy, mm, dd;
    DayNoToDate(ord, yy, mm, dd);
    ASSERT_EQ(yy * 10000 + mm * 100 + dd, y * 10000 + m * 100 + d);
  }
  EXPECT_EQ(pclose(p), 0);
  // A full run prints 9999 * 5 dates plus 2424 leap days, 52419 lines. Without the leap days there
  // would be 49995, which is too few to pass.
  EXPECT_GT(lines, 50000);  // the script really ran over all years
}

TEST_F(DayNum, WeekNumbers) {
  struct Case { int y, m, d, week; };
  // The last days of December stay in their own year. Week 1 of 2014 began on Monday 30-12-2013,
  // so 29-12-2014 is 364 days later and 364 / 7 + 1 = 53. In 2015 week 1 began on 5 January, so
  // 1-1-2016 is 361 days later, in week 52.
  const std::vector<Case> cases = {
      {2015, 1, 1, 53},   // a Thursday: the last week of 2014
      {2014, 12, 29, 53}, // a Monday: never week 1 of the next year
      {2014, 12, 31, 53}, {2015, 1, 4, 53}, {2015, 1, 5, 1},
      {2014, 1, 1, 1},    // a Wednesday
      {2016, 1, 1, 52},   // a Friday; 2015 began on a Thursday, so it has 52 weeks
      {2016, 1, 4, 1},    {2024, 1, 1, 1},  {2024, 12, 31, 53},
      {2023, 1, 1, 52},   // a Sunday
      {2021, 1, 1, 53},   {2020, 12, 31, 53},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WeekNumber(DateToDayNo(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
}

// The rule restated from week starts: week 1 of a year begins on the Monday on
// or before 1 January when that is a Monday to Wednesday, else on the Monday
// after; days before it belong to the previous year's last week.
// A number that is no date has no week (formula input can be any number).
TEST_F(DayNum, WeekNumberOfNoDateIsZero) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. Having
  // all values of one type also lets the braced list be looped over.
  for (DayNo n : {-1, MaxDayNo + 1, 2147483647, -2147483647 - 1}) EXPECT_EQ(WeekNumber(n), 0) << n;
  // The last valid day still has a week: 9999 begins on a Friday, so week 1 starts on 4 January,
  // 361 days before 31 December.
  EXPECT_EQ(WeekNumber(MaxDayNo), 52);
}

TEST_F(DayNum, WeekNumbersFollowWeekStarts) {
  auto weekStart = [](int y) {
    DayNo j = DateToDayNo(y, 1, 1);
    int dow = DayOfWeek(j);
    // For 1-1-2014, a Wednesday, dow is 2 and the week starts two days earlier, on 30-12-2013. For
    // 1-1-2015, a Thursday, dow is 3 and it starts 7 - 3 = 4 days later, on 5 January.
    return dow <= 2 ? j - dow : j + 7 - dow;
  };
  for (int y = 1900; y <= 2100; ++y) {
    DayNo s = weekStart(y), prev = weekStart(y - 1);
    for (DayNo n = DateToDayNo(y, 1, 1); n <= DateToDayNo(y, 12, 31); ++n) {
      // Only days before this year's first week start are counted from the previous year's start.
      // Next year's start is not looked at, which is why a late December day can reach week 53.
      int want = n >= s ? (n - s) / 7 + 1 : (n - prev) / 7 + 1;
      ASSERT_EQ(WeekNumber(n), want) << y << " day " << n;
      // These two limits guard the restated rule itself, not WeekNumber.
      ASSERT_GE(want, 1);
      ASSERT_LE(want, 53);
    }
  }
}

TEST_F(DayNum, MonthLookups) {
  struct Case { std::string text; int byPrefix, byLetters; };
  // The two lookups differ in three ways. MonthByPrefix ignores blanks around the text, is strict
  // about case and answers 13 when nothing matches; MonthByLetters takes either case, does not
  // skip blanks and answers 0. Where several months fit, the first one wins, so "ju" is juni and
  // not juli.
  const std::vector<Case> cases = {
      {"ma", 3, 3},     {" mei ", 5, 0},  {"ju", 6, 6},       {"juli", 7, 7},
      {"MAA", 13, 3},   {"Maart", 13, 3}, {"dec", 12, 12},    {"xyz", 13, 0},
      {"", 13, 0},      {"   ", 13, 0},   {"januarix", 13, 0}, {"SEPTEMBER", 13, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonthByPrefix(c.text), c.byPrefix) << "[" << c.text << "]";
    EXPECT_EQ(MonthByLetters(c.text), c.byLetters) << "[" << c.text << "]";
  }
}

TEST_F(DayNum, Fitting) {
  // The last argument picks the side that is kept: false keeps the start and pads behind, true
  // keeps the end and pads in front. Width 0 leaves the text as it is, and 80 is the most that
  // comes back.
  EXPECT_EQ(FitDateText("1995", 2, false), "19");
  EXPECT_EQ(FitDateText("1995", 2, true), "95");
  EXPECT_EQ(FitDateText("dinsdag", 3, false), "din");
  EXPECT_EQ(FitDateText("mei", 5, false), "mei  ");
  EXPECT_EQ(FitDateText("mei", 5, true), "  mei");
  EXPECT_EQ(FitDateText("mei", 0, true), "mei");
  EXPECT_EQ(FitDateText("mei", 200, false).size(), 80u);
}

TEST_F(DayNum, Formatting) {
  DayNo tue = DateToDayNo(1996, 3, 5);  // a Tuesday, week 10
  struct Case { std::string format, want; };
  // A minus sign in a directive aligns right and keeps the last characters, so %-2y gives 96 and
  // %2y gives 19. Numbers wider than needed are filled with zeros, names with blanks. Unknown
  // directives are copied as they stand.
  const std::vector<Case> cases = {
      {"%2d-%2m-%4y", "05-03-1996"},
      {"%2d-%2m-%-2y", "05-03-96"},
      {"%2d-%2m-%2y", "05-03-19"},     // cut from the left without "-"
      {"%4y%2m%2d", "19960305"},
      {"%D %d %M %y", "dinsdag 5 maart 1996"},
      {"%3D %+5M|", "din maart|"},
      {"%-9D|%-7M|", "  dinsdag|  maart|"},
      {"%1d %6y", "5 001996"},
      {"week %w/%2w", "week 10/10"},
      {"%x %5q %", "%x %5q %"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(tue, c.format), c.want) << c.format;
  EXPECT_EQ(FormatDate(DateToDayNo(2000, 12, 25), "%1d"), "25");  // leading zeros never cut
  EXPECT_EQ(FormatDate(DateToDayNo(1, 1, 1), "%4y-%2m-%2d"), "0001-01-01");
  // The result is cut at 40 characters: 30 dots and "dinsdag maart" would make 43.
  EXPECT_EQ(FormatDate(tue, std::string(30, '.') + "%D %M").size(), 40u);
}

TEST_F(DayNum, BlankAndInvalidFormatAsBlanks) {
  // The blanks are as many as a real date would take in the same format, separators included.
  // Fixed-width columns therefore stay aligned, and the last format gives 3 + 2 + 2 = 7.
  EXPECT_EQ(FormatDate(BlankDate, "%2d-%2m-%4y"), std::string(10, ' '));
  EXPECT_EQ(FormatDate(InvalidDate, "%2d-%2m-%4y"), std::string(10, ' '));
  EXPECT_EQ(FormatDate(MaxDayNo + 1, "%4y%2m%2d"), std::string(8, ' '));
  EXPECT_EQ(FormatDate(-77, "%3D. %-2y"), std::string(7, ' '));
  EXPECT_EQ(DayNoToDbfDate(BlankDate), std::string(8, ' '));
}

TEST_F(DayNum, Parsing) {
  auto day = [](int y, int m, int d) { return DateToDayNo(y, m, d); };
  struct Case { std::string text, format; DayNo want; };
  // Parsing is stricter than DateToDayNo: a day past the end of its month is refused here instead
  // of running on into the next one. Text that is blank throughout gives BlankDate, while anything
  // else that can't be read gives InvalidDate. Day names are skipped without being compared, and
  // parts the format lacks are taken from today, 26-12-2026.
  const std::vector<Case> cases = {
      {"29-02-95", "%2d-%2m-%-2y", InvalidDate},
      {"29-02-96", "%2d-%2m-%-2y", day(1996, 2, 29)},
      {"01-01-00", "%2d-%2m-%-2y", day(2000, 1, 1)},   // 00 is a year
      {"01-01-79", "%2d-%2m-%-2y", day(2079, 1, 1)},
      {"01-01-80", "%2d-%2m-%-2y", day(1980, 1, 1)},
      {"31-12-99", "%2d-%2m-%2y", day(1999, 12, 31)},
      {"5-6-96", "%d-%m-%y", day(1996, 6, 5)},          // a run of two digits
      {"5-6-1996", "%d-%m-%y", day(1996, 6, 5)},
      {"5-6-0095", "%d-%m-%y", day(95, 6, 5)},          // four digits stand as written
      {"01-01-995", "%2d-%2m-%3y", day(2995, 1, 1)},    // today's millennium
      {"        ", "%4y%2m%2d", BlankDate},
      {"", "%2d-%2m-%4y", BlankDate},
      {"19950531", "%4y%2m%2d", day(1995, 5, 31)},
      {"00950531", "%4y%2m%2d", day(95, 5, 31)},
      {"00000531", "%4y%2m%2d", InvalidDate},
      {"1-1-70000", "%d-%m-%y", InvalidDate},           // 70000 would wrap to 4464
      {"1-1-123456789012", "%d-%m-%y", InvalidDate},
      {"15-06", "%2d-%2m", day(2026, 6, 15)},           // the rest from today
      {"31-04-2000", "%2d-%2m-%4y", InvalidDate},
      {"ab-cd-ef", "%2d-%2m-%-2y", InvalidDate},
      {" 5- 3-1996", "%2d-%2m-%4y", day(1996, 3, 5)},
      {"05/03/1996", "%2d-%2m-%4y", day(1996, 3, 5)},   // separators are not compared
      {"5 maart 1996", "%d %M %y", day(1996, 3, 5)},
      {"5 Maart 1996", "%d %M %y", InvalidDate},        // names keep their case
      {"dinsdag 5 maart 1996", "%D %d %M %y", day(1996, 3, 5)},
      {"5 maart 1996", "%D%d %M %y", day(1996, 3, 5)},  // no day name: nothing read
      {"xyz 05 maa   1996", "%3D %2d %5M %4y", day(1996, 3, 5)},
      {"05 mrt 1996", "%2d %3M %4y", InvalidDate},
      {"05     1996", "%2d %3M %4y", InvalidDate},      // a blank month is no month
      // An unknown directive skips its own length, a sign not counted.
      {"ab05-03-1996", "%-x%2d-%2m-%4y", day(1996, 3, 5)},
      {"abc05-03-1996", "%1x%2d-%2m-%4y", day(1996, 3, 5)},
      {"05-03-1996", "%2d-%2m-%4y %w", day(1996, 3, 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDate(c.text, c.format), c.want) << "[" << c.text << "] " << c.format;
}

TEST_F(DayNum, ShortYearsDoNotDependOnToday) {
  // The three years lie within, before and beyond the century after 1985, so a window that moved
  // with the clock would shift at least one of the results.
  for (int today : {1985, 2026, 2150}) {
    SetToday(today, 6, 1);
    EXPECT_EQ(ParseDate("01-01-85", "%2d-%2m-%-2y"), DateToDayNo(1985, 1, 1)) << today;
    EXPECT_EQ(ParseDate("01-01-05", "%2d-%2m-%-2y"), DateToDayNo(2005, 1, 1)) << today;
  }
}

TEST_F(DayNum, FormatThenParse) {
  // Each format holds day, month and full year; a missing part would be filled from today and the
  // way back would fail.
  const std::vector<std::string> formats = {"%2d-%2m-%4y", "%4y%2m%2d", "%D %d %M %y", "%4y-%2m-%2d",
                                            "%3D. %2d %3M %4y"};
  for (DayNo n : {DateToDayNo(1000, 1, 1), DateToDayNo(1996, 2, 29), DateToDayNo(2026, 12, 26), MaxDayNo})
    for (const auto& f : formats) EXPECT_EQ(ParseDate(FormatDate(n, f), f), n) << f << " " << n;
  // A blank date formats as blanks, which parse as blank again whatever the format is.
  for (const auto& f : formats) EXPECT_EQ(ParseDate(FormatDate(BlankDate, f), f), BlankDate) << f;
}

TEST_F(DayNum, DbfDates) {
  EXPECT_EQ(DayNoToDbfDate(DateToDayNo(1995, 5, 31)), "19950531");
  EXPECT_EQ(DbfDateToDayNo("19950531"), DateToDayNo(1995, 5, 31));
  EXPECT_EQ(DbfDateToDayNo("        "), BlankDate);
  EXPECT_EQ(DbfDateToDayNo("19951331"), InvalidDate);
  // Eight characters are not enough; they have to be digits in their places.
  EXPECT_EQ(DbfDateToDayNo("1995-5-3"), InvalidDate);
}

TEST_F(DayNum, DisplayStyles) {
  struct Case { int style, width; std::string format; };
  // In these cases the low five bits of the style are the room for the day name with its
  // separator, and 32 puts the year first. The year gets four digits when at least 10 columns
  // remain. Style 36 is 32 + 4: width 12 leaves 8 columns and a short year, width 14 leaves 10 and
  // a full one.
  const std::vector<Case> cases = {
      {36, 12, "%3D.%-2y-%2m-%2d"}, {36, 14, "%3D.%4y-%2m-%2d"},
      {0, 10, "%2d-%2m-%4y"},       {0, 9, "%2d-%2m-%-2y"},
      {2, 11, "%2d-%2m-%-2y"},      {3, 13, "%2D.%2d-%2m-%4y"},
      {5, 20, "%4D %2d-%2m-%4y"},   {32, 10, "%4y-%2m-%2d"},
      {32, 8, "%-2y-%2m-%2d"},      {224 + 10, 30, "%9D %4y-%2m-%2d"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateStyleFormat(static_cast<uint8_t>(c.style), c.width), c.format) << c.style << "/" << c.width;
  DayNo tue = DateToDayNo(1996, 3, 5);
  EXPECT_EQ(FormatDateStyle(tue, 36, 12), "din.96-03-05");
  EXPECT_EQ(FormatDateStyle(tue, 5, 20), "dins 05-03-1996");
  EXPECT_EQ(FormatDateStyle(BlankDate, 0, 8), std::string(8, ' '));
}

TEST_F(DayNum, Arithmetic) {
  auto day = [](int y, int m, int d) { return DateToDayNo(y, m, d); };
  // A day the target month lacks becomes that month's last day. Steps may cross several years: 26
  // months back from February 2001 is 24 to February 1999 and 2 more to December 1998. Leaving the
  // years 1 to 9999 gives InvalidDate, and a blank date stays blank.
  EXPECT_EQ(AddMonths(day(2000, 1, 31), 1), day(2000, 2, 29));
  EXPECT_EQ(AddMonths(day(2001, 1, 31), 1), day(2001, 2, 28));
  EXPECT_EQ(AddMonths(day(2001, 3, 31), -1), day(2001, 2, 28));
  EXPECT_EQ(AddMonths(day(2001, 1, 15), -1), day(2000, 12, 15));
  EXPECT_EQ(AddMonths(day(2001, 2, 15), -5), day(2000, 9, 15));  // more than one month back
  EXPECT_EQ(AddMonths(day(2001, 2, 15), -26), day(1998, 12, 15));
  EXPECT_EQ(AddMonths(day(2001, 11, 30), 3), day(2002, 2, 28));
  EXPECT_EQ(AddMonths(day(9999, 12, 1), 1), InvalidDate);
  EXPECT_EQ(AddMonths(day(1, 1, 1), -1), InvalidDate);
  EXPECT_EQ(AddMonths(BlankDate, 1), BlankDate);
  EXPECT_EQ(AddYears(day(2000, 2, 29), 1), day(2001, 2, 28));
  EXPECT_EQ(AddYears(day(2000, 2, 29), 4), day(2004, 2, 29));
  EXPECT_EQ(AddYears(day(1995, 6, 1), -10), day(1985, 6, 1));
  EXPECT_EQ(AddYears(day(9999, 1, 1), 1), InvalidDate);
  EXPECT_EQ(AddYears(InvalidDate, 1), InvalidDate);
  EXPECT_EQ(AddDays(day(1999, 12, 31), 1), day(2000, 1, 1));
  EXPECT_EQ(AddDays(day(2000, 3, 1), -1), day(2000, 2, 29));
}

TEST_F(DayNum, Today) {
  SetToday(2024, 2, 29);
  EXPECT_EQ(TodayDayNo(), DateToDayNo(2024, 2, 29));
  EXPECT_EQ(FormatToday("%2d-%2m-%4y"), "29-02-2024");
}

// Nothing checks the parts here, so a test can pack a month 13 or 0: the month has four bits and
// holds up to 15. The year has seven bits, which makes 1980 + 127 = 2107 the last one.
uint32_t Packed(int y, int m, int d, int hh, int mm, int ss) {
  uint32_t date = uint32_t((y - 1980) << 9 | m << 5 | d), time = uint32_t(hh << 11 | mm << 5 | ss / 2);
  return date << 16 | time;
}

TEST_F(DayNum, PackedStamps) {
  EXPECT_EQ(PackedTimeToDayNo(Packed(1995, 5, 31, 23, 59, 58)), DateToDayNo(1995, 5, 31));
  EXPECT_EQ(PackedTimeToDayNo(Packed(1980, 1, 1, 0, 0, 0)), DateToDayNo(1980, 1, 1));
  EXPECT_EQ(PackedTimeToDayNo(Packed(2107, 12, 31, 0, 0, 0)), DateToDayNo(2107, 12, 31));
  EXPECT_EQ(PackedTimeToDayNo(Packed(1995, 13, 1, 0, 0, 0)), InvalidDate);
  EXPECT_EQ(PackedTimeToDayNo(Packed(1995, 0, 1, 0, 0, 0)), InvalidDate);
  EXPECT_EQ(PackedTimeToDayNo(Packed(1995, 2, 30, 0, 0, 0)), InvalidDate);
  // An all-zero stamp has month 0 and day 0, so it is no date.
  EXPECT_EQ(PackedTimeToDayNo(0), InvalidDate);
}

TEST_F(DayNum, FileDates) {
  test::TempDir dir;
  InitDrives("F=" + dir.path, "/");
  const std::string dos = "F:\\STAMP.DAT";
  EXPECT_EQ(FileDateDayNo(dos), BlankDate);  // missing
  uint16_t h;
  ASSERT_EQ(DosCreate(dos, h), 0);
  // The stamp is set through the open handle, so this has to come before DosClose.
  ASSERT_EQ(DosSetFTime(h, Packed(1996, 3, 5, 12, 0, 0)), 0);
  ASSERT_EQ(DosClose(h), 0);
  EXPECT_EQ(FileDateDayNo(dos), DateToDayNo(1996, 3, 5));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// The date field on a test screen with scripted keys; today is 10-06-2026.
class InputDateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::StartMessageTest();
    UseVirtualClock({2026, 6, 10, 3}, {9, 0, 0, 0});
  }
  void TearDown() override { UseRealClock(); }
  static DayNo Day(int y, int m, int d) { return DateToDayNo(y, m, d); }
  static int Tones(unsigned hz, unsigned ms) {
    int n = 0;
    // Each comparison adds 1 for a matching entry and 0 otherwise. The log keeps growing until it
    // is cleared, so tests that need exact counts clear it first.
    for (const ToneEntry& t : ToneLog()) n += t.hz == hz && t.ms == ms;
    return n;
  }
  // Screen columns count from 1 and string positions from 0.
  static std::string FieldText(int x, int y, size_t len) { return VideoRowText(y).substr(size_t(x - 1), len); }
};

const char* const Dmy = "%2d-%2m-%4y";

TEST_F(InputDateTest, DigitsReplaceAndMoveOnThroughSegments) {
  AddKeys("1203");  // day 12, month 03; the cursor runs on into the year
  AddKeys({KeyEnter});
  // The two -2 arguments are the lower and upper bound; passing -2 leaves that side open.
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 10, 5, Dmy), Day(1996, 3, 12));
  EXPECT_EQ(FieldText(10, 5, 10), "12-03-1996");
  EXPECT_EQ(VideoCellAttr(10, 5), ColorRoles[RoleEditing]);
  // VideoCursorX counts from 0. The field starts in column 10 and the year comes after the six
  // characters of "dd-mm-", so the cursor stands in column 16.
  EXPECT_EQ(VideoCursorX() + 1, 10 + 6);  // first position of the year
}

TEST_F(InputDateTest, InvalidDateSoundsAndEnterIsIgnored) {
  AddKeys("3104");  // 31-04: no date
  AddKeys({KeyEnter, KeyHome});
  AddKeys("30");
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 1, 1, Dmy), Day(1996, 4, 30));
  // A lower limit is used because typing over an invalid date can sound more often on the way to a
  // valid one.
  EXPECT_GE(Tones(210, 45), 2);  // after the typing and again after the ignored Enter
}

TEST_F(InputDateTest, AbortGivesStartAndBlankStartIsToday) {
  AddKeys("11");
  AddKeys({KeyEsc});
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 1, 1, Dmy), Day(1996, 3, 5));
  AddKeys("11");
  AddKeys({KeyF(1)});
  // A blank or invalid start is replaced by today before the first key, so leaving the field gives
  // today and not the blank.
  EXPECT_EQ(InputDate(BlankDate, -2, -2, 1, 1, Dmy), Day(2026, 6, 10));
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(InvalidDate, -2, -2, 1, 1, Dmy), Day(2026, 6, 10));
}

TEST_F(InputDateTest, UpAndDownStepThePartUnderTheCursor) {
  struct Case { std::vector<Key> keys; DayNo start, want; };
  // Up and PgUp step back, Down and PgDn step forward. A month or year step keeps the day if it
  // can, else takes the last day of that month. Ctrl-Left from the day wraps to the year.
  const std::vector<Case> cases = {
      {{KeyCtrlRight, KeyUp, KeyEnter}, Day(1996, 3, 31), Day(1996, 2, 29)},
      {{KeyCtrlRight, KeyUp, KeyEnter}, Day(1997, 3, 31), Day(1997, 2, 28)},
      {{KeyCtrlRight, KeyPgDn, KeyPgDn, KeyEnter}, Day(1996, 11, 30), Day(1997, 1, 30)},
      {{KeyDown, KeyEnter}, Day(1999, 12, 31), Day(2000, 1, 1)},
      {{KeyPgUp, KeyEnter}, Day(2000, 3, 1), Day(2000, 2, 29)},
      {{KeyCtrlLeft, KeyDown, KeyEnter}, Day(1996, 2, 29), Day(1997, 2, 28)},
  };
  for (const auto& c : cases) {
    for (const Key& k : c.keys) AddKey(k);
    EXPECT_EQ(InputDate(c.start, -2, -2, 1, 1, Dmy), c.want) << c.start;
  }
}

TEST_F(InputDateTest, BoundsKeepTheValue) {
  DayNo lo = Day(2000, 1, 10), hi = Day(2000, 1, 20);
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1999, 1, 1), lo, hi, 1, 1, Dmy), lo);  // raised to Min
  AddKeys({KeyDown, KeyDown, KeyEnter});
  EXPECT_EQ(InputDate(Day(2000, 1, 19), lo, hi, 1, 1, Dmy), hi);  // stepping stops at Max
  AddKeys({KeyCtrlRight, KeyUp, KeyEnter});
  EXPECT_EQ(InputDate(Day(2000, 1, 15), lo, hi, 1, 1, Dmy), lo);  // a month back is below Min
  AddKeys("25");  // out of range: Enter is ignored
  AddKeys({KeyEnter, KeyHome});
  AddKeys("12");
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(2000, 1, 15), lo, hi, 1, 1, Dmy), Day(2000, 1, 12));
  AddKeys({KeyEnter});
  // Had this maximum been applied, the start would have been above it and Enter refused.
  EXPECT_EQ(InputDate(Day(2000, 1, 15), lo, Day(1990, 1, 1), 1, 1, Dmy), Day(2000, 1, 15));  // Max below Min: none
}

TEST_F(InputDateTest, DelGivesBlankEvenAboveMinAndInsToday) {
  AddKeys({KeyDel, KeyEnter});
  EXPECT_EQ(InputDate(Day(2000, 1, 15), Day(2000, 1, 1), MaxDayNo, 3, 2, Dmy), BlankDate);
  // The two columns behind the ten-character field are read as well, to show that nothing was
  // drawn past it.
  EXPECT_EQ(FieldText(3, 2, 12), std::string(10, ' ') + "  ");
  AddKeys({KeyDel, KeyUp, KeyEnter});  // stepping a blank date goes back to the last good one
  EXPECT_EQ(InputDate(Day(2000, 1, 15), -2, -2, 1, 1, Dmy), Day(2000, 1, 15));
  AddKeys({KeyIns, KeyEnter});
  EXPECT_EQ(InputDate(Day(2000, 1, 15), -2, -2, 1, 1, Dmy), Day(2026, 6, 10));
}

TEST_F(InputDateTest, CursorMovesWithinAndBetweenSegments) {
  AddKeys({KeyLeft});  // at the first position: stays
  AddKeys("2");
  AddKeys({KeyEnd});   // the last year digit
  AddKeys("7");
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 1, 1, Dmy), Day(1997, 3, 25));

  AddKeys({KeyCtrlLeft});  // wraps to the year
  AddKeys("2024");
  // The cursor stays on the last year digit after "2024". Three steps back reach the first year
  // digit and the fourth skips the separator to the second month digit, so the 1 turns 03 into 01.
  AddKeys({KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace});  // back into the month
  AddKeys("1");
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 1, 1, Dmy), Day(2024, 1, 5));

  AddKeys({KeyRight, KeyRight, KeyRight, KeyCtrlRight, KeyCtrlRight});  // year, then wrap to the day
  AddKeys("09");
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 3, 5), -2, -2, 1, 1, Dmy), Day(1996, 3, 9));
}

TEST_F(InputDateTest, MonthNamesByLetters) {
  const char* fmt = "%3D %2d %3M %4y";
  // Editing starts in the day, since the day name follows from the date and is no part to type in.
  // One step right is therefore the month.
  AddKeys({KeyCtrlRight});
  AddKeys("au");  // a: april, then au: augustus
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 5, 5), -2, -2, 1, 1, fmt), Day(1996, 8, 5));
  EXPECT_EQ(FieldText(1, 1, 15), "maa 05 aug 1996");

  // Earlier tones would otherwise be counted in the exact checks below.
  ToneLog().clear();
  AddKeys({KeyCtrlRight});
  AddKeys("x5");  // no month starts with x; no digit in a month name
  AddKeys({KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 5, 5), -2, -2, 1, 1, fmt), Day(1996, 5, 5));
  EXPECT_EQ(Tones(210, 35), 1);
  EXPECT_EQ(Tones(210, 45), 1);

  ToneLog().clear();
  AddKeys("a");  // a letter in the day
  AddKeys({KeyF(5), KeyEnter});
  EXPECT_EQ(InputDate(Day(1996, 5, 5), -2, -2, 1, 1, fmt), Day(1996, 5, 5));
  EXPECT_EQ(Tones(210, 45), 2);
}

}  // namespace
}  // namespace fc
