#include "storage/real6.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "support/lebytes.h"
#include "support/strings.h"

namespace fc {

namespace {

using u128 = unsigned __int128;

constexpr int SigBits = 40;
// Exponent byte of m x 2^exp2 with m in [2^39, 2^40).
constexpr int ExpBias = 168;
constexpr uint64_t Frac52 = (uint64_t(1) << 52) - 1;
constexpr uint64_t Pow10_19 = 10000000000000000000ull;

// value = m x 2^exp2; m = 0 for the value 0, else m in [2^39, 2^40).
struct Parts {
  bool negative = false;
  uint64_t m = 0;
  int exp2 = 0;
};

int BitLength(u128 n) {
  uint64_t hi = uint64_t(n >> 64), lo = uint64_t(n);
  if (hi) return 128 - std::countl_zero(hi);
  return lo ? 64 - std::countl_zero(lo) : 0;
}

uint64_t Pow10(int k) {
  uint64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

uint64_t Pow5(int k) {
  uint64_t p = 1;
  while (k-- > 0) p *= 5;
  return p;
}

// The double holds the 40 significant bits in its top bits; the low 13 of
// its 53 are zero by the invariant.
Parts Unpack(Real6 r) {
  uint64_t bits = std::bit_cast<uint64_t>(r.value);
  Parts p;
  int be = int((bits >> 52) & 0x7FF);
  if (be == 0) return p;
  p.negative = (bits >> 63) != 0;
  p.m = ((bits & Frac52) | (uint64_t(1) << 52)) >> 13;
  p.exp2 = be - 1075 + 13;
  return p;
}

Real6 Pack(bool negative, uint64_t m, int exp2) {
  uint64_t be = uint64_t(exp2 - 13 + 1075);
  uint64_t bits = (uint64_t(negative) << 63) | (be << 52) | ((m << 13) & Frac52);
  return {std::bit_cast<double>(bits)};
}

// n x 2^exp2 rounded to 40 bits, ties away from zero: the bit below the
// last kept one decides, whatever follows it.
Real6 Round(bool negative, u128 n, int exp2, bool& overflow) {
  if (n == 0) return {};
  int len = BitLength(n);
  if (len > SigBits) {
    int shift = len - SigBits;
    bool half = ((n >> (shift - 1)) & 1) != 0;
    n >>= shift;
    exp2 += shift;
    if (half && ++n == (u128(1) << SigBits)) {
      n >>= 1;
      ++exp2;
    }
  } else {
    n <<= SigBits - len;
    exp2 -= SigBits - len;
  }
  int e = exp2 + ExpBias;
  if (e > 255) {
    overflow = true;
    return {};
  }
  if (e < 1) return {};
  return Pack(negative, uint64_t(n), exp2);
}

// ---- A small unsigned big number, for the exact slow paths ----

struct Big {
  static constexpr int Limbs = 24;  // 768 bits: 10^118 shifted by 43 bits fits
  uint32_t d[Limbs] = {};           // lowest limb first
  int n = 0;                        // limbs in use
};

void MulAdd(Big& b, uint32_t mul, uint32_t add) {
  uint64_t carry = add;
  for (int i = 0; i < b.n; ++i) {
    uint64_t t = uint64_t(b.d[i]) * mul + carry;
    b.d[i] = uint32_t(t);
    carry = t >> 32;
  }
  if (carry && b.n < Big::Limbs) b.d[b.n++] = uint32_t(carry);
}

uint32_t DivSmall(Big& b, uint32_t div) {
  uint64_t rem = 0;
  for (int i = b.n - 1; i >= 0; --i) {
    uint64_t t = (rem << 32) | b.d[i];
    b.d[i] = uint32_t(t / div);
    rem = t % div;
  }
  while (b.n > 0 && b.d[b.n - 1] == 0) --b.n;
  return uint32_t(rem);
}

int BitLength(const Big& b) {
  return b.n == 0 ? 0 : 32 * (b.n - 1) + 32 - std::countl_zero(b.d[b.n - 1]);
}

void ShiftLeft(Big& b, int bits) {
  int limbs = bits / 32, rest = bits % 32;
  Big out;
  out.n = std::min(Big::Limbs, b.n + limbs + 1);
  for (int i = b.n - 1; i >= 0; --i) {
    uint64_t v = uint64_t(b.d[i]) << rest;
    if (i + limbs + 1 < Big::Limbs) out.d[i + limbs + 1] |= uint32_t(v >> 32);
    if (i + limbs < Big::Limbs) out.d[i + limbs] |= uint32_t(v);
  }
  while (out.n > 0 && out.d[out.n - 1] == 0) --out.n;
  b = out;
}

void ShiftRight1(Big& b) {
  for (int i = 0; i < b.n; ++i) b.d[i] = (b.d[i] >> 1) | (i + 1 < b.n ? b.d[i + 1] << 31 : 0);
  while (b.n > 0 && b.d[b.n - 1] == 0) --b.n;
}

int Compare(const Big& a, const Big& b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; --i)
    if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
  return 0;
}

void Subtract(Big& a, const Big& b) {  // a >= b
  int64_t borrow = 0;
  for (int i = 0; i < a.n; ++i) {
    int64_t t = int64_t(a.d[i]) - (i < b.n ? b.d[i] : 0) - borrow;
    borrow = t < 0;
    a.d[i] = uint32_t(t + (borrow << 32));
  }
  while (a.n > 0 && a.d[a.n - 1] == 0) --a.n;
}

void MulPow10(Big& b, int k) {
  for (; k >= 9; k -= 9) MulAdd(b, 1000000000u, 0);
  if (k > 0) MulAdd(b, uint32_t(Pow10(k)), 0);
}

// floor(a / b) for a quotient of at most 64 bits.
uint64_t Divide(Big a, Big b) {
  int shift = BitLength(a) - BitLength(b);
  if (shift < 0) return 0;
  ShiftLeft(b, shift);
  uint64_t q = 0;
  for (int i = shift; i >= 0; --i) {
    if (Compare(a, b) >= 0) {
      Subtract(a, b);
      q |= uint64_t(1) << i;
    }
    ShiftRight1(b);
  }
  return q;
}

// The top bits of b (at most 64), and how many bits were dropped below them.
uint64_t TopBits(Big b, int& dropped) {
  dropped = std::max(0, BitLength(b) - 64);
  int limbs = dropped / 32, rest = dropped % 32;
  u128 v = 0;
  for (int i = std::min(b.n - 1, limbs + 2); i >= limbs; --i) v = (v << 32) | b.d[i];
  return uint64_t(v >> rest);
}

// ---- Decimal text to the nearest 6-byte value ----

// digits (no sign) x 10^q; false past the range.
bool DecimalToReal6(bool negative, std::string_view digits, int q, Real6& out) {
  out = {};
  size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return true;
  digits.remove_prefix(first);
  size_t last = digits.find_last_not_of('0');
  q += int(digits.size() - 1 - last);
  digits = digits.substr(0, last + 1);
  int nd = int(digits.size()), magnitude = nd + q;  // value in [10^(mag-1), 10^mag)
  if (magnitude >= 40) return false;                // at least 1E39
  if (magnitude <= -39) return true;                // below 1E-39: underflow
  bool overflow = false;
  if (nd <= 19 && q >= -19 && q <= 19) {
    uint64_t d = 0;
    std::from_chars(digits.data(), digits.data() + nd, d);
    if (q >= 0) {
      out = Round(negative, u128(d) * Pow10(q), 0, overflow);
    } else {
      uint64_t p = Pow10(-q);
      int s = std::max(0, 42 + BitLength(p) - BitLength(d));
      out = Round(negative, (u128(d) << s) / p, -s, overflow);
    }
    return !overflow;
  }
  Big d;
  for (char c : digits) MulAdd(d, 10, uint32_t(c - '0'));
  if (q >= 0) {
    MulPow10(d, q);
    int dropped = 0;
    uint64_t top = TopBits(d, dropped);
    out = Round(negative, top, dropped, overflow);
    return !overflow;
  }
  // floor(value x 2^s) with 42 to 44 bits: the bits below do not change the rounding.
  Big p;
  p.d[0] = 1;
  p.n = 1;
  MulPow10(p, -q);
  int s = 42 + BitLength(p) - BitLength(d);
  if (s >= 0)
    ShiftLeft(d, s);
  else
    ShiftLeft(p, -s);
  out = Round(negative, Divide(d, p), -s, overflow);
  return !overflow;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- 6-byte value to decimal digits ----

std::string U128Decimal(u128 n) {
  char buf[24];
  if (n >> 64 == 0) return std::string(buf, std::to_chars(buf, buf + sizeof buf, uint64_t(n)).ptr);
  std::string out;
  while (n >= Pow10_19) {
    auto r = std::to_chars(buf, buf + sizeof buf, uint64_t(n % Pow10_19));
    std::string chunk(buf, r.ptr);
    out.insert(0, std::string(19 - chunk.size(), '0') + chunk);
    n /= Pow10_19;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, uint64_t(n));
  return std::string(buf, r.ptr) + out;
}

std::string BigDecimal(Big b) {
  std::string out;
  while (b.n > 0) {
    std::string chunk = std::to_string(DivSmall(b, 1000000000u));
    if (b.n > 0) chunk.insert(0, 9 - chunk.size(), '0');
    out.insert(0, chunk);
  }
  return out.empty() ? "0" : out;
}

// The leading decimal digits of m x 2^exp2 (m > 0), exact as far as they go
// and at least 12 of them, and how many stand before the point.
void LeadingDigits(const Parts& p, std::string& digits, int& point) {
  if (p.exp2 >= 0) {  // a whole number below 2^127
    digits = U128Decimal(u128(p.m) << p.exp2);
    point = int(digits.size());
    return;
  }
  int k = -p.exp2;
  constexpr u128 Pow10_26 = u128(10000000000000ull) * 10000000000000ull;
  if (k < 128) {  // floor(value x 10^26): exact leading digits
    u128 n = (u128(p.m) * Pow10_26) >> k;
    if (n >= u128(100000000000ull)) {
      digits = U128Decimal(n);
      point = int(digits.size()) - 26;
      return;
    }
  }
  Big b;  // m x 5^k, the value times 10^k
  b.d[0] = uint32_t(p.m);
  b.d[1] = uint32_t(p.m >> 32);
  b.n = b.d[1] ? 2 : 1;
  for (int i = k; i > 0; i -= 13) MulAdd(b, uint32_t(Pow5(std::min(i, 13))), 0);
  digits = BigDecimal(b);
  point = int(digits.size()) - k;
}

// Keeps the digits before index keep, rounding half up; a carry out of the
// first digit puts a 1 in front.
void RoundAt(std::string& digits, int& point, int keep) {
  if (keep >= int(digits.size())) return;
  bool up = keep >= 0 && digits[keep] >= '5';
  digits.resize(size_t(std::max(keep, 0)));
  if (!up) return;
  int i = int(digits.size()) - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits.insert(0, "1");
    ++point;
  }
}

}  // namespace

Real6 Real6FromLong(int64_t v) {
  bool overflow = false;
  uint64_t mag = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  return Round(v < 0, mag, 0, overflow);
}

Real6 Real6FromDouble(double v, bool& overflow) {
  if (!std::isfinite(v)) {
    overflow = true;
    return {};
  }
  uint64_t bits = std::bit_cast<uint64_t>(v);
  int be = int((bits >> 52) & 0x7FF);
  if (be == 0) return {};  // zero or far below the range
  uint64_t frac = (bits & Frac52) | (uint64_t(1) << 52);
  return Round((bits >> 63) != 0, frac, be - 1075, overflow);
}

int32_t Real6ToLong(Real6 r) {
  if (r.value >= 2147483647.0) return INT32_MAX;
  if (r.value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r.value);
}

int16_t Real6ToInt(Real6 r) {
  if (r.value >= 32767.0) return INT16_MAX;
  if (r.value <= -32768.0) return INT16_MIN;
  return static_cast<int16_t>(r.value);
}

int32_t Real6Round(Real6 r) {
  double v = std::round(r.value);  // halves away from zero; exact for 40-bit values
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A double with at most 40 significant bits keeps at most as many in its
// whole part and in its rest, so both are 6-byte values; "+ 0.0" turns a
// -0 into 0.
Real6 Real6Int(Real6 r) { return Real6{std::trunc(r.value) + 0.0}; }
Real6 Real6Frac(Real6 r) { return Real6{r.value - std::trunc(r.value) + 0.0}; }

Real6 Real6Neg(Real6 a) { return a.value == 0 ? a : Real6{-a.value}; }
Real6 Real6Abs(Real6 a) { return Real6{std::fabs(a.value)}; }

Real6 Real6Add(Real6 a, Real6 b, bool& overflow) {
  Parts x = Unpack(a), y = Unpack(b);
  if (y.m == 0) return a;
  if (x.m == 0) return b;
  if (x.exp2 < y.exp2) std::swap(x, y);
  int d = x.exp2 - y.exp2;
  // y below a quarter of x's last unit cannot move x, not even at a power of two.
  if (d > 41) return Pack(x.negative, x.m, x.exp2);
  u128 big = u128(x.m) << d, small = y.m;
  if (x.negative == y.negative) return Round(x.negative, big + small, y.exp2, overflow);
  if (big >= small) return Round(x.negative, big - small, y.exp2, overflow);
  return Round(y.negative, small - big, y.exp2, overflow);
}

Real6 Real6Sub(Real6 a, Real6 b, bool& overflow) { return Real6Add(a, Real6Neg(b), overflow); }

Real6 Real6Mul(Real6 a, Real6 b, bool& overflow) {
  Parts x = Unpack(a), y = Unpack(b);
  if (x.m == 0 || y.m == 0) return {};
  return Round(x.negative != y.negative, u128(x.m) * y.m, x.exp2 + y.exp2, overflow);
}

Real6 Real6Div(Real6 a, Real6 b, bool& overflow) {
  Parts x = Unpack(a), y = Unpack(b);
  if (x.m == 0 || y.m == 0) return {};
  // The floor of a quotient of 42 bits or more: enough for the rounding bit.
  u128 q = (u128(x.m) << 42) / y.m;
  return Round(x.negative != y.negative, q, x.exp2 - 42 - y.exp2, overflow);
}

bool Real6FromText(std::string_view s, Real6& out) {
  out = {};
  s = s.substr(0, TextMax);
  size_t i = 0, n = s.size();
  bool negative = i < n && s[i] == '-';
  if (negative) ++i;
  char digits[TextMax];
  int nd = 0, fracDigits = 0;
  while (i < n && IsDigit(s[i])) digits[nd++] = s[i++];
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) digits[nd++] = s[i++], ++fracDigits;
  }
  if (nd == 0) return false;
  int exp10 = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNegative = i < n && s[i] == '-';
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t start = i;
    while (i < n && IsDigit(s[i])) exp10 = std::min(exp10 * 10 + (s[i++] - '0'), 100000);
    if (i == start) return false;
    if (expNegative) exp10 = -exp10;
  }
  if (i != n) return false;
  return DecimalToReal6(negative, std::string_view(digits, size_t(nd)), exp10 - fracDigits, out);
}

