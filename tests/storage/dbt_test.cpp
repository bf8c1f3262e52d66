#include "storage/dbt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "storage/dbase.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "storage/index.h"
#include "support/messages.h"
#include "tests/common/keyscript.h"
#include "support/strings.h"
#include "tests/storage/dbase_testutil.h"

namespace fc {
namespace {

using test::BuildTable;
using test::CrossCard;
using test::CrossRead;
using test::CrossTable;
using test::Le32At;
using test::MessageShown;
using test::RawField;
using test::ReadHostFile;
using test::WriteHostFile;

const std::vector<RawField> kFields = {{"TITEL", 'C', 8}, {"TEKST", 'M', 10}};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string MemoText(int length, char c = 'm') { return std::string(length, c); }
std::string Terminated(const std::string& s) { return s + '\x1A'; }

class DbtTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetTableUnits(); }
  void TearDown() override {
    DbfClose(table);
    // Every table and memo file the tests wrote, as the other reader sees it.
    if (!ReadHostFile(dir.Host("MEMO.DBF")).empty()) {
      EXPECT_EQ(CrossRead(dir.Host("MEMO.DBF"), test::UnitView(dir.Dos("MEMO.DBF"))), "");
    }
    EXPECT_EQ(KeysLeft(), 0) << "fewer messages waited for a key than expected";
    test::EndTableTest();
  }

  // An empty table with a memo field; its memo file is created on open.
  void OpenNew() {
    WriteHostFile(dir.Host("MEMO.DBF"), BuildTable(kFields, {}, /*memo=*/true));
    test::PressKeys(1);  // the memo file was made
    ASSERT_TRUE(DbfOpen(table, dir.Dos("MEMO.DBF")));
    ASSERT_TRUE(table.memoOpen);
  }

  // Appends a card whose memo is the text (written with 1Ah unless raw).
  void AppendCard(const std::string& title, const std::string& memo, bool raw = false) {
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(table));
    DbfBlankRecord(table);
    DbfPutField(table, 1, title);
    std::vector<uint8_t> b = Bytes(raw ? memo : Terminated(memo));
    DbtWriteMemo(table, 2, static_cast<int32_t>(b.size()), b.data());
    ASSERT_TRUE(DbfAppend(table));
  }

  std::string ReadMemo(int32_t card, int32_t maxSize, int32_t* length = nullptr) {
    IdxDataRef = card;
    std::vector<uint8_t> buf(maxSize > 0 ? maxSize : 1, 0xEE);
    int32_t n = DbtReadMemo(table, 2, maxSize, buf.data());
    if (length) *length = n;
    return std::string(buf.begin(), buf.begin() + std::min<int32_t>(n, maxSize));
  }

  test::TableDir dir;
  DbfFile table;
};

TEST(DbtText, EndAndEmptiness) {
  struct Case {
    std::string text;
    int32_t end;
    bool empty;
  } cases[] = {
      {"", 0, true},
      {"\x1A", 0, true},           // below two bytes: no end found
      {"ab", 0, false},
      {"ab\x1A", 3, false},
      {"\x1A" "ab", 1, true},      // nothing before the 1Ah
      {std::string(" \0 \0\x1A" "x", 6), 5, true},
      {std::string(" \0 ", 3), 0, true},
      {" a ", 0, false},
  };
  for (const Case& c : cases) {
    auto* p = reinterpret_cast<const uint8_t*>(c.text.data());
    int32_t n = static_cast<int32_t>(c.text.size());
    EXPECT_EQ(DbtTextEnd(p, n), c.end) << c.text;
    EXPECT_EQ(DbtTextIsEmpty(p, n), c.empty) << c.text;
  }
}

TEST_F(DbtTest, MissingMemoFileIsCreatedWithItsHeaderBlock) {
  OpenNew();
  EXPECT_TRUE(MessageShown("Memobestand " + dir.Dos("MEMO.DBT") + " aangemaakt."));
  std::vector<uint8_t> head = ReadHostFile(dir.Host("MEMO.DBT"));
  std::vector<uint8_t> want(512, 0);
  want[0] = 1;
  EXPECT_EQ(head, want);
}

