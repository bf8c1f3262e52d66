// Many programs on one table and its index in a plain local directory (a
// drive with no mark): the multi-user protocol is on without being asked for,
// so that appenders lose no card, mix up no memo and lose no key, and readers
// and programs that open the files meanwhile are never refused nor told of a
// wrong size or a damaged index.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"
#include "platform/drives.h"
#include "support/strings.h"
#include "tests/common/keyscript.h"
#include "tests/storage/dbase_testutil.h"
#include "tests/storage/index_walker.h"

namespace fc {
namespace {

const std::vector<test::RawField> kFields = {{"TITEL", 'C', 12}, {"TEKST", 'M', 10}};

std::string Title(int p, int i) { return std::to_string(p) + "-" + std::to_string(i); }

// The memo of a card follows from its title: a length of its own per card,
// up to three blocks.
std::string MemoOf(const std::string& title) {
  unsigned n = 0;
  for (char c : title) n = n * 31 + static_cast<unsigned char>(c);
  return title + ":" + std::string(40 + n % 1400, char('a' + n % 26));
}

// A program of its own: no key waits, real time for the lock waits. Any
// message that waits for a key ends it with an error.
void StartProgram() {
  InitMessages();
  test::StartKeyScript();
  UseRealClock();
  DbfUnitInit();
  DbfDateConversion = false;
  DbfVerbose = false;
  IdxShared = false;  // the drive alone turns the protocol on
}

[[noreturn]] void Exit(bool ok) { _exit(ok ? 0 : 1); }

constexpr int kKeyLength = 12;

// Each card's title goes into the index with the card's number, as the
// programs add keys after an append.
bool AddCardKey(IdxFile& ix, const DbfFile& t, const std::string& title) {
  IdxKey = title;
  IdxDataRef = t.cardCount;
  AddKey(ix);
  return IdxOk;
}

[[noreturn]] void Appender(const std::string& name, const std::string& index, int p, int cards) {
  StartProgram();
  bool ok = false;
  try {
    DbfFile t;
    IdxFile ix;
    IdxShared = DosPathIsShared(index);
    ok = DbfOpen(t, name) && IdxOpen(ix, index, kKeyLength, false);
    for (int i = 0; ok && i < cards; ++i) {
      IdxDataRef = 0;
      ok = DbfReadRecord(t);
      DbfBlankRecord(t);
      std::string title = Title(p, i);
      DbfPutField(t, 1, title);
      std::string memo = MemoOf(title) + '\x1A';
      ok = ok && DbtWriteMemo(t, 2, int32_t(memo.size()),
                              reinterpret_cast<const uint8_t*>(memo.data())) &&
           DbfAppend(t) && AddCardKey(ix, t, title);
    }
    IdxClose(ix);
    DbfClose(t);
  } catch (const test::KeyScriptRanOut&) {
    ok = false;
  }
  Exit(ok);
}

// Every card it reads holds its own memo.
bool CardWhole(DbfFile& t, int32_t card, std::vector<uint8_t>& memo) {
  IdxDataRef = card;
  if (!DbfReadRecord(t)) return false;
  std::string title = TrimRight(DbfGetField(t, 1));
  int32_t len = DbtReadMemo(t, 2, int32_t(memo.size()), memo.data());
  std::string want = MemoOf(title) + '\x1A';
  return std::string(memo.begin(), memo.begin() + std::max(len, 0)) == want;
}

// A key found in the index leads to the card with that title.
bool KeyLeadsToItsCard(IdxFile& ix, DbfFile& t, const std::string& title) {
  IdxKey = title;
  IdxFindKey(ix);
  if (!IdxOk) return true;  // its appender may not have added it yet
  if (IdxDataRef > t.cardCount) return true;  // appended after this reader counted
  return IdxDataRef >= 1 && DbfReadRecord(t) && TrimRight(DbfGetField(t, 1)) == title;
}

// Opens the table and the index (read-only or read/write in turn) and reads
// cards and keys of them, until the appenders are done (the pipe closes).
[[noreturn]] void Reader(const std::string& name, const std::string& index, int done, int seed) {
  StartProgram();
  bool ok = true;
  std::vector<uint8_t> memo(4096);
  try {
    char c;
    IdxShared = DosPathIsShared(index);
    for (int round = 0; ok && read(done, &c, 1) < 0; ++round) {
      DbfFile t;
      IdxFile ix;
      bool writer = round % 3 == 2;
      ok = writer ? DbfOpen(t, name) : DbfOpenReadOnly(t, name);
      ok = ok && (writer ? IdxOpen(ix, index, kKeyLength, false)
                         : IdxOpenReadOnly(ix, index, kKeyLength, false));
      for (int n = 0; ok && n < 50 && t.cardCount > 0; ++n) {
        int32_t card = 1 + (seed * 7919 + round * 104729 + n * 31) % t.cardCount;
        ok = CardWhole(t, card, memo) && KeyLeadsToItsCard(ix, t, Title(n % 16, card % 2000));
      }
      IdxClose(ix);
      DbfClose(t);
    }
  } catch (const test::KeyScriptRanOut&) {
    ok = false;
  }
  Exit(ok);
}

bool Succeeded(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DbaseShareTest, SixteenAppendersWithKeysAndReadersOnAPlainDirectory) {
  constexpr int kAppenders = 16, kCards = 2000, kReaders = 3;
  test::ResetTableUnits();
  test::TableDir dir(/*shared=*/true);
  test::WriteHostFile(dir.Host("KLANT.DBF"), test::BuildTable(kFields, {}, true));
  std::vector<uint8_t> head(DbtBlockSize, 0);
  head[0] = 1;
  test::WriteHostFile(dir.Host("KLANT.DBT"), head);
  std::string name = dir.Dos("KLANT.DBF"), index = dir.Dos("KLANT.IX1");
  {
    IdxFile ix;
    ASSERT_TRUE(IdxCreate(ix, index, kKeyLength, false));
    IdxClose(ix);
  }

  int done[2];
  ASSERT_EQ(pipe2(done, O_NONBLOCK), 0);
  std::vector<pid_t> readers, appenders;
  for (int r = 0; r < kReaders; ++r) {
    pid_t pid = fork();
    if (pid == 0) {
      close(done[1]);
      Reader(name, index, done[0], r + 1);
    }
    readers.push_back(pid);
  }
  close(done[0]);
  for (int p = 0; p < kAppenders; ++p) {
    pid_t pid = fork();
    if (pid == 0) Appender(name, index, p, kCards);
    appenders.push_back(pid);
  }
  int failedAppenders = 0, failedReaders = 0;
  for (pid_t pid : appenders) failedAppenders += !Succeeded(pid);
  close(done[1]);
  for (pid_t pid : readers) failedReaders += !Succeeded(pid);
  EXPECT_EQ(failedAppenders, 0) << "appenders that failed or met a question";
  EXPECT_EQ(failedReaders, 0)
      << "readers refused, told of a wrong size or a damaged index, or given a wrong memo or card";

  // Every card once, each with its own memo, as the unit and dbfread read it.
  test::CrossTable unit = test::UnitView(name);
  ASSERT_EQ(unit.count, kAppenders * kCards);
  std::map<std::string, int> seen;
  test::CrossTable want{kFields, unit.count, {}};
  for (const test::CrossCard& c : unit.cards) {
    std::string title = TrimRight(c.values[0]);
    ++seen[title];
    EXPECT_EQ(c.values[1], MemoOf(title)) << title;
    want.cards.push_back(test::CrossCard{false, {title, MemoOf(title)}});
  }
  for (int p = 0; p < kAppenders; ++p)
    for (int i = 0; i < kCards; ++i) EXPECT_EQ(seen[Title(p, i)], 1) << Title(p, i);
  EXPECT_EQ(test::CrossRead(dir.Host("KLANT.DBF"), want), "");

  // The index holds one key per card, each leading to its own card.
  test::WalkResult walk = test::WalkIndexFile(dir.Host("KLANT.IX1"), kKeyLength, false);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.front();
  ASSERT_EQ(walk.entries.size(), unit.cards.size());
  for (const auto& [key, card] : walk.entries) {
    ASSERT_TRUE(card >= 1 && card <= unit.count) << key;
    EXPECT_EQ(TrimRight(unit.cards[card - 1].values[0]), TrimRight(key)) << card;
  }
  test::EndTableTest();
}

}  // namespace
}  // namespace fc
