// Readers of texts that come from files and imports: date texts by format,
// dBASE dates, dates with month words, times, numbers and control-byte
// notations. Input: a format, a NUL, then the text. Besides not crashing,
// every reader keeps its declared limits and valid dates survive a round trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "support/datetext.h"
#include "support/daynum.h"
#include "support/strings.h"

using namespace fc;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckDate(const std::string& text, const std::string& format) {
  DayNo n = ParseDate(text, format);
  Check(n == BlankDate || n == InvalidDate || (n >= 0 && n <= MaxDayNo));
  std::string shown = FormatDate(n, format);
  Check(shown.size() <= 40);
  if (n >= 0) Check(ParseDate(DayNoToDbfDate(n), DbfDateFormat) == n);
  Check(WeekNumber(n < 0 ? 0 : n) >= 1 && WeekNumber(n < 0 ? 0 : n) <= 53);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (UseVirtualClock({2026, 12, 26, 6}, {10, 0, 0, 0}), true);
  (void)once;
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t nul = all.find('\0');
  std::string format = nul == std::string::npos ? "%2d-%2m-%-2y" : all.substr(0, nul);
  std::string text = nul == std::string::npos ? all : all.substr(nul + 1);

  CheckDate(text, format);
  CheckDate(text, DbfDateFormat);
  DayNo d = DbfDateToDayNo(text);
  Check(d == BlankDate || d == InvalidDate || (d >= 0 && d <= MaxDayNo));

  std::string parsed = ParseDateText(text);
  Check(parsed.size() == 8 && parsed[2] == '-' && parsed[5] == '-');
  Check(DateToDbf(parsed).size() == 8 && LongDateText(parsed).size() <= 30);
  Check(SecondsToTimeText(TimeTextToSeconds(text)).size() == 8);

  std::string cut = CutTo(text, 40);
  Check(DecodeCodes(EncodeCodes(cut)) == cut);
  Check(DecodeCodes(text).size() <= 40);
  StrToLongDef(text, 0);
  StrToRealDef(text, 0);
  NthFieldInt(text, static_cast<int>(size % 7));
  std::string wrapped = text;
  int width = static_cast<int>(size % 90);
  Check(WrapText(wrapped, width) >= 0 && wrapped.size() <= 255);
  return 0;
}