// Memos of the sizes where blocks begin and end: one block exactly, the 1Ah
// alone in a second block, several blocks; each is cross-read.
TEST_F(DbtTest, MemosKeepTheBlockLayoutAndAreReadByOthers) {
  OpenNew();
  const std::vector<int> lengths = {5, 511, 512, 1300};
  for (size_t i = 0; i < lengths.size(); ++i)
    AppendCard("K" + std::to_string(i + 1), MemoText(lengths[i], char('a' + i)));
  std::vector<uint8_t> dbt = ReadHostFile(dir.Host("MEMO.DBT"));
  // Blocks 1; 2; 3-4 (the 1Ah alone in 4); 5-7. The file ends at the last 1Ah.
  EXPECT_EQ(dbt.size(), 5u * 512 + 1301);
  EXPECT_EQ(Le32At(dbt, 0), 8);
  EXPECT_EQ(dbt[512 + 5], 0x1A);
  EXPECT_EQ(dbt[2 * 512 + 511], 0x1A);
  EXPECT_EQ(dbt[4 * 512], 0x1A);
  EXPECT_EQ(dbt.back(), 0x1A);
  // The gap after a short memo is not written (zeros on the host).
  EXPECT_EQ(dbt[512 + 6], 0);

  const char* blocks[] = {"         1", "         2", "         3", "         5"};
  for (int card = 1; card <= 4; ++card) {
    IdxDataRef = card;
    EXPECT_EQ(DbfGetField(table, 2), blocks[card - 1]);
    int32_t len = 0;
    EXPECT_EQ(ReadMemo(card, 4096, &len), Terminated(MemoText(lengths[card - 1], char('a' + card - 1))));
    EXPECT_EQ(len, lengths[card - 1] + 1);
    EXPECT_EQ(ReadMemo(card, 0), "");
    IdxDataRef = card;
    EXPECT_EQ(DbtReadMemo(table, 2, 0, nullptr), lengths[card - 1] + 1);
  }
  DbfClose(table);

  CrossTable want{kFields, 4, {}};
  for (size_t i = 0; i < lengths.size(); ++i)
    want.cards.push_back(CrossCard{false, {"K" + std::to_string(i + 1), MemoText(lengths[i], char('a' + i))}});
  EXPECT_EQ(CrossRead(dir.Host("MEMO.DBF"), want), "");
}

TEST_F(DbtTest, TextWithoutEndClearsTheField) {
  OpenNew();
  AppendCard("MET", "tekst");
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  std::vector<uint8_t> raw = Bytes("geen einde");
  DbtWriteMemo(table, 2, static_cast<int32_t>(raw.size()), raw.data());
  EXPECT_EQ(DbfGetField(table, 2), std::string(10, ' '));
  EXPECT_EQ(ReadMemo(1, 100), "");
  EXPECT_EQ(ReadHostFile(dir.Host("MEMO.DBT")).size(), 512u + 6);  // nothing written
  // Only memo fields of an open memo file are written.
  DbtWriteMemo(table, 1, static_cast<int32_t>(raw.size()), raw.data());
  EXPECT_EQ(DbfGetField(table, 1), "MET     ");
}

TEST_F(DbtTest, LongMemoIsCutToTheMaximumStillEnded) {
  OpenNew();
  std::string text = MemoText(600, 'x') + "einde";
  AppendCard("LANG", text);
  int32_t len = 0;
  std::string got = ReadMemo(1, 100, &len);
  EXPECT_EQ(len, 100);
  EXPECT_EQ(got, MemoText(99, 'x') + '\x1A');
  got = ReadMemo(1, 512, &len);  // the first block fits, the second does not
  EXPECT_EQ(len, 512);
  EXPECT_EQ(got, MemoText(511, 'x') + '\x1A');
  got = ReadMemo(1, 606, &len);  // exactly the text with its 1Ah
  EXPECT_EQ(len, 606);
  EXPECT_EQ(got, Terminated(text));

  // Writing the cut text back keeps the cut text.
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  std::vector<uint8_t> buf(100);
  ASSERT_EQ(DbtReadMemo(table, 2, 100, buf.data()), 100);
  DbtWriteMemo(table, 2, 100, buf.data());
  ASSERT_TRUE(DbfWriteRecord(table));
  EXPECT_EQ(ReadMemo(1, 4096), Terminated(MemoText(99, 'x')));
}

