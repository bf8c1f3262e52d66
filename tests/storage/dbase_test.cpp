#include "storage/dbase.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/faultfiles.h"
#include "platform/keyboard.h"
#include "storage/index.h"
#include "support/lebytes.h"
#include "tests/storage/dbase_testutil.h"

namespace fc {
namespace {

using test::BuildTable;
using test::CrossCard;
using test::CrossRead;
using test::CrossTable;
using test::Le32At;
using test::MessageShown;
using test::PressKeys;
using test::RawField;
using test::ReadHostFile;
using test::WriteHostFile;

const std::vector<RawField> kFields = {
    {"NAAM", 'C', 10}, {"BEDRAG", 'N', 8, 2}, {"DATUM", 'D', 8}, {"LID", 'L', 1}};

class DbaseTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetTableUnits(); }
  void TearDown() override {
    DbfClose(table);
    if (!changed.empty()) {
      EXPECT_EQ(CrossRead(dir.Host(changed), test::UnitView(dir.Dos(changed))), "") << changed;
    }
    EXPECT_EQ(KeysLeft(), 0) << "fewer messages waited for a key than expected";
    test::EndTableTest();
  }

  // Writes a table of kFields with the records given, opens it.
  bool OpenBuilt(const std::vector<std::string>& records, bool readWrite = true) {
    WriteHostFile(dir.Host("KLANT.DBF"), BuildTable(kFields, records));
    return DbfOpenMode(table, dir.Dos("KLANT.DBF"), readWrite);
  }

  test::TableDir dir;
  DbfFile table;
  std::string changed;  // a table the test wrote: cross-read at the end
};

// Deletion flag, NAAM (10), BEDRAG (8), DATUM (8), LID (1).
const std::string kCard1 = std::string(" ") + "Jansen    " + " 1234.50" + "19960305" + "T";
const std::string kCard2 = std::string("*") + "Pietersen " + "   -7.00" + "20011231" + "f";

TEST_F(DbaseTest, OpenReadsDescriptorsAndFieldTexts) {
  ASSERT_TRUE(OpenBuilt({kCard1, kCard2}));
  EXPECT_EQ(table.fieldCount, 4);
  EXPECT_EQ(table.recordLength, 28);
  EXPECT_EQ(table.headerLength, 32 * 4 + 33);
  EXPECT_EQ(table.cardCount, 2);
  EXPECT_EQ(DbfFieldName(table, 0), "*");
  EXPECT_EQ(DbfFieldType(table, 0), 'C');
  EXPECT_EQ(table.fields[0].length, 1);
  const int offsets[] = {0, 1, 11, 19, 27};
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(table.fields[n].offset, offsets[n]) << n;
  EXPECT_EQ(DbfFieldName(table, 5), "");
  EXPECT_EQ(DbfFieldType(table, 5), ' ');
  EXPECT_EQ(DbfFieldName(table, -1), "");

  DbfDateConversion = true;
  IdxDataRef = 1;
  EXPECT_EQ(DbfGetField(table, 0), " ");
  EXPECT_EQ(DbfGetField(table, 1), "Jansen    ");
  EXPECT_EQ(DbfGetField(table, 2), " 1234.50");
  EXPECT_EQ(DbfGetField(table, 3), "05-03-96");
  EXPECT_EQ(DbfGetField(table, 4), "Ja ");
  IdxDataRef = 2;
  EXPECT_EQ(DbfGetField(table, 0), "*");
  EXPECT_EQ(DbfGetField(table, 4), "Nee");
  DbfDateConversion = false;
  EXPECT_EQ(DbfGetField(table, 3), "20011231");
  EXPECT_TRUE(MessageShown("2 kaarten, 4 velden"));
}

TEST_F(DbaseTest, WideCharacterFieldShowsEightyButOffsetsCountAll) {
  WriteHostFile(dir.Host("WIDE.DBF"),
                BuildTable({{"LANG", 'C', 100}, {"NA", 'C', 3}},
                           {" " + std::string(80, 'a') + std::string(20, 'b') + "xyz"}));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("WIDE.DBF")));
  EXPECT_EQ(table.fields[1].length, 80);
  EXPECT_EQ(table.fields[2].offset, 101);
  IdxDataRef = 1;
  EXPECT_EQ(DbfGetField(table, 1), std::string(80, 'a'));
  EXPECT_EQ(DbfGetField(table, 2), "xyz");
}

