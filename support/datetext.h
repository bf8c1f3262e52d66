#pragma once
// Dates and times as fixed texts: "dd-mm-yy" dates, "hh:mm:ss" times and the
// eight-digit dBASE date "yyyymmdd" (eight blanks when empty). Two-digit years
// 80..99 are 19xx, all others 20xx.
#include <cstdint>
#include <string>

namespace fc {

inline const char* const MonthWords[25] = {
    "",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC",
    "JAN", "FEB", "MAA", "APR", "MEI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEC"};

std::string TimeNowText();
int32_t TimeTextToSeconds(const std::string& s);  // 0 when the hours are no number
std::string SecondsToTimeText(int32_t seconds);
std::string FileTimeText(uint32_t packed);
std::string DateNowText();
std::string FileDateText(uint32_t packed);
std::string DateDayText(const std::string& date);
std::string DateMonthName(const std::string& date);
std::string DateYear4(const std::string& date);
std::string LongDateText(const std::string& date);
std::string ParseDateText(const std::string& s);  // "??" for the parts not found
std::string DateToDbf(const std::string& date);
std::string DbfToDate(const std::string& dbf);

}  // namespace fc
