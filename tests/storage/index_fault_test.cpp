// Index changes against a failed host call, a full disk or the end of the
// program at every call they make: each is all or nothing, reported once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "platform/keyboard.h"
#include "storage/idxcache.h"
#include "storage/idxjournal.h"
#include "storage/index.h"
#include "support/lebytes.h"
#include "tests/common/fault_loop.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"
#include "tests/storage/index_walker.h"

namespace fc {
namespace {

using Entries = std::vector<std::pair<std::string, int32_t>>;

constexpr int keyLength = 5;

std::string Key(int i) { return "K" + std::to_string(1000 + i); }

Entries Keys(int from, int to) {
  Entries e;
  for (int i = from; i < to; ++i) e.emplace_back(Key(i), i + 1);
  return e;
}

Entries Without(Entries e, int i) {
  std::erase(e, std::make_pair(Key(i), i + 1));
  return e;
}

void Add(IdxFile& f, int i) {
  IdxKey = Key(i);
  IdxDataRef = i + 1;
  AddKey(f);
}

void Del(IdxFile& f, int i) {
  IdxKey = Key(i);
  IdxDataRef = i + 1;
  DeleteKey(f);
}

Entries ThroughUnit(IdxFile& f) {
  Entries out;
  IdxClearKey(f);
  for (IdxNextKey(f); IdxOk; IdxNextKey(f)) out.emplace_back(IdxKey, IdxDataRef);
  return out;
}

// A failed write, a disk that fills up half way through a write and stays
// full, and a failed call of any kind. EIO asks Opnieuw or Afbreken; with
// the input ended the answer is Afbreken.
struct Plan {
  const char* what;
  test::FaultPlan plan;
  bool full;
};
std::vector<Plan> Plans() {
  test::FaultPlan io;
  io.error = EIO;
  test::FaultPlan full;
  full.calls = changingHostCalls;
  full.error = ENOSPC;
  full.sticky = full.partial = true;
  return {{"EIO", io, false}, {"full disk", full, true}};
}

struct IndexFaultTest : ::testing::Test {
  test::TempDir dir;
  std::string dos = "D:\\F.IX1";
  int bells = 0;

  void SetUp() override {
    test::StartMessageTest();
    UseKeyScript();
    EndKeyInput();
    KeyInputEndedProc = [] {};
    InitDrives("D=" + dir.path, dir.path);
    IdxCacheSlots = IdxDefaultCacheSlots;
    IdxUnitInit();
  }
  void TearDown() override {
    UseHostFileCalls(RealFileCalls);
    IdxShared = false;
    KeyInputEndedProc = DefaultKeyInputEnded;
  }

  // A file holding `keys`, written single-user and closed.
  void Make(const Entries& keys) {
    IdxShared = false;
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, dos, keyLength, false));
    for (const auto& [k, r] : keys) {
      IdxKey = k;
      IdxDataRef = r;
      AddKey(f);
      ASSERT_TRUE(IdxOk);
    }
    IdxClose(f);
  }

  // A file holding `keys`, opened multi-user.
  void MakeShared(IdxFile& f, const Entries& keys) {
    Make(keys);
    IdxShared = true;
    ASSERT_TRUE(IdxOpen(f, dos, keyLength, false));
  }

  // The entries on disk, read by the independent walker, which must find
  // every invariant held.
  Entries OnDisk() {
    auto w = test::WalkIndexFile(dir.File("F.IX1"), keyLength, false);
    EXPECT_TRUE(w.faults.empty()) << w.faults.front();
    return w.entries;
  }

  // Opening puts back a change that was cut short; then the walker checks.
  Entries Reopened() {
    IdxFile f;
    EXPECT_TRUE(IdxOpen(f, dos, keyLength, false));
    Entries through = ThroughUnit(f);
    IdxClose(f);
    EXPECT_EQ(through, OnDisk());
    return through;
  }

  // A file of `keys` open twice in multi-user mode, as by two programs.
  void OpenTwice(const Entries& keys, IdxFile& a, IdxFile& b, bool bReadOnly) {
    Make(keys);
    IdxShared = true;
    ASSERT_TRUE(IdxOpen(a, dos, keyLength, false));
    ASSERT_TRUE(bReadOnly ? IdxOpenReadOnly(b, dos, keyLength, false)
                          : IdxOpen(b, dos, keyLength, false));
  }

  void StartCounting() { bells = test::Bells(); }
  int Reports() { return test::Bells() - bells; }