// Descriptors rewritten in place keep the stored widths: the capped entry of
// the wide field must not shrink the record under the cards.
TEST_F(DbaseTest, RewrittenDescriptorsKeepWideFields) {
  std::vector<RawField> fields = {{"LANG", 'C', 100}, {"MIDDEN", 'C', 80}, {"LAATST", 'C', 120}};
  std::string card = " " + std::string(100, 'a') + std::string(80, 'b') + std::string(120, 'c');
  std::vector<uint8_t> built = BuildTable(fields, {card});
  WriteHostFile(dir.Host("WIDE.DBF"), built);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("WIDE.DBF")));
  ASSERT_TRUE(DbfWriteFieldDesc(table, 1));
  ASSERT_TRUE(DbfWriteFieldDescs(table));
  DbfClose(table);
  EXPECT_EQ(ReadHostFile(dir.Host("WIDE.DBF")), built);
  EXPECT_EQ(CrossRead(dir.Host("WIDE.DBF"),
                      {fields, 1,
                       {CrossCard{false, {std::string(100, 'a'), std::string(80, 'b'),
                                          std::string(120, 'c')}}}}),
            "");
}

TEST_F(DbaseTest, FieldNumbersByName) {
  ASSERT_TRUE(OpenBuilt({}));
  struct Case {
    const char* name;
    int n;
  } cases[] = {{"NAAM", 1}, {"naam", 1}, {"Datum  ", 3}, {"LID\t", 4},
               {"BEDRAGXXXXXX", 0}, {"BEDRA", 0}, {"", 0}, {"*", 0}};
  for (const Case& c : cases) EXPECT_EQ(DbfFieldNo(table, c.name), c.n) << c.name;
}

TEST(DbaseConversion, LogicalFieldTexts) {
  struct Case {
    const char* stored;
    const char* text;
  } cases[] = {{"T", "Ja "}, {"Y", "Ja "}, {"J", "Ja "}, {"t", "Ja "}, {"y", "Ja "},
               {"F", "Nee"}, {"N", "Nee"}, {"f", "Nee"}, {"n", "Nee"}, {"?", "   "},
               {" ", "   "}};
  for (const Case& c : cases) {
    uint8_t rec[2] = {' ', static_cast<uint8_t>(c.stored[0])};
    EXPECT_EQ(DbfFieldToText(rec, 'L', 1, 1), c.text) << c.stored;
  }
  struct Store {
    const char* text;
    char stored;
  } stores[] = {{"Ja ", 'Y'}, {"Nee", 'N'}, {"T", 'T'}, {"ja", 'j'}, {"", ' '}};
  for (const Store& s : stores) {
    uint8_t rec[2] = {' ', '?'};
    DbfTextToField(s.text, rec, 'L', 1, 1);
    EXPECT_EQ(rec[1], s.stored) << s.text;
  }
}

TEST(DbaseConversion, TextsAreCutOrPaddedAndDatesConvertWhenSwitchedOn) {
  uint8_t rec[12];
  std::fill(std::begin(rec), std::end(rec), 'x');
  DbfTextToField("abc", rec, 'C', 1, 5);
  EXPECT_EQ(std::string(rec, rec + 7), "xabc  x");
  DbfTextToField("abcdefgh", rec, 'N', 1, 5);
  EXPECT_EQ(std::string(rec, rec + 7), "xabcdex");

  DbfDateConversion = true;
  DbfTextToField("05-03-96", rec, 'D', 2, 8);
  EXPECT_EQ(std::string(rec + 2, rec + 10), "19960305");
  EXPECT_EQ(DbfFieldToText(rec, 'D', 2, 8), "05-03-96");
  DbfTextToField("31-12-79", rec, 'D', 2, 8);
  EXPECT_EQ(std::string(rec + 2, rec + 10), "20791231");
  DbfTextToField("05-03-1979", rec, 'D', 2, 8);  // as an import gives it: the year stays
  EXPECT_EQ(std::string(rec + 2, rec + 10), "19790305");
  DbfTextToField("1-1-1", rec, 'D', 2, 8);  // shorter than a date text: stored as given
  EXPECT_EQ(std::string(rec + 2, rec + 10), "1-1-1   ");
  DbfTextToField("        ", rec, 'D', 2, 8);
  EXPECT_EQ(DbfFieldToText(rec, 'D', 2, 8), "        ");

  DbfDateConversion = false;
  DbfTextToField("20240229", rec, 'D', 2, 8);
  EXPECT_EQ(std::string(rec + 2, rec + 10), "20240229");
  EXPECT_EQ(DbfFieldToText(rec, 'D', 2, 8), "20240229");
  DbfDateConversion = true;
}

