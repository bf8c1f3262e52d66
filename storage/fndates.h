#pragma once
// The built-in functions of dates and times: day numbers (days from
// 1 January of year 1) written by date formats and read back, their parts,
// week numbers and weekdays, dBASE date texts, and seconds since midnight as
// "hh:mm:ss". Each code starts on the "(" and leaves the token after its
// last argument current.
//
// Reads its arguments through storage/fnargs and storage/formula.
#include <string>

#include "storage/formula.h"

namespace fc {

// Text results.
std::string CDowCode(FormulaEvaluator& ev);
std::string CMonthCode(FormulaEvaluator& ev);
std::string CDateCode(FormulaEvaluator& ev);
std::string DmyCode(FormulaEvaluator& ev);
std::string CTimeCode(FormulaEvaluator& ev);
std::string DbfDateCode(FormulaEvaluator& ev);
std::string DateToStrCode(FormulaEvaluator& ev);
std::string NowCode(FormulaEvaluator& ev);

// Number results.
Real6 DayCode(FormulaEvaluator& ev);
Real6 MonthCode(FormulaEvaluator& ev);
Real6 YearCode(FormulaEvaluator& ev);
Real6 TodayCode(FormulaEvaluator& ev);
Real6 JulianCode(FormulaEvaluator& ev);
Real6 SecondsCode(FormulaEvaluator& ev);
Real6 WeekNoCode(FormulaEvaluator& ev);
Real6 StrToDateCode(FormulaEvaluator& ev);
Real6 DmyToDateCode(FormulaEvaluator& ev);
Real6 DayNoCode(FormulaEvaluator& ev);

}  // namespace fc
