// Rewriting a card's memo: over its old blocks when the new text needs no
// more of them, else appended; the memo file's bytes and the cross-reader.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "loader/memorewrite.h"
#include <memory>

#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "platform/hostfiles.h"
#include "storage/dbase.h"
#include "support/ioerrors.h"
#include "support/lebytes.h"
#include "support/strings.h"
#include "tests/common/fault_loop.h"
#include "tests/common/message_fixture.h"
#include "tests/loader/cardvalues_fixture.h"
#include "tests/storage/dbase_testutil.h"

namespace fc::test {

namespace {

// Field 2, the memo field TEKST; field 1 is the text field CODE.
constexpr int kTekst = 2;

// The memo field holds its block number as text, and a blank field gives 0. This looks at the
// record buffer, not the file, so the card must have been read first.
int32_t BlockOf(const DbfFile& t) {
  const FieldDesc& f = t.fields[kTekst];
  return StrToLongDef(Trim(std::string(reinterpret_cast<const char*>(t.buffer.data()) + f.offset,
                                       f.length)),
                      0);
}

// length bytes: the letter, then the 1Ah; "garbage" after it.
std::vector<uint8_t> Text(char letter, int32_t length, int32_t size) {
  // The length includes the 1Ah: Text('n', 3, 6) is n, n, 1Ah, g, g, g. With length 0 there is no
  // 1Ah at all, which stands for a card without a memo.
  std::vector<uint8_t> b(size_t(size), 'g');
  if (length > 0) {
    std::fill(b.begin(), b.begin() + (length - 1), uint8_t(letter));
    b[size_t(length - 1)] = 0x1A;
  }
  return b;
}

// A fresh folder as drive D: for every run, holding MEMO.DBF.
struct MemoTable : ::testing::Test {
  std::unique_ptr<TempDir> dir;
  DbfFile t;
  void SetUp() override {
    StartMessageTest();
    DbfUnitInit();
    DbfVerbose = false;
    IdxUnitInit();
    CardFilesUnitInit();
    // Replaces the handler for a script that has run out: a message waiting for a key is noted in
    // Waited, and a test can check that none came. TearDown puts the default back, as the handler
    // is global.
    KeyScriptEndedProc = [] { Waited.push_back(MessageText); };
    Fresh();
  }
  void TearDown() override {
    DbfClose(t);
    KeyScriptEndedProc = DefaultKeyScriptEnded;
  }
  void Fresh() {
    // Closed before dir is replaced, since the table's files lie in the old folder.
    DbfClose(t);
    dir = std::make_unique<TempDir>();
    InitDrives("D=" + dir->path + ",private", dir->path);
    MakeMemoTable(t);
  }
  std::string Host(const std::string& name) const { return dir->File(name); }
  // Card 1 gets an old memo of that length (none for 0), card 2 the memo
  // "NEXT" behind it.
  void OldMemos(int32_t oldLength) {
    IdxDataRef = 1;
    ASSERT_TRUE(DbfReadRecord(t));
    if (oldLength > 0) {
      std::vector<uint8_t> old = Text('o', oldLength, oldLength);
      ASSERT_TRUE(DbtWriteMemo(t, kTekst, oldLength, old.data()));
      ASSERT_TRUE(DbfWriteRecord(t));
    }
    // Card 2 is built in the buffer from number 0 and then appended.
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(t));
    DbfPutField(t, 1, "TWEE");
    // Lies behind card 1's memo, so that a rewrite running past its own blocks would damage it.
    // The length of 5 includes the 1Ah.
    std::string next = "NEXT\x1A";
    ASSERT_TRUE(DbtWriteMemo(t, kTekst, 5, reinterpret_cast<const uint8_t*>(next.data())));
    ASSERT_TRUE(DbfAppend(t));
    // Card 1 is the current card again, ready for the rewrite.
    IdxDataRef = 1;
    ASSERT_TRUE(DbfReadRecord(t));
  }
  std::vector<uint8_t> Dbt() const { return ReadHostFile(Host("MEMO.DBT")); }
};

}  // namespace