TEST_F(DbaseTest, ReadingCards) {
  ASSERT_TRUE(OpenBuilt({kCard1, kCard2}));
  IdxDataRef = 0;  // a new card: blank, nothing read
  ASSERT_TRUE(DbfReadRecord(table));
  EXPECT_EQ(table.buffer, std::vector<uint8_t>(28, ' '));

  IdxDataRef = 3;
  PressKeys(2);
  EXPECT_FALSE(DbfReadRecord(table));
  EXPECT_TRUE(MessageShown("Kaart 3 van " + dir.Dos("KLANT.DBF") + " bestaat niet."));
  EXPECT_EQ(DbfGetField(table, 1), "");

  // The buffer of card 1 is kept until the card is asked for under -1.
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  table.buffer[1] = 'X';
  ASSERT_TRUE(DbfReadRecord(table));
  EXPECT_EQ(table.buffer[1], 'X');
  IdxDataRef = -1;
  ASSERT_TRUE(DbfReadRecord(table));
  EXPECT_EQ(table.buffer[1], 'J');
  EXPECT_EQ(table.bufferedCard, -1);
}

TEST_F(DbaseTest, SharedReadSeesCardsAppendedByAnotherStation) {
  changed = "KLANT.DBF";
  ASSERT_TRUE(OpenBuilt({kCard1}));
  DbfFile other;
  ASSERT_TRUE(DbfOpen(other, dir.Dos("KLANT.DBF")));
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(other));
  DbfPutField(other, 1, "Nieuw");
  ASSERT_TRUE(DbfAppend(other));
  EXPECT_EQ(IdxDataRef, 2);
  DbfClose(other);

  IdxDataRef = 2;
  IdxShared = false;
  PressKeys(1);
  EXPECT_FALSE(DbfReadRecord(table));
  IdxShared = true;
  ASSERT_TRUE(DbfReadRecord(table));
  EXPECT_EQ(table.cardCount, 2);
  EXPECT_EQ(DbfGetField(table, 1), "Nieuw     ");
}

TEST_F(DbaseTest, PutAndWriteRefuseCardsNotInTheBuffer) {
  ASSERT_TRUE(OpenBuilt({kCard1, kCard2}));
  std::string file = dir.Dos("KLANT.DBF");
  IdxDataRef = 1;
  PressKeys(4);
  DbfPutField(table, 5, "x");
  EXPECT_TRUE(MessageShown("Veldnummer 5 van " + file + " buiten bereik."));
  DbfPutField(table, 1, "x");
  EXPECT_TRUE(MessageShown("Wijzig kaart 1 van " + file + ": kaart niet in geheugen."));
  EXPECT_FALSE(DbfWriteRecord(table));

  ASSERT_TRUE(DbfReadRecord(table));
  DbfPutField(table, 1, "Klaassen");
  DbfPutField(table, 4, "Nee");
  ASSERT_TRUE(DbfWriteRecord(table));
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  EXPECT_FALSE(DbfWriteRecord(table));  // card 0 has no place in the file
  DbfClose(table);

  std::string card1 = std::string(" ") + "Klaassen  " + " 1234.50" + "19960305" + "N";
  EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"),
                      {kFields, 2,
                       {CrossCard{false, {"Klaassen", "1234.50", "19960305", "N"}},
                        CrossCard{true, {"Pietersen", "-7.00", "20011231", "f"}}}}),
            "");
  std::vector<uint8_t> bytes = ReadHostFile(dir.Host("KLANT.DBF"));
  EXPECT_EQ(std::string(bytes.begin() + 161, bytes.begin() + 189), card1);
}

