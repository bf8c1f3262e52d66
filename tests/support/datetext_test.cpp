/*
 * Checks the conversions between short date and time texts and their other forms: clock readings,
 * packed file stamps, seconds since midnight, DBF dates and long Dutch dates. Four of the six
 * tests walk a table of inputs and expected results, so a new rule is one more row. Where a
 * conversion has a way back, the two are also chained, which ties both directions together.
 * ClockTexts replaces the clock and has to put the real one back before it ends.
 */
#include "support/datetext.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"

namespace fc {
namespace {

// Builds a DOS file stamp: the date in the high word as year since 1980, month and day, the time
// in the low word. For 31-05-1995 the date word is 15 << 9 | 5 << 5 | 31 = 7871. Seconds are
// stored halved, so an odd second would come back one lower; the tests pass even ones.
uint32_t Packed(int y, int m, int d, int hh, int mm, int ss) {
  uint32_t date = uint32_t((y - 1980) << 9 | m << 5 | d), time = uint32_t(hh << 11 | mm << 5 | ss / 2);
  return date << 16 | time;
}

TEST(DateText, ClockTexts) {
  UseVirtualClock({2005, 3, 7, 1}, {9, 5, 3, 0});
  EXPECT_EQ(TimeNowText(), "09:05:03");
  EXPECT_EQ(DateNowText(), "07-03-05");
  UseVirtualClock({1999, 12, 31, 5}, {23, 59, 59, 99});
  EXPECT_EQ(TimeNowText(), "23:59:59");
  EXPECT_EQ(DateNowText(), "31-12-99");
  UseRealClock();
}

TEST(DateText, FileStamps) {
  EXPECT_EQ(FileDateText(Packed(1995, 5, 31, 8, 7, 6)), "31-05-95");
  EXPECT_EQ(FileTimeText(Packed(1995, 5, 31, 8, 7, 6)), "08:07:06");
  EXPECT_EQ(FileDateText(Packed(2001, 1, 2, 23, 59, 58)), "02-01-01");
  EXPECT_EQ(FileTimeText(Packed(2001, 1, 2, 23, 59, 58)), "23:59:58");
  EXPECT_EQ(FileDateText(Packed(1980, 1, 1, 0, 0, 0)), "01-01-80");
  EXPECT_EQ(FileTimeText(0), "00:00:00");
}

TEST(DateText, Seconds) {
  struct Case { std::string text; int32_t seconds; };
  // Each part is read from its fixed place, whatever the separators are. An unreadable hour makes
  // the whole result 0, while unreadable minutes or seconds count as 0 by themselves: "12:xx:15"
  // is 12 * 3600 + 15 = 43215.
  const std::vector<Case> toSeconds = {
      {"12:30", 45000},    {"12:30:15", 45015}, {"00:00:00", 0},  {"23:59:59", 86399},
      {"ab:30:15", 0},     {"12:xx:15", 43215}, {"12:30:x", 45000}, {"", 0},
      {"12.30.15", 45015}, {" 9: 5: 3", 32703},  {"12:30:15 extra", 45015},
  };
  for (const auto& c : toSeconds) EXPECT_EQ(TimeTextToSeconds(c.text), c.seconds) << "[" << c.text << "]";

  struct Back { int32_t seconds; std::string text; };
  // Seconds wrap into one day, below zero too: -1 is the last second of the day before. INT32_MIN
  // leaves -11648 after whole days, and 86400 - 11648 = 74752 is 20:45:52.
  const std::vector<Back> toText = {
      {-1, "23:59:59"}, {86400, "00:00:00"}, {0, "00:00:00"}, {45015, "12:30:15"},
      {86400 * 3 + 61, "00:01:01"}, {-86400 * 2 - 3600, "23:00:00"}, {INT32_MIN, "20:45:52"},
  };
  for (const auto& c : toText) EXPECT_EQ(SecondsToTimeText(c.seconds), c.text) << c.seconds;
  for (int32_t s = 0; s < 86400; s += 7) ASSERT_EQ(TimeTextToSeconds(SecondsToTimeText(s)), s);
}

TEST(DateText, Parts) {
  struct Case { std::string date, day, month, year4, longText; };
  // Two-digit years run from 1980 to 2079, so 79 and 80 lie a century apart. A month that is not 1
  // to 12 is named december.
  const std::vector<Case> cases = {
      {"05-03-96", "5", "maart", "1996", "5 maart 1996"},
      {"15-11-05", "15", "november", "2005", "15 november 2005"},
      {"01-01-00", "1", "januari", "2000", "1 januari 2000"},
      {"31-12-79", "31", "december", "2079", "31 december 2079"},
      {"31-12-80", "31", "december", "1980", "31 december 1980"},
      {"05-03-1979", "5", "maart", "1979", "5 maart 1979"},  // four digits stand as written
      {"05-03-2085", "5", "maart", "2085", "5 maart 2085"},
      {"10-13-99", "10", "december", "1999", "10 december 1999"},  // no month 13
      {"10-00-99", "10", "december", "1999", "10 december 1999"},
      {"10-ab-99", "10", "december", "1999", "10 december 1999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(DateDayText(c.date), c.day);
    EXPECT_EQ(DateMonthName(c.date), c.month);
    EXPECT_EQ(DateYear4(c.date), c.year4);
    EXPECT_EQ(LongDateText(c.date), c.longText);
  }
}

TEST(DateText, DbfTexts) {
  struct Case { std::string date, dbf; };
  const std::vector<Case> cases = {
      {"05-03-79", "20790305"}, {"05-03-80", "19800305"}, {"31-12-99", "19991231"},
      {"01-01-00", "20000101"}, {"01-02-  ", "    0201"}, {"        ", "        "},
      // A four-digit year stands as written; anything else after two digits does not count.
      {"05-03-1979", "19790305"}, {"05-03-2085", "20850305"}, {"05-03-0095", "00950305"},
      {"05-03-96 12:30", "19960305"}, {"05-03-19x6", "20190305"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToDbf(c.date), c.dbf) << c.date;
  EXPECT_EQ(DateToDbf("01-02"), "    0201");  // padded with blanks first
  EXPECT_EQ(DbfToDate("19960305"), "05-03-96");
  EXPECT_EQ(DbfToDate("20000101"), "01-01-00");
  EXPECT_EQ(DbfToDate("        "), "  -  -  ");
  EXPECT_EQ(DbfToDate(""), "  -  -  ");
  // DbfToDate writes two year digits, so the round trip holds for short years from 1980 to 2079.
  for (const char* d : {"05-03-96", "01-01-00", "31-12-79", "29-02-80"}) EXPECT_EQ(DbfToDate(DateToDbf(d)), d);
}

TEST(DateText, ParseDateText) {
  struct Case { std::string text, date; };
  // The last four characters are taken as the year place, and a part that can't be read becomes
  // question marks. They are written ?\? because two question marks and a dash form a trigraph.
  const std::vector<Case> cases = {
      {"5 maart 1996", "05-03-96"},
      {"12 May 1994", "12-05-94"},
      {"abc", "?\?-?\?-?\?"},
      {"  1 mei 2000  ", "01-05-00"},       // "00" is a year
      {"17 oktober 2025", "17-10-25"},
      {"3 januari 1990", "03-01-90"},
      {"jan 1985", "?\?-01-85"},             // no day
      {"31 december", "31-12-?\?"},          // "mber" goes as the year place
      {"12 May 94", "12-?\?-94"},            // a two-digit year cuts into the month word
      {"15 mrt 2001", "15-?\?-01"},
      {"99 maart 1996", "?\?-03-96"},        // no day of a month
      {"5 maart 19x6", "05-03-?\?"},
      {"5-MAR-1996", "05-03-96"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDateText(c.text), c.date) << "[" << c.text << "]";
}

}  // namespace
}  // namespace fc
