/*
 * Edits a number, a time or a screen colour in place, and turns numbers and colours into text. The
 * editors share one loop: run the hooks, draw the field, wait for a key, then let a handler work
 * out the new value, until EndKey reports exit or abort. Number and time editing keep their
 * working value in the shared EditValue, EditLine and EditLinePos, set before the hooks run and
 * read again after the key. An abort restores the starting value, and EditChanged tells the caller
 * whether the result differs from what was passed in.
 */
#include "support/fields.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/console.h"
#include "platform/keydecode.h"
#include "platform/video.h"
#include "support/datetext.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/saved.h"
#include "support/screen.h"
#include "support/strings.h"

namespace fc {

namespace {

// ---- shared by the three fields ----

// The cursor on position pos of a field at column, row; past column 80 the
// field goes on on the next row.
void PlaceCursor(int column, int row, int pos) {
  // Counts cells from the top left of an 80-column screen, with column, row and pos starting at 1.
  // Column 79, row 1, pos 4 is cell 81, which is the second column of the second row.
  int cell = (row - 1) * 80 + column - 1 + pos - 1;
  cell = std::clamp(cell, 0, ScreenRows * 80 - 1);
  VideoSetCursor(cell % 80, cell / 80);
}

std::string PadLeft(const std::string& s, int width) {
  if (int(s.size()) >= width) return CutTo(s, size_t(width));
  return std::string(size_t(width - int(s.size())), ' ') + s;
}

void CallHooks() {
  CallProc(EditKeyHook);
  CallProc(EditIdleHook);
}

void RefuseKey() {
  if (LastChar != 0)
    Beep(165, 70);
  else
    Beep(210, 45);
}

// Abort and exit keys as the line editor takes them.
bool EndKey(bool& exited, bool& aborted) {
  if (IsAbortKey()) return aborted = true;
  if (IsExitKey()) return exited = true;
  return false;
}

// The field's editing colour and hidden cursor for one call; both come back
// at the end.
struct FieldLook {
  // The members take the cursor and colour before the constructor body changes them, so what is
  // put back is the caller's look.
  uint16_t cursor = GetCursorWord();
  SavedValue<uint8_t> attr{TextAttr};
  FieldLook() {
    ColorEditing();
    HideCursor();
  }
  ~FieldLook() { SetCursorWord(cursor); }
};

// ---- numbers ----

// A number that shows as "-0.00": typing after "-" on zero gives a negative number.
constexpr double NegativeZero = -1E-11;

// Adds one to the last digit and carries leftwards past the point: "9.99" becomes "10.00". The
// text must have no sign.
void Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
}

struct NumberRun {
  int column = 1, row = 1;
  int width = 1, decimals = 0;
  int point = 2;  // field position of the decimal point; width + 1 without one
  double low = -1E11, high = 1E11;
  double start = 0;
  bool replace = false;
  bool insert = true;
  int pos = 1;
  bool exited = false, aborted = false;
};

bool Negative(double v) { return v < 0; }

std::string Text(const NumberRun& r, double v) { return RealText(v, r.decimals); }

// The value as the user sees it, rounded to the decimals shown. A shown "-0.00" comes back as
// plain zero, so NegativeZero does not leave the editor.
double ReadBack(const NumberRun& r, double v) {
  double x = StrToRealDef(Text(r, v), 0);
  return x == 0 ? 0.0 : x;
}

// The field position of the blank before the first digit, or of the minus sign.
int FirstPos(const NumberRun& r, double v) {
  // In width 8, -12.50 takes six columns, so its minus sign is at 8 - 6 + 1 = 3; 12.50 takes five,
  // and the blank before it is at 3 as well.
  return r.width - int(Text(r, v).size()) + (Negative(v) ? 1 : 0);
}

// The digits of the value without its sign, right-aligned in the width with
// zeros for the blanks; Ix gives the index of a field position in them.
std::string Digits(const NumberRun& r, double v) {
  std::string t = RealText(std::fabs(v), r.decimals);
  if (int(t.size()) < r.width) t.insert(0, size_t(r.width - int(t.size())), '0');
  return t;
}

size_t Ix(const NumberRun& r, const std::string& s, int pos) {
  return s.size() - size_t(r.width) + size_t(pos - 1);
}

double FromDigits(const std::string& s, bool negative) {
  double x = StrToRealDef(s, 0);
  if (!negative) return x;
  // Digits that have become all zero still keep their sign through NegativeZero, so the next digit
  // typed gives a negative number.
  return x == 0 ? NegativeZero : -x;
}

double WithoutSign(double v) { return v == NegativeZero ? 0.0 : std::fabs(v); }

double Negated(double v) { return v == NegativeZero ? 0.0 : -v; }

// The integer digit at pos goes; the digits left of it move right.
double RemoveIntDigit(const NumberRun& r, double v, int pos) {
  std::string s = Digits(r, v);
  s.erase(Ix(r, s, pos), 1);
  // The leading zero makes up for the erased digit and keeps the point in its column: "00123"
  // without its 2 becomes "00013".
  return FromDigits("0" + s, Negative(v));
}

// The decimal at pos goes; the later decimals move left.
double RemoveDecimal(const NumberRun& r, double v, int pos) {
  std::string s = Digits(r, v);
  s.erase(Ix(r, s, pos), 1);
  return FromDigits(s + "0", Negative(v));
}

double TypeDigit(NumberRun& r, double v, char d) {
  if (r.replace) return d - '0';
  std::string s = Digits(r, v);
  size_t at = Ix(r, s, r.pos);
  // Overwriting steps right but stays on the last whole digit. Inserting before the point puts the
  // digit behind the cursor digit, so 12 and a typed 3 make 123 with the cursor unmoved. Inserting
  // in the decimals pushes the last one out: 7 typed on the 5 of 12.50 gives 12.75. A number grown
  // too wide is refused in NumberPass.
  if (!r.insert) {
    s[at] = d;
    if (r.pos != r.point - 1) ++r.pos;
  } else if (r.pos < r.point) {
    s.insert(at + 1, 1, d);  // calculator-style: the digits move left
  } else {
    s.insert(at, 1, d);
    s.pop_back();
    ++r.pos;
  }
  return FromDigits(s, Negative(v));
}

double Backspace(NumberRun& r, double v) {
  int p = r.pos, first = FirstPos(r, v);
  bool neg = Negative(v);
  if (p > r.point + 1) {
    --r.pos;
    return RemoveDecimal(r, v, p - 1);
  }
  if (p == r.point + 1) {
    r.pos = r.point - 1;
    return v;
  }
  // In insert mode the cursor rests on the whole digit just typed, so that digit goes; in
  // overwrite mode it has moved on, so the one to its left goes. The minus sign goes when the
  // cursor is on it, or on the last whole digit while the whole part is 0.
  if (r.insert) {
    if (neg && (p == first || (p == r.point - 1 && v > -1))) return WithoutSign(v);
    return RemoveIntDigit(r, v, p);
  }
  if (neg && p - 1 == first) return WithoutSign(v);
  return p > 1 ? RemoveIntDigit(r, v, p - 1) : v;
}

double Delete(const NumberRun& r, double v) {
  if (Negative(v) && r.pos == FirstPos(r, v)) return WithoutSign(v);
  if (r.pos < r.point) return RemoveIntDigit(r, v, r.pos);
  if (r.pos > r.point) return RemoveDecimal(r, v, r.pos);
  return v;
}

// The place value of the digit under the cursor, as its text reads.
double PlaceValue(const NumberRun& r) {
  // With the point at 6, position 5 counts 1, position 4 counts 10 and position 7 counts 0.1. On
  // the blank before 12.50, at position 3, it is 100, so Up there gives 112.50.
  int power = r.pos < r.point ? r.point - 1 - r.pos : r.point - r.pos;
  return StrToRealDef(RealText(std::pow(10.0, power), r.decimals), 0);
}

double CharacterKey(NumberRun& r, double v) {
  uint8_t c = LastChar;
  if (c >= '0' && c <= '9') return TypeDigit(r, v, char(c));
  switch (c) {
    case 8: return Backspace(r, v);
    case 127:
      r.insert = true;
      r.pos = r.point - 1;
      return 0;
    // On zero, or as the first key, the minus starts a negative number; otherwise it flips the
    // sign.
    case '-': return (v == 0 || r.replace) ? NegativeZero : Negated(v);
    case '+': return WithoutSign(v);
    case ',':
    case '.':
      r.pos = r.point + 1;
      return r.replace ? 0 : v;
    default: RefuseKey(); return v;
  }
}

double ExtendedKey(NumberRun& r, double v) {
  switch (LastScan) {
    case ScanUp:
    case ScanPgUp: return v + PlaceValue(r);
    case ScanDown:
    case ScanPgDn: return v - PlaceValue(r);
    case ScanRight: ++r.pos; break;
    case ScanLeft: r.pos = r.pos == r.point + 1 ? r.point - 1 : r.pos - 1; break;
    case ScanHome: r.pos = FirstPos(r, v); break;
    case ScanEnd: r.pos = r.width; break;
    case ScanIns: r.insert = !r.insert; break;
    case ScanDel: return Delete(r, v);
    case ScanCtrlEnd:
      r.insert = true;
      r.pos = r.point - 1;
      return 0;
    default: RefuseKey(); break;
  }
  return v;
}

void KeepCursorInField(NumberRun& r) {
  // The order matters: first off the point, then back inside the right edge, which also catches a
  // field without decimals. FirstPos can be 0 when the number fills the field, hence the last
  // limit of 1.
  if (r.pos == r.point) r.pos = r.point + 1;
  r.pos = std::min(r.pos, r.width);
  r.pos = std::max(r.pos, FirstPos(r, EditValue));
  r.pos = std::max(r.pos, 1);
}

void ShowNumber(const NumberRun& r) { WriteAt(PadLeft(Text(r, EditValue), r.width), r.column, r.row); }

// One pass: the value taken when it fits, hooks, the field, a key.
void NumberPass(NumberRun& r, double v) {
  // A value too wide is dropped: EditValue keeps the old one, and NumberKey starts from EditValue,
  // so the key has no effect on the number.
  if (int(Text(r, v).size()) > r.width)
    Beep(150, 150);
  else
    EditValue = v;
  CallHooks();
  ShowNumber(r);
  KeepCursorInField(r);
  PlaceCursor(r.column, r.row, r.pos);
  if (r.insert)
    NormalCursor();
  else
    BlockCursor();
  GetKey();
  HideCursor();
}

double NumberKey(NumberRun& r) {
  double v = EditValue;
  if (EndKey(r.exited, r.aborted)) {
    // The limits are tested on the rounded value shown, as that is what EditReal returns. Outside
    // them the exit is cancelled and editing goes on.
    double shown = ReadBack(r, v);
    if (r.exited && (shown < r.low || shown > r.high)) {
      Beep(150, 150);
      r.exited = false;
    }
  } else if (LastChar != 0) {
    v = CharacterKey(r, v);
  } else {
    v = ExtendedKey(r, v);
  }
  r.replace = false;
  return v;
}

// ---- times ----

constexpr int32_t LastSecond = 86399;

struct TimeRun {
  int column = 1, row = 1, width = 8;
  int32_t low = 0, high = LastSecond;
  std::string start;    // given back after an abort
  std::string initial;  // the line as editing began (Ctrl-Backspace)
  bool exited = false, aborted = false;
};

std::string TimeField(const TimeRun& r) { return Pad(EditLine, r.width); }

// The field's text is a time in range, or blank, or the empty mask.
bool TimeAcceptable(const TimeRun& r) {
  std::string field = TimeField(r);
  if (Trim(field).empty() || field == CutTo("  :  :  ", size_t(r.width))) return true;
  int32_t s = TimeTextToSeconds(field);
  // The text must survive the trip to seconds and back unchanged, which turns down anything not in
  // the form SecondsToTimeText writes.
  return CutTo(SecondsToTimeText(s), size_t(r.width)) == field && s >= r.low && s <= r.high;
}

int32_t TimeStep(int pos) {
  switch (pos) {
    case 2: return 3600;
    case 4: return 600;
    case 5: return 60;
    case 7: return 10;
    default: return 1;
  }
}

void StepTime(int sign) {
  // On the first hour digit the step is one hour, not ten, so the cursor moves to the digit that
  // changes.
  if (EditLinePos == 1) EditLinePos = 2;
  int32_t s = TimeTextToSeconds(EditLine) + sign * TimeStep(EditLinePos);
  std::string text = SecondsToTimeText(s);
  EditLine = text;
}

void TimeCharacter() {
  uint8_t c = LastChar;
  if ((c >= '0' && c <= '9') || c == ' ') {
    if (EditLine.size() < EditLinePos) EditLine.resize(EditLinePos, ' ');
    EditLine[EditLinePos - 1] = c == ' ' ? '0' : char(c);
    ++EditLinePos;
  } else if (c == ':') {
    // The cursor has already jumped the colon after two digits, so typing one leaves it at 4 or 7;
    // "12:30" works with or without the colon.
    EditLinePos = EditLinePos <= 4 ? 4 : 7;
  } else if (c == 8) {
    // Going back two works because TimePass pushes 3 and 6 forward again: 5 goes to 3 and then 4,
    // 4 goes to 2, and 2 stops at 1. The text itself is kept.
    if (EditLinePos > 1) EditLinePos = uint8_t(std::max(EditLinePos - 2, 1));
  } else {
    RefuseKey();
  }
}

void TimeStepKey(const TimeRun& r, int sign) {
  std::string before = EditLine;
  StepTime(sign);
  int32_t s = TimeTextToSeconds(EditLine);
  if (s < r.low || s > r.high) {
    EditLine = before;
    Beep(150, 200);
  }
}

void TimeExtended(const TimeRun& r) {
  int pos = EditLinePos;
  switch (LastScan) {
    case ScanRight: ++pos; break;
    case ScanLeft: pos = pos > 1 ? std::max(pos - 2, 1) : pos; break;
    case ScanHome: pos = 1; break;
    case ScanEnd: pos = r.width; break;
    case ScanCtrlLeft: pos = pos <= 5 ? 2 : 5; break;
    case ScanCtrlRight: pos = pos >= 5 ? 8 : 5; break;
    case ScanCtrlEnd: EditLine = std::string(8, ' '), pos = 1; break;
    case ScanDel: EditLine = "00:00:00", pos = 1; break;
    case ScanIns: EditLine = TimeNowText(); break;
    case ScanUp:
    // Returns at once because StepTime may have moved the cursor, and the assignment at the end
    // would put the old position back.
    case ScanPgUp: TimeStepKey(r, -1); return;
    case ScanDown:
    case ScanPgDn: TimeStepKey(r, +1); return;
    default: RefuseKey(); return;
  }
  EditLinePos = uint8_t(std::clamp(pos, 1, 8));
}

void TimeKey(TimeRun& r) {
  if (EndKey(r.exited, r.aborted)) {
    if (r.exited && !TimeAcceptable(r)) {
      Beep(150, 200);
      r.exited = false;
      EditLinePos = 1;
    }
  } else if (LastChar == 127) {
    EditLine = r.initial;
    EditLinePos = 1;
  } else if (LastChar != 0) {
    TimeCharacter();
  } else {
    TimeExtended(r);
  }
}

void TimePass(const TimeRun& r) {
  CallHooks();
  WriteAt(TimeField(r), r.column, r.row);
  // Positions 3 and 6 are the colons. Clamping comes after the jump, so in a two-wide field the
  // cursor goes from 3 to 4 and back to 2.
  if (EditLinePos == 3 || EditLinePos == 6) ++EditLinePos;
  EditLinePos = uint8_t(std::clamp(int(EditLinePos), 1, r.width));
  PlaceCursor(r.column, r.row, EditLinePos);
  BlockCursor();
  GetKey();
  HideCursor();
}

// ---- colours ----

const char* const ColourNames[16] = {
    "zwart", "donkerblauw", "groen",     "lichtblauw", "rood",      "paars",       "bruin", "lichtgrijs",
    "grijs", "blauw",       "lichtgroen", "hel-blauw", "lichtrood", "lichtpaars", "geel",  "wit"};

// The monochrome kinds in the order Tab steps through them: the attribute
// bits 0-2 and 4-6 of each.
constexpr uint8_t MonoKinds[4] = {0x07, 0x01, 0x70, 0x00};
// In the same order as MonoKinds, so the index from MonoKind serves both tables.
const char* const MonoKindNames[4] = {"normaal", "onderstreept", "ge\x8Binverteerd", "uit"};

int MonoKind(uint8_t attr) {
  int kind = 0;
  if ((attr & 0x77) == 0) kind = 3;
  if ((attr & 0x07) == 1) kind = 1;
  if ((attr & 0x07) == 0 && (attr & 0x70) == 0x70) kind = 2;
  return kind;
}

uint8_t NextForeground(uint8_t a, bool colour, int step) {
  // Monochrome has just the intensity bit to change, so the step does not matter and both
  // directions toggle it.
  if (!colour) return a ^ 0x08;
  return uint8_t((a & 0xF0) | ((a + step) & 0x0F));
}

uint8_t NextBackground(uint8_t a, bool colour, int step) {
  // Adding 4 keeps the index from going below zero for a step of -1; the mask 0x88 carries the
  // blink and intensity bits over.
  if (!colour) return uint8_t((a & 0x88) | MonoKinds[(MonoKind(a) + 4 + step) % 4]);
  return uint8_t((a & 0x8F) | ((((a >> 4) + step) & 7) << 4));
}

// Steps until the name of the foreground (lower-case letter) or background
// (capital) begins with the letter; a beep when it comes round.
uint8_t LetterSearch(uint8_t a, bool colour, char letter) {
  bool capital = letter >= 'A' && letter <= 'Z';
  uint8_t from = a;
  do {
    // Stepping comes before the test, so pressing a letter again moves on to the next match: in
    // colour, g goes from "groen" to "grijs", then "geel", then back to "groen".
    a = capital ? NextBackground(a, colour, 1) : NextForeground(a, colour, 1);
    char c = capital ? UpCase(ColourNames[(a >> 4) & 7][0]) : ColourNames[a & 15][0];
    if (c == letter) return a;
  } while (a != from);
  Beep(165, 70);
  return a;
}

uint8_t ColourCharacter(uint8_t a, bool colour) {
  char c = char(LastChar);
  switch (c) {
    case ' ':
    case '+': return NextForeground(a, colour, 1);
    case 8:
    case '-': return NextForeground(a, colour, -1);
    case 9: return NextBackground(a, colour, 1);
    default:
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return LetterSearch(a, colour, c);
      RefuseKey();
      return a;
  }
}

uint8_t ColourExtended(uint8_t a, uint8_t start, bool colour) {
  switch (LastScan) {
    case ScanDown:
    case ScanPgDn: return NextForeground(a, colour, 1);
    case ScanUp:
    case ScanPgUp: return NextForeground(a, colour, -1);
    case ScanRight: return NextBackground(a, colour, 1);
    case ScanLeft:
    case ScanShiftTab: return NextBackground(a, colour, -1);
    case ScanHome: return start;
    case ScanEnd: return 0;
    case ScanIns: return a ^ 0x80;
    case ScanDel: return a & 0x7F;
    default: RefuseKey(); return a;
  }
}

void ShowSample(uint8_t attr, uint8_t saved, int column, int row, bool colour) {
  TextAttr = saved;
  // Descriptions differ in length, up to 40 characters, so the old one is wiped in the saved
  // colour first.
  WriteAt(std::string(41, ' '), column, row);
  TextAttr = attr;
  WriteAt(ColourAttrText(attr, colour), column, row);
  TextAttr = saved;
}

}  // namespace