TEST_F(DbtTest, CacheHitsOnlyForTheSameBufferAndMaximum) {
  OpenNew();
  AppendCard("A", "eerste memo");
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  std::vector<uint8_t> one(64, 0), two(64, 0);
  ASSERT_EQ(DbtReadMemo(table, 2, 64, one.data()), 12);
  one[0] = '#';  // a hit leaves the buffer as it is
  EXPECT_EQ(DbtReadMemo(table, 2, 64, one.data()), 12);
  EXPECT_EQ(one[0], '#');
  EXPECT_EQ(DbtReadMemo(table, 2, 64, two.data()), 12);
  EXPECT_EQ(two[0], 'e');
  EXPECT_EQ(DbtReadMemo(table, 2, 5, two.data()), 5);
  EXPECT_EQ(std::string(two.begin(), two.begin() + 5), "eers\x1A");
  EXPECT_EQ(DbtReadMemo(table, 2, 64, two.data()), 12);  // another maximum: read again
  EXPECT_EQ(two[4], 't');
  DbfBlankRecord(table);  // clears the cache
  IdxDataRef = 1;
  EXPECT_EQ(table.memo->cachedBlock, 0);
}

TEST_F(DbtTest, BadBlockNumbersMeanNoMemo) {
  OpenNew();
  AppendCard("A", "tekst");
  for (const char* field : {"         0", "        -3", "       999", "      abc", "          "}) {
    IdxDataRef = 1;
    ASSERT_TRUE(DbfReadRecord(table));
    DbfPutField(table, 2, field);
    std::vector<uint8_t> buf(64, 0xEE);
    EXPECT_EQ(DbtReadMemo(table, 2, 64, buf.data()), 0) << field;
    EXPECT_EQ(DbtReadMemo(table, 2, 0, nullptr), 0) << field;
  }
  EXPECT_EQ(DbtReadMemo(table, 1, 64, nullptr), 0);  // not a memo field
  EXPECT_EQ(DbtReadMemo(table, 3, 64, nullptr), 0);  // beyond the fields
}

TEST_F(DbtTest, TruncatedMemoFileGivesWhatIsThere) {
  OpenNew();
  AppendCard("A", MemoText(1000, 'q'));
  DbfClose(table);
  std::vector<uint8_t> dbt = ReadHostFile(dir.Host("MEMO.DBT"));
  dbt.resize(512 + 700);  // the memo lost its end and its 1Ah
  WriteHostFile(dir.Host("MEMO.DBT"), dbt);
  ASSERT_TRUE(DbfOpen(table, dir.Dos("MEMO.DBF")));
  int32_t len = 0;
  EXPECT_EQ(ReadMemo(1, 4096, &len), MemoText(700, 'q'));
  EXPECT_EQ(len, 700);
  IdxDataRef = 1;
  EXPECT_EQ(DbtReadMemo(table, 2, 0, nullptr), 700);
}

TEST_F(DbtTest, ReadOnlyTableStillOpensItsMemos) {
  OpenNew();
  AppendCard("A", "alleen lezen");
  DbfClose(table);
  ASSERT_TRUE(DbfOpenReadOnly(table, dir.Dos("MEMO.DBF")));
  ASSERT_TRUE(table.memoOpen);
  EXPECT_EQ(ReadMemo(1, 100), Terminated("alleen lezen"));
}

// A reader writes nothing, not even the header block of an empty memo file:
// the memo fields just read as empty.
TEST_F(DbtTest, ReadOnlyOpenOfAnEmptyMemoFileWritesNothing) {
  std::vector<uint8_t> dbf = BuildTable(kFields, {" A       " + std::string(9, ' ') + "1"}, true);
  WriteHostFile(dir.Host("MEMO.DBF"), dbf);
  WriteHostFile(dir.Host("MEMO.DBT"), {});
  ASSERT_TRUE(DbfOpenReadOnly(table, dir.Dos("MEMO.DBF")));
  EXPECT_TRUE(table.memoOpen);
  EXPECT_EQ(ReadMemo(1, 100), "");
  DbfClose(table);
  EXPECT_EQ(test::ShownMessages().find("MEMO.DBT"), std::string::npos) << test::ShownMessages();
  EXPECT_TRUE(ReadHostFile(dir.Host("MEMO.DBT")).empty());
  EXPECT_EQ(ReadHostFile(dir.Host("MEMO.DBF")), dbf);
}

