/*
 * Checks how card files turn stored fields, linked cards, memos and formulas into text and index
 * keys. Most tests start from the fixture with card 1 current, change a field in the record buffer
 * or a link setting, and compare the text that comes back. Linked cards and formula results are
 * cached per current card, so a change shows only after Card or one of the reset calls. Tables of
 * cases carry the edge values, and the last tests run without the fixture and set up what little
 * state they need.
 */
#include "storage/cardfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/formula.h"
#include "support/ioerrors.h"
#include "tests/storage/cardfiles_fixture.h"

namespace fc {
namespace {

using namespace test;  // the fixture's field numbers
using test::WaitedMessages;
using KeyList = std::vector<std::pair<std::string, int32_t>>;

struct CardFilesTest : test::CardFilesFixture {
  FieldDesc Desc(int n) { return klant.fields[n]; }
  // Takes offset and length from the real field but type, width and decimals from the caller, so a
  // field can also be asked for as another type, such as the amount as A or the name as X.
  std::string Shown(int n, char type, int width, int decimals, bool dates = false) {
    FieldDesc d = Desc(n);
    return FieldText(0, n, type, d.offset, d.length, width, decimals, dates);
  }
  std::string ProvName() { return FieldTextByNo(1, 2); }
  // Compares without line breaks, since wrapping may split the wanted part over two lines.
  bool Waited(const std::string& part) {
    for (const std::string& m : WaitedMessages)
      if (test::Unwrapped(m).find(part) != std::string::npos) return true;
    return false;
  }
};

// A blank amount keeps its stored 8 characters although 10 are asked for, and a text asked for at
// 90 stops at 80. With date conversion on, the width picks a two- or four-digit year, and 32 in
// the decimals puts the year first. A memo shows its first line.
TEST_F(CardFilesTest, FieldTextsByTypeAndWidth) {
  struct {
    int card, field;
    char type;
    int width, decimals;
    bool dates;
    std::string text;
  } cases[] = {
      {1, kBedrag, 'N', 10, 2, false, "    100.00"},  // shown wider: written again
      {1, kBedrag, 'N', 10, 0, false, "       100"},
      {1, kBedrag, 'A', 10, 2, false, "    100.00"},  // a total counts as N
      {1, kBedrag, 'N', 8, 0, false, "  100.00"},     // its own width: only padded
      {4, kBedrag, 'N', 10, 2, false, "        "},    // blank stays blank
      {1, kDatum, 'D', 8, 0, true, "15-01-24"},
      {1, kDatum, 'D', 10, 0, true, "15-01-2024"},
      {1, kDatum, 'D', 10, 32, true, "2024-01-15"},
      {1, kDatum, 'D', 8, 0, false, "20240115"},
      {2, kDatum, 'D', 10, 0, true, "          "},
      {1, kLid, 'L', 3, 0, false, "Ja "},
      {4, kLid, 'L', 3, 0, false, "Nee"},
      {1, kNaam, 'X', 8, 0, false, "JANSEN  "},  // unknown types count as C
      {1, kNaam, 'C', 90, 0, false, std::string("JANSEN") + std::string(74, ' ')},
      {1, kOpmerk, 'M', 20, 0, false, "Eerste regel        "},
      {2, kOpmerk, 'M', 5, 0, false, "     "},
  };
  for (const auto& c : cases) {
    Card(c.card);
    EXPECT_EQ(Shown(c.field, c.type, c.width, c.decimals, c.dates), c.text)
        << "card " << c.card << " field " << c.field << " " << c.type << c.width;
  }
  Card(1);
  // Without a given width a memo field gets 80 characters: 12 of text and 68 blanks.
  EXPECT_EQ(FieldTextByNo(0, kOpmerk), "Eerste regel" + std::string(68, ' '));
  EXPECT_EQ(FieldTextByNo(0, kBedrag), "  100.00");
  // Field 0 is the deletion flag, a blank for a live card. An unknown field or a file without a
  // table gives an empty text instead.
  EXPECT_EQ(FieldTextByNo(0, 0), " ");
  EXPECT_EQ(FieldTextByNo(0, 99), "");
  EXPECT_EQ(FieldTextByNo(9, 1), "");
}

TEST_F(CardFilesTest, FormulaResultsAreStoredAsDbaseFields) {
  const DbfFile& pseudo = FormulaTable->table;
  // Reads the raw bytes of the formula record, past the conversion that FieldTextByNo does. That
  // is how ISLID can read as J while Y is stored.
  auto stored = [&](const char* name) {
    const FieldDesc& f = pseudo.fields[FindFormula(name)];
    return std::string(reinterpret_cast<const char*>(pseudo.buffer.data()) + f.offset, f.length);
  };
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("BRUTO")), "    119.00");
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("ISLID")), "J");
  EXPECT_EQ(stored("ISLID"), "Y");
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("DAGERNA")), "20240116");
  // Written with the caller's width, stored again with the formula's own.
  ResetFormulaResults();
  // The caller gets 6 characters without decimals, but the cache must keep the formula's own 10
  // with 2, or a later reader would get the rounded value.
  FormulaResultText(FindFormula("BRUTO"), 'N', 6, 0);
  EXPECT_EQ(stored("BRUTO"), "    119.00");
  // A cached result is used until the results are reset.
  DbfPutField(klant, kBedrag, "  200.00");
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("BRUTO")), "    119.00");
  ResetFormulaResults();
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("BRUTO")), "    238.00");
  // Dates are kept as YYYYMMDD whatever the caller switched on.
  ResetFormulaResults();
  // Stays on until TearDown, where CardFilesUnitInit switches it off again.
  DbfDateConversion = true;
  FieldTextByNo(FormulaFile, FindFormula("DAGERNA"));
  EXPECT_EQ(stored("DAGERNA"), "20240116");
}

