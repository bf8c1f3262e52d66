#include "storage/restruct.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/keyboard.h"
#include "storage/index.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/saved.h"
#include "tests/storage/dbase_testutil.h"

namespace fc {
namespace {

using test::BuildTable;
using test::CrossCard;
using test::CrossRead;
using test::CrossTable;
using test::MessageShown;
using test::RawField;
using test::ReadHostFile;
using test::WriteHostFile;

// ---- Fixtures: tables with memos, built byte by byte ----

const std::vector<RawField> kFields = {{"NAAM", 'C', 10},
                                       {"BEDRAG", 'N', 8, 2},
                                       {"DATUM", 'D', 8},
                                       {"LID", 'L', 1},
                                       {"NOTITIE", 'M', 10}};

struct Card {
  bool deleted;
  std::string naam, bedrag, datum, lid, memo;
};

// A memo longer than the transfer's buffer, over several blocks.
const std::string kLongMemo = [] {
  std::string s;
  for (int i = 0; s.size() < 1500; ++i) s += "regel " + std::to_string(i) + "\r\n";
  return s;
}();

const std::vector<Card> kCards = {
    {false, "Jansen", "1234.50", "19960305", "T", "Eerste notitie"},
    {true, "Pietersen", "-7.00", "20011231", "F", "weg"},
    {false, "de Vries", "", "", " ", ""},
    {false, "Bakker", "99999.99", "20200229", "Y", kLongMemo},
    {true, "Smit", "1.00", "18500101", "N", "ook weg"},  // no "dd-mm-yy" keeps 1850
    {false, "Meyer", "-0.50", "20260101", "N", std::string(511, 'x')},
    {false, "Onbekend", "********", "", " ", ""},  // an earlier overflow
};

std::string Left(const std::string& s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }
std::string Right(const std::string& s, size_t n) {
  return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), ' ') + s;
}

// Writes NAME.DBF and NAME.DBT with the cards; each memo starts a fresh block.
void WriteTableWithMemos(const std::string& dbf, const std::string& dbt,
                         const std::vector<Card>& cards) {
  std::vector<uint8_t> memo(512, 0);
  std::vector<std::string> recs;
  for (const Card& c : cards) {
    std::string block;
    if (!c.memo.empty()) {
      block = std::to_string(memo.size() / 512);
      memo.insert(memo.end(), c.memo.begin(), c.memo.end());
      memo.push_back(0x1A);
      memo.resize((memo.size() + 511) / 512 * 512, 0);
    }
    recs.push_back(std::string(c.deleted ? "*" : " ") + Left(c.naam, 10) + Right(c.bedrag, 8) +
                   Left(c.datum, 8) + c.lid + Right(block, 10));
  }
  PutLe32(memo.data(), static_cast<uint32_t>(memo.size() / 512));
  WriteHostFile(dbf, BuildTable(kFields, recs, true));
  WriteHostFile(dbt, memo);
}

// What the cross-reader should see of the cards, in the fields given (by
// name; fields the cards do not have are blank).
CrossTable Expect(const std::vector<RawField>& fields, const std::vector<Card>& cards,
                  bool keepDeleted) {
  CrossTable t{fields, 0, {}};
  for (const Card& c : cards) {
    if (c.deleted && !keepDeleted) continue;
    CrossCard cc{c.deleted, {}};
    for (const RawField& f : fields) {
      std::string v;
      if (f.name == "NAAM") v = c.naam;
      else if (f.name == "BEDRAG")
        v = c.bedrag.find_first_not_of('*') == std::string::npos ? "" : c.bedrag;
      else if (f.name == "DATUM") v = c.datum;
      else if (f.name == "LID") v = c.lid;
      else if (f.name == "NOTITIE") v = c.memo;
      cc.values.push_back(v);
    }
    t.cards.push_back(cc);
  }
  t.count = static_cast<int32_t>(t.cards.size());
  return t;
}

// dbfread finds a table's memos beside it under the same name: a copy of the
// backup pair under DBF and DBT names lets it read them.
std::string CrossReadBackup(const test::TableDir& dir, const std::string& bak,
                            const std::string& memo, const CrossTable& want) {
  namespace fs = std::filesystem;
  fs::create_directory(dir.Host("check"));
  fs::copy_file(dir.Host(bak), dir.Host("check/OLD.DBF"), fs::copy_options::overwrite_existing);
  fs::copy_file(dir.Host(memo), dir.Host("check/OLD.DBT"), fs::copy_options::overwrite_existing);
  return CrossRead(dir.Host("check/OLD.DBF"), want);
}

// The card count in a table's header, -1 while it has none.
int32_t CountOnDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(8, 0);
  in.read(reinterpret_cast<char*>(head.data()), 8);
  return in.gcount() == 8 ? test::Le32At(head, 4) : -1;
}

bool HostExists(const test::TableDir& dir, const std::string& name) {
  return std::filesystem::exists(dir.Host(name));
}

// Messages that wait for a key after a loop that polls the keyboard: the
// poll would eat a key given beforehand, so they are answered when they ask.
int LateAnswers = 0;
void AnswerLate() { ++LateAnswers; }


class RestructTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetTableUnits();
    KeyUnitInit();  // Esc and F1 abort
    RestructReset();
    LateAnswers = 0;
  }
  void TearDown() override {
    DbfClose(table);
    EXPECT_EQ(KeysLeft(), 0) << "fewer questions or messages than expected";
    test::EndTableTest();
  }
  void AnswerMessagesLate() { KeyScriptEndedProc = AnswerLate; }

  bool OpenKlant(const std::vector<Card>& cards = kCards) {
    WriteTableWithMemos(dir.Host("KLANT.DBF"), dir.Host("KLANT.DBT"), cards);
    return DbfOpen(table, dir.Dos("KLANT.DBF"));
  }
  bool Transfer(bool keepDeleted, int32_t bufferSize = 1024) {
    std::vector<uint8_t> buffer(bufferSize);
    return DbfTransferCards(table, dir.Dos("KLANT.BAK"), keepDeleted, buffer.data(), bufferSize);
  }
  std::string CrossReadKlant(const CrossTable& want) {
    DbfClose(table);
    return CrossRead(dir.Host("KLANT.DBF"), want);
  }

  SavedValue<void (*)()> ended{KeyScriptEndedProc};
  test::TableDir dir;
  DbfFile table;
  bool backupMade = false;
};