TEST_F(DbaseTest, AppendToEmptyTableWritesCardAtHeaderEnd) {
  ASSERT_TRUE(OpenBuilt({}));
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  DbfPutField(table, 1, "Eerste");
  DbfPutField(table, 2, "   12.00");
  DbfPutField(table, 3, "29-02-00");
  DbfPutField(table, 4, "Ja ");
  ASSERT_TRUE(DbfAppend(table));
  EXPECT_EQ(IdxDataRef, 1);
  EXPECT_EQ(table.bufferedCard, 1);
  DbfBlankRecord(table);
  DbfPutField(table, 0, "*");
  DbfPutField(table, 1, "Tweede");
  ASSERT_TRUE(DbfAppend(table));
  EXPECT_EQ(IdxDataRef, 2);
  DbfClose(table);

  std::vector<uint8_t> bytes = ReadHostFile(dir.Host("KLANT.DBF"));
  ASSERT_EQ(bytes.size(), 161u + 2 * 28 + 1);
  EXPECT_EQ(Le32At(bytes, 4), 2);
  EXPECT_EQ(std::string(bytes.begin() + 161, bytes.begin() + 189),
            std::string(" ") + "Eerste    " + "   12.00" + "20000229" + "Y");
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"),
                      {kFields, 2,
                       {CrossCard{false, {"Eerste", "12.00", "20000229", "Y"}},
                        CrossCard{true, {"Tweede", "", "", ""}}}}),
            "");
}

TEST_F(DbaseTest, FailedAppendKeepsCountAndCard) {
  ASSERT_TRUE(OpenBuilt({kCard1}, /*readWrite=*/false));
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  PressKeys(2);  // the write error, then the append's own message
  EXPECT_FALSE(DbfAppend(table));
  EXPECT_EQ(table.cardCount, 1);
  EXPECT_EQ(IdxDataRef, 1);
  EXPECT_EQ(table.bufferedCard, 1);
  EXPECT_TRUE(MessageShown("dbfappend error 1"));
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), BuildTable(kFields, {kCard1}));
}

// An append that the disk stops half-way leaves the table as it was: no cut
// card stays behind, and no count repair brings back a card reported as not
// added. The card that fits then still goes in.
TEST_F(DbaseTest, AppendStoppedByAFullDiskLeavesTheTableAsItWas) {
  const std::vector<uint8_t> before = BuildTable(kFields, {kCard1});
  struct Case {
    const char* what;
    size_t room;  // bytes the disk takes from the old end mark on
  } cases[] = {{"the card cut off", 10}, {"no room for the end mark", 28}, {"no room at all", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetTableUnits();
    ASSERT_TRUE(OpenBuilt({kCard1}));
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(table));
    DbfPutField(table, 1, "Derde");
    PressKeys(2);  // the file layer's error, then the append's own
    bool ok;
    {
      test::FileLimit full(before.size() - 1 + c.room);
      ok = DbfAppend(table);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(MessageShown("dbfappend error 1"));
    EXPECT_EQ(table.cardCount, 1);
    EXPECT_EQ(IdxDataRef, 0);
    EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), before);
    DbfClose(table);
    test::ResetTableUnits();
    ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
    EXPECT_EQ(table.cardCount, 1);
    EXPECT_FALSE(MessageShown("komt niet overeen"));
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(table));
    DbfPutField(table, 1, "Derde");
    ASSERT_TRUE(DbfAppend(table));
    DbfClose(table);
    EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"),
                        {kFields, 2,
                         {CrossCard{false, {"Jansen", "1234.50", "19960305", "T"}},
                          CrossCard{false, {"Derde", "", "", ""}}}}),
              "");
  }
}

TEST_F(DbaseTest, AppendRefusesANegativeCountOnDisk) {
  ASSERT_TRUE(OpenBuilt({kCard1}));
  std::vector<uint8_t> b = BuildTable(kFields, {kCard1});
  for (int i = 4; i < 8; ++i) b[i] = 0xFF;  // damaged by another program after the open
  WriteHostFile(dir.Host("KLANT.DBF"), b);
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  PressKeys(1);
  EXPECT_FALSE(DbfAppend(table));
  EXPECT_TRUE(MessageShown("dbfappend error 1"));
  EXPECT_EQ(table.cardCount, 1);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), b);
}