// A reference without a prefix means file 0, and @ with or without more before the colon means the
// formula file, 17. A prefix that is no usable number gives -1. The file number survives when the
// field is not found, so callers must test the field for 0. Names are cut to 10 characters and
// match in either case, though splitting leaves their case alone.
TEST_F(CardFilesTest, FieldReferencesSplitAndResolve) {
  struct {
    const char* ref;
    int file;
    const char* name;
    int resolvedFile, field;
  } cases[] = {
      {"2:NAAM", 2, "NAAM", 2, 2},
      {"@:BRUTO", 17, "BRUTO", 17, 1},
      {"@X:BRUTO", 17, "BRUTO", 17, 1},
      {"17:DUBBEL", 17, "DUBBEL", 17, 2},
      {"naam", 0, "naam", 0, kNaam},
      {"0:plaats", 0, "plaats", 0, kPlaats},
      {"1:GEEN", 1, "GEEN", 1, 0},
      {"99:NAAM", 99, "NAAM", 99, 0},
      {"5:NAAM", 5, "NAAM", 5, 0},  // no table
      {"X:NAAM", -1, "NAAM", -1, 0},
      {"1234:NAAM", -1, "NAAM", -1, 0},
      {"2:ABCDEFGHIJKLM", 2, "ABCDEFGHIJ", 2, 0},
  };
  for (const auto& c : cases) {
    int file = 0, field = 0;
    std::string name;
    SplitFieldRef(c.ref, file, name);
    EXPECT_EQ(file, c.file) << c.ref;
    EXPECT_EQ(name, c.name) << c.ref;
    ResolveFieldRef(c.ref, file, field);
    EXPECT_EQ(file, c.resolvedFile) << c.ref;
    EXPECT_EQ(field, c.field) << c.ref;
  }
  EXPECT_EQ(QualifiedFieldName(1, 2), "1:PROVINCIE");
  EXPECT_EQ(QualifiedFieldName(17, 2), "17:DUBBEL");
  // The answer is the linked file's number; 0 means that no file hangs on the field, which is
  // unambiguous because the main table is never a linked file here.
  EXPECT_EQ(LinkedFileOfField(0, kProvField), 1);
  EXPECT_EQ(LinkedFileOfField(0, kZoek), 2);
  EXPECT_EQ(LinkedFileOfField(0, kNaam), 0);
}