Real6 Real6Val(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return {};
  }
  Real6 r;
  Real6FromText(text, r);
  return r;
}

Real6 Real6FromToken(std::string_view token) {
  size_t point = token.find('.');
  if (point != std::string_view::npos) token = token.substr(0, token.find('.', point + 1));
  Real6 r;
  Real6FromText(token, r);
  return r;
}

Real6 Real6FromFieldText(const std::string& text) {
  std::string s = CutTo(text, 40);
  if (s.empty()) return {};
  size_t start = 0;
  while (start + 1 < s.size() && !IsDigit(s[start]) && !std::strchr(",-.", s[start])) ++start;
  size_t end = s.size();
  while (end > start + 1 && !IsDigit(s[end - 1])) --end;
  std::string part = s.substr(start, end - start);
  std::replace(part.begin(), part.end(), ',', '.');
  Real6 r;
  Real6FromText(part, r);
  return r;
}

std::string Real6Fixed(Real6 r, int width, int decimals) {
  decimals = std::clamp(decimals, 0, int(FieldTextMax));
  Parts p = Unpack(r);
  std::string digits = "0";
  int point = 1;
  if (p.m != 0) LeadingDigits(p, digits, point);
  RoundAt(digits, point, 11);
  RoundAt(digits, point, point + decimals);
  std::string text = p.negative ? "-" : "";
  if (point <= 0) text += '0';
  for (int i = 0; i < point; ++i) text += i < int(digits.size()) ? digits[i] : '0';
  if (decimals > 0) text += '.';
  for (int j = 0; j < decimals; ++j) {
    int idx = point + j;
    text += idx >= 0 && idx < int(digits.size()) ? digits[idx] : '0';
  }
  width = std::clamp(width, 0, int(TextMax));
  if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
  return CutTo(text, TextMax);
}

