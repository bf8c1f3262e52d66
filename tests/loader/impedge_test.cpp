// Text sources at their edges: line ends of every kind, what follows the
// last record, fields a record lacks, quotes, cut texts, and what a reader
// refuses.
#include <gtest/gtest.h>

#include "loader/impdispatch.h"
#include "platform/keyboard.h"
#include "support/messages.h"
#include "tests/loader/loader_fixture.h"

namespace fc {
namespace {

using test::ExpectedField;
using Records = std::vector<std::vector<ExpectedField>>;

ExpectedField F(const std::string& value) { return {value, value}; }
// For fields whose shown value and full text differ: line ends are blanks in the value and CRs in
// the text, and cut tells that the text did not fit.
ExpectedField F(const std::string& value, const std::string& text, bool cut = false) {
  return {value, text, cut};
}

const std::string R(1, MergeFieldEnd), E(1, MergeRecordEnd);

// The bytes, opened in this mode with this separator, must give these records. Merge files use no
// separator and have 0 there.
struct EdgeCase {
  const char* what;
  uint8_t mode;
  char separator;
  std::string bytes;
  Records records;
};

std::string ManyFields(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "f" + std::to_string(i) + R + "\r\n";
  return s + E + "\r\n";
}

std::vector<ExpectedField> FieldsUpTo(int n) {
  std::vector<ExpectedField> r;
  for (int i = 1; i <= n; ++i) r.push_back(F("f" + std::to_string(i)));
  return r;
}

// Builds one field of many lines and, in text, what the reader should make of it: CR LF between
// lines becomes a single CR, and the end of the field adds nothing. With 200 lines of 60 that is
// 12000 letters and 199 CRs.
std::string Lines(int count, int width, std::string& text) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    std::string line(size_t(width), char('a' + i % 26));
    bytes += line + (i + 1 < count ? "\r\n" : R + "\r\n");
    text += line + (i + 1 < count ? "\r" : "");
  }
  return bytes;
}

std::string Thrice(const std::string& s) { return s + s + s; }