std::string RealText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  if (!std::isfinite(value)) value = 0;
  // The shortest decimal form of the number, so that 0.125 rounds as written.
  char buf[48];
  // Rounding works on decimal digits. 0.125 with two decimals gives digits "125" and exponent -1,
  // so whole is "0" and frac "125"; the third decimal is 5 or more, and "0.12" goes up to "0.13".
  auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
  std::string sci(buf, end);
  size_t e = sci.find('e');
  int exponent = std::atoi(sci.c_str() + e + 1);
  std::string digits = sci.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  int intLen = exponent + 1;
  std::string whole, frac;
  if (intLen <= 0) {
    whole = "0";
    frac = std::string(size_t(-intLen), '0') + digits;
  } else if (size_t(intLen) >= digits.size()) {
    whole = digits + std::string(size_t(intLen) - digits.size(), '0');
  } else {
    whole = digits.substr(0, size_t(intLen));
    frac = digits.substr(size_t(intLen));
  }
  bool up = frac.size() > size_t(decimals) && frac[size_t(decimals)] >= '5';
  frac.resize(size_t(decimals), '0');
  std::string text = decimals > 0 ? whole + "." + frac : whole;
  if (up) Increment(text);
  // The sign follows the value, not the rounded digits, which is what lets NegativeZero show as
  // "-0.00".
  return value < 0 ? "-" + text : text;
}

