/*
 * Turns calendar dates into single day counts and back, does arithmetic on them, and writes and
 * reads them through a small format language. DateToDayNo and DayNoToDate are the two conversions
 * the rest builds on; FormatDate and ParseDate walk a format with the same ReadDateDirective, so
 * both split it alike. Blank and invalid dates travel as negative day numbers, which must not
 * reach plain sums such as AddDays. In InputDate the edited text is the master copy: key handlers
 * change text and cursor, and the next pass parses the text again before drawing it.
 */
#include "support/daynum.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr int MonthLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool ValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// A date part as typed: blanks around it allowed, digits only, at most nine.
int ReadDatePart(const std::string& s) {
  std::string t = Trim(s);
  // Nine digits at most keep std::stoi inside a 32-bit int: 999999999 still fits, while a longer
  // run could throw.
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(t);
}

// The name that starts the text at pos, exactly spelled; -1 when none.
int NameAt(const std::string& text, size_t pos, const char* const* names, int first, int last) {
  if (pos >= text.size()) return -1;
  for (int i = first; i <= last; ++i) {
    std::string name = names[i];
    if (text.compare(pos, name.size(), name) == 0) return i;
  }
  return -1;
}

// One element of a date format: a directive, or a plain character (letter 0).
struct DateDirective {
  size_t length = 1;
  char sign = 0;  // '+', '-' or none
  int width = 0;  // 0: none
  char letter = 0;
};

// "%-2y" gives length 4, sign '-', width 2 and letter 'y'. The length is at least 1, so loops that
// step through a format by it come to an end.
DateDirective ReadDateDirective(const std::string& fmt, size_t i) {
  DateDirective dir;
  if (fmt[i] != '%') return dir;
  size_t j = i + 1;
  char sign = 0;
  if (j < fmt.size() && (fmt[j] == '+' || fmt[j] == '-')) sign = fmt[j++];
  int width = 0;
  while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') width = std::min(width * 10 + (fmt[j++] - '0'), 999);
  if (j >= fmt.size()) return dir;  // a "%" at the end is a plain character
  dir.length = j + 1 - i;
  dir.sign = sign;
  dir.width = width;
  dir.letter = fmt[j];
  return dir;
}

// How many blanks a directive yields for the blank date: what the widest
// value would take, so that a blank field covers any date in it.
size_t BlankDirectiveWidth(const DateDirective& dir) {
  switch (dir.letter) {
    case 0: return 1;
    case 'D': case 'M': return dir.width > 0 ? std::min(dir.width, 80) : 9;
    case 'd': case 'm': case 'w': return std::max(std::min(dir.width, 40), 2);
    case 'y': return dir.width > 0 ? std::min(dir.width, 80) : 4;
    default: return dir.length;
  }
}

// A year read from len characters: one or two take the fixed century rule,
// three today's millennium, four or more stand as written. -1 stays -1.
int FullYear(int v, size_t len, int thisYear) {
  if (v < 0) return v;
  // len counts the characters read, not the digits in them: a lone 5 in a four-wide field stays
  // year 5, while "95" in a two-wide field becomes 1995.
  if (len <= 2) return ExpandShortYear(v);
  if (len == 3) return thisYear / 1000 * 1000 + v;
  return v;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : MonthLengths[month];
}

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

// Adds the days before this date in its year to those of the whole years before it, taken off in
// blocks of 400, 100 and 4 years. For 1 March 2000 that is 60 + 4 * 146097 + 3 * 36524 + 24 * 1461
// + 3 * 365 = 730179. Day and month are not checked against each other: 30 February runs on into
// March, so ParseDate asks ValidDate first.
DayNo DateToDayNo(int year, int month, int day) {
  // Years outside 1..9999 are no dates; wide arithmetic keeps a wild day or
  // month from overflowing before the result is checked.
  if (year < 1 || year > 9999) return InvalidDate;
  int64_t n = int64_t(day) - 1;
  for (int m = 1; m < month && m <= 12; ++m) n += DaysInMonth(year, m);
  int64_t y = year, q;
  q = (y - 1) / 400, y -= 400 * q, n += 146097 * q;
  q = (y - 1) / 100, y -= 100 * q, n += 36524 * q;
  q = (y - 1) / 4, y -= 4 * q, n += 1461 * q;
  n += 365 * (y - 1);
  return (n < 0 || n > MaxDayNo) ? InvalidDate : static_cast<DayNo>(n);
}