  // IdxClose or IdxCommit of f as setUp leaves it, failing at each call in
  // turn; check gets the result.
  long EndEachWay(const Plan& p, bool commit, IdxFile& f, const std::function<void()>& setUp,
                  const std::function<void(bool ok, HostCall call)>& check);
};

// A failure that ended the change is reported once; one that the change
// could live with is not reported at all.
void ExpectReportedOnce(bool ok, int reports) {
  if (ok) {
    EXPECT_LE(reports, 1);
  } else {
    EXPECT_EQ(reports, 1);
  }
}

long IndexFaultTest::EndEachWay(const Plan& p, bool commit, IdxFile& f,
                                const std::function<void()>& setUp,
                                const std::function<void(bool ok, HostCall call)>& check) {
  SCOPED_TRACE(std::string(commit ? "IdxCommit, " : "IdxClose, ") + p.what);
  bool ok = false;
  long calls = test::ForEachFailedCall(
      p.plan,
      [&] {
        setUp();
        StartCounting();
      },
      [&] {
        commit ? IdxCommit(f) : IdxClose(f);
        ok = IdxOk;
      },
      [&](long, HostCall call) {
        ExpectReportedOnce(ok, Reports());
        check(ok, call);
      });
  IdxClose(f);
  return calls;
}

// The 71st key in order splits a full leaf and the full root (two new pages
// and a new root); deleting the first key of 71 then merges two leaves and
// two inner pages and frees the root; of 72 keys the last leaf holds 6, from
// which the leaf before it borrows.
struct SharedChange {
  const char* what;
  int keys;  // keys 0..keys-1 before
  std::function<void(IdxFile&)> op;
  Entries after;
  int pages;  // pages gained
};
std::vector<SharedChange> SharedChanges() {
  return {
      {"add with splits", 70, [](IdxFile& f) { Add(f, 70); }, Keys(0, 71), 3},
      {"delete with merges", 71, [](IdxFile& f) { Del(f, 0); }, Keys(1, 71), -3},
      {"delete with a borrow", 72, [](IdxFile& f) { Del(f, 60); }, Without(Keys(0, 72), 60), 0},
  };
}

TEST_F(IndexFaultTest, MultiUserChangeIsAllOrNothing) {
  for (const SharedChange& c : SharedChanges()) {
    Entries before = Keys(0, c.keys);
    {
      // The fixture's changes do what they are named for.
      Make(before);
      IdxShared = true;
      IdxFile f;
      ASSERT_TRUE(IdxOpen(f, dos, keyLength, false));
      auto w0 = test::WalkIndexFile(dir.File("F.IX1"), keyLength, false);
      c.op(f);
      ASSERT_TRUE(IdxOk) << c.what;
      IdxClose(f);
      auto w1 = test::WalkIndexFile(dir.File("F.IX1"), keyLength, false);
      ASSERT_EQ(w1.entries, c.after) << c.what;
      ASSERT_EQ(w1.pages, w0.pages + c.pages) << c.what;
    }
    for (const Plan& p : Plans()) {
      SCOPED_TRACE(std::string(c.what) + ", " + p.what);
      IdxFile f;
      bool ok = false;
      long calls = test::ForEachFailedCall(
          p.plan,
          [&] {
            MakeShared(f, before);
            StartCounting();
          },
          [&] {
            c.op(f);
            ok = IdxOk;
          },
          [&](long, HostCall) {
            ExpectReportedOnce(ok, Reports());
            // What this program holds is what the disk holds: the change or
            // nothing of it. After a write that failed alone the change is
            // put back at once; on a disk that stays full that may fail too,
            // and then the next one to use the file puts it back.
            EXPECT_EQ(ThroughUnit(f), ok ? c.after : before);
            if (!p.full) EXPECT_EQ(OnDisk(), ok ? c.after : before);
            if (!ok) {
              c.op(f);  // once more, now that the calls work
              EXPECT_TRUE(IdxOk);
            }
            IdxClose(f);
            EXPECT_EQ(OnDisk(), c.after);
          });
      IdxClose(f);  // the run that met no failure
      EXPECT_GE(calls, p.full ? 3 : 10) << "the side file, a page, the header";
    }
  }
}

