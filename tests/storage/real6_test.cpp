/*
 * Checks the six-byte real: its stored bytes, its rounding, its arithmetic and the texts read into
 * and written from it. Expected values come from tables in the tests, from a file of vectors read
 * by Vectors, and from a small Free Pascal program run through Pascal. Hex and FromHex turn a
 * value into its stored bytes and back, so results can be compared bit for bit. The tests that
 * need Free Pascal skip themselves when its program could not be built.
 */
#include "storage/real6.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/tempdir.h"

namespace fc {
namespace {

// Twelve digits in stored order: the exponent byte first, the sign in the top bit of the last
// byte.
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
  // A missing file gives an empty result, not an error; the callers' ASSERT_GT on the number of
  // cases catches that.
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/fixtures/real6/vectors.txt");
  std::vector<std::vector<std::string>> out;
  for (std::string line; std::getline(in, line);) {
    // Split at blanks, so a field can hold none: the vectors use a marker word for an empty text
    // and _ for a blank in the fixed texts. The kind stays in w[0], so the data start at index 1.
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (!w.empty() && w[0] == kind) out.push_back(w);
  }
  return out;
}

TEST(Real6, ByteLayoutOfKnownValues) {
  EXPECT_EQ(Hex(Real6FromLong(1)), "810000000000");
  // 100 is 1.5625 times 2^6: the exponent byte is 129 + 6 = 87h, and the fraction .5625 in the
  // seven bits below the sign is 72 = 48h.
  EXPECT_EQ(Hex(Real6FromLong(100)), "870000000048");
  EXPECT_EQ(Hex(Real6FromLong(10)), "840000000020");
  EXPECT_EQ(Hex(Real6FromLong(-10)), "8400000000a0");
  EXPECT_EQ(Hex(Real6FromLong(0)), "000000000000");
  for (const char* h : {"810000000000", "8400000000a0", "ffffffffff7f", "010000000000"})
    EXPECT_EQ(Hex(FromHex(h)), h);
}

TEST(Real6, IntegersRoundToFortyBitsWithTiesAwayFromZero) {
  int64_t two40 = int64_t(1) << 40;
  // From 2^40 on, 40 bits step by 2, so 2^40 + 1 is a tie between 2^40 and 2^40 + 2. Rounding ties
  // to even would give 2^40, so this line tells the two rules apart.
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
  // Both factors are below 2^40 and so held exactly. Real6Mul then rounds once, while viaDouble is
  // rounded twice, to 53 bits and then to 40.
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
  // For 1.2.3 the token stops before the second point and gives 1.2, while the field refuses the
  // text and gives 0. The field takes a comma or a point as decimal sign and passes over the f and
  // the EUR around a number, but 1.234,5 has both signs and gives 0.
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
    // A token of 0 marks a text that Real6FromToken is not tried with; it does not say that the
    // reader gives 0.
    if (c.token != 0) {
      EXPECT_EQ(Real6FromToken(c.text), token) << c.text;
    }
    EXPECT_EQ(Real6FromFieldText(c.text), Real6FromDouble(c.field, overflow)) << c.text;
  }
}

TEST(Real6, WholePartsAreClampedFirst) {
  bool overflow = false;
  // Within range the fraction is dropped toward zero: -2.9 gives -2. Beyond it the nearest end is
  // returned, not wrapped bits: 40000 fits the long but gives 32767 as an int.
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
  // Minus zero equals 0 in a comparison, so the sign bit has to be looked at itself.
  EXPECT_FALSE(std::signbit(Real6Neg(Real6{}).value));
}

TEST(Real6, FloatingFormOfWidth17) {
  // Seventeen is a place for the sign, one digit, the point, ten decimals and four places of
  // exponent. With eleven significant digits, 9.99999999996 carries through all its nines into the
  // next exponent.
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"12", " 1.2000000000E+01"},
      {"-0.5", "-5.0000000000E-01"},
      {"0", " 0.0000000000E+00"},
      {"1", " 1.0000000000E+00"},
      {"123456789012", " 1.2345678901E+11"},
      {"123456789015", " 1.2345678902E+11"},  // the eleventh digit rounds half up
      {"9.99999999996", " 1.0000000000E+01"},
      {"0.000123", " 1.2300000000E-04"},
      {"1E38", " 1.0000000000E+38"},
      {"-3E-39", "-3.0000000000E-39"},
  };
  for (const auto& c : cases) {
    Real6 r;
    ASSERT_TRUE(Real6FromText(c.text, r)) << c.text;
    EXPECT_EQ(Real6Float(r), c.shown) << c.text;
    EXPECT_EQ(Real6Float(r).size(), 17u);
  }
  bool overflow = false;
  EXPECT_EQ(Real6Float(Real6Div(Real6FromLong(1), Real6FromLong(3), overflow)),
            " 3.3333333333E-01");
}