// Takes off the same blocks as DateToDayNo, then single years and months. Day 730179 leaves year
// 1997 and 1155 days after the blocks; three common years make that 2000 and 60 days, and January
// and February use those up: 1 March.
void DayNoToDate(DayNo n, int& year, int& month, int& day) {
  if (n < 0) {
    year = month = day = 0;
    return;
  }
  year = 1 + 400 * (n / 146097);
  n %= 146097;
  int q = std::min(n / 36524, 3);  // 4 only on the last day of a 400-year cycle
  year += 100 * q;
  n -= 36524 * q;
  year += 4 * (n / 1461);
  n %= 1461;
  while (n >= DaysInYear(year)) n -= DaysInYear(year++);
  month = 1;
  while (n >= DaysInMonth(year, month)) n -= DaysInMonth(year, month++);
  day = n + 1;
}

// Day 0 is a Monday; the added 7 keeps negative numbers within 0..6 as well.
int DayOfWeek(DayNo n) { return ((n % 7) + 7) % 7; }

// When the count comes out as 0, the function calls itself for the same weekday a week earlier.
// That day lies in late December, so the recursion ends there. Year 1 begins on a Monday and
// therefore does not recurse below day 0.
int WeekNumber(DayNo n) {
  if (n < 0 || n > MaxDayNo) return 0;  // no date: its 1 January is out of reach
  int y, m, d;
  DayNoToDate(n, y, m, d);
  DayNo jan1 = DateToDayNo(y, 1, 1);
  // Adding the weekday of 1 January lines the weeks up with Mondays. If it is a Wednesday, Sunday
  // 5 January gives (4 + 2) / 7 + 1 = 1 and Monday 6 January gives (5 + 2) / 7 + 1 = 2.
  int w = (n - jan1 + DayOfWeek(jan1)) / 7 + 1;
  if (DayOfWeek(jan1) >= 3) --w;  // 1 January on Thursday .. Sunday
  // Days before the first Monday belong to the last week of the year before.
  return w == 0 ? WeekNumber(n - 7) + 1 : w;
}

int ExpandShortYear(int twoDigits) { return (twoDigits >= 80 && twoDigits <= 99 ? 1900 : 2000) + twoDigits; }

// The first match in calendar order wins, so "ju" gives 6 and "jul" gives 7. The 13 fails
// ValidDate, which is how ParseDate turns down an unknown month.
int MonthByPrefix(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) return 13;  // a blank month is no month, not January
  for (int m = 1; m <= 12; ++m)
    if (std::string(MonthNames[m]).compare(0, t.size(), t) == 0) return m;
  return 13;
}

int MonthByLetters(const std::string& s) {
  if (s.empty()) return 0;
  std::string t = s;
  UpperStr(t);
  for (int m = 1; m <= 12; ++m) {
    std::string name = MonthNames[m];
    if (UpperStr(name).compare(0, t.size(), t) == 0) return m;
  }
  return 0;
}