FieldDesc Desc(const std::string& name, char type, int length, int decimals = 0) {
  return FieldDesc{name, type, 0, uint8_t(length), uint8_t(decimals)};
}

// ---- Field names and descriptor rules ----

DbfFile TableOfNames(const std::vector<std::string>& names) {
  DbfFile t;
  t.fields.push_back(FieldDesc{"*", 'C', 0, 1, 0});
  for (const std::string& n : names) t.fields.push_back(Desc(n, 'C', 5));
  t.fieldCount = static_cast<uint8_t>(names.size());
  return t;
}

TEST(RestructNames, NamesAreMadeValidAndUnique) {
  struct Case {
    std::vector<std::string> existing;
    std::string given, made;
    bool same;
  } cases[] = {
      {{}, "9naam x", "A9NAAMX", false},
      {{"A9NAAMX"}, "9naam x", "A9NAAMX2", false},
      {{"NAAM"}, "NAAM", "NAAM2", false},
      {{"NAAM", "NAAM2", "NAAM3", "NAAM4", "NAAM5", "NAAM6", "NAAM7", "NAAM8", "NAAM9"},
       "NAAM",
       "NAAM92",
       false},
      {{"NAAM_"}, "naam_", "NAAM_2", false},
      {{}, "NAAM   ", "NAAM", true},
      {{}, "naam", "NAAM", false},
      {{}, "Caf\x82 nr\x01", "CAFNR", false},
      {{"X", "Y"}, " \x82!", "VELD_3", false},
      {{}, "_TOTAAL", "A_TOTAAL", false},
      {{}, "1234567890AB", "A123456789", false},
      // Ten characters: the last one steps through 0-9, A-Z, "_" only.
      {{"ABCDEFGHIJ"}, "ABCDEFGHIJ", "ABCDEFGHIK", false},
      {{"ABCDEFGHI9"}, "ABCDEFGHI9", "ABCDEFGHIA", false},
      {{"ABCDEFGHIZ"}, "ABCDEFGHIZ", "ABCDEFGHI_", false},
      {{"ABCDEFGHZ_"}, "ABCDEFGHZ_", "ABCDEFGH_0", false},
      {{"ABCDEFGHI8", "ABCDEFGHI9"}, "ABCDEFGHI8", "ABCDEFGHIA", false},
  };
  for (const Case& c : cases) {
    DbfFile t = TableOfNames(c.existing);
    std::string name = c.given;
    EXPECT_EQ(DbfMakeFieldName(t, name), c.same) << c.given;
    EXPECT_EQ(name, c.made) << c.given;
    for (char ch : name)
      EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') << name;
  }
}