TEST_F(CardFilesTest, LinkedCardsExactAndNot) {
  LoadLinkedRecord(2);
  EXPECT_EQ(FieldTextByNo(2, 2), std::string(20, ' '));  // JAN is no JANSEN
  files[2].exact = false;
  // Without this reset the blank card loaded for card 1 would be kept and the changed setting
  // would have no effect.
  ResetLinkedRecords();
  LoadLinkedRecord(2);
  EXPECT_EQ(TrimRight(FieldTextByNo(2, 2)), "Jan Jansen");
  // An empty link text takes the first key.
  Card(2);
  // ZOEK is empty on card 2, so the inexact search stops at the first key, JANSEN. The exact
  // search below finds no empty code and leaves the card blank.
  LoadLinkedRecord(2);
  EXPECT_EQ(TrimRight(FieldTextByNo(2, 2)), "Jan Jansen");
  files[2].exact = true;
  ResetLinkedRecords();
  LoadLinkedRecord(2);
  EXPECT_EQ(TrimRight(FieldTextByNo(2, 2)), "");
}

TEST_F(CardFilesTest, LinkedCardLoadsItsParentAndKeepsTheIndexGlobals) {
  // Values that a search would overwrite, so that the checks below show they were put back.
  // IdxDataRef is still 1 from the fixture.
  IdxKey = "ZZ";
  IdxOk = false;
  // Only file 3 is asked for, but its key field LAND is in file 1, so that card has to be loaded
  // first: UT gives NL, and NL gives Nederland.
  LoadLinkedRecord(3);
  EXPECT_EQ(IdxKey, "ZZ");
  EXPECT_FALSE(IdxOk);
  EXPECT_EQ(IdxDataRef, 1);
  // loadedFor holds the number of the main card for which the link was followed, not the number of
  // the linked card.
  EXPECT_EQ(files[1].loadedFor, 1);
  EXPECT_EQ(files[3].loadedFor, 1);
  EXPECT_EQ(TrimRight(FieldTextByNo(3, 2)), "Nederland");

  // Loaded once per current card.
  DbfPutField(klant, kProvField, "NH");
  LoadLinkedRecord(1);
  EXPECT_EQ(TrimRight(ProvName()), "Utrecht");
  ResetLinkedRecords();
  LoadLinkedRecord(1);
  EXPECT_EQ(TrimRight(ProvName()), "Noord-Holland");

  // Loading resets the formula results: they may read the linked card.
  FormulaTable->computed.fill(true);
  ResetLinkedRecords();
  LoadLinkedRecord(1);
  EXPECT_FALSE(FormulaTable->computed[0]);
}

TEST_F(CardFilesTest, LinkWithoutItsFieldOrCardGivesABlankCard) {
  // No such field in the main table, so there is no text to search with.
  files[1].sourceField = "GEEN";
  LoadLinkedRecord(1);
  EXPECT_EQ(ProvName(), std::string(20, ' '));

  // A key whose card the table lacks: the read is refused, the card blank.
  files[1].sourceField = "PROV";
  IdxKey = "ZZ";
  IdxDataRef = 9;
  // Stores the pair held in IdxKey and IdxDataRef: code ZZ pointing at card 9 of a table with
  // three. Card(1) then brings IdxDataRef back to the main table's card.
  AddKey(provIx);
  Card(1);
  DbfPutField(klant, kProvField, "ZZ");
  LoadLinkedRecord(1);
  EXPECT_EQ(ProvName(), std::string(20, ' '));
  EXPECT_TRUE(Waited("Kaart 9 van"));

  // A parent that is not an earlier table is not followed.
  files[1].parent = 1;
  files[1].sourceField = "CODE";
  ResetLinkedRecords();
  LoadLinkedRecord(1);
  EXPECT_EQ(files[1].loadedFor, 1);
}

