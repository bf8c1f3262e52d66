/*
 * Checks how lines are decoded from plain text and WordPerfect bytes, how a document prefix is
 * recognised, and how lines are joined into one text. The decoding cases are written to a file and
 * read back with ImpReadWpLine until the buffer is at its end, under a kind the test sets in
 * ImportSource. The prefix cases go the other way: ImpSkipWpcHeader finds the kind, stores it in
 * ImportSource and leaves the buffer where the text starts. Joining needs no file and works on
 * strings in memory.
 */
#include "loader/impwpline.h"

#include <gtest/gtest.h>

#include "loader/impsource.h"
#include "tests/loader/loader_fixture.h"

namespace fc {
namespace {

using Lines = std::vector<std::string>;

struct LineCase {
  const char* what;
  // The same bytes read differently by kind: CR LF is one line end under None and two under Wp5,
  // and a C1h group vanishes under None but gives a blank under Wp5.
  WpKind kind;
  std::string bytes;
  // A closing line end adds no empty line, so "Jan\r\nPiet\r\n" gives two. A 1Ah after it is one
  // more byte to read, and gives an empty last line.
  Lines lines;
};

// The length is passed because a string made from a bare literal stops at its first zero byte:
// S("\0\xC0", 2) would otherwise be empty.
std::string S(const char* s, size_t n) { return std::string(s, n); }

using test::WpPrefix;
std::string Var(uint8_t code, uint8_t sub, const std::string& body = "") { return test::WpVar(code, sub, body); }

// These are strings, not characters, so that + can join them to literals. They must stay above
// kCases, whose initializers use them, because the globals of one file are built in order of
// definition.
const std::string R(1, MergeFieldEnd), E(1, MergeRecordEnd);

// Literals are split after a hex escape when a hex digit follows: "\x0C" "b" is two characters,
// while "\x0Cb" would be read as one escape. In the D1h case, D1 05 x D1 y 05 D1, the D1 after x
// does not close the group because the byte before it is not the subcode 05; only the pair 05 D1
// does, so just a and b remain.
const LineCase kCases[] = {
    // Plain text and WordPerfect 4.2: the codes of the 4.2 table.
    {"CR LF is one line end", WpKind::None, "Jan\r\nPiet\r\n", {"Jan", "Piet"}},
    {"LF alone", WpKind::None, "Jan\nPiet\n", {"Jan", "Piet"}},
    {"a lone CR keeps the next byte", WpKind::None, "Jan\rPiet", {"Jan", "Piet"}},
    {"CR CR LF", WpKind::None, "a\r\r\nb", {"a", "", "b"}},
    {"hard page", WpKind::None, "a\x0C" "b", {"a", "b"}},
    {"8Ch ends the line", WpKind::None, "a\x8C" "b", {"a", "b"}},
    {"hyphen", WpKind::None, "a\xA9" "b", {"a-b"}},
    {"soft hyphen at the line end", WpKind::None, "Ams\xADterdam", {"Ams-", "terdam"}},
    {"DCh to DCh, then a line end", WpKind::None, "a\xDC" "12\xDC" "b", {"a", "b"}},
    {"E1h gives its character", WpKind::None, "a\xE1\x82xy\xE1" "b", {"a\x82" "b"}},
    {"C0h", WpKind::None, "a\xC0zz\xC0" "b", {"ab"}},
    {"C1h", WpKind::None, "a\xC1zz\xC1" "b", {"ab"}},
    {"C2h", WpKind::None, "a\xC2zz\xC2" "b", {"ab"}},
    {"C3h", WpKind::None, "a\xC3\x0C\xC3" "b", {"ab"}},
    {"C4h", WpKind::None, "a\xC4\x0C\xC4" "b", {"ab"}},
    {"CCh", WpKind::None, "a\xCCzz\xCC" "b", {"ab"}},
    {"CEh", WpKind::None, "a\xCEzz\xCE" "b", {"ab"}},
    {"DEh", WpKind::None, "a\xDEzz\xDE" "b", {"ab"}},
    {"D0h to the pair subcode, code", WpKind::None, "a\xD0\x05xx\x05\xD0" "b", {"ab"}},
    {"D1h passes a lone code byte", WpKind::None, "a\xD1\x05x\xD1y\x05\xD1" "b", {"ab"}},
    {"D4h", WpKind::None, "a\xD4\x07\x07\xD4" "b", {"ab"}},
    {"dropped codes", WpKind::None, "a\x83\x84\x94\x95\x9C\x9D\x9E\xAC" "b", {"ab"}},
    {"other bytes from 80h are characters", WpKind::None, "\x82\x89\x8B\xA0\xFF", {"\x82\x89\x8B\xA0\xFF"}},
    {"merge codes stay", WpKind::None, "a" + R + "\r\n" + E + "\r\n\x0E", {"a" + R, E, "\x0E"}},
    {"skip to the file's end", WpKind::None, "ab\xC0" "cd", {"ab"}},
    {"pair skip to the file's end", WpKind::None, "ab\xD0\x01" "cd", {"ab"}},
    {"E1h at the end", WpKind::None, "ab\xE1", {"ab"}},
    {"DCh at the end", WpKind::None, "ab\xDC" "xx", {"ab"}},
    {"255 characters a line", WpKind::None, std::string(300, 'x') + "\r\n",
     {std::string(255, 'x'), std::string(45, 'x')}},
    {"final 1Ah", WpKind::None, "ab\r\n\x1A", {"ab", ""}},
    // WordPerfect 5.0/5.1.
    {"character set 1", WpKind::Wp5, "Caf\xC0\x29\x01\xC0", {"Caf\x82"}},
    {"character set 0", WpKind::Wp5, "\xC0" "A" + S("\0\xC0", 2), {"A"}},
    {"character of another set", WpKind::Wp5, "\xC0\x05\x04\xC0", {"\xFE"}},
    {"set 1 beyond its table", WpKind::Wp5, "\xC0\xF0\x01\xC0", {" "}},
    {"hard space", WpKind::Wp5, "van\xA0" "Dam", {"van Dam"}},
    {"soft new page", WpKind::Wp5, "a\x0B" "b", {"a", "b"}},
    {"soft return", WpKind::Wp5, "a\x0D" "b", {"a", "b"}},
    {"CR LF are two line ends", WpKind::Wp5, "a\r\nb", {"a", "", "b"}},
    {"hyphens", WpKind::Wp5, "a\xA9" "b\xAA" "c\xAB" "d\xAD" "e\xAE" "f", {"a-b-", "c-", "d-", "e-", "f"}},
    {"8Ch", WpKind::Wp5, "a\x8C" "b", {"a", "b"}},
    {"other single-byte codes", WpKind::Wp5, "a\x80\x81\x82\x99\xAC\xBF" "b", {"ab"}},
    {"tab", WpKind::Wp5, "a\xC1" + S("\0\0\0\0\0\0\0\xC1", 8) + "b", {"a b"}},
    {"indent", WpKind::Wp5, "a\xC2" + std::string(9, 'x') + "\xC2" "b", {"a b"}},
    {"attributes", WpKind::Wp5, "a\xC3\x0C\xC3" "b\xC4\x0C\xC4" "c", {"abc"}},
    {"C5h to CFh", WpKind::Wp5, "a\xC5zzz\xC5" "b\xCF" "z\xCF" "c", {"abc"}},
    {"variable codes by length", WpKind::Wp5, "a" + Var(0xD1, 1, "XYZW") + "b" + Var(0xFF, 0, "Q"), {"ab"}},
    {"length beyond the file", WpKind::Wp5, "a\xD4\x01\xFF\xFF" "bcd", {"a"}},
    {"end of field and record", WpKind::Wp5, "Jan" + Var(0xDE, 0x31) + "\n" + Var(0xDE, 0x34) + "\x0C",
     {"Jan" + R, E}},
    {"other merge codes", WpKind::Wp5, "a" + Var(0xDE, 0x32) + "b", {"ab"}},
    {"table codes", WpKind::Wp5, "a" + Var(0xDC, 0) + "b" + Var(0xDC, 1) + "c", {"a b", "c"}},
    {"bytes below 80h stay", WpKind::Wp5, "a" + R + "\x0E\x09" "b", {"a" + R + "\x0E\x09" "b"}},
};

class WpLineTest : public test::LoaderTest {
 protected:
  Lines Read(const LineCase& c, uint16_t bufferSize) {
    BufFile b;
    EXPECT_TRUE(BufOpen(b, Write("LINES.TXT", c.bytes), bufferSize));
    // These bytes carry no prefix that could tell the kind, so it is set here before the first
    // line is read.
    ImportSource.wpKind = c.kind;
    Lines lines;
    // The end is tested before each read, so an empty file would give no lines at all. The limit
    // of 100 stops a reader that no longer advances.
    while (!b.atEnd && lines.size() < 100) {
      std::string line;
      ImpReadWpLine(b, line);
      lines.push_back(line);
    }
    BufClose(b);
    return lines;
  }
};

// With a buffer of 3 bytes, and surely with 1, the longer codes lie across a refill, so the
// decoder may not count on finding a whole code in the buffer.
TEST_F(WpLineTest, DecodesEachCodeWhateverTheBufferSize) {
  for (const LineCase& c : kCases)
    for (uint16_t size : {uint16_t(8000), uint16_t(3), uint16_t(1)})
      EXPECT_EQ(Read(c, size), c.lines) << c.what << ", buffer " << size;
}

struct HeaderCase {
  const char* what;
  std::string bytes;
  WpKind kind;
  int32_t start;
};


TEST_F(WpLineTest, PrefixGivesTheDocumentStartAndVersion) {
  // The start and the version are judged apart. A start of 500 past the file falls back to 8 but
  // keeps Wp5, while a prefix cut to 10 bytes keeps its start of 9 but gets Other. The four
  // signature bytes alone count as plain text, read from 0.
  const HeaderCase cases[] = {
      {"plain text", "Jansen\r\n", WpKind::None, 0},
      {"5.1", WpPrefix(20, 0, 1) + "xxxxJan", WpKind::Wp5, 20},
      {"5.0", WpPrefix(16, 0, 0) + "Jan", WpKind::Wp5, 16},
      {"6.x", WpPrefix(16, 2, 0) + "Jan", WpKind::Wp6, 16},
      {"another version", WpPrefix(16, 1, 0) + "Jan", WpKind::Other, 16},
      {"start beyond the file", WpPrefix(500, 0, 1) + "Jan", WpKind::Wp5, 8},
      {"too short for a version", WpPrefix(9, 0, 1).substr(0, 10), WpKind::Other, 9},
      {"signature only", "\xFFWPC", WpKind::None, 0},
  };
  for (const HeaderCase& c : cases) {
    BufFile b;
    ASSERT_TRUE(BufOpen(b, Write("HEAD.WP", c.bytes), 8000));
    ImpSkipWpcHeader(b);
    // ImportSource outlives each round, and the last case comes after one that expects Other, so
    // None has to be stored too, not merely left standing.
    EXPECT_EQ(ImportSource.wpKind, c.kind) << c.what;
    EXPECT_EQ(BufPos(b), c.start) << c.what;
    BufClose(b);
  }
}

// The joined text holds at most 255 characters: 250, a blank and 4 more. When a cut would lose an
// end code, the last one takes the final place, so "yyyyyy" and R become "yyy" and R. The last
// case is exactly 255 long and still has its final z replaced by R. An empty text gets no blank
// before the line, but an empty line does add one after the text.
TEST(ImpJoinLine, JoinsWithBlanksAndKeepsTheEndCodesOfACutText) {
  struct Case {
    std::string text, line, joined;
  } cases[] = {
      {"", "abc", "abc"},
      {"abc", "def", "abc def"},
      {"abc", "", "abc "},
      {std::string(250, 'x'), "yyyy", std::string(250, 'x') + " yyyy"},
      {std::string(250, 'x'), "yyyyyyy", std::string(250, 'x') + " yyyy"},
      {std::string(250, 'x'), "yyyyyy" + R, std::string(250, 'x') + " yyy" + R},
      {std::string(250, 'x'), "y" + R + "yyyy" + E, std::string(250, 'x') + " y" + R + "y" + E},
      {"", std::string(100, 'z') + R + std::string(154, 'z'), std::string(100, 'z') + R + std::string(153, 'z') + R},
  };
  for (const Case& c : cases) {
    // ImpJoinLine changes its first argument, so it gets a copy and the failure message can still
    // give the original length.
    std::string text = c.text;
    ImpJoinLine(text, c.line);
    EXPECT_EQ(text, c.joined) << c.text.size() << " + " << c.line;
  }
}

}  // namespace
}  // namespace fc