TEST(RestructNames, NoDuplicateWhenNoNameIsLeft) {
  // The first character has to stay a letter: nothing comes after Z_________.
  DbfFile t = TableOfNames({"Z_________"});
  std::string name = "Z_________";
  EXPECT_FALSE(DbfMakeFieldName(t, name));
  EXPECT_EQ(name, "");

  // A hundred changes at most.
  std::vector<std::string> taken = {"ABCDEFGHI0"};
  for (const char* c = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_"; *c; ++c)
    taken.push_back(std::string("ABCDEFGHI") + *c);
  for (const char* c = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_"; *c; ++c)
    taken.push_back(std::string("ABCDEFGHJ") + *c);
  for (const char* c = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; *c; ++c)
    taken.push_back(std::string("ABCDEFGHK") + *c);
  t = TableOfNames(taken);
  ASSERT_GT(taken.size(), 100u);
  name = "ABCDEFGHI0";
  EXPECT_FALSE(DbfMakeFieldName(t, name));
  EXPECT_EQ(name, "");
}

TEST(RestructDescriptors, TypesLengthsAndDecimalsFollowTheRules) {
  struct Case {
    char type;
    int length, decimals;
    char wantType;
    int wantLength, wantDecimals;
  } cases[] = {
      {'N', 2, 3, 'N', 2, 0},   {'N', 20, 2, 'N', 14, 2}, {'N', 5, 4, 'N', 5, 3},
      {'N', 0, 0, 'N', 1, 0},   {'N', 1, 1, 'N', 1, 0},   {'n', 10, 2, 'N', 10, 2},
      {'N', 10, 2, 'N', 10, 2}, {'C', 0, 0, 'C', 1, 0},   {'C', 100, 0, 'C', 80, 0},
      {'C', 10, 1, 'C', 10, 1}, {'C', 10, 2, 'C', 10, 0}, {'X', 12, 0, 'C', 12, 0},
      {'d', 3, 2, 'D', 8, 0},   {'L', 5, 1, 'L', 1, 0},   {'M', 4, 0, 'M', 10, 0},
  };
  for (const Case& c : cases) {
    FieldDesc d = Desc("VELD", c.type, c.length, c.decimals);
    bool same = c.type == c.wantType && c.length == c.wantLength && c.decimals == c.wantDecimals;
    EXPECT_EQ(DbfNormalizeFieldDesc(d), same) << c.type << c.length << "." << c.decimals;
    EXPECT_EQ(d.type, c.wantType);
    EXPECT_EQ(d.length, c.wantLength) << c.type << c.length;
    EXPECT_EQ(d.decimals, c.wantDecimals) << c.type << c.length << "." << c.decimals;
  }
}

// ---- Structure changes of tables without cards ----

TEST_F(RestructTest, EmptyTableChangesOnlyRewriteItsHeader) {
  ASSERT_TRUE(DbfCreate(table, dir.Dos("LEEG.DBF")));
  test::PressKeys(1);  // the memo file of the first memo field is made
  for (const RawField& f : kFields) {
    FieldDesc d = Desc(f.name, f.type, f.length, f.decimals);
    ASSERT_TRUE(DbfInsertField(table, 0, d, backupMade)) << f.name;
  }
  FieldDesc extra = Desc("eerste", 'c', 5);
  ASSERT_TRUE(DbfInsertField(table, 1, extra, backupMade));
  EXPECT_EQ(DbfFieldName(table, 1), "EERSTE");
  EXPECT_EQ(DbfFieldName(table, 2), "NAAM");
  ASSERT_TRUE(DbfDeleteField(table, 4, backupMade, false));  // DATUM
  FieldDesc wider = Desc("NAAM", 'C', 30);
  ASSERT_TRUE(DbfChangeField(table, 2, wider, backupMade));
  EXPECT_FALSE(backupMade);
  EXPECT_EQ(table.recordLength, 1 + 5 + 30 + 8 + 1 + 10);
  EXPECT_EQ(table.fields[5].offset, 1 + 5 + 30 + 8 + 1);
  DbfClose(table);

  // The shorter header ends the file, right behind 0Dh 1Ah.
  std::vector<uint8_t> b = ReadHostFile(dir.Host("LEEG.DBF"));
  ASSERT_EQ(b.size(), 32u * 5 + 34);
  EXPECT_EQ(b[0], 0x83);  // memo field
  EXPECT_EQ(b[b.size() - 2], 0x0D);
  EXPECT_EQ(b[b.size() - 1], 0x1A);
  EXPECT_FALSE(HostExists(dir, "LEEG.BAK"));
  EXPECT_TRUE(MessageShown("Memobestand " + dir.Dos("LEEG.DBT") + " aangemaakt."));
  EXPECT_EQ(CrossRead(dir.Host("LEEG.DBF"), {{{"EERSTE", 'C', 5},
                                               {"NAAM", 'C', 30},
                                               {"BEDRAG", 'N', 8, 2},
                                               {"LID", 'L', 1},
                                               {"NOTITIE", 'M', 10}},
                                              0,
                                              {}}),
            "");
}

TEST_F(RestructTest, OutOfRangeFieldNumbersAndTheFieldAfter125AreRefused) {
  ASSERT_TRUE(DbfCreate(table, dir.Dos("VOL.DBF")));
  for (int i = 1; i <= DbfMaxFields; ++i) {
    FieldDesc d = Desc("V" + std::to_string(i), 'C', 1);
    ASSERT_TRUE(DbfInsertField(table, 0, d, backupMade)) << i;
  }
  test::PressKeys(3);
  FieldDesc d = Desc("TEVEEL", 'C', 1);
  EXPECT_FALSE(DbfInsertField(table, 0, d, backupMade));
  EXPECT_TRUE(MessageShown("Veldnummer 126 van " + dir.Dos("VOL.DBF") + " buiten bereik."));
  EXPECT_FALSE(DbfChangeField(table, 126, d, backupMade));
  EXPECT_FALSE(DbfDeleteField(table, 0, backupMade, false));
  EXPECT_TRUE(MessageShown("Veldnummer 0 van " + dir.Dos("VOL.DBF") + " buiten bereik."));
  EXPECT_EQ(table.fieldCount, DbfMaxFields);
  DbfClose(table);
  EXPECT_EQ(ReadHostFile(dir.Host("VOL.DBF")).size(), 32u * 125 + 34);
}

// ---- Changes of tables with cards ----

// 125 fields fill the header to one byte beyond what an open reads at once:
// a change of such a table with cards still brings every field back.
TEST_F(RestructTest, TableOf125FieldsWithCardsIsRestructured) {
  std::vector<RawField> fields;
  std::string rec = " ";
  CrossCard card{false, {}};
  for (int i = 1; i <= DbfMaxFields; ++i) {
    fields.push_back({"V" + std::to_string(i), 'C', 2});
    rec += std::to_string(i % 90 + 10);
    card.values.push_back(std::to_string(i % 90 + 10));
  }
  WriteHostFile(dir.Host("T.DBF"), BuildTable(fields, {rec, rec}));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("T.DBF")));
  ASSERT_EQ(table.fieldCount, DbfMaxFields);
  FieldDesc d = Desc("V125", 'C', 4);
  ASSERT_TRUE(DbfChangeField(table, DbfMaxFields, d, backupMade));
  EXPECT_TRUE(backupMade);
  std::vector<uint8_t> buffer(64);
  ASSERT_TRUE(DbfTransferCards(table, dir.Dos("T.BAK"), true, buffer.data(), 64));
  DbfClose(table);
  fields.back().length = 4;
  EXPECT_EQ(CrossRead(dir.Host("T.DBF"), {fields, 2, {card, card}}), "");
}


TEST_F(RestructTest, RenameOfTheSameSizeKeepsTheCardsInPlace) {
  ASSERT_TRUE(OpenKlant());
  FieldDesc d = Desc("bedrag_eur", 'N', 8, 2);
  ASSERT_TRUE(DbfChangeField(table, 2, d, backupMade));
  EXPECT_EQ(d.name, "BEDRAG_EUR");
  // A type change of the same size keeps the stored bytes.
  FieldDesc lid = Desc("LID", 'C', 1);
  ASSERT_TRUE(DbfChangeField(table, 4, lid, backupMade));
  // Its own name in lower case is not a clash.
  FieldDesc naam = Desc("naam", 'C', 10);
  ASSERT_TRUE(DbfChangeField(table, 1, naam, backupMade));
  EXPECT_EQ(naam.name, "NAAM");
  EXPECT_FALSE(backupMade);
  EXPECT_FALSE(HostExists(dir, "KLANT.BAK"));
  DbfClose(table);

  std::vector<uint8_t> b = ReadHostFile(dir.Host("KLANT.DBF"));
  // The name, then NULs through byte 10.
  EXPECT_EQ(std::string(b.begin() + 64, b.begin() + 75), std::string("BEDRAG_EUR") + '\0');
  EXPECT_EQ(std::string(b.begin() + 128, b.begin() + 139), std::string("LID") + std::string(8, '\0'));
  std::vector<RawField> renamed = kFields;
  renamed[1].name = "BEDRAG_EUR";
  renamed[3].type = 'C';
  CrossTable want = Expect(kFields, kCards, true);
  want.fields = renamed;
  EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"), want), "");
}

// A C field stored wider than 80 shows as 80: renaming it at that length is
// no change of size, and the descriptor keeps the stored width.
TEST_F(RestructTest, RenameOfAWideFieldKeepsAllItsBytes) {
  std::vector<RawField> fields = {{"LANG", 'C', 100}, {"KORT", 'C', 3}};
  std::string card = " " + std::string(90, 'a') + "0123456789" + "xyz";
  WriteHostFile(dir.Host("WIDE.DBF"), BuildTable(fields, {card}));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("WIDE.DBF")));
  FieldDesc d = Desc("LANGER", 'C', 80);
  ASSERT_TRUE(DbfChangeField(table, 1, d, backupMade));
  EXPECT_FALSE(backupMade);
  EXPECT_FALSE(HostExists(dir, "WIDE.BAK"));
  DbfClose(table);
  fields[0].name = "LANGER";
  EXPECT_EQ(CrossRead(dir.Host("WIDE.DBF"),
                      {fields, 1, {CrossCard{false, {std::string(90, 'a') + "0123456789", "xyz"}}}}),
            "");
}

