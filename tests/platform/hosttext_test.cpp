#include "platform/hosttext.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(HostText, HostNamesDecodeOnlyWhenEveryCharacterHasItsCode) {
  struct Case {
    const char* host;
    bool ok;
    const char* dos;
  } cases[] = {
      {"caf\xC3\xA9.dbf", true, "caf\x82.dbf"},
      {"\xC3\x84RGER.TXT", true, "\x8ERGER.TXT"},   // capital A umlaut
      {"\xCE\xB1\xC3\x9F.\xE2\x96\x91", true, "\xE0\xE1.\xB0"},  // alpha, sharp s, shade
      {"a\xC2\xA0", true, "a\xFF"},                 // no-break space is FFh
      {"ctl\x01", true, "ctl\x01"},                 // plain bytes stay themselves
      {"bad\xFF.dbf", false, ""},                   // no UTF-8
      {"caf\xC3", false, ""},                       // cut-off sequence
      {"\xC0\xAF", false, ""},                      // overlong "/"
      {"euro\xE2\x82\xAC", false, ""},              // the code page has no euro sign
      {"cafe\xCC\x81", false, ""},                  // combining accent
      {"\xE2\x8C\x82", false, ""},                  // DEL's glyph would come back as 7Fh
      {"\xE2\x98\xBA", false, ""},                  // 01h's glyph likewise
      {"n\xC2\xBF.txt", false, ""},                 // the stand-in itself
  };
  for (const Case& c : cases) {
    std::string dos = "unchanged";
    EXPECT_EQ(HostNameToCp437(c.host, dos), c.ok) << c.host;
    EXPECT_EQ(dos, c.ok ? c.dos : "unchanged") << c.host;
  }
}

TEST(HostText, EveryHighCodeRoundTripsThroughItsHostName) {
  for (int code = 0x80; code < 0x100; ++code) {
    std::string dos(1, static_cast<char>(code)), back;
    std::string host = Cp437ToHostName(dos);
    EXPECT_GE(host.size(), 2u) << code;  // UTF-8, never the raw byte
    EXPECT_EQ(Utf8ToCp437(host), dos) << code;
    if (dos[0] == NoCp437Char) {
      EXPECT_FALSE(HostNameToCp437(host, back));
    } else {
      ASSERT_TRUE(HostNameToCp437(host, back)) << code;
      EXPECT_EQ(back, dos) << code;
    }
  }
  EXPECT_EQ(Cp437ToHostName("CAF\x82.DBF"), "CAF\xC3\xA9.DBF");
  EXPECT_EQ(Cp437ToHostName("A\x7F"), "A\x7F");
}

}  // namespace
}  // namespace fc