std::string Real6Float(Real6 r) {
  Parts p = Unpack(r);
  std::string digits = "0";
  int point = 1;
  if (p.m != 0) LeadingDigits(p, digits, point);
  RoundAt(digits, point, 11);
  digits.resize(11, '0');
  int exp10 = p.m != 0 ? point - 1 : 0;
  std::string text = p.negative ? "-" : " ";
  text += digits[0];
  text += '.';
  text += digits.substr(1);
  text += exp10 < 0 ? "E-" : "E+";
  int e = std::abs(exp10);
  text += char('0' + e / 10);
  text += char('0' + e % 10);
  return text;
}

void Real6ToBytes(Real6 r, uint8_t* bytes) {
  std::memset(bytes, 0, 6);
  Parts p = Unpack(r);
  if (p.m == 0) return;
  bytes[0] = uint8_t(p.exp2 + ExpBias);
  uint64_t frac = p.m - (uint64_t(1) << 39);
  PutLe32(bytes + 1, uint32_t(frac));
  bytes[5] = uint8_t(frac >> 32) | (p.negative ? 0x80 : 0);
}

Real6 Real6FromBytes(const uint8_t* bytes) {
  if (bytes[0] == 0) return {};
  uint64_t frac = GetLe32(bytes + 1) | (uint64_t(bytes[5] & 0x7F) << 32);
  return Pack((bytes[5] & 0x80) != 0, frac | (uint64_t(1) << 39), bytes[0] - ExpBias);
}

}  // namespace fc