// Another station adds a card and its key; a refresh of the index before
// the link is followed finds it.
TEST_F(CardFilesTest, MultiUserLinksRefreshTheIndex) {
  LoadLinkedRecord(1);  // the index pages are now in the cache
  IdxShared = true;
  // A second handle on the same table and index plays the other station; its changes reach the
  // first handle only through the files.
  DbfFile other;
  IdxFile otherIx;
  ASSERT_TRUE(DbfOpen(other, dir.Dos("PROV.DBF")));
  ASSERT_TRUE(IdxOpen(otherIx, dir.Dos("PROV.IX"), 2, true));
  IdxDataRef = 0;
  DbfReadRecord(other);
  DbfPutField(other, 1, "GR");
  DbfPutField(other, 2, "Groningen");
  ASSERT_TRUE(DbfAppend(other));
  IdxKey = "GR";
  // Uses the number of the new card, which the append left in IdxDataRef, so nothing may change
  // that in between.
  AddKey(otherIx);
  IdxClose(otherIx);
  DbfClose(other);

  // Points IdxDataRef back at the main table and forgets the loaded province, so that the next
  // load searches again.
  Card(1);
  DbfPutField(klant, kProvField, "GR");
  LoadLinkedRecord(1);
  EXPECT_EQ(TrimRight(ProvName()), "Groningen");
  EXPECT_TRUE(IdxChangedByOther);
  IdxShared = false;
}

// Keys of table fields of every kind, as the card program computes them: the
// field's text with its trailing blanks removed and then cut to 30 (so that
// blanks inside a long text stay at the end of its key), upper case, a
// yes/no field as Ja or Nee cut to the field's length, one blank for none.
TEST_F(CardFilesTest, CardKeyProcKeysOfEachFieldKind) {
  const std::vector<RawField> fields = {
      {"TEKST", 'C', 40}, {"JN", 'L', 1}, {"JANEE", 'L', 4}, {"GETAL", 'N', 6, 2},
      {"DATUM", 'D', 8},  {"KODE", 'C', 3}};
  // Builds a live record: missing values become blanks and long ones are cut to the field's width.
  auto rec = [&](std::vector<std::string> v) {
    std::string r = " ";
    for (size_t i = 0; i < fields.size(); ++i) {
      v.resize(fields.size());
      v[i].resize(size_t(fields[i].length), ' ');
      r += v[i];
    }
    return r;
  };
  WriteHostFile(dir.Host("SOORT.DBF"),
                BuildTable(fields, {rec({"Jan de Vries van Oranje-Nassau tot Amsterdam", "J", "Y",
                                         "  1.50", "20240115", "abc"}),
                                    rec({"Piet" + std::string(26, ' ') + "zz", "n", "F", "",
                                         "", " x"}),
                                    rec({"", "t", " ", " -2.00", "19991231", "ABC"}),
                                    rec({"\x82", "?", "j", "", "", ""})}));
  DbfFile t;
  ASSERT_TRUE(DbfOpen(t, dir.Dos("SOORT.DBF")));
  // The key source names its table by file number, so the local table borrows the free entry 4.
  files[4].table = &t;
  // The first text is cut after exactly 30 characters; in the second, the cut drops zz and leaves
  // 26 blanks in the key. A question mark counts as no answer, like a blank. Numbers sort as text,
  // so 1.50 comes before -2.00, because a blank sorts before a minus sign. Equal keys follow in
  // card order.
  struct {
    int field;
    KeyList keys;
  } cases[] = {
      {1, {{" ", 3}, {"JAN DE VRIES VAN ORANJE-NASSAU", 1}, {"PIET" + std::string(26, ' '), 2},
           {"\x82", 4}}},
      {2, {{" ", 4}, {"J", 1}, {"J", 3}, {"N", 2}}},
      {3, {{" ", 3}, {"JA", 1}, {"JA", 4}, {"NEE", 2}}},
      {4, {{" ", 2}, {" ", 4}, {"  1.50", 1}, {" -2.00", 3}}},
      {5, {{" ", 2}, {" ", 4}, {"19991231", 3}, {"20240115", 1}}},
      {6, {{" ", 4}, {" X", 2}, {"ABC", 1}, {"ABC", 3}}},
  };
  for (const auto& c : cases) {
    SetKeySource(&t, c.field, 4, nullptr);
    IdxFile ix;
    ASSERT_TRUE(IdxBuild(ix, dir.Dos("SOORT.IX"), 30, true));
    EXPECT_EQ(Keys(ix), c.keys) << "field " << c.field;
    IdxClose(ix);
  }
  // The entry must not keep pointing at a local table that ends with this test.
  files[4].table = nullptr;
  DbfClose(t);
}

