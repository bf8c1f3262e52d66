// Storing and setting card field values, the memo buffer, raw field reads
// and the link tree questions, on the fixture application.
#include <gtest/gtest.h>

#include "loader/carddefaults.h"
#include "loader/cardvalues.h"
#include "storage/cardfiles.h"
#include "storage/dbase.h"
#include "support/strings.h"
#include "tests/loader/cardvalues_fixture.h"

namespace fc::test {

namespace {

// The bytes come from the record buffer at the field's full width, blanks included, so expected
// texts are padded. A set value shows here before any DbfWriteRecord.
std::string Raw(const DbfFile& t, int n) {
  const FieldDesc& f = t.fields[size_t(n)];
  return std::string(reinterpret_cast<const char*>(t.buffer.data()) + f.offset, f.length);
}

bool Changed(int n) { return (CardValuesTest::F(n).flags & CardFieldChangedBit) != 0; }

// The memo passes through the shared MemoBuffer, whose former contents are lost. The text is cut
// before the first 1Ah; if there is none, find gives npos and substr keeps it whole.
std::string MemoOf(DbfFile& t, int n) {
  EnsureMemoBuffer();
  int32_t length = DbtReadMemo(t, n, int32_t(MemoBuffer.size()), MemoBuffer.data());
  std::string text(reinterpret_cast<const char*>(MemoBuffer.data()), size_t(length));
  return text.empty() ? text : text.substr(0, text.find('\x1A'));
}

}  // namespace

TEST_F(CardValuesTest, StoreByInputLetter) {
  struct StoreCase {
    const char* what;
    int field;
    char letter;
    std::string text;
    std::string stored;
  };
  // BEDRAG is 8 wide with 2 decimals: under N "12,5" gets a point, a second decimal and blanks in
  // front, under Q it is only padded behind. The memo row takes its expected bytes while the list
  // is built, before the loop stores anything.
  const std::vector<StoreCase> cases = {
      {"a number written again", kBedrag, 'N', "12,5", "   12.50"},
      {"A is stored as a number", kVolgnr, 'A', "7", "    7"},
      {"a lower-case letter is upper-cased first", kNaam, 'u', "abc", Pad("abc", 20)},
      {"other letters are texts", kBedrag, 'Q', "12,5", "12,5    "},
      {"a date as it comes", kDatum, 'D', "20240229", "20240229"},
      {"yes", kLid, 'L', "Ja", "Y"},
      {"no", kLid, 'L', "Nee", "N"},
      {"a memo's block number stays", kNotitie, 'M', "12", Raw(MainDbf, kNotitie)},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    char letter = F(c.field).inputLetter;
    F(c.field).inputLetter = c.letter;
    CardFieldStore(MainCardLayout, c.field, c.text);
    EXPECT_EQ(Raw(MainDbf, c.field), c.stored);
    F(c.field).inputLetter = letter;
  }
  // Number 0 is the deletion flag, the record's first byte, and is stored without a message; 99
  // lies beyond the fields and brings one that waits.
  CardFieldStore(MainCardLayout, 0, "*");
  EXPECT_EQ(MainDbf.buffer[0], '*');
  EXPECT_TRUE(Waited.empty());
  CardFieldStore(MainCardLayout, 99, "x");
  ASSERT_EQ(Waited.size(), 1u);
  EXPECT_NE(Waited[0].find("Veldnummer 99 buiten bereik."), std::string::npos) << Waited[0];
}

TEST_F(CardValuesTest, SetMarksOnlyWhatChanged) {
  std::vector<uint8_t> afd = LinkedTables[1].buffer;
  CardFieldSet(MainCardLayout, kAfdNaam, "ANDERS");
  EXPECT_EQ(LinkedTables[1].buffer, afd);
  EXPECT_FALSE(Changed(kAfdNaam));
  CardFieldSet(MainCardLayout, kNaam, "KLANT120");  // as it stands
  EXPECT_FALSE(Changed(kNaam));
  // Card 120 holds BEDRAG in this 8-character form. The comparison is made on the text, so the
  // shorter one below counts as a change.
  CardFieldSet(MainCardLayout, kBedrag, "  100.00");
  EXPECT_FALSE(Changed(kBedrag));
  CardFieldSet(MainCardLayout, kBedrag, "100");  // the same number, another text
  EXPECT_TRUE(Changed(kBedrag));
  CardFieldSet(MainCardLayout, kNaam, "ANDERS");
  EXPECT_TRUE(Changed(kNaam));
  EXPECT_EQ(Raw(MainDbf, kNaam), Pad("ANDERS", 20));
  CardFieldSetFlag(MainCardLayout, 0);  // outside the fields: nothing
  CardFieldSetFlag(MainCardLayout, 200);
  EXPECT_FALSE(Changed(kVast));
}

TEST_F(CardValuesTest, SetAppendsToTheMemo) {
  Card(1);
  CardFieldSet(MainCardLayout, kNotitie, "Eerste regel   ");
  EXPECT_TRUE(Changed(kNotitie));
  std::string block = Raw(MainDbf, kNotitie);
  ASSERT_TRUE(DbfWriteRecord(MainDbf));
  // No separator is put between the old text and the new: the blanks behind "Eerste regel" are
  // dropped, and the blank in the result is the one this text begins with.
  CardFieldSet(MainCardLayout, kNotitie, " en meer");
  ASSERT_TRUE(DbfWriteRecord(MainDbf));
  EXPECT_EQ(Raw(MainDbf, kNotitie), block);  // still fits its block
  Card(1);
  EXPECT_EQ(MemoOf(MainDbf, kNotitie), "Eerste regel en meer");
  F(kNotitie).flags = 0;
  CardFieldSet(MainCardLayout, kNotitie, "   ");  // nothing to append
  EXPECT_FALSE(Changed(kNotitie));
  EXPECT_EQ(MemoOf(MainDbf, kNotitie), "Eerste regel en meer");
}

// A memo longer than the memo buffer would come back cut off.
TEST_F(CardValuesTest, SetLeavesAMemoTooLongForTheBuffer) {
  // The memo below takes 1001 bytes with its end mark. It is written with DbtWriteMemo, and the
  // buffer is enlarged again before MemoOf has to read it whole.
  SetMemoBufferSize(512);
  Card(2);
  std::string text(1000, 'x');
  text += '\x1A';
  ASSERT_TRUE(DbtWriteMemo(MainDbf, kNotitie, int32_t(text.size()),
                           reinterpret_cast<const uint8_t*>(text.data())));
  ASSERT_TRUE(DbfWriteRecord(MainDbf));
  CardFieldSet(MainCardLayout, kNotitie, "erbij");
  EXPECT_FALSE(Changed(kNotitie));
  SetMemoBufferSize(2048);
  EXPECT_EQ(MemoOf(MainDbf, kNotitie), std::string(1000, 'x'));
}

// The first card of an import: the blank record is no card of the file yet,
// and the memo default must not read a card over the values set so far.
TEST_F(CardValuesTest, MemoOfACardBeingMade) {
  DbfBlankRecord(MainDbf);
  IdxDataRef = 0;
  // The order matters: VAST is set first, so that a card read into the buffer while the memo is
  // set would wipe it out and fail the check below.
  CardFieldSet(MainCardLayout, kVast, "GEZET");
  CardFieldSet(MainCardLayout, kNotitie, "Nieuw");
  EXPECT_EQ(Raw(MainDbf, kVast), Pad("GEZET", 10));
  ASSERT_TRUE(DbfAppend(MainDbf));
  EXPECT_EQ(MemoOf(MainDbf, kNotitie), "Nieuw");
}

// The result is a length that counts the end mark, which therefore stands at index length - 1. A
// position above 0 counts the same way: the text starts at index position - 1, over the mark of a
// text of that length.
TEST_F(CardValuesTest, MemoBufferStoreKeepsTheEndMarkInside) {
  SetMemoBufferSize(512);
  struct StoreCase {
    int32_t position, count;
    int32_t length;  // the result
  };
  // Position 100 with 50 bytes fills indexes 99 to 148 and puts the mark at 149: length 150.
  // Position 500 has room for only 10 of its 50 bytes, with the mark at 509. From 510 on just the
  // mark is written, and 600 is taken as 512.
  const std::vector<StoreCase> cases = {
      {0, 10, 11}, {0, 600, 511}, {100, 50, 150}, {500, 50, 510},
      {510, 5, 510}, {511, 5, 511}, {512, 5, 512}, {600, 5, 512},
  };
  std::string source(600, 'a');
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " + " << c.count);
    // A byte that was skipped between the start and the mark is still a dot and fails the loop
    // below.
    std::fill(MemoBuffer.begin(), MemoBuffer.end(), uint8_t('.'));
    int32_t length = MemoBufferStore(source, c.position, c.count);
    EXPECT_EQ(length, c.length);
    ASSERT_GE(length, 1);
    ASSERT_LE(length, 512);
    EXPECT_EQ(MemoBuffer[size_t(length - 1)], 0x1A);
    int32_t start = c.position == 0 ? 0 : std::min(c.position, 512) - 1;
    for (int32_t i = start; i < length - 1; ++i) ASSERT_EQ(MemoBuffer[size_t(i)], 'a') << i;
  }
}