TEST(Real6, ValReadsBlankedRealsAndNothingElse) {
  // Blanks may stand around the number but not inside it, and a tab is not taken as one. A comma
  // is refused here, unlike in Real6FromFieldText. A refused text gives 0, so the result alone
  // does not tell it from a zero.
  struct {
    const char* text;
    double value;
  } cases[] = {{"12.5", 12.5},  {"  12.5   ", 12.5}, {"+5", 5},   {"-5", -5},  {"1e3", 1000},
               {".5", 0.5},     {"5.", 5},          {"1,5", 0},  {"5 5", 0},  {"", 0},
               {"   ", 0},      {"+-5", 0},         {"--5", 0},  {"abc", 0},  {"12a", 0},
               {"1E39", 0},     {"\t5", 0}};
  for (const auto& c : cases) EXPECT_EQ(Real6Val(c.text).value, c.value) << c.text;
}

TEST(Real6, WholeAndFractionalPartsAndRounding) {
  // Real6Int cuts toward zero and Real6Frac keeps the sign, so the two add up to the value: -2.75
  // gives -2 and -0.75. Real6Round takes halves away from zero and clamps 3e9 to the largest long.
  struct {
    double v, whole, frac;
    int32_t round;
  } cases[] = {{2.75, 2, 0.75, 3},     {-2.75, -2, -0.75, -3}, {2.5, 2, 0.5, 3},
               {-2.5, -2, -0.5, -3},   {-3, -3, 0, -3},        {0.4, 0, 0.4, 0},
               {3e9, 3e9, 0, INT32_MAX}, {-0.25, 0, -0.25, 0}};
  for (const auto& c : cases) {
    bool overflow = false;
    Real6 r = Real6FromDouble(c.v, overflow);
    Real6 whole = Real6Int(r), frac = Real6Frac(r);
    EXPECT_EQ(whole.value, c.whole) << c.v;
    // Cutting -0.25 toward zero could leave minus zero, which the comparison above would accept.
    EXPECT_FALSE(std::signbit(whole.value) && whole.value == 0) << c.v;
    // 0.4 has no exact form in 40 bits, so the expected fraction is rounded the same way before it
    // is compared.
    EXPECT_EQ(frac.value, Real6FromDouble(c.frac, overflow).value) << c.v;
    EXPECT_FALSE(std::signbit(frac.value) && frac.value == 0) << c.v;
    EXPECT_EQ(Real6Round(r), c.round) << c.v;
  }
}

// Ties of the digit rule: halves go away from zero, after the value was
// first rounded to 11 significant digits (so 1.005, held a little below,
// still writes 1.01, as the card program writes it).
TEST(Real6, FixedTiesGoAwayFromZero) {
  // The width is a minimum: 999999.5 with width 1 still writes all seven digits of 1000000.
  struct {
    const char* text;
    int width, decimals;
    const char* shown;
  } cases[] = {{"0.125", 5, 2, " 0.13"}, {"-0.125", 6, 2, " -0.13"}, {"2.5", 3, 0, "  3"},
               {"-2.5", 3, 0, " -3"},    {"1.005", 6, 2, "  1.01"},  {"0.045", 4, 2, "0.05"},
               {"999999.5", 1, 0, "1000000"}, {"2.675", 1, 2, "2.68"}};
  for (const auto& c : cases) {
    Real6 r;
    ASSERT_TRUE(Real6FromText(c.text, r));
    EXPECT_EQ(Real6Fixed(r, c.width, c.decimals), c.shown) << c.text;
  }
}

// ---- Against Free Pascal's real48, an encoder of its own ----

struct Pascal {
  test::TempDir dir;
  std::string program;
  bool ready = false;

  Pascal() {
    // ready stays false when the shell finds no compiler or the compilation fails; callers must
    // test it before Ask, which runs the program.
    if (std::system("command -v fpc > /dev/null 2>&1") != 0) return;
    const char* src = std::getenv("FC_TEST_SOURCE_DIR");
    std::string source = std::string(src ? src : ".") + "/tests/tools/real48io.pas";
    program = dir.File("real48io");
    std::string cmd = "fpc -O1 -FU" + dir.path + " -o" + program + " " + source + " > " +
                      dir.File("fpc.log") + " 2>&1";
    ready = std::system(cmd.c_str()) == 0;
  }
  // The answer line for each request line.
  std::vector<std::string> Ask(const std::vector<std::string>& requests) {
    {
      // The inner block closes this stream, so the requests are written out before the program
      // reads them.
      std::ofstream in(dir.File("in.txt"));
      for (const std::string& r : requests) in << r << "\n";
    }
    std::string cmd = program + " < " + dir.File("in.txt") + " > " + dir.File("out.txt");
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir.File("out.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
};

std::string DoubleHex(double d) {
  char buf[20];
  // Compares bits, not values: equal texts mean identical doubles, down to the sign of a zero.
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(d)));
  return buf;
}