std::vector<EdgeCase> Cases() {
  std::string longText;
  std::string longField = Lines(200, 60, longText);
  std::string x200(200, 'x'), y100(100, 'y');
  // The shown value stops at 254 characters while the text goes on: 200 x's, a blank and 53 y's,
  // or four lines of 60 with their blanks and 10 letters more. Of 130 merge fields the last 5 are
  // dropped, yet the next record is still found at its start. Empty lines after the last record
  // make no record, but in front of one they go into its first field, as a CR in the text only.
  return {
      {"5.1 file from its document start", imWpMerge, 0,
       test::WpPrefix(16, 0, 1) + "Jan" + test::WpVar(0xDE, 0x31) + "\n" + "Piet" +
           test::WpVar(0xDE, 0x31) + "\n" + test::WpVar(0xDE, 0x34) + "\x0C",
       {{F("Jan"), F("Piet")}}},
      {"CR LF puts no CR before the next field", imWpMerge, 0, "Jan" + R + "\r\nPiet" + R + "\r\n" + E + "\r\n",
       {{F("Jan"), F("Piet")}}},
      {"a field over three lines", imWpMerge, 0, "een\r\ntwee\r\ndrie" + R + "\r\n" + E + "\r\n",
       {{F("een twee drie", "een\rtwee\rdrie")}}},
      {"4.2 codes in a plain file", imWpMerge, 0,
       "Caf\xE1\x82\xE1 \xC3\x0C\xC3vet\xC4\x0C\xC4 an\xA9" "der" + R + "\r\n" + E + "\r\n",
       {{F("Caf\x82 vet an-der")}}},
      {"LF line ends", imWpMerge, 0, "a" + R + "\nb" + R + "\n" + E + "\nc" + R + "\nd" + R + "\n" + E + "\n",
       {{F("a"), F("b")}, {F("c"), F("d")}}},
      {"CR LF 1Ah after the last record", imWpMerge, 0, "a" + R + "\r\n" + E + "\r\n\x1A", {{F("a")}}},
      {"empty lines and a page after the last record", imWpMerge, 0,
       "a" + R + "\r\n" + E + "\r\n\r\n\x0C  \r\n", {{F("a")}}},
      {"codes without text after the last record", imWpMerge, 0,
       test::WpPrefix(16, 0, 1) + "a" + test::WpVar(0xDE, 0x31) + "\n" + test::WpVar(0xDE, 0x34) +
           "\x0C" + test::WpVar(0xD1, 1, "XYZ") + "\xC3\x0C\xC3\n",
       {{F("a")}}},
      {"a record that ends before the field", imWpMerge, 0,
       "a" + R + "\r\nb" + R + "\r\n" + E + "\r\nc" + R + "\r\n" + E + "\r\n",
       {{F("a"), F("b")}, {F("c"), F("")}}},
      {"empty lines before a record belong to its first field", imWpMerge, 0,
       "a" + R + "\r\n" + E + "\r\n\r\nb" + R + "\r\n" + E + "\r\n",
       {{F("a")}, {F("b", "\rb")}}},
      {"a cut text whose last line ends field and record", imWpMerge, 0,
       x200 + "\r\n" + y100 + R + E + "\r\n",
       {{F(x200 + " " + std::string(53, 'y'), x200 + "\r" + y100)}}},
      {"fields beyond 125", imWpMerge, 0, ManyFields(130) + ManyFields(2),
       {FieldsUpTo(125), FieldsUpTo(2)}},
      {"the text buffer's cut", imWpMerge, 0, longField + "z" + R + "\r\n" + E + "\r\n",
       {{F(std::string(60, 'a') + " " + std::string(60, 'b') + " " + std::string(60, 'c') + " " +
               std::string(60, 'd') + " " + std::string(10, 'e'),
           longText.substr(0, ImpTextMax), true),
         F("z")}}},
      {"nothing but line ends", imWpMerge, 0, "\r\n\r\n\x1A", {}},
      {"an empty file", imWpMerge, 0, "", {}},
      // delimited
      {"an empty middle value", imDelimited, ',', "a,,c\r\n", {{F("a"), F(""), F("c")}}},
      {"fewer separators than fields", imDelimited, ',', "a,b\r\nc\r\n", {{F("a"), F("b")}, {F("c"), F("")}}},
      {"the separator splits an unquoted value", imDelimited, ',', "Hoofdweg 2, achter,x",
       {{F("Hoofdweg 2"), F(" achter"), F("x")}}},
      {"LF line ends", imDelimited, ',', "a,b\nc,d\n", {{F("a"), F("b")}, {F("c"), F("d")}}},
      {"lone CR line ends keep the next byte", imDelimited, ',', "a,b\rc,d\r",
       {{F("a"), F("b")}, {F("c"), F("d")}}},
      {"CR LF 1Ah", imDelimited, ',', "a,b\r\n\x1A", {{F("a"), F("b")}}},
      {"a trailing empty line", imDelimited, ',', "a,b\r\n\r\n", {{F("a"), F("b")}}},
      {"no final line end", imDelimited, ',', "a,b\r\nc,d", {{F("a"), F("b")}, {F("c"), F("d")}}},
      {"an empty line between records", imDelimited, ',', "a,b\r\n\r\nc,d\r\n",
       {{F("a"), F("b")}, {F(""), F("")}, {F("c"), F("d")}}},
      // each thrice: the first and the last record of a file are split apart from the others
      {"quoted values", imDelimited, ',', Thrice("\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n"),
       {{F("a,b"), F("say \"hi\""), F("")}, {F("a,b"), F("say \"hi\""), F("")}, {F("a,b"), F("say \"hi\""), F("")}}},
      {"text after the closing quote", imDelimited, ',', Thrice("\"ab\"c\"d,e\r\n"),
       {{F("abc\"d"), F("e")}, {F("abc\"d"), F("e")}, {F("abc\"d"), F("e")}}},
      {"a quote inside an unquoted value", imDelimited, ',', Thrice("a\"b,c\r\n"),
       {{F("a\"b"), F("c")}, {F("a\"b"), F("c")}, {F("a\"b"), F("c")}}},
      {"a line end ends an open quote", imDelimited, ',', "x,\"abc\r\nd,e\r\n",
       {{F("x"), F("abc")}, {F("d"), F("e")}}},
      {"separators only", imDelimited, ';', ";;\r\n", {{F(""), F(""), F("")}}},
      {"the quote as separator", imDelimited, '"', Thrice("a\"b\"\"\r\n"),
       {{F("a"), F("b"), F("")}, {F("a"), F("b"), F("")}, {F("a"), F("b"), F("")}}},
      {"an empty file", imDelimited, ',', "", {}},
  };
}

class EdgeTest : public test::LoaderTest {};