TEST_F(DbaseTest, AppendInNetworkModeFailsWhileCountIsLocked) {
  changed = "KLANT.DBF";
  ASSERT_TRUE(OpenBuilt({kCard1}));
  FileRecord holder;
  ASSERT_TRUE(OpenShared(holder, dir.Dos("KLANT.DBF"), 1));
  ASSERT_TRUE(LockRegion(holder, 4, 4));
  IdxShared = true;
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  AddKeys("A");  // Afbreken after the silent retries
  EXPECT_FALSE(DbfAppend(table));
  EXPECT_EQ(table.cardCount, 1);
  UnlockRegion(holder, 4, 4);
  // The failed append left no lock of its own behind.
  ASSERT_TRUE(LockRegion(holder, 4, 4));
  UnlockRegion(holder, 4, 4);
  CloseFile(holder);
  ASSERT_TRUE(DbfAppend(table));
  EXPECT_EQ(table.cardCount, 2);
}

TEST_F(DbaseTest, CreateWritesEmptyTableThatOpenRefuses) {
  ASSERT_TRUE(DbfCreate(table, dir.Dos("NIEUW")));
  DbfClose(table);
  std::vector<uint8_t> bytes = ReadHostFile(dir.Host("NIEUW.DBF"));
  ASSERT_EQ(bytes.size(), 34u);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes[1], 26);  // today, 26-12-2026 on the test clock
  EXPECT_EQ(bytes[2], 12);
  EXPECT_EQ(bytes[3], 26);
  EXPECT_EQ(Le32At(bytes, 4), 0);
  EXPECT_EQ(GetLe16(&bytes[8]), 33);
  EXPECT_EQ(GetLe16(&bytes[10]), 1);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes[32], 0x0D);
  EXPECT_EQ(bytes[33], 0x1A);
  EXPECT_EQ(CrossRead(dir.Host("NIEUW.DBF"), {{}, 0, {}}), "");
  EXPECT_FALSE(DbfOpen(table, dir.Dos("NIEUW.DBF")));
  EXPECT_EQ(table.buffer.size(), 0u);
}

// The structure writer's road: fields set in memory, then header,
// descriptors and terminator; the result must be a table others read.
TEST_F(DbaseTest, WrittenStructureIsReadByOthers) {
  ASSERT_TRUE(DbfCreate(table, dir.Dos("NIEUW.DBF")));
  int offset = 1;
  for (const RawField& f : kFields) {
    table.fields.push_back(FieldDesc{f.name, f.type, uint16_t(offset), uint8_t(f.length),
                                     uint8_t(f.decimals)});
    offset += f.length;
  }
  table.fieldCount = 4;
  table.recordLength = static_cast<uint16_t>(offset);
  table.headerLength = 32 * 4 + 33;
  table.buffer.assign(offset, ' ');
  ASSERT_TRUE(DbfWriteHeader(table, false));
  ASSERT_TRUE(DbfWriteFieldDescs(table));
  ASSERT_TRUE(DbfWriteTerminator(table));
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  DbfPutField(table, 1, "Smit");
  DbfPutField(table, 4, "T");
  ASSERT_TRUE(DbfAppend(table));
  DbfClose(table);

  std::vector<uint8_t> bytes = ReadHostFile(dir.Host("NIEUW.DBF"));
  std::vector<uint8_t> built = BuildTable(kFields, {" Smit" + std::string(22, ' ') + "T"});
  ASSERT_EQ(bytes.size(), built.size());
  EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), built.begin() + 4));
  EXPECT_EQ(CrossRead(dir.Host("NIEUW.DBF"),
                      {kFields, 1, {CrossCard{false, {"Smit", "", "", "T"}}}}),
            "");
}

class DbaseSizeTest : public DbaseTest {
 protected:
  // A table of the cards whose size is diff bytes off the size its header
  // gives (header length + cards x record length).
  void WriteResized(int cards, int diff) {
    std::vector<std::string> recs(cards, kCard1);
    std::vector<uint8_t> b = BuildTable(kFields, recs);
    b.resize(161 + 28 * cards + diff, ' ');
    WriteHostFile(dir.Host("KLANT.DBF"), b);
  }
  // A table of all the cards whose header counts only the first ones, as
  // an append that stopped before the count was written leaves it.
  void WriteUncounted(int cards, int counted) {
    std::vector<uint8_t> b = BuildTable(kFields, std::vector<std::string>(cards, kCard1));
    b[4] = static_cast<uint8_t>(counted);
    WriteHostFile(dir.Host("KLANT.DBF"), b);
  }
};