// A rename after the backup writes only the new name into the .BAK: a
// backup whose size disagrees with its count is read as it is, not repaired
// (which would cut its last bytes off) nor given a memo header.
TEST_F(RestructTest, RenameAfterTheBackupWritesOnlyTheNameIntoIt) {
  ASSERT_TRUE(OpenKlant());
  FieldDesc naam = Desc("NAAM", 'C', 20);
  ASSERT_TRUE(DbfChangeField(table, 1, naam, backupMade));
  ASSERT_TRUE(backupMade);
  std::vector<uint8_t> bak = ReadHostFile(dir.Host("KLANT.BAK"));
  bak.insert(bak.end(), {'x', 'y', 'z'});  // bytes behind the last card
  WriteHostFile(dir.Host("KLANT.BAK"), bak);
  test::PressKeys(2);  // the readers' word on the size: a name check, then the rename
  FieldDesc renamed = Desc("KLANTNAAM", 'C', 20);
  ASSERT_TRUE(DbfChangeField(table, 1, renamed, backupMade));
  std::vector<uint8_t> want = bak;
  std::copy_n("KLANTNAAM\0", 10, want.begin() + 32);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")), want);
}

// Every change of another field keeps a text field stored wider than 80
// whole: its width in the new structure and all its bytes in every card.
TEST_F(RestructTest, ChangesOfOtherFieldsKeepWideTextFieldsWhole) {
  const std::string wide = std::string(100, 'w') + "0123456789" + "staart1234";  // 120 bytes
  const std::vector<RawField> fields = {{"KORT", 'C', 3}, {"LANG", 'C', 120}, {"CODE", 'C', 2}};
  struct Case {
    const char* what;
    bool (*change)(DbfFile&, bool&);
    std::vector<RawField> after;
    std::vector<std::string> values;  // of the one card
  } cases[] = {
      {"another field widened",
       [](DbfFile& t, bool& made) {
         FieldDesc d = Desc("KORT", 'C', 6);
         return DbfChangeField(t, 1, d, made);
       },
       {{"KORT", 'C', 6}, {"LANG", 'C', 120}, {"CODE", 'C', 2}},
       {"abc", wide, "12"}},
      {"a field inserted before it",
       [](DbfFile& t, bool& made) {
         FieldDesc d = Desc("NIEUW", 'N', 5);
         return DbfInsertField(t, 1, d, made);
       },
       {{"NIEUW", 'N', 5}, {"KORT", 'C', 3}, {"LANG", 'C', 120}, {"CODE", 'C', 2}},
       {"", "abc", wide, "12"}},
      {"the field before it deleted",
       [](DbfFile& t, bool& made) { return DbfDeleteField(t, 1, made, true); },
       {{"LANG", 'C', 120}, {"CODE", 'C', 2}},
       {wide, "12"}},
      {"the field after it retyped",
       [](DbfFile& t, bool& made) {
         FieldDesc d = Desc("CODE", 'N', 4);
         return DbfChangeField(t, 3, d, made);
       },
       {{"KORT", 'C', 3}, {"LANG", 'C', 120}, {"CODE", 'N', 4}},
       {"abc", wide, "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetTableUnits();
    std::filesystem::remove(dir.Host("WIDE.BAK"));
    WriteHostFile(dir.Host("WIDE.DBF"),
                  BuildTable(fields, {" abc" + wide + "12", "*" + wide + "xyz"}));
    backupMade = false;
    ASSERT_TRUE(DbfOpen(table, dir.Dos("WIDE.DBF")));
    ASSERT_TRUE(c.change(table, backupMade));
    ASSERT_TRUE(backupMade);
    ASSERT_TRUE(DbfTransferCards(table, dir.Dos("WIDE.BAK"), false, nullptr, 0));
    DbfClose(table);
    EXPECT_EQ(CrossRead(dir.Host("WIDE.DBF"), {c.after, 1, {CrossCard{false, c.values}}}), "");
  }
}

// Insert, widen, narrow, rename, retype and delete while the cards wait in
// the backup; the transfer brings every card back by name.
TEST_F(RestructTest, ChangesGoThroughTheBackupAndTheTransferFindsFieldsByName) {
  ASSERT_TRUE(OpenKlant());
  FieldDesc plaats = Desc("plaats", 'C', 12);
  ASSERT_TRUE(DbfInsertField(table, 2, plaats, backupMade));
  EXPECT_TRUE(backupMade);
  EXPECT_EQ(table.cardCount, 0);
  // The table is empty in its new structure, the backup holds all cards.
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")).size(), 32u * 6 + 34);
  EXPECT_EQ(CrossReadBackup(dir, "KLANT.BAK", "KLANT.DBT", Expect(kFields, kCards, true)), "");

  FieldDesc naam = Desc("NAAM", 'C', 20);  // widened
  ASSERT_TRUE(DbfChangeField(table, 1, naam, backupMade));
  FieldDesc bedrag = Desc("BEDRAG", 'N', 7, 1);  // narrowed: 99999.99 no longer fits
  ASSERT_TRUE(DbfChangeField(table, 3, bedrag, backupMade));
  FieldDesc datum = Desc("GEBOREN", 'D', 8);  // renamed, also in the backup
  ASSERT_TRUE(DbfChangeField(table, 4, datum, backupMade));
  // Asked for a backup once it is made: no question to replace the .BAK.
  ASSERT_TRUE(DbfDeleteField(table, 5, backupMade, true));  // LID
  EXPECT_EQ(table.fieldCount, 5);

  AnswerMessagesLate();
  DbfDateConversion = true;  // the transfer switches it off
  ASSERT_TRUE(Transfer(/*keepDeleted=*/true));
  EXPECT_TRUE(DbfDateConversion);
  EXPECT_EQ(DbfTransferOverflows, 1);
  EXPECT_EQ(LateAnswers, 1);
  EXPECT_TRUE(MessageShown("1 getallen pasten niet in hun nieuwe veld"));
  EXPECT_TRUE(MessageShown("Overhalen kaarten van " + dir.Dos("KLANT.BAK") + ": "));
  EXPECT_EQ(table.cardCount, 7);

  std::vector<Card> moved = kCards;
  // The overflow mark reads as no number.
  const char* bedragen[] = {" 1234.5", "   -7.0", "", "", "    1.0", "   -0.5", ""};
  for (size_t i = 0; i < moved.size(); ++i) moved[i].bedrag = bedragen[i];
  std::vector<RawField> fields = {{"NAAM", 'C', 20},
                                  {"PLAATS", 'C', 12},
                                  {"BEDRAG", 'N', 7, 1},
                                  {"GEBOREN", 'D', 8},
                                  {"NOTITIE", 'M', 10}};
  CrossTable want = Expect(fields, moved, true);
  for (size_t i = 0; i < moved.size(); ++i) want.cards[i].values[3] = moved[i].datum;
  // The memo file is shared: its block numbers were copied as they were.
  EXPECT_FALSE(HostExists(dir, "KLANT.DBB"));
  EXPECT_EQ(CrossReadKlant(want), "");

  // Widened texts are padded with blanks, dates stayed eight digits.
  std::vector<uint8_t> b = ReadHostFile(dir.Host("KLANT.DBF"));
  size_t card1 = 32 * 6 + 1;
  EXPECT_EQ(std::string(b.begin() + card1, b.begin() + card1 + 48),
            " Jansen              " + std::string(12, ' ') + " 1234.519960305");
  size_t card4 = card1 + 3 * 58;
  EXPECT_EQ(std::string(b.begin() + card4 + 33, b.begin() + card4 + 40), "*******");
  size_t card7 = card1 + 6 * 58;
  EXPECT_EQ(std::string(b.begin() + card7 + 33, b.begin() + card7 + 40), "*******");
}

// Numbers of fields kept as they were come over digit for digit, also those
// with more digits than a double holds.
TEST_F(RestructTest, WideNumbersKeepEveryDigit) {
  std::vector<RawField> fields = {{"GETAL", 'N', 18}, {"BIJ", 'N', 10, 4}};
  WriteHostFile(dir.Host("T.DBF"), BuildTable(fields, {" 123456789012345678   12.3456"}));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("T.DBF")));
  FieldDesc d = Desc("NIEUW", 'C', 2);
  ASSERT_TRUE(DbfInsertField(table, 0, d, backupMade));
  std::vector<uint8_t> buffer(64);
  ASSERT_TRUE(DbfTransferCards(table, dir.Dos("T.BAK"), true, buffer.data(), 64));
  DbfClose(table);
  std::vector<uint8_t> b = ReadHostFile(dir.Host("T.DBF"));
  size_t card1 = 32 * 4 + 1;
  ASSERT_EQ(b.size(), card1 + 31 + 1);
  EXPECT_EQ(std::string(b.begin() + card1, b.begin() + card1 + 31),
            " 123456789012345678   12.3456  ");
}