TEST_F(IndexFaultTest, KilledMultiUserChangeIsPutBackOrDoneWhenOpened) {
  test::FaultPlan kill;
  test::FaultPlan torn;
  torn.calls = HostCallBit(HostCall::pwrite);
  torn.partial = true;  // the write that is cut short writes its first half
  for (const SharedChange& c : SharedChanges()) {
    Entries before = Keys(0, c.keys);
    for (const test::FaultPlan& plan : {kill, torn}) {
      SCOPED_TRACE(std::string(c.what) + (plan.partial ? ", torn write" : ""));
      long calls = test::ForEachKilledCall(
          plan, [&] { Make(before); },
          [&] {
            IdxShared = true;
            IdxFile f;
            if (!IdxOpen(f, dos, keyLength, false)) return;
            c.op(f);
            IdxClose(f);
          },
          [&](long, HostCall) {
            IdxShared = true;
            Entries now = Reopened();
            EXPECT_TRUE(now == before || now == c.after);
            IdxShared = false;
          });
      EXPECT_GE(calls, plan.partial ? 2 : 10);
    }
  }
}

// Single-user changes stay in the cache; the close and the commit write them
// all, with the header, or none of them.
struct SingleUserWrite {
  const char* what;
  std::function<void(IdxFile&)> op;
};

TEST_F(IndexFaultTest, SingleUserCloseAndCommitAreAllOrNothing) {
  Entries before = Keys(0, 200);
  Entries after;
  for (int i = 0; i < 300; ++i)
    if (i % 3 != 0) after.emplace_back(Key(i), i + 1);
  auto change = [](IdxFile& f) {
    for (int i = 200; i < 300; ++i) Add(f, i);
    for (int i = 0; i < 300; i += 3) Del(f, i);
  };
  for (bool commit : {false, true}) {
    for (const Plan& p : Plans()) {
      IdxFile f;
      auto setUp = [&] {
        Make(before);
        ASSERT_TRUE(IdxOpen(f, dos, keyLength, false));
        change(f);
      };
      long calls = EndEachWay(p, commit, f, setUp, [&](bool ok, HostCall call) {
        // A failure once everything was written (committing it to disk,
        // closing) leaves it written.
        bool written = call == HostCall::dup || call == HostCall::fsync || call == HostCall::close;
        if (!p.full) EXPECT_EQ(OnDisk(), ok || written ? after : before);
        if (commit) {
          IdxCommit(f);  // what failed to be written is still to be written
          EXPECT_TRUE(IdxOk);
          EXPECT_EQ(ThroughUnit(f), after);
          IdxClose(f);
          EXPECT_EQ(OnDisk(), after);
        } else {
          EXPECT_EQ(Reopened(), ok || written ? after : before);
        }
      });
      EXPECT_GE(calls, p.full ? 3 : 8);
    }
  }
}

// Multi-user changes are written as they are made: closing and committing
// only bring them to disk, and a failure there loses none of them.
TEST_F(IndexFaultTest, MultiUserCloseAndCommitLoseNothing) {
  for (bool commit : {false, true}) {
    for (const Plan& p : Plans()) {
      IdxFile f;
      auto setUp = [&] {
        Make(Keys(0, 70));
        IdxShared = true;
        ASSERT_TRUE(IdxOpen(f, dos, keyLength, false));
        Add(f, 70);
        ASSERT_TRUE(IdxOk);
      };
      long calls = EndEachWay(p, commit, f, setUp, [&](bool, HostCall) {
        if (commit) IdxClose(f);
        EXPECT_EQ(Reopened(), Keys(0, 71));
      });
      EXPECT_GE(calls, p.full ? 1 : 3) << "committing to disk";
    }
  }
  IdxShared = false;
}

// A disk full from the change's third write on: the side file and the new
// pages are written, then neither the pages it overwrites nor their putting
// back. The change is cut short on disk, as by a kill.
void CutShortByAFullDisk(IdxFile& w) {
  ResetFileFaults();
  FileFaults.counted = changingHostCalls;
  FileFaults.failAt = 3;
  FileFaults.error = ENOSPC;
  FileFaults.sticky = true;
  UseHostFileCalls(FaultFileCalls);
  Add(w, 70);
  UseHostFileCalls(RealFileCalls);
  EXPECT_FALSE(IdxOk);
}