// The formula case follows two links for each card: card 4 goes through VL and BE to BELGIE, while
// card 2 has an unknown province and gets the blank key. The date case starts with conversion on
// and still expects YYYYMMDD keys, since dates with the day first would not sort by time.
TEST_F(CardFilesTest, CardKeyProcBuildsIndexesOfFieldsFormulasAndListLines) {
  struct {
    int cardFile, field;
    bool datesOn;
    KeyList keys;
  } cases[] = {
      // The deleted card 3 is left out; the blank name of card 4 is " ".
      {0, kNaam, false, {{" ", 4}, {"JANSEN", 1}, {"PIETERS", 2}}},
      {0, kDatum, true, {{" ", 2}, {"19991231", 4}, {"20240115", 1}}},
      {17, FindFormula("LANDNAAM"), false, {{" ", 2}, {"BELGIE", 4}, {"NEDERLAND", 1}}},
  };
  for (const auto& c : cases) {
    DbfDateConversion = c.datesOn;
    SetKeySource(&klant, c.field, c.cardFile, nullptr);
    IdxFile ix;
    ASSERT_TRUE(IdxBuild(ix, dir.Dos("SLEUTEL.IX"), 20, true));
    EXPECT_EQ(Keys(ix), c.keys) << c.cardFile << ":" << c.field;
    // Expected off after each build, also when it was on before.
    EXPECT_FALSE(DbfDateConversion);
    IdxClose(ix);
  }

  // Keys of several fields: the first 30 characters of the layout's line.
  static ListLayout* askedFor;
  static int askedColumn, askedWidth;
  ListLineText = [](ListLayout* l, int column, int width) {
    askedFor = l;
    askedColumn = column;
    askedWidth = width;
    return std::string("regel ") + char('0' + IdxDataRef) + std::string(40, 'x');
  };
  // Stands in for a layout by its address alone; the lambda passes it on and never reads through
  // it.
  ListLayout* layout = reinterpret_cast<ListLayout*>(&files);
  // Field 0 together with a layout makes each key come from the list line instead of from one
  // field.
  SetKeySource(&klant, 0, 0, layout);
  IdxFile ix;
  ASSERT_TRUE(IdxBuild(ix, dir.Dos("REGEL.IX"), 30, true));
  KeyList keys = Keys(ix);
  ASSERT_EQ(keys.size(), 3u);
  // The line has 47 characters; the key keeps 30 of them, 7 for the text and 23 for the filling,
  // in upper case.
  EXPECT_EQ(keys[0].first, "REGEL 1" + std::string(23, 'X'));
  EXPECT_EQ(askedFor, layout);
  EXPECT_EQ(askedColumn, 1);
  EXPECT_EQ(askedWidth, 30);
  IdxClose(ix);
}

std::vector<std::string> Lines(const std::string& text, int width, bool wrap) {
  std::vector<std::string> out;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  int32_t pos = 0, length = int32_t(text.size());
  while (pos < length) {
    int32_t before = pos;
    std::string line = MemoLine(p, pos, length, width, wrap);
    // MemoLine moves pos past what it used. At 1Ah it stays where it is, and without this check
    // the loop would never end.
    if (pos == before) break;  // at 1Ah: no further line
    out.push_back(line);
  }
  return out;
}