// A field renamed, once the cards wait in the backup, to the name of a field
// deleted since: the transfer must not give it the deleted field's texts.
TEST_F(RestructTest, RenameIntoADeletedFieldsNameKeepsItsOwnTexts) {
  std::vector<RawField> fields = {{"ADRES", 'C', 5}, {"NAAM", 'C', 5}};
  WriteHostFile(dir.Host("T.DBF"), BuildTable(fields, {" straajan  "}));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("T.DBF")));
  ASSERT_TRUE(DbfDeleteField(table, 1, backupMade, true));
  FieldDesc d = Desc("ADRES", 'C', 5);
  ASSERT_TRUE(DbfChangeField(table, 1, d, backupMade));
  EXPECT_EQ(d.name, "ADRES2");
  std::vector<uint8_t> buffer(64);
  ASSERT_TRUE(DbfTransferCards(table, dir.Dos("T.BAK"), true, buffer.data(), 64));
  DbfClose(table);
  EXPECT_EQ(CrossRead(dir.Host("T.DBF"), {{{"ADRES2", 'C', 5}}, 1, {CrossCard{false, {"jan"}}}}),
            "");
  // The backup keeps both fields, the renamed one under its new name.
  EXPECT_EQ(CrossRead(dir.Host("T.BAK"),
                      {{{"ADRES", 'C', 5}, {"ADRES2", 'C', 5}}, 1, {CrossCard{false, {"straa", "jan"}}}}),
            "");
}

// Renamed in place first, widened after: the backup is made of the renamed
// table, and the transfer finds the field under its new name.
TEST_F(RestructTest, FieldRenamedThenWidenedKeepsItsTexts) {
  ASSERT_TRUE(OpenKlant());
  FieldDesc renamed = Desc("KLANTNAAM", 'C', 10);
  ASSERT_TRUE(DbfChangeField(table, 1, renamed, backupMade));
  EXPECT_FALSE(backupMade);
  FieldDesc wider = Desc("KLANTNAAM", 'C', 25);
  ASSERT_TRUE(DbfChangeField(table, 1, wider, backupMade));
  EXPECT_TRUE(backupMade);
  ASSERT_TRUE(Transfer(/*keepDeleted=*/false, 64));
  CrossTable want = Expect(kFields, kCards, false);
  want.fields[0] = {"KLANTNAAM", 'C', 25};
  EXPECT_EQ(CrossReadKlant(want), "");
}

TEST_F(RestructTest, MemoTypeChangesNeverReadTextAsBlockNumbers) {
  std::vector<Card> cards = {{false, "12", "1.00", "", "T", "memo een"},
                             {false, "Tekst", "2.00", "", "F", "memo twee"}};
  ASSERT_TRUE(OpenKlant(cards));
  // C 10 into M 10 and M 10 into C 10: the same size, yet through the backup.
  FieldDesc toMemo = Desc("NAAM", 'M', 10);
  ASSERT_TRUE(DbfChangeField(table, 1, toMemo, backupMade));
  EXPECT_TRUE(backupMade);
  FieldDesc toText = Desc("NOTITIE", 'C', 10);
  ASSERT_TRUE(DbfChangeField(table, 5, toText, backupMade));
  std::vector<uint8_t> buffer(1024);
  ASSERT_TRUE(DbfTransferCards(table, dir.Dos("KLANT.BAK"), false, buffer.data(), 1024));

  IdxDataRef = 1;
  EXPECT_EQ(DbtReadMemo(table, 1, 1024, buffer.data()), 0);
  EXPECT_EQ(DbfGetField(table, 1), std::string(10, ' '));
  EXPECT_EQ(DbfGetField(table, 5), std::string(10, ' '));
  std::vector<RawField> fields = kFields;
  fields[0].type = 'M';
  fields[4].type = 'C';
  CrossTable want{fields, 2, {}};
  want.cards = {CrossCard{false, {"", "1.00", "", "T", ""}},
                CrossCard{false, {"", "2.00", "", "F", ""}}};
  EXPECT_EQ(CrossReadKlant(want), "");
}