// A reader's refresh puts such a change back before it reads the tree; a
// file created anew under the same name never gets its images.
TEST_F(IndexFaultTest, ChangeCutShortIsPutBackByTheNextReader) {
  IdxFile w, r;
  OpenTwice(Keys(0, 70), w, r, true);
  ASSERT_EQ(ThroughUnit(r), Keys(0, 70));
  CutShortByAFullDisk(w);
  EXPECT_FALSE(test::WalkIndexFile(dir.File("F.IX1"), keyLength, false).faults.empty());
  IdxChangedByOther = false;
  IdxRefresh(r, false);
  EXPECT_TRUE(IdxChangedByOther);
  EXPECT_EQ(OnDisk(), Keys(0, 70));
  auto side = test::ReadBytes(dir.File(IdxSideName(dos).substr(3)));
  ASSERT_GE(side.size(), 4u);
  EXPECT_EQ(GetLe32(side.data()), 0u) << "emptied once put back";
  EXPECT_EQ(ThroughUnit(r), Keys(0, 70));
  Add(w, 70);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(OnDisk(), Keys(0, 71));

  Del(w, 70);
  CutShortByAFullDisk(w);
  IdxClose(r);
  IdxClose(w);
  IdxShared = false;
  ASSERT_TRUE(IdxCreate(w, dos, keyLength, false));
  IdxClose(w);
  EXPECT_TRUE(OnDisk().empty());
  EXPECT_TRUE(Reopened().empty());
}

// Host calls of one operation, counted by the fault back-end without a fault.
struct Counted {
  long preads = 0, fsyncs = 0;
  explicit Counted(const std::function<void()>& op) {
    ResetFileFaults();
    UseHostFileCalls(FaultFileCalls);
    op();
    UseHostFileCalls(RealFileCalls);
    preads = FileFaults.perCall[size_t(HostCall::pread)];
    fsyncs = FileFaults.perCall[size_t(HostCall::fsync)];
  }
};

// While no other program changes the file, a multi-user change keeps what it
// cached: it reads the header and the side file's head, and no page. Another
// program's change makes it read the pages again. No change forces the file
// to disk: its close does.
TEST_F(IndexFaultTest, MultiUserChangeKeepsItsCacheAndLeavesTheFsyncToTheClose) {
  IdxFile f, other;
  OpenTwice(Keys(0, 200), f, other, false);
  Add(f, 200);
  Counted alone([&] { Add(f, 201); });
  EXPECT_TRUE(IdxOk);
  EXPECT_LE(alone.preads, 2);
  EXPECT_EQ(alone.fsyncs, 0);
  Add(other, 202);
  Counted after([&] { Add(f, 203); });
  EXPECT_GT(after.preads, 2);
  EXPECT_EQ(after.fsyncs, 0);
  IdxClose(other);
  Counted close([&] { IdxClose(f); });
  EXPECT_EQ(close.fsyncs, 1);
  EXPECT_EQ(Reopened(), Keys(0, 204));
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// The changes of a hold are written together when it ends, all or nothing:
// after a failure neither the file nor what the program holds of it has any
// of them, and the same changes in a new hold then go through.
TEST_F(IndexFaultTest, AHoldsChangesAreWrittenAllOrNothingWhenItEnds) {
  const Entries before = Keys(0, 40);
  Entries after = Keys(0, 90);
  for (int i = 0; i < 40; i += 3) after = Without(after, i);
  auto changes = [](IdxFile& f) {
    ASSERT_TRUE(IdxHold(f));
    for (int i = 40; i < 90; ++i) Add(f, i);  // splits and a new root
    for (int i = 0; i < 40; i += 3) Del(f, i);  // merges
    ASSERT_TRUE(IdxOk);
  };
  for (const Plan& p : Plans()) {
    SCOPED_TRACE(p.what);
    IdxFile f;
    bool ok = false;
    long calls = test::ForEachFailedCall(
        p.plan,
        [&] {
          MakeShared(f, before);
          changes(f);
          EXPECT_EQ(OnDisk(), before) << "written before the hold ended";
          StartCounting();
        },
        [&] { ok = IdxRelease(f); },
        [&](long, HostCall) {
          ExpectReportedOnce(ok, Reports());
          EXPECT_EQ(ThroughUnit(f), ok ? after : before);
          if (!p.full) EXPECT_EQ(OnDisk(), ok ? after : before);
          if (!ok) {
            changes(f);
            EXPECT_TRUE(IdxRelease(f));
          }
          IdxClose(f);
          EXPECT_EQ(OnDisk(), after);
        });
    IdxClose(f);
    EXPECT_GE(calls, p.full ? 3 : 6) << "the side file, pages, the header";
  }
}

}  // namespace
}  // namespace fc
