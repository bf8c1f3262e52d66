/*
 * Cuts, fills, converts, searches and wraps texts, with plain functions that keep no state between
 * calls. Most take a text by value, shorten it and return the result; those that take a non-const
 * reference change the caller's text. Numbers are read in two stages: NumberPart picks the likely
 * number out of the text, then ReadLong or ReadReal accepts it strictly or the caller's default is
 * returned. The comma-separated fields rest on NthPos, whose 1-based answers are turned back into
 * string offsets.
 */
#include "support/strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace fc {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Without this, bytes from 128 up would be negative where char is signed and pass for control
// codes.
unsigned char Code(char c) { return static_cast<unsigned char>(c); }

int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }

// Strict signed decimal integer, as the run time's Val read it: an optional
// minus, then digits only, within 32 bits.
bool ReadLong(const std::string& s, int32_t& out) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (!IsDigit(s[k])) return false;
  // from_chars reports a value beyond 32 bits: "2147483648" is refused, "-2147483648" accepted.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Decimal real: [-] digits [. digits] or [-] . digits, then an optional
// exponent E [+|-] digits. Read without the locale, so "." is always the point.
bool ReadReal(const std::string& s, double& out) {
  size_t i = 0, n = s.size();
  if (i < n && s[i] == '-') ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++intDigits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++fracDigits;
  }
  // "5." and ".5" pass, a lone "." or "-" does not.
  if (intDigits + fracDigits == 0) return false;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  // The scan above has already turned away words such as "inf", which from_chars would accept.
  const char* first = s.data();
  if (*first == '-') ++first;  // from_chars takes no sign of its own
  auto r = std::from_chars(first, s.data() + n, out);
  if (r.ec != std::errc() || r.ptr != s.data() + n) return false;
  if (s[0] == '-') out = -out;
  return true;
}

// The readers' shared scan: start at the first character of `starts` (but no
// later than the last character), drop trailing non-digits back to the start.
std::string NumberPart(const std::string& s, const char* starts) {
  // With ",-." as starts, "EUR -12,50 p" gives "-12,50". Without a digit or start, one character
  // remains, which the readers refuse.
  size_t start = 0;
  while (start + 1 < s.size() && !IsDigit(s[start]) && !std::strchr(starts, s[start])) ++start;
  size_t end = s.size();
  while (end > start + 1 && !IsDigit(s[end - 1])) --end;
  return s.substr(start, end - start);
}

}  // namespace

std::string CutTo(std::string s, size_t max) {
  CutInPlace(s, max);
  return s;
}

void CutInPlace(std::string& s, size_t max) {
  if (s.size() > max) s.resize(max);
}

void NewStr(PString& p, const std::string& s) {
  // The new text is made before the old one is freed, so s may be the text p holds.
  p = std::make_unique<std::string>(CutTo(s, TextMax));
}

void DisposeStr(PString& p) { p.reset(); }

const std::string& HeapText(const PString& p) {
  static const std::string empty;
  return p ? *p : empty;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && Code(s.back()) < 33) s.pop_back();
  return s;
}

std::string TrimRightBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string TrimLeft(std::string s) {
  size_t i = 0;
  while (i + 1 < s.size() && Code(s[i]) < 33) ++i;
  return s.substr(i);
}

// TrimLeft leaves one blank of an all-blank text; TrimRight, run after it, removes that too.
std::string Trim(std::string s) { return TrimRight(TrimLeft(std::move(s))); }

std::string PadChar(std::string s, int n, char fill) {
  s = CutTo(std::move(s), 80);
  // resize cuts as well as fills: "abcdef" with n 4 gives "abcd".
  s.resize(static_cast<size_t>(Clamp(n, 0, 80)), fill);
  return s;
}

std::string Pad(std::string s, int n) { return PadChar(std::move(s), n, ' '); }

std::string Pad255(std::string s, int n) {
  s = CutTo(std::move(s), TextMax);
  s.resize(static_cast<size_t>(Clamp(n, 0, 255)), ' ');
  return s;
}

char LoCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string& UpperStr(std::string& s) {
  for (char& c : s) c = UpCase(c);
  return s;
}

std::string& LowerStr(std::string& s) {
  for (char& c : s) c = LoCase(c);
  return s;
}

std::string& CapitalStr(std::string& s) {
  LowerStr(s);
  if (!s.empty()) s[0] = UpCase(s[0]);
  return s;
}

std::string StringOf(char c, int n) { return std::string(static_cast<size_t>(Clamp(n, 0, 80)), c); }

int CountChar(char c, const std::string& s) {
  int count = 0;
  for (char x : s) count += x == c;
  return count;
}

std::string ByteStr(unsigned v) { return std::to_string(v); }
std::string IntStr(int v) { return std::to_string(v); }
std::string LongStr(long long v) { return std::to_string(v); }

std::string ZeroPad(std::string s, int n) {
  s = CutTo(std::move(s), 40);
  // Blanks inside count too: " 7" with n 3 becomes "07", then "007". A text longer than n is not
  // shortened to it.
  for (char& c : s)
    if (Code(c) <= 32) c = '0';
  size_t want = static_cast<size_t>(Clamp(n, 0, 40));
  if (s.size() < want) s.insert(0, want - s.size(), '0');
  return s;
}

std::string TripleStr(unsigned a, unsigned b, unsigned c) {
  std::string s = ByteStr(a) + "," + ByteStr(b);
  if (c != 0) s += "," + ByteStr(c);
  return s;
}

std::string JaNee(bool b) { return b ? "Ja" : "Nee"; }

std::string HexByte(uint8_t v) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[v >> 4], digits[v & 15]};
}