TEST(MemoLines, WrapCutAndControlCharacters) {
  std::string a100(100, 'a'), a59(59, 'a'), b40(40, 'b');
  std::string blanks66 = "aaa " + std::string(62, 'c');
  // With wrapping, a line breaks after the last blank that fits: 59 letters and a blank, then the
  // 40 letters whole. Without it, the line is cut at 66. A line feed on its own is dropped and
  // takes no room, so ab and cd around one become abc and d at width 3. Literals are split after a
  // hex escape because a following c or d would be read as another hex digit.
  struct {
    std::string text;
    int width;
    bool wrap;
    std::vector<std::string> lines;
  } cases[] = {
      {a100, 66, true, {std::string(66, 'a'), std::string(34, 'a')}},
      {a59 + " " + b40, 66, true, {a59 + " ", b40}},
      {a59 + " " + b40, 66, false, {a59 + " " + std::string(6, 'b'), std::string(34, 'b')}},
      {a59 + "\x8D" + b40, 66, true, {a59 + " ", b40}},  // soft return: a blank
      {"ab\r\ncd", 66, true, {"ab", "cd"}},
      {"ab\r\rcd", 66, true, {"ab", "", "cd"}},
      {"ab\x1A"
       "cd",
       66,
       true,
       {"ab"}},
      {"ab\ncd", 3, true, {"abc", "d"}},
      {blanks66 + "\x14"
                  "dd",
       66,
       true,
       {blanks66,
        "\x14"
        "dd"}},  // 14h next: no wrap
      {blanks66 + "dd", 66, true, {"aaa ", std::string(62, 'c') + "dd"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.width, c.wrap), c.lines) << c.text;
}

TEST_F(CardFilesTest, MemoFieldsReadIntoTheSharedBuffer) {
  EXPECT_TRUE(MemoBuffer.empty());  // allocated on first use
  EXPECT_EQ(MemoLineN(2, 0, kOpmerk), "Tweede regel");
  EXPECT_EQ(MemoBuffer.size(), size_t(DefaultMemoBufferSize));
  EXPECT_EQ(MemoLineN(1, 0, kOpmerk), "Eerste regel");
  EXPECT_EQ(MemoLineN(3, 0, kOpmerk), "");
  EXPECT_EQ(MemoLineN(0, 0, kOpmerk), "");
  EXPECT_EQ(MemoLineN(1, 0, kNaam), "");

  // Sizes are held between 512 and 32000, and the buffer is resized at once.
  for (auto [asked, size] : {std::pair{100, 512}, {40000, 32000}, {0, 512}, {4096, 4096}}) {
    SetMemoBufferSize(asked);
    EXPECT_EQ(MemoBufferSize, size);
    EXPECT_EQ(MemoBuffer.size(), size_t(size));
  }

  // A memo longer than the buffer is cut to it; its lines stay inside.
  std::string longMemo;
  // No line ends are added, so each row of x runs into the next word and wrapping has to split it.
  for (int i = 0; i < 40; ++i)
    longMemo += "regel " + std::to_string(i) + " " + std::string(70, 'x');
  longMemo += '\x1A';
  Card(2);
  DbtWriteMemo(klant, kOpmerk, int32_t(longMemo.size()),
               reinterpret_cast<const uint8_t*>(longMemo.data()));
  // The card is written after its memo, so that the stored record refers to the new text when
  // ReadMemoText fetches it.
  ASSERT_TRUE(DbfWriteRecord(klant));
  SetMemoBufferSize(512);
  EXPECT_EQ(ReadMemoText(0, kOpmerk), 512);
  // The word after the blank is longer than 66, so the first line ends at that blank and the
  // second is cut at full width.
  EXPECT_EQ(MemoLineN(1, 0, kOpmerk), "regel 0 ");
  EXPECT_EQ(MemoLineN(2, 0, kOpmerk), std::string(66, 'x'));
  EXPECT_EQ(MemoLineN(40, 0, kOpmerk), "");
}

// A formula of type M yields a file name, of which only the part before the comma is looked up. An
// existing file gives a memo of one character, a missing one a memo of length 0.
TEST_F(CardFilesTest, FileFormulasShowAStarWhenTheFileExists) {
  AddFormula("BESTAND", 'M', 10, 0, "'" + dir.Dos("KLANT.DBF") + ",tweede deel'");
  AddFormula("GEENBEST", 'M', 10, 0, "'" + dir.Dos("GEEN.TXT") + "'");
  EXPECT_EQ(ReadMemoText(FormulaFile, FindFormula("BESTAND")), 1);
  EXPECT_EQ(MemoBuffer[0], '*');
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("BESTAND")), "*" + std::string(79, ' '));
  EXPECT_EQ(ReadMemoText(FormulaFile, FindFormula("GEENBEST")), 0);
}