// The last argument picks the table, and the offset must come from that same table. Under L one
// byte comes back as a word three wide, or as three blanks when it means neither yes nor no.
TEST_F(CardValuesTest, LinkedFieldRawReadsTheFile) {
  const CardField& lid = F(kLid);
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, 1, 'L', lid.offset, 1, 0), "Ja ");
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, 2, 'L', lid.offset, 1, 0), "Nee");
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, 2, 'l', F(kNaam).offset, 1, 0), "   ");
  // The buffer is not the file: a changed buffer reads as the file has it.
  DbfPutField(MainDbf, kNaam, "IN HET GEHEUGEN");
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, kCards, 'C', F(kNaam).offset, 20, 0),
            Pad("KLANT120", 20));
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, 2, 'C', LinkedTables[1].fields[2].offset, 20, 1),
            Pad("Afdeling twee", 20));
  // Outside 1 to kCards the result is an empty string and not a row of blanks, so a missing card
  // differs from an empty field.
  for (int32_t card : {0, -1, kCards + 1})
    EXPECT_EQ(LinkedFieldRaw(MainCardLayout, card, 'C', F(kNaam).offset, 20, 0), "") << card;
  // Bytes past the file's end.
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, kCards, 'C', MainDbf.recordLength, 20, 0), "");
  EXPECT_EQ(LinkedFieldRaw(MainCardLayout, 1, 'C', 0, 4, 5), "");  // no table
  EXPECT_TRUE(Waited.empty());
}