std::string HexLong(uint32_t v) {
  return HexByte(uint8_t(v >> 24)) + HexByte(uint8_t(v >> 16)) + HexByte(uint8_t(v >> 8)) +
         HexByte(uint8_t(v));
}

int32_t StrToLongDef(std::string s, int32_t def) {
  s = CutTo(std::move(s), 30);
  if (s.empty()) return def;
  int32_t v;
  // "nr. -15 st" gives -15, but "7-8" gives def, since a minus may only come first.
  return ReadLong(NumberPart(s, "-"), v) ? v : def;
}

double StrToRealDef(std::string s, double def) {
  s = CutTo(std::move(s), 40);
  if (s.empty()) return def;
  std::string part = NumberPart(s, ",-.");
  // Both marks end up as points, so "1.234,5" has two and gives def.
  for (char& c : part)
    if (c == ',') c = '.';
  double v;
  return ReadReal(part, v) ? v : def;
}

int LastPos(const std::string& pattern, const std::string& s) {
  if (pattern.empty()) return 0;
  size_t at = s.rfind(pattern);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int NthPos(const std::string& pattern, const std::string& s, int n) {
  if (pattern.empty() || n <= 0) return 0;
  size_t from = 0, at = std::string::npos;
  for (int i = 0; i < n; ++i) {
    at = s.find(pattern, from);
    if (at == std::string::npos) return 0;
    // One further, not past the match, so matches may overlap: the second "aa" in "aaaa" is at 2.
    from = at + 1;
  }
  return static_cast<int>(at) + 1;
}

std::string NthField(const std::string& s, int n) {
  if (n <= 0) return "";
  size_t start = 0;
  if (n > 1) {
    int before = NthPos(",", s, n - 1);
    if (before == 0) return "";
    start = static_cast<size_t>(before);  // just after that comma
  }
  // For field 2 of "a,b,c" start is 2 and after is 4, so end is 3 and "b" is taken.
  int after = NthPos(",", s, n);
  size_t end = after == 0 ? s.size() : static_cast<size_t>(after) - 1;
  return CutTo(s.substr(start, end - start), FieldTextMax);
}

int16_t NthFieldInt(const std::string& s, int n) {
  int32_t v = StrToLongDef(NthField(s, n), 0);
  return (v < INT16_MIN || v > INT16_MAX) ? 0 : static_cast<int16_t>(v);
}

// memcmp needs valid pointers even for zero bytes, so n is tested first.
bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// Only the buffer is upper-cased; the pattern must come in upper case, or its letters a..z never
// match.
int FindUpper(const std::string& pattern, const void* buf, size_t len) {
  std::string pat = CutTo(pattern, 80);
  if (pat.empty() || len < pat.size()) return 0;
  const char* p = static_cast<const char*>(buf);
  for (size_t i = 0; i + pat.size() <= len; ++i) {
    size_t k = 0;
    while (k < pat.size() && UpCase(p[i + k]) == pat[k]) ++k;
    if (k == pat.size()) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string EncodeCodes(std::string s) {
  s = CutTo(std::move(s), 40);
  std::string out;
  for (char c : s) {
    unsigned char u = Code(c);
    // "<" and ">" too, so that a notation typed as text survives a decode.
    if (u < 32 || u > 126 || c == '%' || c == '@' || c == '<' || c == '>')
      out += "<" + std::to_string(u) + ">";
    else
      out += c;
  }
  // 40 characters of at most 5 ("<255>") make 200, so no code is cut in two.
  return CutTo(out, 200);
}

std::string DecodeCodes(std::string s) {
  s = CutTo(std::move(s), 200);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '<') {
      out += s[i];
      continue;
    }
    size_t close = s.find('>', i + 1);
    if (close == std::string::npos) continue;  // a lone "<" is dropped
    // Codes that are unreadable or outside 0..255 are dropped with their brackets.
    int32_t v = StrToLongDef(s.substr(i + 1, close - i - 1), -1);
    if (v >= 0 && v <= 255) out += static_cast<char>(v);
    i = close;
  }
  return CutTo(out, 40);
}

int WrapText(std::string& s, int& width) {
  CutInPlace(s, TextMax);
  size_t w = static_cast<size_t>(width < 3 ? 3 : width);
  size_t widest = 1, line = 0;
  int breaks = 0;
  // The first test guards the unsigned subtraction: after a cut to 255, line can lie past the end.
  while (s.size() > line && s.size() - line > w) {
    // The character just after w is tried first, so a line of exactly w fits. "aaa bbb ccc" with
    // width 7 breaks at offset 7, and width comes back as 7.
    size_t at = line + w;
    while (at > line && s[at] != ' ') --at;
    if (s[at] == ' ') {
      s.erase(at, 1);
    } else {
      at = line + w;  // no blank: the word is cut
    }
    s.insert(at, "\r\n");
    CutInPlace(s, TextMax);
    ++breaks;
    widest = std::max(widest, at - line);
    line = at + 2;
  }
  if (s.size() > line) widest = std::max(widest, s.size() - line);
  // width returns the longest line made, at least 1.
  width = static_cast<int>(widest);
  return breaks;
}

bool BitSet(uint16_t w, int bit) { return bit >= 0 && bit <= 15 && ((w >> bit) & 1) != 0; }

uint16_t SetBit(uint16_t w, int bit, bool on) {
  if (bit < 0 || bit > 15) return w;
  uint16_t mask = static_cast<uint16_t>(1u << bit);
  // With w 5, setting bit 1 gives 7 and clearing bit 0 gives 4.
  return static_cast<uint16_t>(on ? (w | mask) : (w & ~mask));
}

}  // namespace fc