// A width of zero or less leaves the text alone. Right alignment keeps the tail, so 1995 in two
// columns gives "95"; left alignment gives "19".
std::string FitDateText(const std::string& s, int width, bool rightAlign) {
  if (width <= 0) return s;
  size_t w = static_cast<size_t>(std::min(width, 80));
  if (s.size() >= w) return rightAlign ? s.substr(s.size() - w) : s.substr(0, w);
  return rightAlign ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

// The text of one format element for a valid day number n (date y, m, d).
static std::string DirectiveText(const std::string& fmt, size_t i, const DateDirective& dir, DayNo n, int y,
                                 int m, int d) {
  bool right = dir.sign == '-';
  switch (dir.letter) {
    case 'D': return FitDateText(DayNames[DayOfWeek(n)], dir.width, right);
    case 'M': return FitDateText(MonthNames[m], dir.width, right);
    case 'd': return ZeroPad(IntStr(d), dir.width);
    case 'm': return ZeroPad(IntStr(m), dir.width);
    case 'w': return ZeroPad(IntStr(WeekNumber(n)), dir.width);
    case 'y': return FitDateText(ZeroPad(IntStr(y), dir.width), dir.width, right);
    default: return fmt.substr(i, dir.length);  // plain characters, unknown letters
  }
}

std::string FormatDate(DayNo n, const std::string& format) {
  std::string fmt = CutTo(format, 40);
  bool blank = n < 0 || n > MaxDayNo;
  int y = 0, m = 0, d = 0;
  if (!blank) DayNoToDate(n, y, m, d);
  std::string out;
  for (size_t i = 0; i < fmt.size() && out.size() < 40;) {
    DateDirective dir = ReadDateDirective(fmt, i);
    out += blank ? std::string(BlankDirectiveWidth(dir), ' ') : DirectiveText(fmt, i, dir, n, y, m, d);
    i += dir.length;
  }
  return CutTo(out, 40);
}

DayNo ParseDate(const std::string& text, const std::string& format) {
  std::string s = CutTo(text, 40), fmt = CutTo(format, 40);
  // Parts the format lacks are filled in from today: "05-03" read with "%2d-%2m" is 5 March of
  // this year. Parts that cannot be read become -1 or 13, and the one check at the end rejects
  // them.
  DosDate today = GetDate();
  int y = today.year, m = today.month, d = today.day;
  size_t pos = 0;
  for (size_t i = 0; i < fmt.size(); i += ReadDateDirective(fmt, i).length) {
    DateDirective dir = ReadDateDirective(fmt, i);
    std::string field;
    if (dir.letter == 'd' || dir.letter == 'm' || dir.letter == 'y') {
      size_t len = dir.width;
      if (len == 0)
        while (pos + len < s.size() && s[pos + len] >= '0' && s[pos + len] <= '9') ++len;
      field = pos < s.size() ? s.substr(pos, len) : "";
      pos += len;
      int v = ReadDatePart(field);
      if (dir.letter == 'd') d = v;
      if (dir.letter == 'm') m = v;
      if (dir.letter == 'y') y = FullYear(v, len, today.year);
    } else if (dir.letter == 'D') {
      if (dir.width > 0) pos += dir.width;
      else if (int k = NameAt(s, pos, DayNames, 0, 6); k >= 0)
        pos += std::string(DayNames[k]).size();
    } else if (dir.letter == 'M') {
      if (dir.width > 0) {
        m = MonthByPrefix(pos < s.size() ? s.substr(pos, dir.width) : "");
        pos += dir.width;
      } else {
        m = NameAt(s, pos, MonthNames, 1, 12);
        if (m < 0) m = 13;
        else pos += std::string(MonthNames[m]).size();
      }
    } else if (dir.letter != 'w') {
      pos += dir.length - (dir.sign ? 1 : 0);
    }
  }
  if (ValidDate(y, m, d)) return DateToDayNo(y, m, d);
  return TrimRight(s).empty() ? BlankDate : InvalidDate;
}

DayNo TodayDayNo() {
  DosDate t = GetDate();
  return DateToDayNo(t.year, t.month, t.day);
}

std::string FormatToday(const std::string& format) { return FormatDate(TodayDayNo(), format); }

// The upper 16 bits hold a DOS date: years since 1980 in seven bits, month in four, day in five.
// 0x5021 there gives 1980 + 40, month 1, day 1. A zero stamp has month 0 and so is invalid.
DayNo PackedTimeToDayNo(uint32_t packed) {
  unsigned date = packed >> 16;
  int y = 1980 + static_cast<int>(date >> 9), m = (date >> 5) & 15, d = date & 31;
  return ValidDate(y, m, d) ? DateToDayNo(y, m, d) : InvalidDate;
}

DayNo FileDateDayNo(const std::string& name) {
  std::string path = CutTo(name, PathMax);
  if (!FileExists(path)) return BlankDate;
  FileRecord f;
  if (!OpenReadOnly(f, path, 1)) return BlankDate;
  uint32_t stamp = 0;
  bool known = FileTimeOf(f, stamp);
  CloseFile(f);
  return known ? PackedTimeToDayNo(stamp) : BlankDate;
}

// A plain sum without checks: BlankDate plus 1 would become day 0, so the caller tests for a blank
// date first and checks the result, as Step does.
DayNo AddDays(DayNo n, int32_t days) { return n + days; }

DayNo AddMonths(DayNo n, int32_t months) {
  if (n < 0) return n;
  int y, m, d;
  DayNoToDate(n, y, m, d);
  // A single month count lets a negative step borrow from the year: January 2023 less 2 is 24276 -
  // 2 = 24274, which is 2022 * 12 + 10, so November 2022. The day is then held to the new month's
  // length: 31 January plus one month is the last day of February.
  int64_t total = int64_t(y) * 12 + (m - 1) + months;  // months counted from year 0
  int64_t ny = total / 12, nm = total % 12 + 1;
  if (ny < 1 || ny > 9999) return InvalidDate;
  y = static_cast<int>(ny), m = static_cast<int>(nm);
  return DateToDayNo(y, m, std::min(d, DaysInMonth(y, m)));
}

DayNo AddYears(DayNo n, int32_t years) {
  if (n < 0) return n;
  int y, m, d;
  DayNoToDate(n, y, m, d);
  int64_t ny = int64_t(y) + years;
  if (ny < 1 || ny > 9999) return InvalidDate;
  y = static_cast<int>(ny);
  return DateToDayNo(y, m, std::min(d, DaysInMonth(y, m)));
}

std::string DayNoToDbfDate(DayNo n) { return FormatDate(n, DbfDateFormat); }

DayNo DbfDateToDayNo(const std::string& s) { return ParseDate(s, DbfDateFormat); }

// The low five bits, k, ask for a day name of k - 1 letters and a separator when above 2; styles
// from 32 put the year first. The year gets four digits if ten columns remain after k. Style 3 in
// width 12 leaves 9, so the format is "%2D.%2d-%2m-%-2y".
std::string DateStyleFormat(uint8_t style, int width) {
  int k = style & 31;
  std::string fmt;
  if (k > 2) fmt = "%" + IntStr(k - 1) + "D" + (k <= 4 ? "." : " ");
  bool shortYear = width - k < 10;
  if (style >= 32)
    fmt += shortYear ? "%-2y-%2m-%2d" : "%4y-%2m-%2d";
  else
    fmt += shortYear ? "%2d-%2m-%-2y" : "%2d-%2m-%4y";
  return CutTo(fmt, 40);
}

std::string FormatDateStyle(DayNo n, uint8_t style, int width) {
  return FormatDate(n, DateStyleFormat(style, width));
}

// ---- Date input field ----

namespace {

// An editable part of the date text: its first column (0-based) and width.
struct DateSegment {
  size_t start = 0, width = 1;
  char letter = 0;
  bool right = false;
};

std::vector<DateSegment> DateSegments(const std::string& format, DayNo n) {
  std::string fmt = CutTo(format, 40);
  int y, m, d;
  DayNoToDate(n, y, m, d);
  std::vector<DateSegment> segs;
  size_t col = 0;
  for (size_t i = 0; i < fmt.size(); i += ReadDateDirective(fmt, i).length) {
    DateDirective dir = ReadDateDirective(fmt, i);
    // Columns are measured on the text for n itself. InputDate does this once, so they stay right
    // for other dates as long as the format gives its parts fixed widths.
    size_t len = DirectiveText(fmt, i, dir, n, y, m, d).size();
    if (dir.letter == 'd' || dir.letter == 'm' || dir.letter == 'M' || dir.letter == 'y') {
      size_t width = dir.letter == 'd' ? 2 : (dir.width > 0 ? static_cast<size_t>(dir.width) : len);
      if (col < 40) segs.push_back({col, std::min(std::max<size_t>(width, 1), 40 - col), dir.letter, dir.sign == '-'});
    }
    col += len;
  }
  return segs;
}

struct DateEdit {
  std::string format, text;
  std::vector<DateSegment> segs;
  size_t seg = 0, pos = 0;  // current segment, cursor column in the text
  // value is what the text last parsed to and may be blank or invalid; lastGood remembers a real
  // date for Step to bring back.
  DayNo value = BlankDate, lastGood = BlankDate, min = 0, max = MaxDayNo;
};

void Refused() { Beep(210, 45); }

void Right(DateEdit& e) {
  if (e.pos + 1 < e.segs[e.seg].start + e.segs[e.seg].width) ++e.pos;
  else if (e.seg + 1 < e.segs.size()) e.pos = e.segs[++e.seg].start;
}

void Left(DateEdit& e) {
  if (e.pos > e.segs[e.seg].start) --e.pos;
  else if (e.seg > 0) --e.seg, e.pos = e.segs[e.seg].start + e.segs[e.seg].width - 1;
}

void ToSegment(DateEdit& e, size_t seg) {
  e.seg = seg;
  e.pos = e.segs[seg].start;
}

// Puts ch at the cursor, the text widened with blanks when it is shorter.
void PutChar(DateEdit& e, char ch) {
  if (e.text.size() <= e.pos) e.text.resize(e.pos + 1, ' ');
  e.text[e.pos] = ch;
}

void TypeLetter(DateEdit& e, char ch) {
  const DateSegment& s = e.segs[e.seg];
  if (e.text.size() < e.pos) e.text.resize(e.pos, ' ');
  // The letters left of the cursor plus the new one pick the month, whose name then fills the
  // whole part. With "%3M", j shows "jan", u makes it "jun" and l makes it "jul". A letter that
  // fits no month leaves text and cursor as they were.
  std::string typed = e.text.substr(s.start, e.pos - s.start) + ch;
  int month = MonthByLetters(typed);
  if (month == 0) {
    Beep(210, 35);
    return;
  }
  std::string name = FitDateText(MonthNames[month], static_cast<int>(s.width), s.right);
  if (e.text.size() < s.start + s.width) e.text.resize(s.start + s.width, ' ');
  e.text.replace(s.start, s.width, name);
  Right(e);
}

void Step(DateEdit& e, int direction) {
  // A blank or unreadable date has nothing to step from, so the first press only brings the last
  // good date back.
  if (e.value < 0) {
    e.text = FormatDate(e.lastGood, e.format);
    return;
  }
  DayNo n;
  switch (e.segs[e.seg].letter) {
    case 'd': n = AddDays(e.value, direction); break;
    case 'y': n = AddYears(e.value, direction); break;
    default: n = AddMonths(e.value, direction);
  }
  if (n < 0) n = e.value;  // past the calendar's ends
  n = std::clamp(n, std::max<DayNo>(e.min, 0), e.max);
  e.text = FormatDate(n, e.format);
}

void CharKeyPressed(DateEdit& e, char ch) {
  char letter = e.segs[e.seg].letter;
  if (ch >= '0' && ch <= '9') {
    if (letter == 'M') return Refused();
    PutChar(e, ch);
    Right(e);
  } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
    if (letter != 'M') return Refused();
    TypeLetter(e, ch);
  } else if (ch == 8) {
    Left(e);
  }
}

void ScanKeyPressed(DateEdit& e, uint8_t scan) {
  size_t last = e.segs.size() - 1;
  switch (scan) {
    case ScanRight: Right(e); break;
    case ScanLeft: Left(e); break;
    case ScanCtrlRight: ToSegment(e, e.seg == last ? 0 : e.seg + 1); break;
    case ScanCtrlLeft: ToSegment(e, e.seg == 0 ? last : e.seg - 1); break;
    case ScanHome: ToSegment(e, 0); break;
    case ScanEnd: ToSegment(e, last), e.pos += e.segs[last].width - 1; break;
    case ScanUp: case ScanPgUp: Step(e, -1); break;
    case ScanDown: case ScanPgDn: Step(e, 1); break;
    case ScanIns: e.text = FormatDate(TodayDayNo(), e.format); break;
    case ScanDel: e.text = FormatDate(BlankDate, e.format); break;
    default: Refused();
  }
}

}  // namespace

