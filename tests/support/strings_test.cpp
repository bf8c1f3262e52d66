/*
 * Checks the text helpers one group at a time, mostly with tables of inputs and expected results.
 * Positions and field numbers count from 1, with 0 for not found, and several routines cut their
 * argument or result to a declared maximum without reporting it. Letters change case only within A
 * to Z, so accented bytes of the code page pass unchanged. Number parsers fall back to the
 * caller's default, which the tables choose so that it can't be mistaken for a parsed value.
 */
#include "support/strings.h"

#include <gtest/gtest.h>

#include <vector>

namespace fc {
namespace {

// The digits repeat 0 to 9, so the result shows which end of a text was cut as well as how much.
std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

TEST(Strings, CutToDeclaredMaxima) {
  std::string long300(300, 'x');
  EXPECT_EQ(CutTo(long300, PathMax).size(), 80u);
  EXPECT_EQ(CutTo(long300, KeyMax).size(), 30u);
  EXPECT_EQ(CutTo(long300, TextMax).size(), 255u);
  EXPECT_EQ(CutTo("abc", KeyMax), "abc");
  EXPECT_EQ(CutTo(Digits(12), 10), "0123456789");
  std::string s = Digits(40);
  CutInPlace(s, 30);
  EXPECT_EQ(s, Digits(30));

  // Routines that declare a maximum cut their argument and result to it.
  EXPECT_EQ(Pad(long300, 200).size(), 80u);
  EXPECT_EQ(Pad255(long300, 300).size(), 255u);
  // The field itself is 300 characters long, and what comes back is cut to 80.
  EXPECT_EQ(NthField("a," + long300, 2).size(), 80u);
  EXPECT_EQ(StringOf('-', 100).size(), 80u);
  EXPECT_EQ(ZeroPad(long300, 50).size(), 40u);
  // StrToLongDef sees only the first 30 characters: the digits past them are lost.
  EXPECT_EQ(StrToLongDef(std::string(29, ' ') + "12", 7), 1);
  // The limit for reals is 40 characters: 39 blanks leave room for the "1", and the "2" is lost.
  EXPECT_EQ(StrToRealDef(std::string(39, ' ') + "12", 7), 1.0);
}

TEST(Strings, HeapTexts) {
  PString p;
  EXPECT_EQ(HeapText(p), "");
  NewStr(p, "Klant");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, "Klant");
  NewStr(p, "");  // an empty text is still a text, not none
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, "");
  // NewStr on a pointer that already holds a text replaces it, and cuts the new one to 255.
  NewStr(p, std::string(300, 'a'));
  EXPECT_EQ(p->size(), 255u);
  DisposeStr(p);
  EXPECT_FALSE(p);
  DisposeStr(p);  // disposing none is harmless
  EXPECT_FALSE(p);
}

TEST(Strings, Trimming) {
  // The columns differ in what they strip: right, left and both take control codes along with
  // blanks, while rightBlanks stops at anything but code 32. A text of blanks alone keeps one
  // blank under TrimLeft and none under Trim.
  struct Case { std::string in, right, rightBlanks, left, both; };
  const std::vector<Case> cases = {
      {"   ", "", "", " ", ""},
      {"", "", "", "", ""},
      {"  ab \t\r\n", "  ab", "  ab \t\r\n", "ab \t\r\n", "ab"},
      {"ab \x01 ", "ab", "ab \x01", "ab \x01 ", "ab"},
      {"\t x", "\t x", "\t x", "x", "x"},
      {"a\xFF ", "a\xFF", "a\xFF", "a\xFF ", "a\xFF"},  // 255 is not a blank
  };
  for (const auto& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("[" + c.in + "]");
    EXPECT_EQ(TrimRight(c.in), c.right);
    EXPECT_EQ(TrimRightBlanks(c.in), c.rightBlanks);
    EXPECT_EQ(TrimLeft(c.in), c.left);
    EXPECT_EQ(Trim(c.in), c.both);
  }
}

TEST(Strings, Padding) {
  EXPECT_EQ(Pad("abcdefghij", 5), "abcde");
  EXPECT_EQ(Pad("ab", 5), "ab   ");
  EXPECT_EQ(PadChar("ab", 5, '.'), "ab...");
  // The width of 90 is held to 80, which leaves 78 dots after the two letters. Pad255 below goes
  // beyond 80.
  EXPECT_EQ(PadChar("ab", 90, '.'), "ab" + std::string(78, '.'));
  // A width of zero or less gives an empty text.
  EXPECT_EQ(Pad("ab", 0), "");
  EXPECT_EQ(Pad("ab", -3), "");
  EXPECT_EQ(Pad255("ab", 200), "ab" + std::string(198, ' '));
  EXPECT_EQ(StringOf('*', 3), "***");
  EXPECT_EQ(StringOf('*', 0), "");
  EXPECT_EQ(CountChar(',', "a,b,,c"), 3);
  EXPECT_EQ(CountChar(',', ""), 0);
}