TEST_F(EdgeTest, RecordsAndFieldsAtTheEdgesWhateverTheBufferSize) {
  // At 8000 bytes these small files fit in one read; at 5 and 1 a CR LF, a doubled quote or a
  // WordPerfect code is split over several reads. The result must be the same, so the reader has
  // to carry its state from one buffer to the next.
  for (uint16_t size : {uint16_t(8000), uint16_t(5), uint16_t(1)})
  for (const EdgeCase& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + ", buffer " + std::to_string(size));
    ImpReaderSize = size;
    Write("EDGE.TXT", c.bytes);
    ASSERT_TRUE(Open(c.mode, "EDGE.TXT", c.separator));
    EXPECT_EQ(ImpRecordCount, int32_t(c.records.size()));
    EXPECT_EQ(ImpAtEnd(), c.records.empty());
    Records got = ReadAll();
    ASSERT_EQ(got.size(), c.records.size());
    for (size_t r = 0; r < got.size(); ++r) {
      std::vector<ExpectedField> want = c.records[r];
      // ReadAll gives as many fields for a record as the source has, so the two-field record after
      // the one of 125 is expected with 123 empty fields behind it.
      want.resize(ImportSource.fieldCount);  // fields the record lacks are empty
      EXPECT_EQ(got[r], want) << "record " << r + 1;
    }
    ImpCloseSource();
  }
}

TEST_F(EdgeTest, FieldsAndRecordsASourceDoesNotHaveAreEmpty) {
  std::string bytes;
  for (int i = 1; i <= 120; ++i) bytes += "r" + std::to_string(i) + ",x\r\n";
  Write("VEEL.TXT", bytes);
  ASSERT_TRUE(Open(imDelimited, "VEEL.TXT"));
  // Only the starts of the first 100 records are kept, so that is the count and the reach of a
  // search by number; 101 and 120 give nothing although the file has them.
  EXPECT_EQ(ImpRecordCount, 100);
  EXPECT_EQ(ImpGetField(0, 2, false), "VELD_2");
  EXPECT_EQ(ImpGetField(100, 1, true), "r100");
  for (int32_t record : {0, -1, 101, 120}) {
    if (record > 0) EXPECT_EQ(ImpGetField(record, 1, true), "") << record;
  }
  // Each of these lies outside the two fields of the source. The text length must go back to 0
  // too, or the text of the field read before would seem to belong to this one.
  for (int n : {0, 3, 126, -1}) {
    EXPECT_EQ(ImpGetField(1, n, true), "") << n;
    EXPECT_EQ(ImpGetField(0, n, false), "") << n;
    EXPECT_EQ(ImpTextLength, 0) << n;
  }
  // The import itself reads on beyond the kept starts.
  int32_t records = 1;
  // The count starts at 1 for the record the reader already stands on. The last step only reaches
  // the end and is not counted, which is why ImpAtEnd is asked again inside the loop.
  while (!ImpAtEnd()) {
    ImpNextRecord();
    if (!ImpAtEnd()) ++records;
  }
  EXPECT_EQ(records, 120);
  EXPECT_EQ(ImpRecordNo, 120);
  // At the end the record number stays on the last record, but its fields are no longer given, and
  // a further step does not raise the number.
  EXPECT_EQ(ImpGetField(ImpRecordNo, 1, false), "");
  ImpNextRecord();
  EXPECT_EQ(ImpRecordNo, 120);
}

TEST_F(EdgeTest, WordPerfect6IsRefusedByName) {
  for (uint8_t mode : {imWpMerge, imNotebook}) {
    // The prefix carries 2, 0 where the accepted 5.1 files have 0, 1. The notebook mark is absent
    // as well, so in notebook mode this message shows that the version is judged before the mark.
    Write("BRIEF.WP6", test::WpPrefix(16, 2, 0) + "Jan" + R + "\r\n" + E);
    AddKey(KeyEnter);
    EXPECT_FALSE(Open(mode, "BRIEF.WP6"));
    EXPECT_TRUE(test::MessageSaid("D:\\BRIEF.WP6 is een WordPerfect 6-bestand; bewaar het als "
                               "WordPerfect 5.1 of als DOS-tekst."))
        << MessageText;
  }
}

TEST_F(EdgeTest, AMissingFileOpensNothing) {
  for (uint8_t mode : {imWpMerge, imNotebook, imDelimited}) EXPECT_FALSE(Open(mode, "WEG.TXT"));
}