double EditReal(double value, double minimum, double maximum, int column, int row, int width,
                int decimals) {
  FieldLook look;
  ClampPos(column, row);
  EditChanged = false;
  NumberRun r;
  r.column = column, r.row = row;
  r.replace = width > 0;
  r.width = std::clamp(std::abs(width), 1, 30);
  // Leaves room for the point and one whole digit: a width of 5 allows three decimals at most.
  r.decimals = std::max(std::min({decimals, 9, r.width - 2}), 0);
  r.point = r.decimals > 0 ? r.width - r.decimals : r.width + 1;
  // A minimum above the maximum switches both limits off, and equal ones leave just the lower
  // limit in force.
  if (minimum <= maximum) r.low = minimum;
  if (minimum < maximum) r.high = maximum;
  if (!std::isfinite(value)) value = 0;
  double clamped = std::clamp(value, r.low, r.high);
  bool startChanged = clamped != value;
  r.start = clamped;
  r.pos = r.point - 1;
  EditValue = clamped;

  double v = clamped;
  while (!r.exited && !r.aborted) {
    NumberPass(r, v);
    v = NumberKey(r);
  }
  // An abort returns the start after clamping, so startChanged below still reports a start that
  // was out of range.
  EditValue = r.aborted ? r.start : ReadBack(r, EditValue);
  ShowNumber(r);
  EditChanged = startChanged || EditValue != r.start;
  return EditValue;
}