TEST_F(DbaseSizeTest, OneByteOffOpensSilently) {
  for (int diff : {-1, 0, 1}) {
    test::ResetTableUnits();
    WriteResized(3, diff);
    ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
    EXPECT_EQ(table.cardCount, 3);
    EXPECT_FALSE(MessageShown("komt niet overeen")) << diff;
    EXPECT_TRUE(ToneLog().empty()) << diff;
    DbfClose(table);
  }
}

TEST_F(DbaseSizeTest, WrongCountIsRepairedAndWrittenWhenWritable) {
  WriteResized(3, -2);  // the third card lost its last two bytes
  PressKeys(1);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  EXPECT_EQ(table.cardCount, 2);
  EXPECT_TRUE(MessageShown("Grootte van " + dir.Dos("KLANT.DBF") +
                           " komt niet overeen met aantal kaarten. Werkelijk aantal kaarten is "
                           "2."));
  EXPECT_EQ(ToneLog().size(), 1u);
  DbfClose(table);
  // The cut card goes with the count: readers that stop at the 1Ah rather
  // than at the count would take its bytes for a card.
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), BuildTable(kFields, {kCard1, kCard1}));
  CrossCard card{false, {"Jansen", "1234.50", "19960305", "T"}};
  EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"), {kFields, 2, {card, card}}), "");
}

// The cut card goes only where the count is written: in network mode under
// the appenders' lock, never in a read-only table.
TEST_F(DbaseSizeTest, CutCardGoesOnlyWithTheWrittenCount) {
  struct Case {
    const char* what;
    bool readWrite, shared, cut;
  } cases[] = {
      {"network mode", true, true, true},
      {"read-only", false, false, false},
      {"read-only in network mode", false, true, false},
  };
  for (const Case& c : cases) {
    test::ResetTableUnits();
    WriteResized(3, -2);
    std::vector<uint8_t> before = ReadHostFile(dir.Host("KLANT.DBF"));
    IdxShared = c.shared;
    PressKeys(1);
    ASSERT_TRUE(DbfOpenMode(table, dir.Dos("KLANT.DBF"), c.readWrite)) << c.what;
    EXPECT_EQ(table.cardCount, 2) << c.what;
    DbfClose(table);
    EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")),
              c.cut ? BuildTable(kFields, {kCard1, kCard1}) : before)
        << c.what;
  }
}

// The repaired table takes appends at the right place and then opens silently.
TEST_F(DbaseSizeTest, AppendAfterRepairOverwritesTheCutCard) {
  changed = "KLANT.DBF";
  WriteResized(3, -2);
  PressKeys(1);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  ASSERT_EQ(table.cardCount, 2);
  IdxDataRef = 0;
  ASSERT_TRUE(DbfReadRecord(table));
  DbfPutField(table, 1, "Derde");
  ASSERT_TRUE(DbfAppend(table));
  EXPECT_EQ(IdxDataRef, 3);
  DbfClose(table);

  std::vector<uint8_t> bytes = ReadHostFile(dir.Host("KLANT.DBF"));
  std::string card3 = " Derde" + std::string(22, ' ');
  EXPECT_EQ(bytes, BuildTable(kFields, {kCard1, kCard1, card3}));
  test::ResetTableUnits();
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  EXPECT_EQ(table.cardCount, 3);
  EXPECT_FALSE(MessageShown("komt niet overeen"));
}

TEST_F(DbaseSizeTest, ReadOnlyRepairStaysInMemory) {
  WriteUncounted(5, 3);
  std::vector<uint8_t> before = ReadHostFile(dir.Host("KLANT.DBF"));
  PressKeys(1);
  ASSERT_TRUE(DbfOpenReadOnly(table, dir.Dos("KLANT.DBF")));
  EXPECT_EQ(table.cardCount, 5);
  EXPECT_TRUE(MessageShown("Werkelijk aantal kaarten is 5."));
  DbfClose(table);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), before);
}

TEST_F(DbaseSizeTest, NetworkRepairWritesUnderTheCountLock) {
  changed = "KLANT.DBF";
  WriteUncounted(4, 3);
  IdxShared = true;
  PressKeys(1);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  EXPECT_EQ(table.cardCount, 4);
  DbfClose(table);
  EXPECT_EQ(Le32At(ReadHostFile(dir.Host("KLANT.DBF")), 4), 4);
}

