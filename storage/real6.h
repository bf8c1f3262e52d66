#pragma once
// The 6-byte real of the card program's run time, the number type of the
// formulas and of the sequence-number file: a 40-bit significand (its top
// bit implied), an exponent byte biased by 129 (0 means the value 0) and a
// sign bit. The card program computes with it, so every arithmetic result and
// every number read from a text is rounded once to those 40 bits, from the
// exact value (never through a double first): index keys, defaults and
// rights checks built from formulas then hold the same digits as the card
// program's.
//
// Rounding is to nearest, ties away from zero. A result beyond the largest
// value (about 1.7E38) is an overflow and gives 0; one below the smallest
// (about 2.9E-39) is 0, as the run time's underflow was.
#include <cstdint>
#include <string>
#include <string_view>

namespace fc {

// Always a value the 6-byte real holds exactly (a double holds each of them
// exactly too), never -0.
struct Real6 {
  double value = 0.0;
};

inline bool operator==(Real6 a, Real6 b) { return a.value == b.value; }
inline bool operator<(Real6 a, Real6 b) { return a.value < b.value; }

// The nearest 6-byte value of an integer or a double (ties away from zero);
// 0 and overflow set past the range.
Real6 Real6FromLong(int64_t v);
Real6 Real6FromDouble(double v, bool& overflow);

// Whole part, towards zero, clamped to the type's range first.
int32_t Real6ToLong(Real6 r);
int16_t Real6ToInt(Real6 r);
// Nearest whole number, halves away from zero, clamped to 32 bits.
int32_t Real6Round(Real6 r);
// Whole part towards zero and the rest, both exact (so x = int + frac).
Real6 Real6Int(Real6 r);
Real6 Real6Frac(Real6 r);

Real6 Real6Neg(Real6 a);
Real6 Real6Abs(Real6 a);
// Sets overflow (never clears it) when the result is past the range; the
// result is then 0. Division by 0 is the caller's to refuse.
Real6 Real6Add(Real6 a, Real6 b, bool& overflow);
Real6 Real6Sub(Real6 a, Real6 b, bool& overflow);
Real6 Real6Mul(Real6 a, Real6 b, bool& overflow);
Real6 Real6Div(Real6 a, Real6 b, bool& overflow);

// A decimal number as the run time's reader takes it: an optional "-",
// digits with an optional point (at least one digit), an optional exponent
// ("E" or "e", an optional sign, digits), nothing else. False (and 0) for any
// other text and for a value past the range.
bool Real6FromText(std::string_view text, Real6& out);
// The value of a formula's number token (digits and points): a second point
// ends the number.
Real6 Real6FromToken(std::string_view token);
// A text read as the run time's Val reads a real: blanks around it dropped,
// an optional "+" or "-", then as Real6FromText; 0 for anything else.
Real6 Real6Val(std::string_view text);
// A field text read as a number by the tolerant reader of the strings unit:
// cut to 40, the number found in it (from the first digit, "-", "." or ",",
// trailing non-digits dropped), "," taken as the point; 0 when none.
Real6 Real6FromFieldText(const std::string& text);

// Fixed-point text, right-aligned in width (never cut): rounded to 11
// significant digits, then to the decimals, halves away from zero each time.
std::string Real6Fixed(Real6 r, int width, int decimals);

// The run time's floating form of width 17: a sign position (blank or "-"),
// one digit, a point, ten digits, "E", the exponent's sign and two digits;
// rounded to 11 significant digits, halves away from zero.
std::string Real6Float(Real6 r);

// Byte form (6 bytes, little-endian): exponent byte, 39 significand bits, sign.
void Real6ToBytes(Real6 r, uint8_t* bytes);
Real6 Real6FromBytes(const uint8_t* bytes);

}  // namespace fc
