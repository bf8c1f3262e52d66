// Tables and memo files against a failure at every host call of a writer:
// an I/O error, a disk that stays full, or a kill. After each, the failure
// was reported and never taken for success, the table reads back whole in
// the other reader and in the unit, holds every card reported written and
// none reported not written, and the same work then succeeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/faultfiles.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/saved.h"
#include "tests/common/fault_loop.h"
#include "tests/storage/dbase_testutil.h"

namespace fc {
namespace {

using test::CrossCard;
using test::CrossTable;
using test::RawField;
using test::ReadHostFile;

const std::vector<RawField> kFields = {{"TITEL", 'C', 8}, {"TEKST", 'M', 10}};

struct Card {
  std::string title, memo;
  bool deleted = false;
};
using Cards = std::vector<Card>;

const Cards kCards = {{"een", "eerste notitie"},
                      {"twee", std::string(700, 'w'), true},
                      {"drie", "derde"},
                      {"vier", std::string(1030, 'v')}};
const Card kNew{"nieuw", "nieuwe notitie " + std::string(600, 'n')};

// The calls whose failure the writer can never take for success.
bool MustFail(HostCall call) {
  return call == HostCall::pwrite || call == HostCall::write || call == HostCall::fsync ||
         call == HostCall::ftruncate;
}

test::FaultPlan IoError() { return test::FaultPlan{}; }

// The disk fills up half-way through a write and stays full; shrinking a
// file and everything else still works, as on a real full disk.
test::FaultPlan FullDisk() {
  test::FaultPlan p;
  p.calls = HostCallBit(HostCall::pwrite) | HostCallBit(HostCall::write) |
            HostCallBit(HostCall::fsync);
  p.error = ENOSPC;
  p.sticky = p.partial = true;
  return p;
}

// Every call fails from the k-th on, as when the disk goes away.
test::FaultPlan DiskGone() {
  test::FaultPlan p;
  p.sticky = true;
  return p;
}

const char* PlanName(const test::FaultPlan& p) {
  if (!p.sticky) return "I/O error";
  return p.error == ENOSPC ? "full disk" : "disk gone";
}

class DbaseFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(false); }
  void TearDown() override {
    DbfClose(table);
    test::EndTableTest();
  }

  // Messages are answered as when input has ended: a question takes
  // Afbreken, a message its key.
  void Reset(bool shared) {
    test::ResetTableUnits();
    EndKeyInput();
    EndedEscReads = 1000;
    DbfVerbose = false;
    IdxShared = shared;
  }

  std::string Dos(const char* ext) const { return dir.Dos(std::string("KLANT") + ext); }
  std::string Host(const char* ext) const { return dir.Host(std::string("KLANT") + ext); }

  // The table and its memo file with the cards, written by the unit with
  // the real calls, and left open.
  void Make(const Cards& cards, bool shared = false) {
    DbfClose(table);
    Reset(shared);
    for (const char* ext : {".DBF", ".DBT", ".BAK", ".DBB"}) std::filesystem::remove(Host(ext));
    test::WriteHostFile(Host(".DBF"), test::BuildTable(kFields, {}, true));
    std::vector<uint8_t> head(DbtBlockSize, 0);
    head[0] = 1;
    test::WriteHostFile(Host(".DBT"), head);
    ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
    for (const Card& c : cards) ASSERT_TRUE(Append(c));
  }

  bool Append(const Card& c) {
    IdxDataRef = 0;
    if (!DbfReadRecord(table)) return false;
    DbfBlankRecord(table);
    if (c.deleted) DbfPutField(table, 0, "*");
    DbfPutField(table, 1, c.title);
    return WriteMemo(c.memo) && DbfAppend(table);
  }

  bool WriteMemo(const std::string& text) {
    std::string m = text + '\x1A';
    return DbtWriteMemo(table, 2, static_cast<int32_t>(m.size()),
                        reinterpret_cast<const uint8_t*>(m.data()));
  }

  // The failure of the call was reported, and not as success.
  void ExpectReported(bool ok, HostCall call) {
    if (MustFail(call)) EXPECT_FALSE(ok);
    if (!ok) EXPECT_FALSE(test::ShownMessages().empty()) << "a failure without a message";
  }