TEST_F(CardFilesTest, FormulaTableKeepsNamesWidthsAndOrder) {
  // The name is cut to 10 characters, the width 0 becomes 1 and a text formula loses its decimals.
  // It is number 6, after the fixture's five, and is found in lower case and with trailing blanks.
  AddFormula("ABCDEFGHIJKL", 'C', 0, 3, "'x'");
  int n = FindFormula("abcdefghij  ");
  ASSERT_EQ(n, 6);
  EXPECT_EQ(FormulaTable->table.fields[n].name, "ABCDEFGHIJ");
  EXPECT_EQ(FormulaTable->table.fields[n].length, 1);
  EXPECT_EQ(FormulaTable->table.fields[n].decimals, 0);

  DuplicateFormula("KOPIE", FindFormula("BRUTO"));
  EXPECT_EQ(FormulaSource(FindFormula("KOPIE")), "BEDRAG*1.19");
  EXPECT_EQ(FieldTextByNo(FormulaFile, FindFormula("KOPIE")), "    119.00");

  // Later formulas move down one place: LANDNAAM goes from 3 to 2, with its source and its offset,
  // which is now 10 because only BRUTO comes before it.
  DeleteFormula("DUBBEL");
  EXPECT_EQ(FindFormula("DUBBEL"), 0);
  EXPECT_EQ(FindFormula("LANDNAAM"), 2);
  EXPECT_EQ(FormulaSource(2), "3:NAAM");
  EXPECT_EQ(TrimRight(FieldTextByNo(FormulaFile, 2)), "Nederland");
  EXPECT_EQ(FormulaTable->table.fields[2].offset, 10);
  int last = FormulaCount();
  DeleteFormula("KOPIE");
  EXPECT_EQ(FormulaCount(), last - 1);
  // KOPIE was the last formula, so its slot must be empty instead of keeping the old source.
  EXPECT_EQ(FormulaTable->sources[last - 1], nullptr);

  while (FormulaCount() < MaxFormulas)
    AddFormula("F" + std::to_string(FormulaCount()), 'N', 5, 0, "1");
  // A full table refuses a further formula and leaves the count alone.
  AddFormula("TEVEEL", 'N', 5, 0, "1");
  EXPECT_EQ(FormulaCount(), MaxFormulas);
  EXPECT_EQ(FindFormula("TEVEEL"), 0);

  // Clearing removes the formulas but keeps the table in its file entry; freeing also takes it out
  // of the entry, after which adding does nothing.
  ClearFormulas();
  EXPECT_EQ(FormulaCount(), 0);
  EXPECT_EQ(FindFormula("BRUTO"), 0);
  EXPECT_EQ(files[FormulaFile].table, &FormulaTable->table);
  FreeFormulaTable();
  EXPECT_EQ(files[FormulaFile].table, nullptr);
  AddFormula("NA", 'N', 5, 0, "1");
  EXPECT_EQ(FormulaCount(), 0);
}

TEST_F(CardFilesTest, NumbersWrittenAgainAndMessages) {
  // Blank and empty texts come back unchanged, not even padded to the width. A text that is no
  // number becomes zero, a comma counts as the decimal point, and width 0 adds no padding.
  struct {
    std::string text;
    int width, decimals;
    std::string out;
  } cases[] = {
      {"  12.5", 8, 2, "   12.50"}, {"      ", 8, 2, "      "}, {"", 8, 2, ""},
      {"abc", 6, 1, "   0.0"},      {"12,75", 0, 1, "12.8"},    {"-1.005", 7, 2, "  -1.01"}};
  // A copy, because the text is rewritten in place.
  for (auto c : cases) {
    ReformatNumberText(c.text, c.width, c.decimals);
    EXPECT_EQ(c.text, c.out);
  }
  FieldNumberError(7);
  EXPECT_TRUE(Waited("Veldnummer 7 buiten bereik."));
}