int32_t EditNumber(int32_t value, int32_t minimum, int32_t maximum, int column, int row, int width) {
  // Missing limits become those of a 32-bit integer, as the wider defaults of EditReal would let
  // in numbers that do not fit the result.
  double low = minimum <= maximum ? minimum : INT32_MIN;
  double high = minimum < maximum ? maximum : INT32_MAX;
  double r = EditReal(value, low, high, column, row, width, 0);
  int32_t result = StrToLongDef(RealText(r, 0), value);
  ClampPos(column, row);
  WriteAt(PadLeft(LongStr(result), std::clamp(std::abs(width), 1, 30)), column, row);
  return result;
}

void EditTime(std::string& result, const std::string& startText, const std::string& minimum,
              const std::string& maximum, int column, int row, int width) {
  FieldLook look;
  ClampPos(column, row);
  EditChanged = false;
  TimeRun r;
  r.column = column, r.row = row;
  r.start = CutTo(startText, 8);
  EditLinePos = width < 0 ? 2 : 1;
  r.width = std::abs(width);
  if (r.width != 2 && r.width != 5) r.width = 8;
  int32_t lo = TimeTextToSeconds(CutTo(minimum, 8)), hi = TimeTextToSeconds(CutTo(maximum, 8));
  if (lo <= hi && lo > 0) r.low = lo;
  if (lo < hi && hi < LastSecond) r.high = hi;

  bool startChanged = false;
  int32_t s = TimeTextToSeconds(r.start);
  // A start outside the limits is moved to the nearer one. Text without a readable hour counts as
  // 0, so a blank start becomes the minimum when that is above midnight.
  if (s < r.low || s > r.high) {
    r.start = SecondsToTimeText(s < r.low ? r.low : r.high);
    startChanged = true;
  }
  EditLine = r.start.empty() ? "00:00:00" : r.start;
  if (int(EditLine.size()) < r.width) EditLine = Pad(EditLine, r.width);
  r.initial = EditLine;

  while (!r.exited && !r.aborted) {
    TimePass(r);
    TimeKey(r);
  }
  if (r.aborted) EditLine = r.start;
  WriteAt(TimeField(r), r.column, r.row);
  EditChanged = startChanged || EditLine != r.start;
  // Written last, so result may be the same string as startText.
  result = EditLine;
}