TEST_F(CardValuesTest, LinkTree) {
  CardFiles[5].parent = FormulaFile;  // an entry hanging on a formula
  struct TreeCase {
    int a, b;
    bool below;
  };
  // The question is answered by going up the parents: 3 hangs on 2 and 2 on 1, so 3 is below 1 but
  // 1 is not below 3. A table counts as below itself, 0 included. Entry 5 reaches 1 through the
  // formula it hangs on.
  for (const TreeCase& c : std::vector<TreeCase>{{3, 1, true},   {2, 1, true},   {1, 1, true},
                                                 {1, 3, false},  {4, 1, false},  {0, 1, false},
                                                 {17, 1, true},  {17, 17, true}, {5, 1, true},
                                                 {0, 0, true},   {18, 1, false}})
    EXPECT_EQ(LinkIsDescendant(c.a, c.b), c.below) << c.a << " below " << c.b;
  // With 2 as its own parent, or 2 and 3 as each other's, a walk up the parents would never reach
  // 0; it has to stop and answer false.
  CardFiles[2].parent = 2;  // damaged: itself, or a later table
  EXPECT_FALSE(LinkIsDescendant(2, 1));
  CardFiles[2].parent = 3;
  EXPECT_FALSE(LinkIsDescendant(2, 1));
}