TEST(Strings, CaseOnlyPlainLetters) {
  // @ [ ` { are the direct neighbours of A, Z, a and z, so a range that is one code too wide shows
  // up here.
  std::string s = "abz AZ \x82\x89\x90 1@[`{";
  EXPECT_EQ(UpperStr(s), "ABZ AZ \x82\x89\x90 1@[`{");
  EXPECT_EQ(LowerStr(s), "abz az \x82\x89\x90 1@[`{");
  // The first letter goes up and the rest go down, so "gROTE" does not get a capital of its own.
  std::string c = "dE gROTE \x82";
  EXPECT_EQ(CapitalStr(c), "De grote \x82");
  // An empty text has no first character to raise.
  std::string empty;
  EXPECT_EQ(CapitalStr(empty), "");
  EXPECT_EQ(LoCase('Q'), 'q');
  EXPECT_EQ(LoCase('\x90'), '\x90');
  EXPECT_EQ(LoCase('@'), '@');
  EXPECT_EQ(UpCase('q'), 'Q');
  EXPECT_EQ(UpCase('{'), '{');
}

TEST(Strings, NumberTexts) {
  EXPECT_EQ(ByteStr(0), "0");
  EXPECT_EQ(ByteStr(255), "255");
  EXPECT_EQ(IntStr(-32768), "-32768");
  EXPECT_EQ(IntStr(40000), "40000");  // a wider value is never narrowed
  EXPECT_EQ(LongStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(ZeroPad(" 7", 4), "0007");
  EXPECT_EQ(ZeroPad("1 2", 2), "102");  // longer than N: only blanks become zeros
  // The width is held to 40: 39 zeros and the digit.
  EXPECT_EQ(ZeroPad("5", 60), std::string(39, '0') + "5");
  EXPECT_EQ(TripleStr(1, 2, 3), "1,2,3");
  // A third number of zero is left out together with its comma; a second one of zero stays.
  EXPECT_EQ(TripleStr(10, 0, 0), "10,0");
  EXPECT_EQ(JaNee(true), "Ja");
  EXPECT_EQ(JaNee(false), "Nee");
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
  // Eight digits with leading zeros, whatever the value; HexByte gives two.
  EXPECT_EQ(HexLong(4095), "00000FFF");
  EXPECT_EQ(HexLong(0x12AB34CD), "12AB34CD");
}

TEST(Strings, StrToLongDef) {
  // Other characters before and after the number are skipped, but not inside it: "abc-12xyz" gives
  // -12, while "12a34" and "1 2" give the default 99. So does a sign without digits, and
  // 2147483648, one more than 32 bits signed can hold.
  struct Case { std::string in; int32_t want; };
  const std::vector<Case> cases = {
      {"abc-12xyz", -12}, {"12a34", 99},  {"", 99},       {"-", 99},
      {"x-", 99},         {"abc", 99},    {"5", 5},       {"a5", 5},
      {"  42  ", 42},     {"--5", 99},    {"nr. 7)", 7},  {"-0", 0},
      {"2147483647", 2147483647},        {"-2147483648", INT32_MIN},
      {"2147483648", 99},                {"1 2", 99},     {"+5", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToLongDef(c.in, 99), c.want) << "[" << c.in << "]";
}

TEST(Strings, StrToRealDef) {
  // Comma and point both serve as the decimal sign, and one is the limit: "1,234.5" has two and
  // gives the default -1. An E without digits after it is ignored, so "1E" is 1, but 1E999 is too
  // large for a double and gives the default.
  struct Case { std::string in; double want; };
  const std::vector<Case> cases = {
      {"f 12,50 EUR", 12.5}, {"", -1},      {"abc", -1},     {"-3.25", -3.25},
      {"1.5E3", 1500},       {"1.5e-1", 0.15}, {",5", 0.5},  {"1.2.3", -1},
      {"1,234.5", -1},       {"-", -1},      {"7.", 7},      {"1E", 1},
      {"1E999", -1},         {"  0  ", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToRealDef(c.in, -1), c.want) << "[" << c.in << "]";
}

TEST(Strings, Positions) {
  EXPECT_EQ(NthPos(",", "x,y,z", 1), 2);
  EXPECT_EQ(NthPos(",", "x,y,z", 2), 4);
  EXPECT_EQ(NthPos(",", "x,y,z", 3), 0);
  EXPECT_EQ(NthPos(",", "x,y,z", 0), 0);
  EXPECT_EQ(NthPos("", "x,y,z", 1), 0);
  EXPECT_EQ(NthPos("aa", "aaaa", 3), 3);  // each search starts one past the last match
  EXPECT_EQ(LastPos(",", "x,y,z"), 4);
  // Overlapping matches count: "aa" fits in "aaaa" at 1, 2 and 3, and the last of these is wanted.
  EXPECT_EQ(LastPos("aa", "aaaa"), 3);
  EXPECT_EQ(LastPos("q", "x,y,z"), 0);
  EXPECT_EQ(LastPos("", "x,y,z"), 0);
}

TEST(Strings, CommaFields) {
  // A field number below 1 or past the last field gives an empty text and 0. Blanks in a field are
  // kept. The value 65537 is there because cutting it to 16 bits would give 1, which looks like a
  // valid answer.
  struct Case { std::string in; int n; std::string field; int16_t number; };
  const std::vector<Case> cases = {
      {"x,y,z", 1, "x", 0},  {"x,y,z", 2, "y", 0},    {"x,y,z", 3, "z", 0},
      {"x,y,z", 4, "", 0},   {"x,y,z", 0, "", 0},      {"10,20", 2, "20", 20},
      {"10,20", 1, "10", 10}, {"10,20", 3, "", 0},     {"whole", 1, "whole", 0},
      {"whole", 2, "", 0},   {" a , b ", 2, " b ", 0}, {"1,,3", 2, "", 0},
      {"1,-7,3", 2, "-7", -7}, {"5,", 2, "", 0},
      // Out of 16 bits gives 0, never a wrapped value.
      {"70000", 1, "70000", 0}, {"-32769", 1, "-32769", 0},
      {"32767,-32768", 1, "32767", 32767}, {"32767,-32768", 2, "-32768", -32768},
      {"65537", 1, "65537", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in + " #" + std::to_string(c.n));
    EXPECT_EQ(NthField(c.in, c.n), c.field);
    EXPECT_EQ(NthFieldInt(c.in, c.n), c.number);
  }
}

TEST(Strings, RawBuffers) {
  // The arrays agree up to and including the NUL at index 3 and differ at index 4, so a comparison
  // that stopped at the NUL would call all 5 bytes the same.
  const char a[] = "abc\0def";
  const char b[] = "abc\0xyz";
  EXPECT_TRUE(SameBytes(a, b, 4));
  EXPECT_FALSE(SameBytes(a, b, 5));
  EXPECT_TRUE(SameBytes(a, b, 0));

  const char buf[] = "xx Naam: jAnSEn\0\x82";
  // Leaves out the closing NUL but counts the one inside: 15 characters, the NUL at 16 and the
  // accented byte at 17. strlen would stop at 15.
  size_t len = sizeof buf - 1;
  EXPECT_EQ(FindUpper("JANSEN", buf, len), 10);
  EXPECT_EQ(FindUpper("NAAM", buf, len), 4);
  EXPECT_EQ(FindUpper("XX", buf, len), 1);
  EXPECT_EQ(FindUpper("\x82", buf, len), 17);  // past a NUL, accented byte as is
  EXPECT_EQ(FindUpper("PIET", buf, len), 0);
  EXPECT_EQ(FindUpper("XX N", buf, 3), 0);    // buffer shorter than the pattern
  EXPECT_EQ(FindUpper("jansen", buf, len), 0);  // the pattern is taken as given
}

TEST(Strings, EncodeDecodeCodes) {
  // The literal is split because a hex escape takes all hex digits that follow, and E is one.
  EXPECT_EQ(EncodeCodes("\x1B" "E@x"), "<27>E<64>x");
  EXPECT_EQ(EncodeCodes("5%\x7F\xFF"), "5<37><127><255>");
  EXPECT_EQ(EncodeCodes("a<b>c"), "a<60>b<62>c");
  // The argument is cut to 40 characters but the result is not: 40 codes of five characters make
  // 200.
  EXPECT_EQ(EncodeCodes(std::string(40, '\xFF')).size(), 200u);
  EXPECT_EQ(EncodeCodes(std::string(50, 'a')), std::string(40, 'a'));

  EXPECT_EQ(DecodeCodes("<27>E<64>x"), "\x1B" "E@x");
  // The number between the brackets may have other characters round it. One that doesn't fit in a
  // byte, such as 300 or -1, gives nothing, brackets included.
  EXPECT_EQ(DecodeCodes("<x65y>"), "A");
  EXPECT_EQ(DecodeCodes("<300>"), "");
  EXPECT_EQ(DecodeCodes("<-1>a<>b"), "ab");
  EXPECT_EQ(DecodeCodes("a<b"), "ab");  // a lone "<" is dropped alone
  EXPECT_EQ(DecodeCodes("a>b"), "a>b");
  EXPECT_EQ(DecodeCodes("<0>"), std::string(1, '\0'));
  EXPECT_EQ(DecodeCodes(std::string(50, 'z')), std::string(40, 'z'));

  // Every byte value and the notation's own characters survive the round trip,
  // also when the encoded text is far longer than 80 characters.
  std::vector<std::string> texts = {"\x1B(s3B<x>", "%@<>", std::string(40, '\x01'),
                                    std::string(40, '<'), "<27>"};
  // Steps of 40 because EncodeCodes takes no more than 40 characters. The seven texts start at 0,
  // 40 and so on to 240, the last with 16 bytes.
  for (int c = 0; c < 256; c += 40) {
    std::string t;
    for (int k = c; k < c + 40 && k < 256; ++k) t += static_cast<char>(k);
    texts.push_back(t);
  }
  for (const auto& t : texts) EXPECT_EQ(DecodeCodes(EncodeCodes(t)), t);
}

TEST(Strings, WrapText) {
  // The width is passed by reference: the maximum goes in and the widest line comes out. A blank
  // at the break is replaced by CR LF, so "aaa bbb ccc" at 7 fills its first line exactly, and at
  // 5 falls back to the blank after "aaa".
  struct Case { std::string in; int width; std::string out; int breaks; int widest; };
  const std::vector<Case> cases = {
      {std::string(100, 'a'), 40,
       std::string(40, 'a') + "\r\n" + std::string(40, 'a') + "\r\n" + std::string(20, 'a'), 2, 40},
      {"aaa bbb ccc", 7, "aaa bbb\r\nccc", 1, 7},
      {"aaa bbb ccc", 5, "aaa\r\nbbb\r\nccc", 2, 3},
      {"short", 40, "short", 0, 5},
      {"", 10, "", 0, 1},
      {"abcdef", 1, "abc\r\ndef", 1, 3},  // a width below 3 counts as 3
      // Only code 32 breaks: NUL and 255 are unbreakable blanks.
      {std::string("ab\0cd ef", 8), 6, std::string("ab\0cd\r\nef", 9), 1, 5},
      {"ab\xFF" "cdef", 5, "ab\xFF" "cd\r\nef", 1, 5},
      {"ab\tcd ef", 6, "ab\tcd\r\nef", 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    // A copy, since WrapText writes its result into it and the table is const.
    int w = c.width;
    EXPECT_EQ(WrapText(s, w), c.breaks);
    EXPECT_EQ(s, c.out);
    EXPECT_EQ(w, c.widest);
  }
}

TEST(Strings, WrapTextCutsAt255) {
  // 255 characters without blanks at width 40: six breaks would need 12 more
  // characters, so the end of the text is cut to keep 255.
  std::string s(255, 'a');
  int w = 40;
  int breaks = WrapText(s, w);
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(breaks, 6);
  EXPECT_EQ(w, 40);
  // A line and its break take 42 characters, so the breaks start at 40, 82 and on to 250. The last
  // ends at 252, which leaves room for three letters.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.substr(static_cast<size_t>(40 + i * 42), 2), "\r\n");
  EXPECT_EQ(s.substr(252), "aaa");
}

TEST(Strings, Bits) {
  // Bits count from 0, the lowest, to 15. Any other number reads as not set.
  EXPECT_TRUE(BitSet(0x8001, 0));
  EXPECT_TRUE(BitSet(0x8001, 15));
  EXPECT_FALSE(BitSet(0x8001, 1));
  EXPECT_FALSE(BitSet(0xFFFF, 16));
  EXPECT_FALSE(BitSet(0xFFFF, -1));
  EXPECT_EQ(SetBit(0xFFFF, 3, false), 0xFFF7);
  EXPECT_EQ(SetBit(0x0000, 15, true), 0x8000);
  // 0x1234 already has bit 2 set, so setting it changes nothing; the lines below leave the value
  // alone because the bit number is out of range.
  EXPECT_EQ(SetBit(0x1234, 2, true), 0x1234);
  EXPECT_EQ(SetBit(0x1234, 16, true), 0x1234);
  EXPECT_EQ(SetBit(0x1234, 16, false), 0x1234);
  EXPECT_EQ(SetBit(0x1234, 40, false), 0x1234);
}

}  // namespace
}  // namespace fc