// Damaged headers: each gets a message and no open table, never a crash.
TEST_F(DbaseTest, DamagedHeadersAreRefused) {
  struct Case {
    const char* what;
    int pos;        // byte to patch, -1: cut the file to the size in value
    int value;
  } cases[] = {
      {"record length 0", 10, 0},
      {"header shorter than one descriptor", 8, 20},
      {"header longer than the file", 9, 0x7F},
      {"field running past the record", 32 + 16, 200},
      {"file of a few bytes", -1, 10},
      {"empty file", -1, 0},
  };
  for (const Case& c : cases) {
    test::ResetTableUnits();
    std::vector<uint8_t> b = BuildTable(kFields, {kCard1});
    if (c.pos < 0) b.resize(c.value);
    else b[c.pos] = static_cast<uint8_t>(c.value);
    WriteHostFile(dir.Host("KAPOT.DBF"), b);
    if (c.value != 0 || c.pos >= 0) PressKeys(1);
    int handles = DosOpenHandles();
    EXPECT_FALSE(DbfOpen(table, dir.Dos("KAPOT.DBF"))) << c.what;
    EXPECT_EQ(DosOpenHandles(), handles) << c.what << ": the file stays open";
    EXPECT_TRUE(table.buffer.empty()) << c.what;
    EXPECT_EQ(table.fieldCount, 0) << c.what;
    if (c.value != 0 || c.pos >= 0) {
      EXPECT_TRUE(MessageShown("Kop van " + dir.Dos("KAPOT.DBF") + " is ongeldig")) << c.what;
    }
  }
}

TEST_F(DbaseTest, TableWithoutDescriptorsFailsToOpen) {
  WriteHostFile(dir.Host("LEEG.DBF"), BuildTable({}, {"", ""}));
  EXPECT_FALSE(DbfOpen(table, dir.Dos("LEEG.DBF")));
  EXPECT_TRUE(table.fields.empty());
}

TEST_F(DbaseTest, DescriptorsBeyondTheRecordAreNotRead) {
  // Record length says one field of 10, the header holds two descriptors.
  std::vector<uint8_t> b = BuildTable({{"A", 'C', 10}, {"B", 'C', 5}}, {});
  b[10] = 11;
  b[4] = 0;
  WriteHostFile(dir.Host("HALF.DBF"), b);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("HALF.DBF")));
  EXPECT_EQ(table.fieldCount, 1);

  // Record length longer than the fields: the warning, the table still opens.
  DbfClose(table);
  test::ResetTableUnits();
  b = BuildTable({{"A", 'C', 10}}, {});
  b[10] = 20;
  WriteHostFile(dir.Host("HALF.DBF"), b);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("HALF.DBF")));
  EXPECT_TRUE(MessageShown("Niet alle velden kunnen gelezen worden !"));
  EXPECT_EQ(ToneLog().size(), 2u);
}

// Cards read front to back in blocks: every card as a card-by-card read
// gives it, across the blocks' borders; a block that cannot be read is read
// card by card without a message; this program's own write is seen.
TEST_F(DbaseTest, ReadAheadGivesTheCardsAReadGives) {
  const std::vector<RawField> wide = {{"NR", 'C', 8}, {"REST", 'C', 250}};
  std::vector<std::string> records;
  for (int i = 1; i <= 9000; ++i) {
    std::string r = " " + std::to_string(10000000 + i) + std::string(250, char('a' + i % 26));
    records.push_back(r);
  }
  WriteHostFile(dir.Host("GROOT.DBF"), BuildTable(wide, records));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("GROOT.DBF")));
  std::string opened = test::ShownMessages();
  ASSERT_GT(int64_t(table.cardCount) * table.recordLength, int64_t(2) << 20);  // three blocks
  auto card = [&] { return std::string(table.buffer.begin(), table.buffer.end()); };
  for (int32_t n = 1; n <= table.cardCount; ++n) {
    IdxDataRef = n;
    ASSERT_TRUE(DbfReadAhead(table));
    ASSERT_EQ(card(), records[size_t(n - 1)]) << n;
  }
  // A changed card, written by this program, is read as written.
  IdxDataRef = 5000;
  ASSERT_TRUE(DbfReadRecord(table));
  DbfPutField(table, 1, "CHANGED");
  ASSERT_TRUE(DbfWriteRecord(table));
  IdxDataRef = 4999;
  ASSERT_TRUE(DbfReadAhead(table));
  IdxDataRef = 5000;
  ASSERT_TRUE(DbfReadAhead(table));
  EXPECT_EQ(DbfGetField(table, 1), "CHANGED ");
  // The next block fails to read (an error that is only reported): its cards
  // come one at a time.
  DbfDropAhead(table);
  UseHostFileCalls(FaultFileCalls);
  ResetFileFaults();
  FileFaults.counted = HostCallBit(HostCall::pread);
  FileFaults.failAt = 1;
  FileFaults.error = ENOSPC;
  IdxDataRef = 7000;
  bool read = DbfReadAhead(table);
  UseHostFileCalls(RealFileCalls);
  ASSERT_TRUE(read);
  EXPECT_EQ(FileFaults.failed, 1);
  EXPECT_EQ(card(), records[6999]);
  EXPECT_EQ(test::ShownMessages(), opened);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// The removal flag goes in only over a blank one as the file holds it now,