DayNo InputDate(DayNo start, DayNo min, DayNo max, uint8_t x, uint8_t y, const std::string& format) {
  if (start == BlankDate || start == InvalidDate) start = TodayDayNo();
  if (min == InvalidDate) min = 0;
  if (max < min) max = MaxDayNo;
  DateEdit e;
  e.format = CutTo(format, 40);
  e.min = min, e.max = max;
  e.value = e.lastGood = std::clamp(start, min, max);
  e.text = FormatDate(e.value, e.format);
  e.segs = DateSegments(e.format, e.value);
  // Returning before PushEditColor keeps it paired with the PopColor at the end.
  if (e.segs.empty()) return e.value;  // nothing to edit
  ToSegment(e, 0);
  PushEditColor();
  // An abort gives back start as it was before clamping to min and max.
  DayNo result = start;
  for (;;) {
    // An invalid text stays on screen with a beep so that it can be corrected; a valid one is
    // written afresh from its day number, which restores the layout.
    e.value = ParseDate(e.text, e.format);
    if (e.value == InvalidDate) {
      Refused();
    } else {
      e.text = FormatDate(e.value, e.format);
      if (e.value > 0) e.lastGood = e.value;
    }
    WriteAt(e.text, x, y);
    VideoSetCursor(x - 1 + static_cast<int>(e.pos), y - 1);
    BlockCursor();
    GetKey();
    HideCursor();
    if (IsAbortKey()) break;
    if (IsExitKey()) {
      // Leaving with a blank date is allowed whatever the limits are; an invalid or out-of-range
      // one keeps the loop going.
      if (e.value == BlankDate || (e.value >= 0 && e.value >= min && e.value <= max)) {
        result = e.value;
        break;
      }
      continue;
    }
    if (LastChar != 0) CharKeyPressed(e, static_cast<char>(LastChar));
    else ScanKeyPressed(e, LastScan);
  }
  PopColor();
  return result;
}

}  // namespace fc