// ---- Compression ----

TEST_F(RestructTest, CompressionDropsDeletedCardsAndCopiesWholeMemos) {
  ASSERT_TRUE(OpenKlant());
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
  EXPECT_TRUE(backupMade);
  // A buffer shorter than the long memo: it is still copied whole.
  ASSERT_LT(100u, kLongMemo.size());
  ASSERT_TRUE(Transfer(/*keepDeleted=*/false, 100));
  EXPECT_TRUE(MessageShown("Overhalen kaarten van " + dir.Dos("KLANT.BAK") + ": "));
  EXPECT_FALSE(MessageShown("KLANT.BAK(S)"));
  EXPECT_EQ(table.cardCount, 5);
  EXPECT_EQ(CrossReadKlant(Expect(kFields, kCards, false)), "");
  // The new memo file holds only the memos of the cards kept.
  EXPECT_LT(ReadHostFile(dir.Host("KLANT.DBT")).size(), ReadHostFile(dir.Host("KLANT.DBB")).size());
  EXPECT_EQ(CrossReadBackup(dir, "KLANT.BAK", "KLANT.DBB", Expect(kFields, kCards, true)), "");
}

// A memo file cut off behind the last memo's text, longer than the buffer:
// the memo still comes over whole.
TEST_F(RestructTest, LastMemoWithoutEndMarkIsCopiedWhole) {
  std::vector<Card> cards = {{false, "A", "1", "", " ", "kort"}, {false, "B", "2", "", " ", kLongMemo}};
  WriteTableWithMemos(dir.Host("KLANT.DBF"), dir.Host("KLANT.DBT"), cards);
  std::vector<uint8_t> m = ReadHostFile(dir.Host("KLANT.DBT"));
  m.resize(1024 + kLongMemo.size());  // no 1Ah, ends with the text
  WriteHostFile(dir.Host("KLANT.DBT"), m);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
  ASSERT_TRUE(Transfer(false, 100));
  EXPECT_EQ(CrossReadKlant(Expect(kFields, cards, false)), "");
}

// A compression changes no field: a text field stored wider than 80 keeps
// every byte, whether the records are copied as they are or field by field
// with their memos.
TEST_F(RestructTest, CompressionKeepsWideTextFieldsWhole) {
  const std::string wide = std::string(85, 'w') + "0123456789" + "staart";  // 101 bytes
  std::vector<RawField> fields = {{"LANG", 'C', 101}, {"NOTITIE", 'M', 10}};
  for (bool copyMemos : {false, true}) {
    SCOPED_TRACE(copyMemos ? "memos copied" : "records as they are");
    std::vector<uint8_t> memo(512, 0);
    memo[0] = 2;
    std::string text = "notitie";
    memo.insert(memo.end(), text.begin(), text.end());
    memo.push_back(0x1A);
    WriteHostFile(dir.Host("WIDE.DBT"), memo);
    WriteHostFile(dir.Host("WIDE.DBF"),
                  BuildTable(fields, {" " + wide + "         1", "*" + wide + "         1"}, true));
    std::filesystem::remove(dir.Host("WIDE.BAK"));
    std::filesystem::remove(dir.Host("WIDE.DBB"));
    backupMade = false;
    ASSERT_TRUE(DbfOpen(table, dir.Dos("WIDE.DBF")));
    ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
    std::vector<uint8_t> buffer(64);
    ASSERT_TRUE(DbfTransferCards(table, dir.Dos("WIDE.BAK"), !copyMemos,
                                 copyMemos ? buffer.data() : nullptr, copyMemos ? 64 : 0));
    DbfClose(table);
    CrossTable want{fields, copyMemos ? 1 : 2, {CrossCard{false, {wide, text}}}};
    if (!copyMemos) want.cards.push_back(CrossCard{true, {wide, text}});
    EXPECT_EQ(CrossRead(dir.Host("WIDE.DBF"), want), "");
    EXPECT_EQ(HostExists(dir, "WIDE.DBB"), copyMemos);
  }
}

TEST_F(RestructTest, SameStructureWithoutMemoCopyMovesRecordsAsTheyAre) {
  ASSERT_TRUE(OpenKlant());
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
  ASSERT_TRUE(DbfTransferCards(table, dir.Dos("KLANT.BAK"), true, nullptr, 0));
  EXPECT_TRUE(MessageShown("Overhalen kaarten van " + dir.Dos("KLANT.BAK") + "(S): "));
  DbfClose(table);
  std::vector<uint8_t> now = ReadHostFile(dir.Host("KLANT.DBF"));
  std::vector<uint8_t> was = ReadHostFile(dir.Host("KLANT.BAK"));
  ASSERT_EQ(now.size(), was.size());
  EXPECT_TRUE(std::equal(now.begin() + 4, now.end(), was.begin() + 4));
}

// ---- Failures ----

// Another station holds the old .DBB or the memo file open: the memos cannot
// move, so the cards keep pointing into the one memo file, which stays whole.
TEST_F(RestructTest, MemoFileThatCannotMoveStaysSharedAndWhole) {
  for (const char* held : {"KLANT.DBB", "KLANT.DBT"}) {
    SCOPED_TRACE(held);
    ASSERT_TRUE(OpenKlant());
    WriteHostFile(dir.Host("KLANT.DBB"), {1, 2, 3});
    std::filesystem::remove(dir.Host("KLANT.BAK"));
    backupMade = false;
    FileRecord other;
    ASSERT_TRUE(OpenShared(other, dir.Dos(held), 1));
    ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
    test::PressKeys(1);  // the file layer's error
    ASSERT_TRUE(Transfer(/*keepDeleted=*/false));
    CloseFile(other);
    EXPECT_TRUE(MessageShown("Overhalen kaarten van " + dir.Dos("KLANT.BAK") + "(S): "));
    // The open table still reads its memos.
    std::vector<uint8_t> memo(64);
    IdxDataRef = 1;
    EXPECT_EQ(DbtReadMemo(table, 5, 64, memo.data()), int32_t(kCards[0].memo.size() + 1));
    // A .DBB nobody holds goes with the backup it belonged to.
    if (std::string(held) == "KLANT.DBB")
      EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBB")).size(), 3u);
    else
      EXPECT_FALSE(HostExists(dir, "KLANT.DBB"));
    EXPECT_EQ(CrossReadKlant(Expect(kFields, kCards, false)), "");
  }
}