// Plain decimals take a short way past the 6-byte real: every text must come
// out as the round trip through the real writes it, at the edges of that way
// (11 significant digits, as many decimals as kept, zero, signs, long texts).
TEST(ReformatNumberText, PlainDecimalsMatchTheRoundTripThroughTheReal) {
  std::vector<std::string> texts = {
      "0",       "-0",          "0.00",         "-0.001",        "007",          "-007.50",
      "1.5",     "1.",          ".5",           "-.5",           "--1",          "1-",
      "12345678901", "123456789012", "1234567890.1", "123456789.01", "99999999999",
      "99999999999.5", "0.00000000001", "0.000000000000000001", "100000000000000",
      "1000000000000000000000000000000000000000", "5e3", "1,5", "12.340", "-99999.99999"};
  // A fixed seed, so that a failing text turns up again on the next run.
  uint64_t seed = 12345;
  auto next = [&seed](uint64_t n) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Drops the low bits, which repeat quickly in a generator of this kind.
    return (seed >> 33) % n;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string t = next(4) == 0 ? "-" : "";
    // Up to 13 digits, which passes the limit of 11, with extra zeros so that leading and trailing
    // ones occur often. Two in three texts then get a point and up to 8 decimals.
    for (uint64_t k = next(14); k > 0; --k) t += char(next(5) == 0 ? '0' : '0' + next(10));
    if (next(3) != 0) {
      t += '.';
      for (uint64_t k = next(9); k > 0; --k) t += char('0' + next(10));
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    // An empty text is left as it is, so it has no written number to compare with.
    if (t.empty()) continue;
    for (int decimals : {0, 1, 2, 4, 8, 18, 19}) {
      for (int width : {0, 10, 25}) {
        std::string got = t;
        ReformatNumberText(got, width, decimals);
        EXPECT_EQ(got, Real6Fixed(Real6FromFieldText(t), width, decimals))
            << t << " width " << width << " decimals " << decimals;
      }
    }
  }
}

TEST(AdaptFlds, GrowsKeepsAndRefuses) {
  test::ResetTableUnits();
  std::vector<uint8_t> a;
  int count = 0, capacity = 0;
  // Room for 3 elements of 4 bytes, all zero. Growing to 5 keeps the old bytes and clears the new
  // ones; asking for 2 lowers the count but keeps the capacity and the memory.
  AdaptFlds(a, count, capacity, 3, 4);
  EXPECT_EQ(a, std::vector<uint8_t>(12, 0));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(capacity, 3);
  a[0] = 7;
  a[11] = 9;
  AdaptFlds(a, count, capacity, 5, 4);
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[11], 9);
  EXPECT_EQ(a[12], 0);
  AdaptFlds(a, count, capacity, 2, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(capacity, 5);
  EXPECT_EQ(a.size(), 20u);
  // The key has to be waiting before the call, because the refusal shows a message that is
  // answered with it. Count and capacity then stay at 2 and 5.
  test::PressKeys(1);
  AdaptFlds(a, count, capacity, 9, 38);
  EXPECT_TRUE(test::MessageShown("Alloc error adaptflds."));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(capacity, 5);
  test::EndTableTest();
}

TEST(CardFilesUnit, StartsWithoutTablesAndWithHarmlessHooks) {
  // Switched on first, to show that the unit's start switches it off.
  DbfDateConversion = true;
  CardFilesUnitInit();
  EXPECT_FALSE(DbfDateConversion);
  EXPECT_EQ(CardFileTable, nullptr);
  EXPECT_EQ(FormulaTable, nullptr);
  EXPECT_EQ(MemoBufferSize, 2048);
  EXPECT_EQ(PageNumber, 1);
  EXPECT_EQ(MemoEditLines, 13);
  EXPECT_EQ(LookupListColumn, 40);
  EXPECT_EQ(LookupListRow, 13);
  // Until another unit installs its own, each hook gives an empty text, no or 0, so it can be
  // called without a check for null.
  EXPECT_EQ(FormulaTextHook(41, "", "", "", 0, 0, 0), "");
  EXPECT_FALSE(FormulaYesNoHook(15, "", "", "", 0, 0, 0));
  EXPECT_EQ(FormulaNumberHook(1, "", "", "", 0, 0, 0).value, 0);
  EXPECT_FALSE(FieldChanged(nullptr, "NAAM"));
  EXPECT_EQ(ListLineText(nullptr, 1, 30), "");
  // Nothing to read without card files.
  int file = 0, field = 0;
  ResolveFieldRef("NAAM", file, field);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(FieldTextByNo(0, 1), "");
  EXPECT_EQ(ReadMemoText(0, 1), 0);
  // Has to return without touching a table, as there are no card files to look in.
  LoadLinkedRecord(1);
  AddFormula("X", 'N', 5, 0, "1");
  EXPECT_EQ(FormulaCount(), 0);
}

}  // namespace
}  // namespace fc