// whatever the buffer says: another program's "+" or "*" stays, with the
// message; the fields go with the flag only when asked for.
TEST_F(DbaseTest, DeletionFlagIsWrittenOnlyOverABlankOnDisk) {
  struct Case {
    char onDisk;
    bool withRecord;
    bool written;
  } cases[] = {{'x', false, false}, {' ', false, true}, {' ', true, true},
               {'+', false, false}, {'+', true, false}, {'*', true, false}};
  for (const Case& c : cases) {
    DbfClose(table);
    ASSERT_TRUE(OpenBuilt({kCard1, kCard1}));
    IdxShared = true;
    IdxDataRef = 2;
    ASSERT_TRUE(DbfReadRecord(table));
    std::vector<uint8_t> raw = ReadHostFile(dir.Host("KLANT.DBF"));
    size_t flagAt = size_t(table.headerLength + table.recordLength);
    raw[flagAt] = uint8_t(c.onDisk);  // set by another program after our read
    WriteHostFile(dir.Host("KLANT.DBF"), raw);
    // Fields meant to go out with the flag are changed under its lock.
    if (c.withRecord) ASSERT_TRUE(DbfHoldFlag(table));
    DbfPutField(table, 1, "Veranderd");
    if (!c.written && c.onDisk != 'x') PressKeys(1);
    EXPECT_EQ(DbfMarkDeleted(table, c.withRecord), c.written) << c.onDisk;
    EXPECT_EQ(MessageShown("Kaart is geblokkeerd."), !c.written && c.onDisk != 'x') << c.onDisk;
    // A refusal drops the lock before its message; else the caller's stays.
    EXPECT_EQ(table.heldFlag, c.withRecord && c.written ? 2 : 0) << c.onDisk;
    DbfReleaseFlag(table);
    std::vector<uint8_t> after = ReadHostFile(dir.Host("KLANT.DBF"));
    EXPECT_EQ(char(after[flagAt]), c.written ? '*' : c.onDisk);
    std::string name(after.begin() + long(flagAt) + 1, after.begin() + long(flagAt) + 11);
    EXPECT_EQ(name, c.written && c.withRecord ? "Veranderd " : "Jansen    ") << c.onDisk;
    EXPECT_EQ(char(after[size_t(table.headerLength)]), ' ') << "card 1 untouched";
    IdxShared = false;
    test::ResetTableUnits();
  }
  changed = "KLANT.DBF";
}

// A caller that holds the flag tests it and changes the card in between; a
// second program cannot take the lock meanwhile.
TEST_F(DbaseTest, HeldFlagKeepsOtherProgramsOut) {
  ASSERT_TRUE(OpenBuilt({kCard1}));
  IdxShared = true;
  IdxDataRef = 1;
  ASSERT_TRUE(DbfHoldFlag(table));
  EXPECT_EQ(table.heldFlag, 1);
  int32_t at = table.headerLength;
  std::string host = dir.Host("KLANT.DBF");
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(host.c_str(), O_RDWR);
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_start = at;
    l.l_len = 1;
    _exit(fd >= 0 && fcntl(fd, F_OFD_SETLK, &l) == -1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the byte is locked";
  EXPECT_TRUE(DbfMarkDeleted(table, false));
  DbfReleaseFlag(table);
  EXPECT_EQ(table.heldFlag, 0);
  EXPECT_EQ(char(ReadHostFile(host)[size_t(at)]), '*');
  IdxShared = false;
  changed = "KLANT.DBF";
}

}  // namespace
}  // namespace fc
