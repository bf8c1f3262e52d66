#pragma once
// The calendar: a date is one day count from 1 January of year 1 (proleptic
// Gregorian, a Monday). Day numbers are formatted and read back by a small
// format language: "%", an optional "+" or "-", an optional width, a letter
// (D day name, M month name, d day, m month, y year, w week number).
#include <cstdint>
#include <string>

namespace fc {

using DayNo = int32_t;
constexpr DayNo BlankDate = -1;     // no date
constexpr DayNo InvalidDate = -2;   // a text that is no date
constexpr DayNo MaxDayNo = 3652058; // 31 December 9999

inline const char* const DayNames[7] = {"maandag", "dinsdag",  "woensdag", "donderdag",
                                        "vrijdag", "zaterdag", "zondag"};
inline const char* const MonthNames[13] = {"",     "januari", "februari", "maart",  "april",
                                           "mei",  "juni",    "juli",     "augustus",
                                           "september", "oktober", "november", "december"};

inline const char* const DbfDateFormat = "%4y%2m%2d";

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
int DaysInYear(int year);
DayNo DateToDayNo(int year, int month, int day);
void DayNoToDate(DayNo n, int& year, int& month, int& day);  // all 0 for n < 0
int DayOfWeek(DayNo n);   // 0 = Monday .. 6 = Sunday
int WeekNumber(DayNo n);  // 1..53; weeks 52 and 53 run to 31 December
// The century of a year written with one or two digits: 80..99 are 19xx,
// all others 20xx.
int ExpandShortYear(int twoDigits);

int MonthByPrefix(const std::string& s);   // exact case; 13 when none
int MonthByLetters(const std::string& s);  // upper case; 0 when none

std::string FitDateText(const std::string& s, int width, bool rightAlign);
std::string FormatDate(DayNo n, const std::string& format);  // up to 40
DayNo ParseDate(const std::string& text, const std::string& format);

DayNo TodayDayNo();
std::string FormatToday(const std::string& format);
DayNo PackedTimeToDayNo(uint32_t packed);  // InvalidDate for an impossible stamp
DayNo FileDateDayNo(const std::string& name);  // BlankDate when missing or not readable

DayNo AddDays(DayNo n, int32_t days);
DayNo AddMonths(DayNo n, int32_t months);
DayNo AddYears(DayNo n, int32_t years);

std::string DayNoToDbfDate(DayNo n);
DayNo DbfDateToDayNo(const std::string& s);
std::string DateStyleFormat(uint8_t style, int width);
std::string FormatDateStyle(DayNo n, uint8_t style, int width);

// Date input field at column x, row y, edited part by part (day, month,
// year); ends on an exit key with a blank date or one between min and max,
// or on an abort key with start.
DayNo InputDate(DayNo start, DayNo min, DayNo max, uint8_t x, uint8_t y, const std::string& format);

}  // namespace fc