// One regular line and three awkward ones: a name that is too long, numbers out of range and no
// numbers at all. The field end, the loose line and the record end followed by x all belong to the
// header and must not start the data early.
const std::string kNotebookHeader = "\x0EKlanten\r\n"
                                    "01 naam          1,  1,  1, 30,\r\n"
                                    "02  Lange veldnaam van meer dan veertig tekens lang    2,  1,  4, 60,\r\n"
                                    "03 Getallen    300, -5,  1,999,\r\n"
                                    "04 Kapot\r\n" +
                                    R + "\r\nnog iets\r\n" + E + "x\r\n" + E + "\r\n";

TEST_F(EdgeTest, NotebookHeaderNamesItsFields) {
  Write("KLANT.NB", kNotebookHeader + "Jan" + R + "\r\nLang\r\nverhaal" + R + "\r\n" + E + "\r\n");
  ASSERT_TRUE(Open(imNotebook, "KLANT.NB"));
  ASSERT_EQ(ImportSource.fieldCount, 4);
  // Names are put in capitals and cut at 40 characters, hence TEKE. The numbers are held within 0
  // to 255: 300 and 999 become 255, -5 becomes 0, and a line without numbers gets zeros.
  struct Want {
    std::string name;
    int sr, sc, er, ec;
  } want[] = {{"NAAM", 1, 1, 1, 30},
              {"LANGE VELDNAAM VAN MEER DAN VEERTIG TEKE", 2, 1, 4, 60},
              {"GETALLEN", 255, 0, 1, 255},
              {"KAPOT", 0, 0, 0, 0}};
  for (int n = 1; n <= 4; ++n) {
    const NotebookField& f = ImportSource.notebook[n];
    const Want& w = want[n - 1];
    EXPECT_EQ(f.name, w.name);
    EXPECT_EQ(ImpGetField(0, n, false), w.name);
    EXPECT_EQ((std::array<int, 4>{f.startRow, f.startColumn, f.endRow, f.endColumn}),
              (std::array<int, 4>{w.sr, w.sc, w.er, w.ec}))
        << w.name;
  }
  // The data begin after the line that is ^E alone.
  Records got = ReadAll();
  Records expect = {{F("Jan"), F("Lang verhaal", "Lang\rverhaal"), F(""), F("")}};
  EXPECT_EQ(got, expect);
}

TEST_F(EdgeTest, AFileWithoutItsNotebookMarkIsRefused) {
  // The first file has a good field definition but lacks the mark in front; the second has the
  // mark but no definition. Either lack alone is enough for the refusal.
  const std::string files[] = {"01 naam   1,  1,  1, 30,\r\n" + R + "\r\n" + E + "\r\n",
                               "\x0EKlanten\r\ngeen definities\r\n"};
  for (const std::string& bytes : files) {
    Write("GEEN.NB", bytes);
    AddKey(KeyEnter);
    EXPECT_FALSE(Open(imNotebook, "GEEN.NB"));
    EXPECT_TRUE(test::MessageSaid("D:\\GEEN.NB is geen WP-NotitieBoek bestand."))
        << MessageText;
  }
}

TEST_F(EdgeTest, OpeningASourceEmptiesTheLinkTable) {
  // The fill repeats -1, 0, 1, so leftovers of each kind are there to be cleared. Opening must
  // clear up to ImpMaxFields and not just the two fields of this source; entry 0 keeps its -1.
  for (int i = 0; i <= ImpMaxFields; ++i) FieldMap[i] = int16_t(i % 3 - 1);
  Write("A.TXT", "a,b\r\n");
  ASSERT_TRUE(Open(imDelimited, "A.TXT"));
  EXPECT_EQ(FieldMap[0], -1);  // entry 0 is no field's
  for (int i = 1; i <= ImpMaxFields; ++i) EXPECT_EQ(FieldMap[i], 0) << i;
}

// Only codes below 20h become blanks; 7Fh and 82h stay. The first text has 8 characters and gets
// one blank to reach width 9. Beyond 80 the width no longer counts: 120 still gives 80 characters,
// without padding.
TEST(ImpPrintableText, ControlCodesBecomeBlanksWithinTheWidth) {
  struct Case {
    std::string text;
    int width;
    std::string shown;
  } cases[] = {
      {"a\rb\nc\x1A\x7F\x82", 9, "a b c \x7F\x82 "},
      {"kort", 0, ""},
      {std::string(100, 'x'), 80, std::string(80, 'x')},
      {std::string(100, 'x'), 120, std::string(80, 'x')},
      {"", 3, "   "},
  };
  for (const Case& c : cases) EXPECT_EQ(ImpPrintableText(c.text, c.width), c.shown) << c.text;
}

}  // namespace
}  // namespace fc