uint8_t ChooseColour(uint8_t start, int column, int row, bool colourScreen) {
  SavedValue<uint8_t> saved(TextAttr);
  uint16_t cursor = GetCursorWord();
  HideCursor();
  ClampPos(column, row);
  uint8_t attr = start;
  bool exited = false, aborted = false;
  while (!exited && !aborted) {
    CallHooks();
    ShowSample(attr, saved.old(), column, row, colourScreen);
    // Text and background in the same colour cannot be read, so two short tones warn of it; the
    // choice is still allowed.
    if ((attr & 0x0F) == ((attr >> 4) & 0x07)) {
      Beep(700, 20);
      Beep(400, 20);
    }
    GetKey();
    KeypadAsScan();
    if (EndKey(exited, aborted)) break;
    attr = LastChar != 0 ? ColourCharacter(attr, colourScreen)
                         : ColourExtended(attr, start, colourScreen);
  }
  if (aborted) attr = start;
  ShowSample(attr, saved.old(), column, row, colourScreen);
  EditChanged = attr != start;
  SetCursorWord(cursor);
  return attr;
}

std::string ColourAttrText(uint8_t attr, bool colourScreen) {
  std::string blink = attr & 0x80 ? " knipperend" : "";
  if (colourScreen)
    return CutTo(std::string(ColourNames[attr & 15]) + blink + " op " + ColourNames[(attr >> 4) & 7], 40);
  std::string text = attr & 0x08 ? "fel" : "gedimd";
  return CutTo(text + " " + MonoKindNames[MonoKind(attr)] + blink, 40);
}

}  // namespace fc