TEST_F(RestructTest, RefusedOrFailedBackupsLeaveTheTableWithItsCards) {
  ASSERT_TRUE(OpenKlant());
  // An old backup the user keeps.
  WriteHostFile(dir.Host("KLANT.BAK"), {1, 2, 3});
  AddKeys("N");
  FieldDesc d = Desc("NIEUW", 'C', 4);
  EXPECT_FALSE(DbfInsertField(table, 0, d, backupMade));
  EXPECT_TRUE(MessageShown(dir.Dos("KLANT.BAK") + " vervangen"));
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")).size(), 3u);
  std::filesystem::remove(dir.Host("KLANT.BAK"));

  // Another station has the table open: it cannot be replaced.
  FileRecord other;
  ASSERT_TRUE(OpenShared(other, dir.Dos("KLANT.DBF"), 1));
  test::PressKeys(1);
  EXPECT_FALSE(DbfInsertField(table, 0, d, backupMade));
  EXPECT_TRUE(MessageShown(dir.Dos("KLANT.DBF") + " beveiligd of in gebruik."));
  CloseFile(other);
  EXPECT_FALSE(HostExists(dir, "KLANT.BAK"));
  EXPECT_FALSE(HostExists(dir, "KLANT.$BF"));

  // The empty table cannot be made under its fresh name (a directory of
  // that name stands there): nothing is renamed.
  std::filesystem::create_directory(dir.Host("KLANT.$BF"));
  test::PressKeys(1);  // the file layer's error
  FieldDesc shorter = Desc("NAAM", 'C', 4);
  EXPECT_FALSE(DbfChangeField(table, 1, shorter, backupMade));
  EXPECT_FALSE(backupMade);
  EXPECT_FALSE(HostExists(dir, "KLANT.BAK"));
  EXPECT_EQ(table.fields[1].length, 10);
  std::filesystem::remove(dir.Host("KLANT.$BF"));

  // Each time the table stayed open under its name with every card.
  IdxDataRef = 4;
  EXPECT_EQ(DbfGetField(table, 1), "Bakker    ");
  EXPECT_EQ(CrossReadKlant(Expect(kFields, kCards, true)), "");
}

// A .BAK with more cards not marked deleted than the table has is what a
// rebuild cut short left: the only full copy. Neither a new backup (after
// Ja to replacing it) nor the save's compression replaces it or its .DBB;
// one with as many cards or fewer goes, its .DBB with it.
TEST_F(RestructTest, ABakHoldingCardsTheTableLacksIsKept) {
  std::vector<Card> live;
  for (const Card& c : kCards)
    if (!c.deleted) live.push_back(c);
  std::vector<Card> eight = live, seven = live;
  for (int i = 0; i < 3; ++i) eight.push_back({false, "Extra" + std::to_string(i), "1", "", " ", ""});
  for (int i = 0; i < 2; ++i) seven.push_back({false, "Extra" + std::to_string(i), "1", "", " ", ""});
  struct Case {
    const char* name;
    const std::vector<Card>* bak;
    bool kept;
  } cases[] = {{"above", &eight, true}, {"equal", &seven, false}, {"below", &kCards, false}};
  for (const Case& c : cases) {
    for (bool compressSave : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (compressSave ? " compress-save" : " backup"));
      test::ResetTableUnits();
      KeyUnitInit();
      ASSERT_TRUE(OpenKlant());
      WriteTableWithMemos(dir.Host("KLANT.BAK"), dir.Host("KLANT.DBB"), *c.bak);
      std::vector<uint8_t> bak = ReadHostFile(dir.Host("KLANT.BAK"));
      std::vector<uint8_t> dbb = ReadHostFile(dir.Host("KLANT.DBB"));
      std::vector<uint8_t> dbf = ReadHostFile(dir.Host("KLANT.DBF"));
      backupMade = false;
      if (!compressSave && !c.kept) AddKeys("J");  // KLANT.BAK vervangen
      if (c.kept) test::PressKeys(1);              // our message
      bool done = compressSave ? DbfDropBak(table, false) : DbfPrepareRestructure(table, backupMade);
      EXPECT_EQ(done, !c.kept);
      EXPECT_EQ(MessageShown(dir.Dos("KLANT.BAK") + " bevat 1 kaarten die niet in " +
                             dir.Dos("KLANT.DBF") + " staan en blijft bewaard."),
                c.kept);
      if (c.kept) {
        EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")), bak);
        EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBB")), dbb);
        EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBF")), dbf);
        EXPECT_EQ(table.cardCount, 7);
      } else {
        EXPECT_FALSE(HostExists(dir, "KLANT.DBB"));
        EXPECT_EQ(HostExists(dir, "KLANT.BAK"), !compressSave);
        if (!compressSave) EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")), dbf);
      }
      DbfClose(table);
      std::filesystem::remove(dir.Host("KLANT.BAK"));
      std::filesystem::remove(dir.Host("KLANT.DBB"));
    }
  }
}

TEST_F(RestructTest, AbortedTransferSaysWhereTheFullDataIs) {
  ASSERT_TRUE(OpenKlant());
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
  AddKey(KeyEsc);
  AddKeys("J");
  AnswerMessagesLate();
  EXPECT_FALSE(Transfer(false));
  EXPECT_EQ(LateAnswers, 1);
  EXPECT_TRUE(MessageShown("Weet u zeker dat u het overhalen van kaarten wilt afbreken"));
  EXPECT_TRUE(MessageShown("Overhalen niet geheel gelukt. De volledige gegevens staan nog in " +
                           dir.Dos("KLANT.BAK") + "."));
  // Undone: the card copied goes, the memo file has its name back.
  EXPECT_EQ(table.cardCount, 0);
  EXPECT_EQ(CountOnDisk(dir.Host("KLANT.DBF")), 0);
  EXPECT_FALSE(HostExists(dir, "KLANT.DBB"));
  EXPECT_EQ(CrossReadBackup(dir, "KLANT.BAK", "KLANT.DBT", Expect(kFields, kCards, true)), "");
  // And it can be tried again.
  ASSERT_TRUE(Transfer(false));
  EXPECT_EQ(CrossReadKlant(Expect(kFields, kCards, false)), "");
}