TEST_F(MemoTable, RewriteKeepsOrMovesTheMemo) {
  struct RewriteCase {
    int32_t oldLength, newLength, size;  // lengths with the 1Ah; 0: none
    bool kept;
  };
  // A block is 512 bytes. A memo of 100 takes one, so 512 still fits and 513 moves; one of 700
  // takes two, so 1024 fits and 1025 moves. In the case with a buffer of 700, the buffer ends
  // before the second block does.
  const std::vector<RewriteCase> cases = {
      {0, 10, 2048, false},    {100, 50, 2048, true},    {100, 512, 2048, true},
      {100, 513, 2048, false}, {700, 600, 2048, true},   {700, 1024, 2048, true},
      {700, 1025, 2048, false}, {700, 650, 700, true},   {100, 0, 2048, false},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldLength << " -> " << c.newLength << " in " << c.size);
    Fresh();
    OldMemos(c.oldLength);
    int32_t oldBlock = BlockOf(t);
    std::vector<uint8_t> before = Dbt();
    // The memo file starts with the number of its next free block, where an appended memo has to
    // land.
    int32_t nextFree = Le32At(before, 0);
    std::vector<uint8_t> buffer = Text('n', c.newLength, c.size);
    ASSERT_TRUE(DbtRewriteMemo(t, kTekst, c.size, buffer.data()));
    // Puts the block number from the record buffer into the table, which CrossRead reads from
    // disk.
    ASSERT_TRUE(DbfWriteRecord(t));
    std::vector<uint8_t> after = Dbt();
    // Zero-filled after the 1Ah.
    for (int32_t i = c.newLength; c.newLength > 0 && i < c.size; ++i)
      ASSERT_EQ(buffer[size_t(i)], 0) << i;
    int32_t block = BlockOf(t);
    // Emptying a memo clears the card's field and leaves the memo file untouched, old text
    // included.
    if (c.newLength == 0) {
      EXPECT_EQ(block, 0);
      EXPECT_EQ(after, before);
    } else if (c.kept) {
      EXPECT_EQ(block, oldBlock);
      EXPECT_EQ(after.size(), before.size());
      EXPECT_EQ(Le32At(after, 0), nextFree);
      // Rounds up to whole blocks: 512 gives 511 / 512 + 1 = 1, and 513 gives 2.
      size_t blocks = size_t((c.newLength - 1) / 512 + 1);
      std::vector<uint8_t> want(buffer.begin(), buffer.begin() + c.newLength);
      want.resize(blocks * 512, 0);
      EXPECT_TRUE(std::equal(want.begin(), want.end(), after.begin() + block * 512));
      // Old bytes beyond the new blocks stay where they were.
      size_t end = size_t(block) * 512 + blocks * 512;
      EXPECT_TRUE(std::equal(after.begin() + end, after.end(), before.begin() + end));
    } else {
      EXPECT_EQ(block, nextFree);
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + c.newLength,
                             after.begin() + block * 512));
      // The next free block follows the text, rounded up: 513 bytes from block 2 give (1024 + 513
      // + 511) / 512 = 4.
      EXPECT_EQ(Le32At(after, 0), (block * 512 + c.newLength + 511) / 512);
    }
    std::string text = c.newLength > 0 ? std::string(size_t(c.newLength - 1), 'n') : "";
    // Card 2 is compared as well: its memo must survive each case.
    CrossTable want{{{"CODE", 'C', 4}, {"TEKST", 'M', 10}}, 2, {{false, {"EEN", text}},
                                                                  {false, {"TWEE", "NEXT"}}}};
    EXPECT_EQ(CrossRead(Host("MEMO.DBF"), want), "");
    EXPECT_TRUE(Waited.empty());
  }
}

TEST_F(MemoTable, RewriteRefusesWhatIsNoMemoField) {
  OldMemos(0);
  std::vector<uint8_t> buffer = Text('n', 10, 512);
  // A refusal must not change a byte of the record either.
  std::vector<uint8_t> record = t.buffer;
  EXPECT_FALSE(DbtRewriteMemo(t, 1, 512, buffer.data()));  // a text field
  EXPECT_FALSE(DbtRewriteMemo(t, 3, 512, buffer.data()));  // no such field
  EXPECT_FALSE(DbtRewriteMemo(t, 0, 512, buffer.data()));
  EXPECT_EQ(t.buffer, record);
}

// A write that fails leaves the card's field as it was and says so; the
// next run writes the memo whole.
TEST_F(MemoTable, AFailedRewriteIsWrittenAgainByTheNextRun) {
  // Both lengths fit the two blocks of the old 700 bytes, so both are rewritten in place: 300
  // needs one block, 900 needs both.
  for (int32_t newLength : {300, 900}) {
    SCOPED_TRACE(newLength);
    FaultPlan plan;
    plan.calls = changingHostCalls;
    plan.error = ENOSPC;  // reported, not asked
    bool ok = false;
    int32_t block = 0;
    // The three functions are the preparation, the rewrite under the fault and the check
    // afterwards. The preparation makes a fresh table, so that no damage carries over to the next
    // failing call.
    long tried = ForEachFailedCall(
        plan,
        [&] {
          Fresh();
          OldMemos(700);
          block = BlockOf(t);
        },
        [&] {
          std::vector<uint8_t> buffer = Text('n', newLength, 2048);
          ok = DbtRewriteMemo(t, kTekst, 2048, buffer.data());
        },
        [&](long k, HostCall call) {
          // Only a rewrite that reports failure has to leave the old block number in the field.
          if (!ok) {
            EXPECT_EQ(BlockOf(t), block) << "call " << k << " " << HostCallName(call);
          }
          // Clears the error state, so that the second rewrite starts as a new run would.
          IOFailed = false;
          std::vector<uint8_t> buffer = Text('n', newLength, 2048);
          ASSERT_TRUE(DbtRewriteMemo(t, kTekst, 2048, buffer.data()));
          ASSERT_TRUE(DbfWriteRecord(t));
          CrossTable want{{{"CODE", 'C', 4}, {"TEKST", 'M', 10}},
                          2,
                          {{false, {"EEN", std::string(size_t(newLength - 1), 'n')}},
                           {false, {"TWEE", "NEXT"}}}};
          EXPECT_EQ(CrossRead(Host("MEMO.DBF"), want), "") << "call " << k;
        });
    // Guards against a test that passes because hardly any call was made to fail.
    EXPECT_GE(tried, 2);
  }
}

}  // namespace fc::test