  // The table as the other reader and as the unit read it: exactly the
  // cards. A table that a full disk or a kill left with a wrong count is
  // first opened by the unit as the next program would: its count repair
  // makes it whole (and brings back no card that was reported not added).
  // Otherwise a read needs no repair.
  void ExpectCards(const Cards& cards, bool settle, int titleWidth = 8) {
    DbfClose(table);
    if (settle) {
      ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
      DbfClose(table);
    }
    test::ShownMessages();
    size_t shown = test::ShownMessages().size();
    std::vector<RawField> fields = kFields;
    fields[0].length = titleWidth;
    CrossTable want{fields, int32_t(cards.size()), {}};
    for (const Card& c : cards) want.cards.push_back(CrossCard{c.deleted, {c.title, c.memo}});
    EXPECT_EQ(test::CrossRead(Host(".DBF"), want), "");
    CrossTable unit = test::UnitView(Dos(".DBF"));
    ASSERT_EQ(unit.cards.size(), cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
      std::string title = cards[i].title;
      title.resize(titleWidth, ' ');
      EXPECT_EQ(unit.cards[i].deleted, cards[i].deleted) << i;
      EXPECT_EQ(unit.cards[i].values, (std::vector<std::string>{title, cards[i].memo})) << i;
    }
    if (!settle)
      EXPECT_EQ(test::ShownMessages().find("komt niet overeen", shown), std::string::npos);
  }

  // A transfer from the backup that prepare() made, against a failure at
  // each of its calls; check() gets its result and the bytes of the backup
  // and of the memo file from before.
  using TransferCheck = std::function<void(bool ok, HostCall call,
                                           const std::vector<uint8_t>& bak,
                                           const std::vector<uint8_t>& dbt)>;
  long ForEachTransferFailure(const test::FaultPlan& plan, const std::function<void()>& prepare,
                              const std::function<bool()>& transfer, const TransferCheck& check) {
    std::vector<uint8_t> bak, dbt;
    bool ok = false;
    return test::ForEachFailedCall(
        plan,
        [&] {
          prepare();
          bak = ReadHostFile(Host(".BAK"));
          dbt = ReadHostFile(Host(".DBT"));
        },
        [&] { ok = transfer(); }, [&](long, HostCall call) { check(ok, call, bak, dbt); });
  }

  test::TableDir dir;
  DbfFile table;
  SavedValue<int> escReads{EndedEscReads};
};

Cards With(Cards cards, const Card& c) {
  cards.push_back(c);
  return cards;
}

Cards Live(const Cards& cards) {
  Cards live;
  for (const Card& c : cards)
    if (!c.deleted) live.push_back(c);
  return live;
}

// ---- Appends and memo rewrites ----

TEST_F(DbaseFaultTest, AppendWithAMemo) {
  for (bool shared : {false, true}) {
    for (const test::FaultPlan& plan : {IoError(), FullDisk()}) {
      SCOPED_TRACE(std::string(shared ? "multi-user" : "single-user") +
                   ", " + PlanName(plan));
      bool ok = false;
      long calls = test::ForEachFailedCall(
          plan, [&] { Make(kCards, shared); }, [&] { ok = Append(kNew); },
          [&](long, HostCall call) {
            ExpectReported(ok, call);
            std::vector<uint8_t> dbf = ReadHostFile(Host(".DBF"));
            ExpectCards(ok ? With(kCards, kNew) : kCards, plan.sticky);
            if (!plan.sticky)
              EXPECT_EQ(ReadHostFile(Host(".DBF")), dbf) << "the readers changed the table";
            Reset(shared);
            ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
            ASSERT_TRUE(Append(kNew));
            EXPECT_EQ(table.cardCount, int32_t(kCards.size()) + (ok ? 2 : 1));
          });
      EXPECT_GE(calls, 5) << "a memo and a card written, the count, the locks";
    }
  }
}

// A failed append leaves the table byte for byte as before it: the next
// open repairs nothing, so nothing comes back.
TEST_F(DbaseFaultTest, FailedAppendLeavesTheTableAsBefore) {
  std::vector<uint8_t> before;
  bool ok = false;
  test::ForEachFailedCall(
      IoError(),
      [&] {
        Make(kCards);
        before = ReadHostFile(Host(".DBF"));
      },
      [&] { ok = DbfAppend(table); },
      [&](long, HostCall) {
        DbfClose(table);
        if (!ok) EXPECT_EQ(ReadHostFile(Host(".DBF")), before);
      });
}

TEST_F(DbaseFaultTest, MemoRewrite) {
  for (const test::FaultPlan& plan : {IoError(), FullDisk()}) {
    SCOPED_TRACE(PlanName(plan));
    const std::string text = "herschreven " + std::string(900, 'h');
    bool ok = false;
    long calls = test::ForEachFailedCall(
        plan, [&] { Make(kCards); },
        [&] {
          IdxDataRef = 3;
          ok = DbfReadRecord(table) && WriteMemo(text) && DbfWriteRecord(table);
        },
        [&](long, HostCall call) {
          ExpectReported(ok, call);
          Cards cards = kCards;
          if (ok) cards[2].memo = text;
          ExpectCards(cards, plan.sticky);
          Reset(false);
          ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
          IdxDataRef = 3;
          ASSERT_TRUE(DbfReadRecord(table) && WriteMemo(text) && DbfWriteRecord(table));
        });
    EXPECT_GE(calls, 3);
  }
}

