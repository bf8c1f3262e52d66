// dBASE sources: every field of every card as the independent reader
// (dbfread) reads it, deletion flags and memos included; tables of other
// versions refused; the source never written to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "loader/impdispatch.h"
#include "platform/keyboard.h"
#include "support/messages.h"
#include "support/strings.h"
#include "tests/loader/loader_fixture.h"

namespace fc {
namespace {

using test::ExpectedFile;

// A field as the import reads it, in the terms of the manifest.
std::string Canonical(const std::string& type, const std::string& value) {
  // A logical field arrives as a word three wide; whatever is neither word, such as three blanks,
  // becomes "?". Other types lose blanks and NULs behind; numbers and dates lose blanks in front
  // as well.
  if (type == "L") return value == "Ja " ? "T" : value == "Nee" ? "F" : "?";
  std::string v = value;
  while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.pop_back();
  if (type == "N" || type == "D") v = Trim(v);
  return v;
}

bool SameNumber(const std::string& a, const std::string& b) {
  // strtod turns an empty text into 0, so without this line an empty field would pass as equal to
  // "0".
  if (a.empty() || b.empty()) return a == b;
  return std::strtod(a.c_str(), nullptr) == std::strtod(b.c_str(), nullptr);
}

std::string PrintableMemo(const std::string& text) {
  std::string v = text.substr(0, 80);
  // The cast matters where char is signed: a letter from 80h up would be negative there, hence
  // below 32, and turn into a blank.
  for (char& c : v)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  v.resize(80, ' ');
  return v;
}

class DbfSourceTest : public test::LoaderTest {
 protected:
  void CheckCard(const ExpectedFile& f, size_t card) {
    // Entry 0 of a record is its deletion flag and entry n is field n, whereas names and types
    // start at 0 with field 1; hence the n - 1 below.
    const auto& want = f.records[card];
    EXPECT_EQ(ImpGetField(ImpRecordNo, 0, false), want[0].value) << "deletion flag";
    for (size_t n = 1; n < want.size(); ++n) {
      SCOPED_TRACE(f.names[n - 1]);
      const std::string& type = f.types[n - 1];
      std::string value = ImpGetField(ImpRecordNo, int(n), false);
      if (type == "M") {
        const std::string& memo = want[n].value;
        // One ImpGetField call gives two results: it returns a line of 80 printable characters,
        // and ImpText holds the text itself up to ImpTextMax. ImpText belongs to the field read
        // last, so it is checked before the next call.
        EXPECT_EQ(test::Shown(ImpText()), test::Shown(memo.substr(0, ImpTextMax)));
        EXPECT_EQ(ImpTextCut, memo.size() > size_t(ImpTextMax));
        EXPECT_EQ(value, PrintableMemo(memo));
      } else if (type == "N") {
        EXPECT_TRUE(SameNumber(Canonical(type, value), want[n].value)) << value;
      } else {
        EXPECT_EQ(Canonical(type, value), want[n].value);
        EXPECT_EQ(ImpText(), value);
      }
    }
  }
};

TEST_F(DbfSourceTest, EveryCardAsTheIndependentReaderReadsIt) {
  for (const ExpectedFile& f : test::RunWriter("dbfsource.py", dir.path)) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(Open(imDbf, f.name));
    EXPECT_EQ(size_t(ImportSource.fieldCount), f.names.size());
    EXPECT_EQ(size_t(ImpRecordCount), f.records.size());
    // Record 0 stands for the header: its field 0 gives "*", the others give the field names.
    EXPECT_EQ(ImpGetField(0, 0, false), "*");
    for (size_t n = 1; n <= f.names.size(); ++n) EXPECT_EQ(ImpGetField(0, int(n), false), f.names[n - 1]);
    EXPECT_EQ(ImpAtEnd(), f.records.empty()) << "an empty table opens at its end";
    size_t card = 0;
    // The bound on card ends the loop even if the reader never reports its end; the two checks
    // after it then tell too few cards from too many.
    for (ImpFirstRecord(); !ImpAtEnd() && card < f.records.size(); ImpNextRecord(), ++card) {
      EXPECT_EQ(ImpRecordNo, int32_t(card + 1));
      CheckCard(f, card);
    }
    EXPECT_EQ(card, f.records.size());
    EXPECT_TRUE(ImpAtEnd());
    // Sought by number, backwards, the cards read the same.
    for (int32_t c = int32_t(f.records.size()); c >= 1; --c) {
      EXPECT_EQ(Canonical(f.types[0], ImpGetField(c, 1, true)), f.records[size_t(c) - 1][1].value);
      EXPECT_EQ(ImpGetField(c, 0, true), f.records[size_t(c) - 1][0].value);
    }
    EXPECT_EQ(ImpGetField(int32_t(f.records.size()) + 1, 1, true), "");
    EXPECT_EQ(ImpGetField(1, int(f.names.size()) + 1, true), "");
    ImpCloseSource();
  }
}

TEST_F(DbfSourceTest, OtherVersionsAreRefusedByName) {
  test::RunWriter("dbfsource.py", dir.path);
  std::string table = test::ReadBytes(Host("KLANT.DBF"));
  Write("ANDER.DBT", test::ReadBytes(Host("KLANT.DBT")));
  for (uint8_t version : {uint8_t(0x8B), uint8_t(0xF5), uint8_t(0x04), uint8_t(0x30)}) {
    table[0] = char(version);
    Write("ANDER.DBF", table);
    // The refusal waits for a key, so the key is put in the queue before the source is opened.
    AddKey(KeyEnter);
    EXPECT_FALSE(Open(imDbf, "ANDER"));
    std::string want = "D:\\ANDER.DBF is geen dBASE III-bestand (versie " + HexByte(version) + "h).";
    EXPECT_TRUE(test::MessageSaid(want)) << MessageText;
  }
  for (uint8_t version : {uint8_t(0x03), uint8_t(0x83)}) {
    table[0] = char(version);
    Write("ANDER.DBF", table);
    EXPECT_TRUE(Open(imDbf, "ANDER.DBF")) << int(version);
    ImpCloseSource();
  }
}

TEST_F(DbfSourceTest, ACountThatDisagreesIsNotWrittenIntoTheSource) {
  test::RunWriter("dbfsource.py", dir.path);
  std::string table = test::ReadBytes(Host("KLANT.DBF"));
  // The count takes bytes 4 to 7 of the header, lowest byte first, so this one byte turns 5 into
  // 9.
  table[4] = 9;  // the header says 9 cards; the file holds 5
  Write("KLANT.DBF", table);
  // With the file read-only, an attempt to correct the count in it could not go unnoticed; the
  // bytes are compared afterwards as well.
  std::filesystem::permissions(Host("KLANT.DBF"), std::filesystem::perms::owner_read);
  DbfVerbose = false;  // the count message stays the last one
  AddKey(KeyEnter);
  ASSERT_TRUE(Open(imDbf, "KLANT.DBF"));
  EXPECT_TRUE(test::MessageSaid("komt niet overeen")) << MessageText;
  EXPECT_EQ(ImpRecordCount, 5);
  ImpCloseSource();
  EXPECT_EQ(test::ReadBytes(Host("KLANT.DBF")), table);
}

TEST_F(DbfSourceTest, ANegativeCountGivesNoMoreRecordsThanCanBeRead) {
  test::RunWriter("dbfsource.py", dir.path);
  std::string table = test::ReadBytes(Host("KLANT.DBF"));
  // Read as a signed number, FFFE0005h is -131067. The test asks for no particular count, only
  // that the count reported equals the number of records ReadAll delivers.
  table[6] = char(0xFE);  // the header's count: FFFE0005h
  table[7] = char(0xFF);
  Write("KLANT.DBF", table);
  ASSERT_TRUE(Open(imDbf, "KLANT.DBF"));
  int32_t count = ImpRecordCount;
  EXPECT_EQ(int32_t(ReadAll().size()), count);
  EXPECT_TRUE(ImpAtEnd());
}

}  // namespace
}  // namespace fc