// A memo that the disk stops half-way is reported and leaves the memo file
// and the card's field as they were.
TEST_F(DbtTest, MemoStoppedByAFullDiskLeavesTheMemoFileAsItWas) {
  OpenNew();
  AppendCard("A", "eerste");
  std::vector<uint8_t> before = ReadHostFile(dir.Host("MEMO.DBT"));
  IdxDataRef = 1;
  ASSERT_TRUE(DbfReadRecord(table));
  std::vector<uint8_t> memo = Bytes(Terminated(MemoText(2000)));
  test::PressKeys(1);  // the file layer's error
  bool ok;
  {
    test::FileLimit full(before.size() + 700);
    ok = DbtWriteMemo(table, 2, static_cast<int32_t>(memo.size()), memo.data());
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadHostFile(dir.Host("MEMO.DBT")), before);
  EXPECT_EQ(ReadMemo(1, 100), Terminated("eerste"));
  ASSERT_TRUE(DbtWriteMemo(table, 2, static_cast<int32_t>(memo.size()), memo.data()));
  ASSERT_TRUE(DbfWriteRecord(table));
  EXPECT_EQ(ReadMemo(1, 4096), Terminated(MemoText(2000)));
}

// The memo that station p gives its card i: a length of its own per card.
std::string StationMemo(int p, int i) {
  return std::to_string(p) + "-" + std::to_string(i) + ":" +
         std::string(100 + 37 * i, char('A' + p));
}

// One station's work in its own process: cards with memos appended in
// network mode. Never returns into the test runner.
[[noreturn]] void RunStation(const std::string& dosName, int p, int cards) {
  InitMessages();
  test::StartKeyScript();
  AddKeys(std::string(50, 'O'));  // a busy lock: the user answers Opnieuw
  UseRealClock();                 // the lock retries really wait for the others
  DbfUnitInit();
  IdxShared = true;
  DbfVerbose = false;
  bool ok = false;
  try {
    DbfFile t;
    ok = DbfOpen(t, dosName);
    for (int i = 0; ok && i < cards; ++i) {
      std::string memo = Terminated(StationMemo(p, i));
      IdxDataRef = 0;
      ok = DbfReadRecord(t);
      DbfBlankRecord(t);
      DbfPutField(t, 1, std::to_string(p) + "-" + std::to_string(i));
      DbtWriteMemo(t, 2, static_cast<int32_t>(memo.size()),
                   reinterpret_cast<const uint8_t*>(memo.data()));
      ok = ok && DbfAppend(t);
    }
    DbfClose(t);
  } catch (...) {  // the key script ran out
    ok = false;
  }
  _exit(ok ? 0 : 1);
}

// Several stations append cards with memos at once: every card is there
// once, with its own memo intact.
TEST_F(DbtTest, NetworkAppendsFromSeveralProcesses) {
  OpenNew();
  DbfClose(table);
  constexpr int kProcs = 4, kCards = 60;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunStation(dir.Dos("MEMO.DBF"), p, kCards);
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  ASSERT_TRUE(DbfOpen(table, dir.Dos("MEMO.DBF")));
  ASSERT_EQ(table.cardCount, kProcs * kCards);
  std::set<std::string> seen;
  CrossTable want{kFields, kProcs * kCards, {}};
  for (int card = 1; card <= table.cardCount; ++card) {
    IdxDataRef = card;
    std::string title = TrimRight(DbfGetField(table, 1));
    EXPECT_TRUE(seen.insert(title).second) << title;
    size_t dash = title.find('-');
    ASSERT_NE(dash, std::string::npos) << title;
    std::string memo = StationMemo(std::stoi(title), std::stoi(title.substr(dash + 1)));
    EXPECT_EQ(ReadMemo(card, 8192), Terminated(memo)) << title;
    want.cards.push_back(CrossCard{false, {title, memo}});
  }
  EXPECT_EQ(seen.size(), size_t(kProcs * kCards));
  DbfClose(table);
  EXPECT_EQ(CrossRead(dir.Host("MEMO.DBF"), want), "");
}

}  // namespace
}  // namespace fc