TEST_F(CardValuesTest, FieldsThatFollowALinkField) {
  struct DependCase {
    const char* what;
    int a;
    char moment, kind;
    std::string text;
    int b;
    bool depends;
  };
  // "3:NAAM" lies in LAND, which is below AFD, and AFD is linked on AFDCODE, so a new AFDCODE
  // makes the value out of date. The default must also have moment K and kind F, name an existing
  // field, and belong to a main table field other than the link field.
  const std::vector<DependCase> cases = {
      {"three links down", kLandnaam, 'K', 'F', "3:NAAM", kAfdcode, true},
      {"two links down", kLandnaam, 'K', 'F', "2:NAAM", kAfdcode, true},
      {"the link itself", kLandnaam, 'K', 'F', "1:NAAM", kAfdcode, true},
      {"a formula", kLandnaam, 'K', 'F', "@:AFDFORM", kAfdcode, true},
      {"another link field", kLandnaam, 'K', 'F', "4:NAAM", kAfdcode, false},
      {"its own link field", kLandnaam, 'K', 'F', "4:NAAM", kPostcode, true},
      {"not below that link", kLandnaam, 'K', 'F', "3:NAAM", kPostcode, false},
      {"the main table", kLandnaam, 'K', 'F', "NAAM", kAfdcode, false},
      {"no such field", kLandnaam, 'K', 'F', "3:ONBEKEND", kAfdcode, false},
      {"moment C", kLandnaam, 'C', 'F', "3:NAAM", kAfdcode, false},
      {"kind V", kLandnaam, 'K', 'V', "3:NAAM", kAfdcode, false},
      {"no text", kLandnaam, 'K', 'F', "", kAfdcode, false},
      {"itself", kAfdcode, 'K', 'F', "1:CODE", kAfdcode, false},
      {"a field of a linked table", kAfdNaam, 'K', 'F', "3:NAAM", kAfdcode, false},
  };
  for (const DependCase& c : cases) {
    SetDefault(c.a, c.kind, c.moment, c.text);
    EXPECT_EQ(CardFieldDependsOnKey(MainCardLayout, c.a, c.b), c.depends) << c.what;
    SetDefault(c.a, 0, 0, "");
  }
}

// A new card: moments C and A in field order, K fields again after their
// link field got its value; the linked cards of the card before are not
// taken for the new card's.
TEST_F(CardValuesTest, DefaultsOfANewCard) {
  SetDefault(kVolgnr, 'A', 'A', "");
  SetDefault(kKaartnr, 'R', 'A', "");
  SetDefault(kNaam, 'Y', 'C', "");
  SetDefault(kAfdcode, 'V', 'C', "A001");
  SetDefault(kLandnaam, 'F', 'K', "3:NAAM");
  SetDefault(kFormtekst, 'F', 'K', "@:AFDFORM");
  // PLAATS hangs on POSTCODE, which gets no default here, so this field stays blank and unmarked
  // while the two that follow AFDCODE are filled.
  SetDefault(kPcnaam, 'F', 'K', "4:NAAM");
  SetDefault(kVast, 'V', 'R', "PAS BIJ WIJZIGEN");
  SetDefault(kLid, 'V', 'C', "Ja");
  // This puts the wrong chain in memory before the blank record is made: A002 leads to BE, while
  // the new card's A001 must give Nederland.
  LoadLinkedRecord(3);  // card 120's chain: A002, R002, BE
  DbfBlankRecord(MainDbf);
  ApplyFieldDefaults(MainCardLayout);
  EXPECT_EQ(Raw(MainDbf, kVolgnr), "   42");
  EXPECT_EQ(Raw(MainDbf, kKaartnr), "   121");
  EXPECT_EQ(Raw(MainDbf, kNaam), Pad("KLANT120", 20));
  EXPECT_EQ(Raw(MainDbf, kAfdcode), "A001");
  EXPECT_EQ(Raw(MainDbf, kLandnaam), Pad("Nederland", 20));
  EXPECT_EQ(Raw(MainDbf, kFormtekst), Pad("Afdeling een", 20));
  EXPECT_EQ(Raw(MainDbf, kPcnaam), Pad("", 20));
  EXPECT_EQ(Raw(MainDbf, kVast), Pad("", 10));
  EXPECT_EQ(Raw(MainDbf, kLid), "Y");
  for (int n : {kVolgnr, kKaartnr, kNaam, kAfdcode, kLandnaam, kFormtekst, kLid})
    EXPECT_TRUE(Changed(n)) << n;
  EXPECT_FALSE(Changed(kPcnaam));
  EXPECT_FALSE(Changed(kVast));
  EXPECT_EQ(IdxDataRef, kCards);
}

}  // namespace fc::test