// A program killed at any call of its append: the table opens and reads
// whole, with every earlier card, and the new one at most once.
TEST_F(DbaseFaultTest, AppendKilledAtEveryCall) {
  test::FaultPlan plan;
  plan.calls = changingHostCalls | HostCallBit(HostCall::fcntl);
  long calls = test::ForEachKilledCall(
      plan,
      [&] {
        Make(kCards, true);
        DbfClose(table);
      },
      [&] {
        IdxShared = true;
        if (DbfOpen(table, Dos(".DBF"))) Append(kNew);
      },
      [&](long, HostCall) {
        Reset(true);
        ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
        bool added = table.cardCount == int32_t(kCards.size()) + 1;
        ExpectCards(added ? With(kCards, kNew) : kCards, true);
      });
  EXPECT_GE(calls, 5);
}

// ---- Structure changes ----

// A field widened while the cards wait in the backup, then the transfer.
TEST_F(DbaseFaultTest, RestructureTransfer) {
  auto prepare = [&] {
    Make(kCards);
    bool made = false;
    FieldDesc wider{"TITEL", 'C', 0, 12, 0};
    ASSERT_TRUE(DbfChangeField(table, 1, wider, made));
    ASSERT_TRUE(made);
  };
  for (const test::FaultPlan& plan : {IoError(), FullDisk()}) {
    SCOPED_TRACE(PlanName(plan));
    long calls = ForEachTransferFailure(
        plan, prepare, [&] { return DbfTransferCards(table, Dos(".BAK"), true, nullptr, 0); },
        [&](bool ok, HostCall call, const std::vector<uint8_t>& bak,
            const std::vector<uint8_t>& dbt) {
          ExpectReported(ok, call);
          DbfClose(table);
          // The backup and the memos it points at are only ever read.
          EXPECT_EQ(ReadHostFile(Host(".BAK")), bak);
          EXPECT_EQ(ReadHostFile(Host(".DBT")), dbt);
          CrossTable unit = test::UnitView(Dos(".DBF"));
          ASSERT_LE(unit.cards.size(), kCards.size());
          if (ok) ASSERT_EQ(unit.cards.size(), kCards.size());
          ExpectCards(Cards(kCards.begin(), kCards.begin() + unit.cards.size()), plan.sticky, 12);
          // Again from the backup, as the designer does when it starts over.
          std::filesystem::rename(Host(".BAK"), Host(".DBF"));
          prepare();
          ASSERT_TRUE(DbfTransferCards(table, Dos(".BAK"), true, nullptr, 0));
          ExpectCards(kCards, false, 12);
        });
    EXPECT_GE(calls, plan.sticky ? 4 : 10);
  }
}

// Deleted cards dropped, the memos copied into a fresh memo file.
TEST_F(DbaseFaultTest, Compression) {
  auto prepare = [&] {
    Make(kCards);
    bool made = false;
    ASSERT_TRUE(DbfPrepareRestructure(table, made));
  };
  std::vector<uint8_t> buffer(256);
  auto compress = [&] {
    return DbfTransferCards(table, Dos(".BAK"), false, buffer.data(), int32_t(buffer.size()));
  };
  for (const test::FaultPlan& plan : {IoError(), FullDisk(), DiskGone()}) {
    SCOPED_TRACE(PlanName(plan));
    long calls = ForEachTransferFailure(
        plan, prepare, compress,
        [&](bool ok, HostCall call, const std::vector<uint8_t>& bak,
            const std::vector<uint8_t>& dbt) {
          SCOPED_TRACE(ok ? "reported done" : "reported failed");
          DbfClose(table);
          EXPECT_EQ(ReadHostFile(Host(".BAK")), bak);
          // The old memos stay whole: moved to .DBB, or where they were.
          bool moved = std::filesystem::exists(Host(".DBB"));
          // Memos that could not move stay shared by the cards, which are
          // then all copied: only then may a failed write end in success.
          if (!(ok && !moved)) ExpectReported(ok, call);
          EXPECT_EQ(ReadHostFile(Host(moved ? ".DBB" : ".DBT")), dbt);
          Cards live = Live(kCards);
          CrossTable unit = test::UnitView(Dos(".DBF"));
          ASSERT_LE(unit.cards.size(), live.size());
          if (ok) ASSERT_EQ(unit.cards.size(), live.size());
          ExpectCards(Cards(live.begin(), live.begin() + unit.cards.size()), plan.sticky);
          // Again from the backups, as the designer does when it starts over.
          if (moved) std::filesystem::rename(Host(".DBB"), Host(".DBT"));
          std::filesystem::rename(Host(".BAK"), Host(".DBF"));
          Reset(false);
          ASSERT_TRUE(DbfOpen(table, Dos(".DBF")));
          bool made = false;
          ASSERT_TRUE(DbfPrepareRestructure(table, made));
          ASSERT_TRUE(compress());
          SCOPED_TRACE("second run");
          ExpectCards(live, false);
        });
    EXPECT_GE(calls, plan.sticky ? 4 : 10);
  }
}

}  // namespace
}  // namespace fc
