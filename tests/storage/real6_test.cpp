#include "storage/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fc {
namespace {

std::string Hex(Real6 r) {
  uint8_t b[6];
  Real6ToBytes(r, b);
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t x : b) s += {digits[x >> 4], digits[x & 15]};
  return s;
}

Real6 FromHex(const std::string& h) {
  uint8_t b[6];
  for (int i = 0; i < 6; ++i) b[i] = uint8_t(std::stoi(h.substr(2 * i, 2), nullptr, 16));
  return Real6FromBytes(b);
}

// Vectors computed with exact fractions by tests/tools/real6_vectors.py.
std::vector<std::vector<std::string>> Vectors(const std::string& kind) {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/fixtures/real6/vectors.txt");
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (!w.empty() && w[0] == kind) out.push_back(w);
  }
  return out;
}

TEST(Real6, ByteLayoutOfKnownValues) {
  EXPECT_EQ(Hex(Real6FromLong(1)), "810000000000");
  EXPECT_EQ(Hex(Real6FromLong(100)), "870000000048");
  EXPECT_EQ(Hex(Real6FromLong(10)), "840000000020");
  EXPECT_EQ(Hex(Real6FromLong(-10)), "8400000000a0");
  EXPECT_EQ(Hex(Real6FromLong(0)), "000000000000");
  for (const char* h : {"810000000000", "8400000000a0", "ffffffffff7f", "010000000000"})
    EXPECT_EQ(Hex(FromHex(h)), h);
}

TEST(Real6, IntegersRoundToFortyBitsWithTiesAwayFromZero) {
  int64_t two40 = int64_t(1) << 40;
  EXPECT_EQ(Real6FromLong(two40 + 1).value, double(two40 + 2));
  EXPECT_EQ(Real6FromLong(two40 + 3).value, double(two40 + 4));
  EXPECT_EQ(Real6FromLong(-(two40 + 1)).value, -double(two40 + 2));
  EXPECT_EQ(Real6FromLong(two40 - 1).value, double(two40 - 1));  // 40 bits: exact
}

TEST(Real6, TextsReadToTheNearestValue) {
  auto cases = Vectors("text");
  ASSERT_GT(cases.size(), 100u);
  for (const auto& c : cases) {
    std::string text = c[1] == "<empty>" ? "" : c[1];
    Real6 r;
    bool ok = Real6FromText(text, r);
    if (c[2] == "fail") {
      EXPECT_FALSE(ok) << text;
      EXPECT_EQ(r.value, 0) << text;
    } else {
      EXPECT_TRUE(ok) << text;
      EXPECT_EQ(Hex(r), c[2]) << text;
    }
  }
}

TEST(Real6, OperationsAreExactThenRoundedOnce) {
  auto cases = Vectors("add");
  for (const char* op : {"sub", "mul", "div"})
    for (auto& c : Vectors(op)) cases.push_back(c);
  ASSERT_GT(cases.size(), 300u);
  for (const auto& c : cases) {
    Real6 a = FromHex(c[1]), b = FromHex(c[2]), r;
    bool overflow = false;
    if (c[0] == "add") r = Real6Add(a, b, overflow);
    if (c[0] == "sub") r = Real6Sub(a, b, overflow);
    if (c[0] == "mul") r = Real6Mul(a, b, overflow);
    if (c[0] == "div") r = Real6Div(a, b, overflow);
    std::string what = c[0] + " " + c[1] + " " + c[2];
    if (c[3] == "overflow") {
      EXPECT_TRUE(overflow) << what;
      EXPECT_EQ(r.value, 0) << what;
    } else {
      EXPECT_FALSE(overflow) << what;
      EXPECT_EQ(Hex(r), c[3]) << what;
    }
  }
}

// A product whose double lands exactly on a halfway point of the 40-bit grid
// while the exact product lies just below it (found by a search over
// random mantissas).
TEST(Real6, ProductIsNotRoundedThroughADouble) {
  Real6 a = Real6FromLong(675616860576), b = Real6FromLong(914925871226);
  bool overflow = false;
  Real6 exact = Real6Mul(a, b, overflow);
  Real6 viaDouble = Real6FromDouble(a.value * b.value, overflow);
  EXPECT_LT(exact.value, viaDouble.value);
  // Below the halfway point: the lower neighbour on the grid.
  double p = 675616860576.0 * 914925871226.0;
  EXPECT_LT(exact.value, p);
}

TEST(Real6, FixedTextRoundsToElevenDigitsThenTheDecimals) {
  auto cases = Vectors("fixed");
  ASSERT_GT(cases.size(), 250u);
  for (const auto& c : cases) {
    std::string want = c[4];
    for (char& ch : want)
      if (ch == '_') ch = ' ';
    EXPECT_EQ(Real6Fixed(FromHex(c[1]), std::stoi(c[2]), std::stoi(c[3])), want)
        << c[1] << " " << c[2] << " " << c[3];
  }
}

TEST(Real6, NumberTokensAndFieldTexts) {
  struct {
    const char* text;
    double token, field;
  } cases[] = {
      {"1.2.3", 1.2, 0},
      {"5.", 5, 5},
      {".5", 0.5, 0.5},
      {"12", 12, 12},
      {"  12,50 EUR", 0, 12.5},
      {"f 12,50", 0, 12.5},
      {"-3.5", 0, -3.5},
      {"abc", 0, 0},
      {"", 0, 0},
      {"   ", 0, 0},
      {"1E3", 0, 1000},
      {"1E39", 0, 0},
      {"1.234,5", 0, 0},
      {"  100.00", 0, 100},
  };
  for (const auto& c : cases) {
    bool overflow = false;
    Real6 token = Real6FromDouble(c.token, overflow);
    if (c.token != 0) {
      EXPECT_EQ(Real6FromToken(c.text), token) << c.text;
    }
    EXPECT_EQ(Real6FromFieldText(c.text), Real6FromDouble(c.field, overflow)) << c.text;
  }
}

TEST(Real6, WholePartsAreClampedFirst) {
  bool overflow = false;
  struct {
    double v;
    int32_t l;
    int16_t i;
  } cases[] = {{2.9, 2, 2},
               {-2.9, -2, -2},
               {3e9, INT32_MAX, INT16_MAX},
               {-3e9, INT32_MIN, INT16_MIN},
               {40000, 40000, INT16_MAX},
               {-1e38, INT32_MIN, INT16_MIN}};
  for (const auto& c : cases) {
    Real6 r = Real6FromDouble(c.v, overflow);
    EXPECT_EQ(Real6ToLong(r), c.l) << c.v;
    EXPECT_EQ(Real6ToInt(r), c.i) << c.v;
  }
}

TEST(Real6, RangeEndsGiveZero) {
  bool overflow = false;
  Real6 big = Real6FromDouble(1e38, overflow), tiny = Real6FromDouble(1e-30, overflow);
  ASSERT_FALSE(overflow);
  EXPECT_EQ(Real6Mul(big, Real6FromLong(10), overflow).value, 0);
  EXPECT_TRUE(overflow);
  overflow = false;
  EXPECT_EQ(Real6Mul(tiny, tiny, overflow).value, 0);  // underflow: silently 0
  EXPECT_FALSE(overflow);
  Real6FromDouble(1e300, overflow);
  EXPECT_TRUE(overflow);
  EXPECT_FALSE(std::signbit(Real6Neg(Real6{}).value));
}

}  // namespace
}  // namespace fc