TEST(Real6, BytesAsFreePascalDecodesThem) {
  Pascal pascal;
  if (!pascal.ready) GTEST_SKIP() << "no Free Pascal compiler";
  std::mt19937_64 random(106);
  std::vector<std::string> texts = {"1", "100", "10", "-10", "0.1", "3.14159", "1E38", "3E-39"};
  std::uniform_int_distribution<int> digits(1, 12), exponent(-45, 40);
  for (int i = 0; i < 2000; ++i) {
    std::string t = random() % 2 ? "-" : "";
    int n = digits(random);
    for (int j = 0; j < n; ++j) t += char('0' + random() % 10);
    texts.push_back(t + "E" + std::to_string(exponent(random)));
  }
  std::vector<Real6> values;
  std::vector<std::string> requests, read;  // read: the texts of the first values
  for (const std::string& t : texts) {
    Real6 r;
    if (!Real6FromText(t, r) || r.value == 0) continue;
    values.push_back(r);
    read.push_back(t);
    requests.push_back("d " + Hex(r));
  }
  // Any byte pattern decodes, and encodes back to the same bytes.
  for (int i = 0; i < 2000; ++i) {
    uint8_t b[6];
    for (uint8_t& x : b) x = uint8_t(random());
    // An exponent byte of 0 stands for zero whatever the other bytes hold, so such a pattern could
    // not come back unchanged.
    if (b[0] == 0) b[0] = 1;
    Real6 r = Real6FromBytes(b);
    values.push_back(r);
    requests.push_back("d " + Hex(r));
    uint8_t back[6];
    Real6ToBytes(r, back);
    EXPECT_EQ(std::memcmp(b, back, 6), 0) << Hex(r);
  }
  std::vector<std::string> answers = pascal.Ask(requests);
  ASSERT_EQ(answers.size(), requests.size());
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], DoubleHex(values[i].value)) << requests[i];
  EXPECT_EQ(answers[0], DoubleHex(1.0));
  EXPECT_EQ(answers[1], DoubleHex(100.0));
  EXPECT_EQ(answers[2], DoubleHex(10.0));
  // The texts came back as their nearest 6-byte values: within half a unit
  // of the last of 40 bits.
  for (size_t i = 0; i < read.size(); ++i) {
    long double exact = std::strtold(read[i].c_str(), nullptr);
    int e = 0;
    std::frexp(values[i].value, &e);
    // frexp gives a fraction in [0.5, 1) times 2^e, so the last of 40 bits is worth 2^(e-40) and
    // half of it 2^(e-41). For 1, e is 1 and the half is 2^-40. The small factor allows for the
    // long double's own rounding.
    long double halfUnit = std::ldexp(1.0L, e - 41);
    EXPECT_LE(std::fabs(exact - values[i].value), halfUnit * (1 + 1e-9L)) << read[i];
  }
}

// Values with at most 11 significant digits whose dropped digits are far
// from a tie: any correct writer gives the same digits.
TEST(Real6, FixedTextAsFreePascalWritesIt) {
  Pascal pascal;
  if (!pascal.ready) GTEST_SKIP() << "no Free Pascal compiler";
  std::mt19937_64 random(2106);
  std::vector<std::string> requests, ours;
  while (requests.size() < 3000) {
    // At most five whole and six decimal digits, so the rounding to eleven digits has nothing to
    // take away.
    int fraction = 1 + int(random() % 6), whole = int(random() % 6);
    std::string digits;
    for (int j = 0; j < whole + fraction; ++j) digits += char('0' + random() % 10);
    int decimals = int(random() % fraction);
    // The first dropped digit; there is one, as decimals is below fraction. For 12.345 with one
    // decimal it is the 4, and the text is passed over, since a 4 or 5 here can lie close to a
    // tie. The loop counts accepted requests, so skipped texts do not shorten the test.
    char next = digits[size_t(whole + decimals)];
    if (next == '4' || next == '5') continue;
    std::string text = (random() % 2 ? "-" : "") + digits.substr(0, size_t(whole)) + "." +
                       digits.substr(size_t(whole));
    Real6 r;
    ASSERT_TRUE(Real6FromText(text, r)) << text;
    int width = int(random() % 20);
    requests.push_back("s " + Hex(r) + " " + std::to_string(width) + " " + std::to_string(decimals));
    ours.push_back("[" + Real6Fixed(r, width, decimals) + "]");
  }
  std::vector<std::string> answers = pascal.Ask(requests);
  ASSERT_EQ(answers.size(), requests.size());
  int differ = 0;
  // Counts all differences but prints no more than nineteen of them.
  for (size_t i = 0; i < answers.size(); ++i)
    if (answers[i] != ours[i] && ++differ < 20) ADD_FAILURE() << requests[i] << ": " << answers[i] << " " << ours[i];
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace fc