TEST_F(RestructTest, AbortQuestionAnsweredNeeGoesOn) {
  ASSERT_TRUE(OpenKlant());
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));
  AddKey(KeyEsc);
  AddKeys("N");
  ASSERT_TRUE(Transfer(false));
  EXPECT_TRUE(MessageShown("Weet u zeker dat u het overhalen van kaarten wilt afbreken"));
  EXPECT_EQ(CrossReadKlant(Expect(kFields, kCards, false)), "");
}

// The disk fills up half way through a compression: the transfer stops with
// the message and is undone, the backup and the memo file as they were.
TEST_F(RestructTest, FullDiskStopsTheTransferAndLeavesTheBackupWhole) {
  std::vector<Card> many;
  for (int i = 0; i < 300; ++i)
    many.push_back({i % 7 == 3, "K" + std::to_string(i), "1.25", "20261226", "T",
                    "memo " + std::to_string(i) + std::string(600, 'm')});
  WriteTableWithMemos(dir.Host("KLANT.DBF"), dir.Host("KLANT.DBT"), many);
  std::vector<uint8_t> bak = ReadHostFile(dir.Host("KLANT.DBF"));
  std::vector<uint8_t> dbt = ReadHostFile(dir.Host("KLANT.DBT"));
  ASSERT_TRUE(DbfOpen(table, dir.Dos("KLANT.DBF")));
  ASSERT_TRUE(DbfPrepareRestructure(table, backupMade));

  // A file size limit stands in for the full disk: writes beyond it fail.
  signal(SIGXFSZ, SIG_IGN);
  rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  rlimit full = was;
  full.rlim_cur = 60000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  AnswerMessagesLate();
  bool ok = Transfer(/*keepDeleted=*/false, 256);
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(ok);
  EXPECT_EQ(LateAnswers, 2);  // the file layer's error, then ours
  EXPECT_TRUE(MessageShown("Fout bij schrijven naar schijf"));
  EXPECT_TRUE(MessageShown("Overhalen niet geheel gelukt. De volledige gegevens staan nog in " +
                           dir.Dos("KLANT.BAK") + "."));
  EXPECT_EQ(table.cardCount, 0);
  EXPECT_EQ(CountOnDisk(dir.Host("KLANT.DBF")), 0);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")), bak);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBT")), dbt);
  EXPECT_FALSE(HostExists(dir, "KLANT.DBB"));
}

// A transfer killed half way by another process: the backup pair still
// holds every card and memo, and the new table what it got so far.
TEST_F(RestructTest, TransferKilledHalfWayLeavesTheBackupIntact) {
  std::vector<Card> many;
  for (int i = 0; i < 20000; ++i)
    many.push_back({i % 7 == 3, "K" + std::to_string(i), std::to_string(i) + ".25", "20261226",
                    "T", i % 3 ? "memo van kaart " + std::to_string(i) + std::string(i % 900, '.') : ""});
  WriteTableWithMemos(dir.Host("KLANT.DBF"), dir.Host("KLANT.DBT"), many);
  std::vector<uint8_t> bak = ReadHostFile(dir.Host("KLANT.DBF"));
  std::vector<uint8_t> dbt = ReadHostFile(dir.Host("KLANT.DBT"));

  // The kill must land half way. A watcher held up for longer than the
  // whole transfer takes (a loaded machine) sees it end first: then the
  // transfer is tried again on the files as they were.
  int status = 0;
  int32_t seen = 0;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    if (attempt > 1) {
      std::filesystem::remove(dir.Host("KLANT.BAK"));
      std::filesystem::remove(dir.Host("KLANT.DBB"));
      WriteHostFile(dir.Host("KLANT.DBF"), bak);
      WriteHostFile(dir.Host("KLANT.DBT"), dbt);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      nice(10);  // leaves the watcher time to catch it half way
      DbfFile t;
      bool made = false;
      std::vector<uint8_t> buffer(256);
      bool ok = DbfOpen(t, dir.Dos("KLANT.DBF")) && DbfPrepareRestructure(t, made) &&
                DbfTransferCards(t, dir.Dos("KLANT.BAK"), false, buffer.data(), 256);
      _exit(ok ? 0 : 1);
    }
    // Kill it once it has appended some cards.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    seen = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < until) {
      // The memos moved first: before that, the table is still the old one.
      if (HostExists(dir, "KLANT.DBB")) seen = CountOnDisk(dir.Host("KLANT.DBF"));
      if (seen >= 200) break;
      ended = waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!ended) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
  }
  ASSERT_TRUE(WIFSIGNALED(status))
      << "the transfer was not killed (" << seen << ", " << status << ")";

  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.BAK")), bak);
  EXPECT_EQ(ReadHostFile(dir.Host("KLANT.DBB")), dbt);
  EXPECT_EQ(CrossReadBackup(dir, "KLANT.BAK", "KLANT.DBB", Expect(kFields, many, true)), "");
  // What came over so far is a readable table of the first live cards. The
  // kill may fall between a card's record and the count behind it: then the
  // file holds one card more than its count says (the next open repairs it).
  std::vector<uint8_t> part = ReadHostFile(dir.Host("KLANT.DBF"));
  int32_t count = test::Le32At(part, 4);
  int32_t records = int32_t((part.size() - (32 * 5 + 33)) / 38);  // record length
  EXPECT_GE(count, 200);
  EXPECT_TRUE(records == count || records == count + 1) << records << " " << count;
  std::vector<Card> first;
  for (const Card& c : many)
    if (!c.deleted && int32_t(first.size()) < records) first.push_back(c);
  CrossTable want = Expect(kFields, first, false);
  want.count = count;
  EXPECT_EQ(CrossRead(dir.Host("KLANT.DBF"), want), "");
}




}  // namespace
}  // namespace fc
