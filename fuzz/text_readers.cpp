// Readers of texts that come from files and imports: date texts by format,
// dBASE dates, dates with month words, times, numbers and control-byte
// notations, and text files line by line. Input: a format, a NUL, then the
// text. Besides not crashing, every reader keeps its declared limits and
// valid dates survive a round trip.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/drives.h"
#include "support/datetext.h"
#include "support/daynum.h"
#include "support/files.h"
#include "support/ioerrors.h"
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

// The text as a file read line by line: lines without line ends, of 255
// characters at most, no more of them than bytes before the end mark.
void CheckTextFile(const std::string& text) {
  static std::string host, dos;
  if (dos.empty()) {
    char templ[] = "/tmp/fcfuzzXXXXXX";
    int fd = mkstemp(templ);
    Check(fd >= 0);
    close(fd);
    host = templ;
    InitDrives("", "/");
    Check(HostToDos(host, dos));
    ShowErrors = false;
  }
  FILE* f = fopen(host.c_str(), "wb");
  Check(f != nullptr);
  Check(fwrite(text.data(), 1, text.size(), f) == text.size());
  fclose(f);
  TextFile t;
  Check(OpenText(t, dos));
  size_t lines = 0, bytes = std::min(text.size(), text.find('\x1a'));
  std::string line;
  while (ReadTextLine(t, line, (text.size() & 1) != 0)) {
    Check(line.size() <= 255 && line.find_first_of("\r\n\x1a") == std::string::npos);
    Check(++lines <= bytes);
  }
  Check(!IOFailed && CloseText(t));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (UseVirtualClock({2026, 12, 26, 6}, {10, 0, 0, 0}), true);
  (void)once;
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t nul = all.find('\0');
  std::string format = nul == std::string::npos ? "%2d-%2m-%-2y" : all.substr(0, nul);
  std::string text = nul == std::string::npos ? all : all.substr(nul + 1);

  CheckTextFile(all);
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
