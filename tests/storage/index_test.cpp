#include "storage/index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "storage/idxcache.h"
#include "storage/idxjournal.h"
#include "support/keys.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/screen.h"
#include "tests/common/fault_loop.h"
#include "tests/common/tempdir.h"
#include "tests/storage/index_walker.h"

namespace fc {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WalkIndexFile;

struct IndexTest : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    InitDrives("D=" + dir.path, dir.path);
    // Messages wait for a key: every wait gets Esc.
    UseKeyScript();
    EndKeyInput();
    KeyInputEndedProc = [] {};
    InitMessages();
    InitScreen();
    KeyUnitInit();
    IdxCacheSlots = IdxDefaultCacheSlots;
    IdxUnitInit();
  }
  void TearDown() override {
    IdxCacheSlots = IdxDefaultCacheSlots;
    KeyInputEndedProc = DefaultKeyInputEnded;
  }
  // The name the programs use, and the host file behind it.
  std::string Dos(const std::string& n = "T.IX1") { return "D:\\" + n; }
  std::string Name(const std::string& n = "T.IX1") { return dir.File(n); }
};

void Add(IdxFile& f, const std::string& key, int32_t ref) {
  IdxKey = key;
  IdxDataRef = ref;
  AddKey(f);
}

bool Del(IdxFile& f, const std::string& key, int32_t ref) {
  IdxKey = key;
  IdxDataRef = ref;
  DeleteKey(f);
  return IdxOk;
}

std::vector<std::pair<std::string, int32_t>> WalkForward(IdxFile& f) {
  std::vector<std::pair<std::string, int32_t>> out;
  IdxClearKey(f);
  for (IdxNextKey(f); IdxOk; IdxNextKey(f)) out.emplace_back(IdxKey, IdxDataRef);
  return out;
}

std::vector<std::pair<std::string, int32_t>> WalkBackward(IdxFile& f) {
  std::vector<std::pair<std::string, int32_t>> out;
  IdxClearKey(f);
  for (IdxPrevKey(f); IdxOk; IdxPrevKey(f)) out.emplace_back(IdxKey, IdxDataRef);
  return {out.rbegin(), out.rend()};
}

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%02d", i);
  return buf;
}

TEST_F(IndexTest, NewFileIsOneHeaderRecord) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 10, false));
  std::vector<uint8_t> want(195, 0);
  uint8_t head[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 195, 0, 1, 0, 0, 0};
  std::copy(std::begin(head), std::end(head), want.begin());
  EXPECT_EQ(ReadBytes(Name()), want);
  IdxClose(f);
  want[14] = 2;  // the close writes the header once more
  EXPECT_EQ(ReadBytes(Name()), want);
}

TEST_F(IndexTest, EleventhKeySplitsTheRootIntoThreePages) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 3, false));
  for (int i = 0; i < 11; ++i) Add(f, Key(i), i + 1);
  IdxClose(f);
  auto bytes = ReadBytes(Name());
  const size_t rs = 125;
  ASSERT_EQ(bytes.size(), 4 * rs);
  EXPECT_EQ(test::Long(bytes, 8), 3);  // the new root is the last record
  size_t root = 3 * rs;
  EXPECT_EQ(bytes[root], 1);
  EXPECT_EQ(test::Long(bytes, root + 1), 1);  // left: the old root
  EXPECT_EQ(test::Long(bytes, root + 5), 6);  // K05, card 6, moved up
  EXPECT_EQ(test::Long(bytes, root + 9), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[root + 14]), 3), "K05");
  EXPECT_EQ(bytes[1 * rs], 5);
  EXPECT_EQ(bytes[2 * rs], 5);
  auto w = WalkIndexFile(Name(), 3, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.entries.size(), 11u);
}

TEST_F(IndexTest, CounterCountsKeysAndHeaderWrites) {
  for (int keys : {0, 1, 11, 300}) {
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, Dos(), 8, false));
    for (int i = 0; i < keys; ++i) Add(f, "KEY" + std::to_string(i), i);
    IdxClose(f);
    EXPECT_EQ(test::Long(ReadBytes(Name()), 14), 1000 * keys + 2) << keys;
  }
}

TEST_F(IndexTest, DuplicatesAreOrderedByReference) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 5, true));
  for (int32_t ref : {30, 10, 20}) Add(f, "SAME", ref);
  Add(f, "AAA", 1);
  Add(f, "ZZZ", 1);
  Add(f, "SAME", 20);
  EXPECT_FALSE(IdxOk);  // the very same entry twice
  std::vector<std::pair<std::string, int32_t>> want = {
      {"AAA", 1}, {"SAME", 10}, {"SAME", 20}, {"SAME", 30}, {"ZZZ", 1}};
  EXPECT_EQ(WalkForward(f), want);

  struct Case { int32_t ref; bool ok; int32_t found; };
  for (Case c : {Case{20, true, 20}, Case{30, true, 30}, Case{99, true, 10}, Case{0, true, 10}}) {
    IdxKey = "SAME";
    IdxDataRef = c.ref;
    IdxFindKey(f);
    EXPECT_EQ(IdxOk, c.ok) << c.ref;
    EXPECT_EQ(IdxDataRef, c.found) << c.ref;
    EXPECT_EQ(IdxKey, "SAME");
  }
  // After the wanted-but-missing reference the walk goes on from the run's start.
  IdxKey = "SAME";
  IdxDataRef = 99;
  IdxFindKey(f);
  IdxNextKey(f);
  EXPECT_EQ(IdxDataRef, 20);
  // A missing key leaves the entry after the search position.
  IdxKey = "MMM";
  IdxFindKey(f);
  EXPECT_FALSE(IdxOk);
  EXPECT_EQ(IdxKey, "SAME");
  EXPECT_EQ(IdxDataRef, 10);
  IdxClose(f);
}

TEST_F(IndexTest, WithoutDuplicatesTheSecondAddFails) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 5, false));
  Add(f, "ABC", 1);
  EXPECT_TRUE(IdxOk);
  Add(f, "ABC", 2);
  EXPECT_FALSE(IdxOk);
  IdxKey = "ABC";
  IdxDataRef = 0;
  IdxFindKey(f);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxDataRef, 1);
  // Keys are cut to the key length before they are stored or looked up.
  Add(f, "LONGERKEY", 3);
  IdxKey = "LONGE";
  IdxFindKey(f);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxDataRef, 3);
  IdxClose(f);
}

TEST_F(IndexTest, WalksEndAndStartAgain) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 4, false));
  IdxClearKey(f);
  IdxNextKey(f);
  EXPECT_FALSE(IdxOk);  // empty tree
  for (int i = 0; i < 60; ++i) Add(f, Key(i), i);
  auto forward = WalkForward(f);
  ASSERT_EQ(forward.size(), 60u);
  EXPECT_EQ(WalkBackward(f), forward);
  IdxKey = Key(59);
  IdxFindKey(f);
  IdxNextKey(f);
  EXPECT_FALSE(IdxOk);
  EXPECT_EQ(IdxKey, "");
  EXPECT_EQ(IdxDataRef, 0);
  IdxNextKey(f);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxKey, Key(0));
  IdxPrevKey(f);
  EXPECT_FALSE(IdxOk);
  IdxPrevKey(f);
  EXPECT_EQ(IdxKey, Key(59));
  IdxClose(f);
}

TEST_F(IndexTest, SearchFindsTheFirstKeyNotBelow) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 4, false));
  for (int i = 0; i < 60; i += 2) Add(f, Key(i), i);
  struct Case { std::string key; bool ok; std::string found; };
  for (const Case& c : {Case{"K10", true, "K10"}, Case{"K11", true, "K12"}, Case{"", true, "K00"},
                        Case{"K", true, "K00"}, Case{"K59", false, ""}, Case{"Z", false, ""}}) {
    IdxKey = c.key;
    IdxSearchKey(f);
    EXPECT_EQ(IdxOk, c.ok) << c.key;
    EXPECT_EQ(IdxKey, c.found) << c.key;
  }
  IdxKey = "K31";
  IdxSearchKey(f);
  IdxPrevKey(f);
  EXPECT_EQ(IdxKey, "K30");
  IdxClose(f);
}

// Keys that share their first bytes, end within them or just after them, or
// hold codes above 127 sort as their bytes do, unsigned, shorter first.
TEST_F(IndexTest, KeysSortByTheirBytesAroundTheFirstEight) {
  std::vector<std::string> keys = {
      "ABCDEFGH",         "ABCDEFGHI",          "ABCDEFG",           "ABCDEFGH\x82",
      "ABCDEFGx",         "ABCDEFGH\x01",       "\x82" "BCDEFGHIJ",  "A",
      "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ",   "ABCDEFGHIJKLMNO",   "ABCDEFG\xFF",
      "ABCDEFG\x7F",      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "ZZZZZZZZ\x89ZZ",    "ZZZZZZZZ\x82ZZ",
      "AB\x8B",           "ABC",                "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
  };
  for (bool dups : {false, true}) {
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, Dos(dups ? "K2.IX1" : "K1.IX1"), 30, dups));
    for (size_t i = 0; i < keys.size(); ++i) Add(f, keys[i], static_cast<int32_t>(i + 1));
    std::vector<std::pair<std::string, int32_t>> want;
    for (size_t i = 0; i < keys.size(); ++i) want.emplace_back(keys[i], static_cast<int32_t>(i + 1));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(WalkForward(f), want);
    for (size_t i = 0; i < keys.size(); ++i) {
      IdxKey = keys[i];
      IdxDataRef = static_cast<int32_t>(i + 1);
      IdxFindKey(f);
      EXPECT_TRUE(IdxOk) << keys[i];
      EXPECT_EQ(IdxDataRef, static_cast<int32_t>(i + 1)) << keys[i];
    }
    IdxKey = "ABCDEFGHJ";  // after ABCDEFGHIJKLMNOQ, before the 82h of ABCDEFGH\x82
    IdxSearchKey(f);
    EXPECT_EQ(IdxKey, "ABCDEFGH\x82");
    IdxClose(f);
  }
}

TEST_F(IndexTest, KeysCompareWithoutCaseWhenNotStoredUpperCase) {
  IdxUpperKeys = false;
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 6, false));
  Add(f, "abc", 1);
  Add(f, "ABC", 2);
  EXPECT_FALSE(IdxOk);
  Add(f, "Abd", 3);
  IdxKey = "ABD";
  IdxFindKey(f);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxDataRef, 3);
  IdxClose(f);
  IdxUpperKeys = true;
}

TEST_F(IndexTest, DeletingEverythingFreesAllPagesForReuse) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 4, false));
  for (int i = 0; i < 90; ++i) Add(f, Key(i), i);
  IdxClose(f);
  size_t size = ReadBytes(Name()).size();
  ASSERT_TRUE(IdxOpen(f, Dos(), 4, false));
  for (int i = 89; i >= 0; --i) {
    EXPECT_TRUE(Del(f, Key(i), 0)) << i;
    EXPECT_EQ(IdxDataRef, i);  // the deleted entry's reference
  }
  EXPECT_FALSE(Del(f, Key(3), 0));
  IdxClose(f);
  auto w = WalkIndexFile(Name(), 4, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.root, 0);
  EXPECT_EQ(w.freeCount, w.records - 1);
  ASSERT_TRUE(IdxOpen(f, Dos(), 4, false));
  for (int i = 0; i < 90; ++i) Add(f, Key(i), i);
  IdxClose(f);
  EXPECT_EQ(ReadBytes(Name()).size(), size);  // reused, not grown
  w = WalkIndexFile(Name(), 4, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.entries.size(), 90u);
}

TEST_F(IndexTest, KeyLengthIsCheckedBeforeAnythingIsTouched) {
  {
    std::ofstream out(Name(), std::ios::binary);
    out << "keep me";
  }
  for (int len : {0, 31, -1}) {
    IdxFile f;
    IdxErrorCode = 0;
    EXPECT_FALSE(IdxCreate(f, Dos(), len, false));
    EXPECT_EQ(IdxErrorCode, IdxErrKeyLength);
    EXPECT_EQ(ReadBytes(Name()).size(), 7u);
  }
}

TEST_F(IndexTest, CacheThatCannotBeReservedStopsTheProgram) {
  EXPECT_EXIT(
      {
        HeapBudget = IdxCacheBytes(IdxCacheSlots) - 100;
        IdxUnitInit();
      },
      ::testing::ExitedWithCode(1), "Tekort aan dynamisch geheugen voor index: 100 bytes");
}

TEST_F(IndexTest, OpenRefusesAnotherKeyLength) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 10, false));
  IdxClose(f);
  IdxErrorCode = 0;
  EXPECT_FALSE(IdxOpen(f, Dos(), 9, false));
  EXPECT_EQ(IdxErrorCode, IdxErrFormat);
  int len = -1;
  EXPECT_TRUE(IdxReadKeyLength(Dos(), len));
  EXPECT_EQ(len, 10);
  EXPECT_FALSE(IdxReadKeyLength(Dos("NONE.IX1"), len));
  EXPECT_TRUE(IdxOpen(f, Dos(), 10, false));
  IdxClose(f);
}

TEST_F(IndexTest, ReadOnlyFileRefusesChangesAndKeepsItsBytes) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 5, false));
  Add(f, "A", 1);
  IdxClose(f);
  auto before = ReadBytes(Name());
  ASSERT_TRUE(IdxOpenReadOnly(f, Dos(), 5, false));
  Add(f, "B", 2);
  EXPECT_FALSE(IdxOk);
  EXPECT_FALSE(Del(f, "A", 1));
  IdxKey = "A";
  IdxFindKey(f);
  EXPECT_TRUE(IdxOk);
  IdxClose(f);
  EXPECT_EQ(ReadBytes(Name()), before);
}

// Records moved or copied: pages belong to the open file, not the record.
TEST_F(IndexTest, ReusedRecordNeverSeesAnotherFilesPages) {
  IdxFile a;
  ASSERT_TRUE(IdxCreate(a, Dos("A.IX1"), 4, false));
  for (int i = 0; i < 30; ++i) Add(a, "A" + std::to_string(i), i);
  IdxFile stale = a;  // a copy taken while A's pages are cached and dirty
  IdxClose(a);
  IdxFile b;
  ASSERT_TRUE(IdxCreate(b, Dos("B.IX1"), 4, false));
  for (int i = 0; i < 30; ++i) Add(b, "B" + std::to_string(i), i);
  IdxClose(b);
  ASSERT_TRUE(IdxOpen(a, Dos("B.IX1"), 4, false));  // same record, other file
  auto keys = WalkForward(a);
  ASSERT_EQ(keys.size(), 30u);
  for (auto& k : keys) EXPECT_EQ(k.first[0], 'B');
  IdxClearKey(stale);
  IdxNextKey(stale);  // the copy of a closed file reaches no pages at all
  EXPECT_FALSE(IdxOk);
  Add(stale, "XX", 1);
  EXPECT_FALSE(IdxOk);
  IdxClose(a);
  for (const char* n : {"A.IX1", "B.IX1"}) {
    auto w = WalkIndexFile(Name(n), 4, false);
    EXPECT_TRUE(w.faults.empty()) << n << ": " << w.faults.front();
    EXPECT_EQ(w.entries.size(), 30u);
  }
}

// --- randomized runs against std::multimap ---------------------------------

struct Model {
  std::multimap<std::string, int32_t> m;
  bool dups;
  bool Has(const std::string& k, int32_t r) const {
    auto [lo, hi] = m.equal_range(k);
    for (auto it = lo; it != hi; ++it)
      if (!dups || it->second == r) return true;
    return false;
  }
  std::vector<std::pair<std::string, int32_t>> Sorted() const {
    std::vector<std::pair<std::string, int32_t>> v(m.begin(), m.end());
    std::stable_sort(v.begin(), v.end());
    return v;
  }
};

std::string RandomKey(std::mt19937& rng, int maxLen, int alphabet) {
  int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxLen));
  std::string s;
  for (int i = 0; i < len; ++i) s += static_cast<char>(0x41 + rng() % static_cast<unsigned>(alphabet));
  if (rng() % 50 == 0) s[0] = static_cast<char>(0x82);  // a byte above 127
  return s;
}

void RandomRun(const std::string& dos, const std::string& name, bool dups, int ops, int keyLength, uint32_t seed,
               int checkEvery) {
  std::mt19937 rng(seed);
  Model model{{}, dups};
  std::vector<std::pair<std::string, int32_t>> live;
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, keyLength, dups));
  for (int op = 1; op <= ops; ++op) {
    bool add = live.empty() || rng() % 100 < 55;
    if (add) {
      std::string k = RandomKey(rng, keyLength, dups ? 4 : 26);
      int32_t r = static_cast<int32_t>(rng() % 50);
      bool had = model.Has(k, r);
      Add(f, k, r);
      ASSERT_EQ(IdxOk, !had) << "add " << k << " at op " << op;
      if (!had) {
        model.m.emplace(k, r);
        live.emplace_back(k, r);
      }
    } else {
      size_t i = rng() % live.size();
      auto [k, r] = live[i];
      int32_t want = r;
      if (!dups) {
        auto it = model.m.find(k);
        want = it->second;
      }
      ASSERT_TRUE(Del(f, k, dups ? r : 12345)) << "delete " << k << " at op " << op;
      ASSERT_EQ(IdxDataRef, want);
      auto [lo, hi] = model.m.equal_range(k);
      for (auto it = lo; it != hi; ++it) {
        if (it->second == want) {
          model.m.erase(it);
          break;
        }
      }
      live[i] = live.back();
      live.pop_back();
      if (rng() % 20 == 0) {
        ASSERT_FALSE(Del(f, k + "#", r));
      }
    }
    if (op % checkEvery == 0 || op == ops) {
      IdxClose(f);
      auto w = WalkIndexFile(name, keyLength, dups);
      ASSERT_TRUE(w.faults.empty()) << w.faults.front() << " at op " << op;
      ASSERT_EQ(w.entries, model.Sorted()) << "at op " << op;
      ASSERT_TRUE(IdxOpen(f, dos, keyLength, dups));
      for (int probe = 0; probe < 50; ++probe) {
        std::string k = RandomKey(rng, keyLength, dups ? 4 : 26);
        IdxKey = k;
        IdxDataRef = 0;
        IdxFindKey(f);
        ASSERT_EQ(IdxOk, model.m.count(k) > 0) << k;
      }
    }
  }
  IdxClose(f);
}

TEST_F(IndexTest, RandomAddsAndDeletesKeepTheTreeSound) {
  RandomRun(Dos("U.IX1"), Name("U.IX1"), false, 100000, 6, 1, 10000);
}

TEST_F(IndexTest, RandomAddsAndDeletesWithDuplicates) {
  RandomRun(Dos("D.IX1"), Name("D.IX1"), true, 100000, 3, 2, 10000);
}

// With the classic 15 slots most pages come from disk, and with a single slot
// every page still in use by an insert or delete would be taken from under it
// if it were not pinned.
TEST_F(IndexTest, SmallCachesKeepTheTreeSound) {
  for (int slots : {15, 1}) {
    IdxCacheSlots = slots;
    IdxUnitInit();
    RandomRun(Dos("S" + std::to_string(slots) + ".IX1"), Name("S" + std::to_string(slots) + ".IX1"), slots == 1, 20000, 4, 3, 2500);
  }
}

// A walk in key order passes every page once: it keeps only the pages of
// its path, whichever way it goes, and leaves what a search had cached.
TEST_F(IndexTest, WalkKeepsOnlyThePagesOfItsPath) {
  std::mt19937 rng(21);
  std::vector<std::pair<std::string, int32_t>> live;
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 12, true));
  for (int i = 0; i < 20000; ++i) {
    live.emplace_back(RandomKey(rng, 12, 26), i);
    Add(f, live.back().first, live.back().second);
  }
  IdxClose(f);
  std::sort(live.begin(), live.end());
  IdxUnitInit();
  ASSERT_TRUE(IdxOpenReadOnly(f, Dos(), 12, true));
  EXPECT_EQ(WalkForward(f), live);
  EXPECT_LE(IdxCacheUsed(), 2 * IdxMaxDepth);
  EXPECT_EQ(WalkBackward(f), live);
  EXPECT_LE(IdxCacheUsed(), 2 * IdxMaxDepth);
  // A search reads pages with their neighbours and keeps them; a walk from
  // there steps on and leaves them cached.
  IdxKey = live[live.size() / 2].first;
  size_t from = static_cast<size_t>(
      std::lower_bound(live.begin(), live.end(), std::make_pair(IdxKey, INT32_MIN)) - live.begin());
  IdxSearchKey(f);
  ASSERT_EQ(std::make_pair(IdxKey, IdxDataRef), live[from]);
  int cached = IdxCacheUsed();
  EXPECT_GT(cached, 2 * IdxMaxDepth);
  for (size_t i = from + 1; i < from + 2000; ++i) {
    IdxNextKey(f);
    ASSERT_EQ(std::make_pair(IdxKey, IdxDataRef), live[i]);
  }
  EXPECT_GE(IdxCacheUsed(), cached);
  EXPECT_LE(IdxCacheUsed(), cached + 2 * IdxMaxDepth);
  IdxClose(f);
}

TEST_F(IndexTest, CacheSizeDoesNotChangeTheFileBytes) {
  auto build = [&](int slots, const std::string& n) {
    std::string name = Name(n);
    IdxCacheSlots = slots;
    IdxUnitInit();
    std::mt19937 rng(7);
    IdxFile f;
    EXPECT_TRUE(IdxCreate(f, Dos(n), 12, true));
    std::vector<std::pair<std::string, int32_t>> live;
    for (int op = 0; op < 30000; ++op) {
      if (live.empty() || rng() % 3 != 0) {
        live.emplace_back(RandomKey(rng, 12, 26), static_cast<int32_t>(op));
        Add(f, live.back().first, live.back().second);
      } else {
        size_t i = rng() % live.size();
        Del(f, live[i].first, live[i].second);
        live[i] = live.back();
        live.pop_back();
      }
    }
    IdxClose(f);
    return ReadBytes(name);
  };
  auto small = build(IdxClassicCacheSlots, "A.IX1");
  auto large = build(IdxDefaultCacheSlots, "B.IX1");
  ASSERT_GT(small.size(), 100000u);
  EXPECT_TRUE(small == large);
}

// A file read afresh comes into a large cache in groups of records, free
// ones among them; the changes after it reuse those free records and must
// write what the classic cache, which reads one page at a time, writes.
TEST_F(IndexTest, ReopenedFileChangesAlikeWithAnyCache) {
  auto run = [&](int slots, const std::string& n) {
    IdxCacheSlots = slots;
    IdxUnitInit();
    std::mt19937 rng(11);
    std::vector<std::pair<std::string, int32_t>> live;
    IdxFile f;
    EXPECT_TRUE(IdxCreate(f, Dos(n), 12, true));
    for (int i = 0; i < 20000; ++i) {
      live.emplace_back(RandomKey(rng, 12, 26), i);
      Add(f, live.back().first, live.back().second);
    }
    for (int i = 0; i < 8000; ++i) {
      size_t at = rng() % live.size();
      EXPECT_TRUE(Del(f, live[at].first, live[at].second));
      live[at] = live.back();
      live.pop_back();
    }
    IdxClose(f);
    IdxErrorCode = 0;
    EXPECT_TRUE(IdxOpen(f, Dos(n), 12, true));
    std::sort(live.begin(), live.end());
    EXPECT_EQ(WalkForward(f), live);
    for (int i = 0; i < 6000; ++i) {
      live.emplace_back(RandomKey(rng, 12, 26), 20000 + i);
      Add(f, live.back().first, live.back().second);
      EXPECT_TRUE(IdxOk);
    }
    for (int i = 0; i < 3000; ++i) {
      size_t at = rng() % live.size();
      EXPECT_TRUE(Del(f, live[at].first, live[at].second));
      live[at] = live.back();
      live.pop_back();
    }
    std::sort(live.begin(), live.end());
    EXPECT_EQ(WalkBackward(f), live);
    IdxClose(f);
    EXPECT_EQ(IdxErrorCode, 0);
    return ReadBytes(Name(n));
  };
  auto classic = run(IdxClassicCacheSlots, "A.IX1");
  auto large = run(IdxDefaultCacheSlots, "B.IX1");
  ASSERT_GT(classic.size(), 100000u);
  EXPECT_TRUE(classic == large);
}

// --- building ---------------------------------------------------------------

struct Card {
  std::string key;
  bool include = true;
};
std::vector<Card> BuildCards;

// Card n (IdxDataRef) gives its key; after the last card an empty key.
void BuildKeyProc() {
  size_t n = static_cast<size_t>(IdxDataRef);
  if (n == 0 || n > BuildCards.size()) {
    IdxKey.clear();
    return;
  }
  IdxKey = BuildCards[n - 1].key;
  IdxInclude = BuildCards[n - 1].include;
}

struct IndexBuildTest : IndexTest {
  void SetUp() override {
    IndexTest::SetUp();
    BuildCards = {{"jansen", true}, {"BAKKER", true}, {"BAKKER", true}, {" ", false},
                  {"VISSER", true}};
    IdxSetKeyProc(BuildKeyProc);
  }
  void Keys(std::string_view keys) {
    UseKeyScript();
    AddKeys(keys);
    EndKeyInput();
  }
};

TEST_F(IndexBuildTest, BuildsFromTheKeyProcedureAndReopens) {
  IdxShared = true;
  IdxFile f;
  ASSERT_TRUE(IdxBuild(f, Dos(), 8, false));
  EXPECT_TRUE(IdxOk);
  EXPECT_TRUE(IdxShared);  // restored after the build
  IdxShared = false;
  // Upper-cased; the refused second BAKKER and the excluded card are not in it.
  std::vector<std::pair<std::string, int32_t>> want = {{"BAKKER", 2}, {"JANSEN", 1}, {"VISSER", 5}};
  EXPECT_EQ(WalkForward(f), want);
  Add(f, "NEW", 9);  // open read/write
  EXPECT_TRUE(IdxOk);
  IdxClose(f);
  auto w = WalkIndexFile(Name(), 8, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
}

TEST_F(IndexBuildTest, AbortKeyAsksAndJaErasesTheFile) {
  Keys("\x1b" "J");
  IdxFile f;
  EXPECT_FALSE(IdxBuild(f, Dos(), 8, false));
  EXPECT_FALSE(IdxOk);
  EXPECT_TRUE(ReadBytes(Name()).empty());  // erased
  Keys("\x1b" "N");
  EXPECT_TRUE(IdxBuild(f, Dos(), 8, false));
  EXPECT_EQ(WalkForward(f).size(), 3u);
  IdxClose(f);
}

// --- the build in memory -------------------------------------------------------
// With the default cache the build replays its inserts in memory, with the
// classic 15 slots they go key by key through AddKey; both must leave the
// same bytes, whatever the keys, and a build that cannot be written whole
// must not leave a file that passes for a complete one.

std::string Letters(std::mt19937& rng, size_t n, char first = 'A', int span = 26) {
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(first + static_cast<int>(rng() % unsigned(span)));
  return s;
}

struct IndexBuildImageTest : IndexTest {
  void TearDown() override {
    UseHostFileCalls(RealFileCalls);
    ResetHeapBudget();
    IdxUpperKeys = true;
    IndexTest::TearDown();
  }
  // The bytes IdxBuild and IdxClose leave with a cache of `slots`.
  std::vector<uint8_t> Build(int slots, const std::string& name, int keyLength, bool dups) {
    IdxCacheSlots = slots;
    bool upper = IdxUpperKeys;
    IdxUnitInit();
    IdxUpperKeys = upper;
    IdxSetKeyProc(BuildKeyProc);
    IdxFile f;
    EXPECT_TRUE(IdxBuild(f, Dos(name), keyLength, dups));
    IdxClose(f);
    return test::ReadBytes(Name(name));
  }
};

struct KeysCase {
  const char* what;
  int keyLength;
  bool duplicates;
  bool upper;
  std::function<std::vector<Card>()> cards;
};

std::vector<KeysCase> KeysCases() {
  return {
      {"random keys of 30", 30, true, true,
       [] {
         std::mt19937 rng(1);
         std::vector<Card> c(20000);
         for (auto& x : c) x.key = Letters(rng, 30);
         return c;
       }},
      {"ascending numbers", 8, true, true,
       [] {
         std::vector<Card> c(12000);
         for (size_t i = 0; i < c.size(); ++i) c[i].key = std::to_string(10000000 + i);
         return c;
       }},
      {"descending numbers", 8, false, true,
       [] {
         std::vector<Card> c(12000);
         for (size_t i = 0; i < c.size(); ++i) c[i].key = std::to_string(20000000 - i);
         return c;
       }},
      // Runs of equal keys: with duplicates ordered by card; without, the
      // later cards are refused.
      {"equal keys, duplicates", 6, true, true,
       [] {
         std::mt19937 rng(2);
         std::vector<Card> c(15000);
         for (auto& x : c) x.key = "K" + std::to_string(rng() % 700);
         return c;
       }},
      {"equal keys, no duplicates", 6, false, true,
       [] {
         std::mt19937 rng(3);
         std::vector<Card> c(15000);
         for (auto& x : c) x.key = "K" + std::to_string(rng() % 700);
         return c;
       }},
      // Short keys beside longer ones that share their first bytes, zero
      // bytes inside keys, blank keys and cards left out.
      {"prefixes and zero bytes", 12, true, true,
       [] {
         std::mt19937 rng(4);
         std::vector<Card> c(15000);
         for (auto& x : c) {
           x.key = Letters(rng, 1 + rng() % 12, 'A', 3);
           if (rng() % 7 == 0) x.key[rng() % x.key.size()] = '\0';
           if (rng() % 11 == 0) x.key = " ";
           x.include = rng() % 13 != 0;
         }
         return c;
       }},
      {"keys longer than the key length", 5, true, true,
       [] {
         std::mt19937 rng(5);
         std::vector<Card> c(8000);
         for (auto& x : c) x.key = Letters(rng, 9, 'A', 4);
         return c;
       }},
      // Without upper-case keys the comparison ignores the case of a to z.
      {"mixed case, keys not upper-cased", 10, true, false,
       [] {
         std::mt19937 rng(6);
         std::vector<Card> c(12000);
         for (auto& x : c) x.key = Letters(rng, 10, 'A', 58);
         return c;
       }},
  };
}

TEST_F(IndexBuildImageTest, DefaultCacheBuildsTheBytesOfTheClassicCache) {
  for (const KeysCase& k : KeysCases()) {
    SCOPED_TRACE(k.what);
    BuildCards = k.cards();
    IdxUpperKeys = k.upper;
    auto classic = Build(IdxClassicCacheSlots, "A.IX1", k.keyLength, k.duplicates);
    auto image = Build(IdxDefaultCacheSlots, "B.IX1", k.keyLength, k.duplicates);
    EXPECT_EQ(IdxCacheUsed(), 0);  // built in memory, not through the cache
    ASSERT_GT(classic.size(), 50u * size_t(IdxItemSize(k.keyLength)));
    EXPECT_TRUE(classic == image);
    if (!k.upper) continue;  // the walker compares keys as bytes
    auto w = test::WalkIndexFile(Name("B.IX1"), k.keyLength, k.duplicates);
    EXPECT_TRUE(w.faults.empty()) << w.faults.front();
    size_t included = 0;
    for (const Card& c : BuildCards) included += c.include;
    if (k.duplicates) EXPECT_EQ(w.entries.size(), included);
    // 1000 x keys, one step when the build closed, one at the close after it.
    EXPECT_EQ(uint32_t(w.counter), 1000u * uint32_t(w.entries.size()) + 3);
  }
  IdxUpperKeys = true;
}

// An image that would pass what memory allows goes to the file as it is,
// and the rest of the keys go through the cache.
TEST_F(IndexBuildImageTest, ImageBeyondTheBudgetGoesOnThroughTheCache) {
  std::mt19937 rng(7);
  BuildCards.assign(60000, {});
  for (auto& c : BuildCards) c.key = Letters(rng, 30);
  auto classic = Build(IdxClassicCacheSlots, "A.IX1", 30, true);
  HeapBudget = IdxCacheBytes(IdxDefaultCacheSlots) + (int64_t(2) << 20);  // one chunk
  auto spilled = Build(IdxDefaultCacheSlots, "B.IX1", 30, true);
  EXPECT_GT(IdxCacheUsed(), 0);
  EXPECT_TRUE(classic == spilled);
}

// A write that fails anywhere in the build (the header of the new file, the
// image's records at the close, or after the image went to the file) ends
// it without a file, so that nobody takes a part for the index.
TEST_F(IndexBuildImageTest, BuildThatCannotBeWrittenLeavesNoFile) {
  std::mt19937 rng(8);
  BuildCards.assign(60000, {});
  for (auto& c : BuildCards) c.key = Letters(rng, 30);
  // The whole image in memory, and one that goes to the file half way.
  for (int64_t budget : {int64_t(0), int64_t(2) << 20}) {
    SCOPED_TRACE(budget ? "spilled" : "in memory");
    test::FaultPlan plan;
    plan.calls = HostCallBit(HostCall::pwrite);
    plan.error = ENOSPC;
    bool ok = false;
    IdxFile f;
    long calls = test::ForEachFailedCall(
        plan,
        [&] {
          std::filesystem::remove(Name("F.IX1"));
          HeapBudget = budget ? IdxCacheBytes(IdxDefaultCacheSlots) + budget : DefaultHeapBudget;
          IdxUnitInit();
          IdxSetKeyProc(BuildKeyProc);
        },
        [&] { ok = IdxBuild(f, Dos("F.IX1"), 30, true); },
        [&](long, HostCall) {
          if (ok) IdxClose(f);
          bool there = std::filesystem::exists(Name("F.IX1"));
          if (!ok) {
            EXPECT_FALSE(there);
            return;
          }
          auto w = test::WalkIndexFile(Name("F.IX1"), 30, true);
          EXPECT_TRUE(w.faults.empty()) << w.faults.front();
          EXPECT_EQ(w.entries.size(), BuildCards.size());
        });
    EXPECT_GT(calls, 2);
  }
}

// --- failures half way --------------------------------------------------------

// The 71st key in order splits a full leaf and a full root: three new pages.
// The free chain gives the first; the second one's link is damaged, so the
// change fails after the leaf was already split in the cache. The keys added
// just before stay: they are only in the cache when the failure comes.
TEST_F(IndexTest, ChangeThatFailsHalfWayLeavesTheFileAsItWas) {
  // With one slot every page the change works on must stay pinned.
  for (int slots : {IdxDefaultCacheSlots, IdxClassicCacheSlots, 1}) {
    IdxCacheSlots = slots;
    IdxUnitInit();
    auto key = [](int i) { return "K" + std::to_string(1000 + i); };
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, Dos(), 5, false));
    for (int i = 0; i < 70; ++i) Add(f, key(i), i);
    IdxClose(f);
    auto bytes = ReadBytes(Name());
    const size_t rs = 145;
    int32_t records = static_cast<int32_t>(bytes.size() / rs);
    ASSERT_EQ(bytes[static_cast<size_t>(test::Long(bytes, 8)) * rs], 10);  // full root
    bytes.resize(bytes.size() + 2 * rs, 0);
    auto put = [&](size_t at, int32_t v) { PutLe32(&bytes[at], static_cast<uint32_t>(v)); };
    put(static_cast<size_t>(records) * rs, records + 1);
    put(static_cast<size_t>(records + 1) * rs, 0x7FFFFFF0);
    put(0, records);
    put(4, 2);
    {
      std::ofstream out(Name(), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    auto before = WalkIndexFile(Name(), 5, false).entries;
    ASSERT_EQ(before.size(), 70u);
    ASSERT_TRUE(IdxOpen(f, Dos(), 5, false));
    for (int i = 1; i <= 3; ++i) {
      Add(f, "A" + std::to_string(i), -i);  // into the leftmost leaf, which has room
      before.insert(before.begin() + i - 1, {"A" + std::to_string(i), -i});
    }
    IdxErrorCode = 0;
    Add(f, key(70), 70);
    EXPECT_FALSE(IdxOk);
    EXPECT_EQ(IdxErrorCode, IdxErrFormat);
    EXPECT_EQ(WalkForward(f), before);
    IdxClose(f);
    EXPECT_EQ(WalkIndexFile(Name(), 5, false).entries, before);
  }
}

TEST_F(IndexTest, FailedPageReadIsNotKeptInTheCache) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 4, false));
  for (int i = 0; i < 200; ++i) Add(f, "K" + std::to_string(100 + i), i);
  IdxClose(f);
  auto bytes = ReadBytes(Name());
  ASSERT_TRUE(IdxOpen(f, Dos(), 4, false));
  auto rewrite = [&](size_t size) {
    std::ofstream out(Name(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(size));
  };
  rewrite(135);  // only the header is left: every page read fails
  EXPECT_TRUE(WalkForward(f).empty());
  rewrite(bytes.size());
  EXPECT_EQ(WalkForward(f).size(), 200u);
  IdxClose(f);
}

// --- damaged files ------------------------------------------------------------

struct Damage {
  const char* what;
  size_t offset;  // from the start of the record
  int record;     // -1: the header
  int32_t value;
  int width;
};

TEST_F(IndexTest, DamagedPagesAreRefusedWithError1004) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos("GOOD.IX1"), 4, false));
  for (int i = 0; i < 200; ++i) Add(f, Key(i), i);
  for (int i = 0; i < 20; ++i) Del(f, Key(i * 3), 0);
  IdxClose(f);
  auto good = ReadBytes(Name("GOOD.IX1"));
  auto w = WalkIndexFile(Name("GOOD.IX1"), 4, false);
  ASSERT_TRUE(w.faults.empty());
  const size_t rs = 135;
  const int root = w.root;
  const int records = w.records;
  Damage cases[] = {
      {"count above 10", 0, root, 11, 1},
      {"left child beyond the file", 1, root, records + 5, 4},
      {"negative child", 5 + 4, root, -7, 4},
      {"child is the page itself", 1, root, root, 4},
      {"key longer than the key length", 5 + 8, root, 31, 1},
      {"root beyond the file", 8, -1, records, 4},
      {"free head beyond the file", 0, -1, records + 1, 4},
  };
  for (const Damage& d : cases) {
    auto bytes = good;
    size_t at = (d.record < 0 ? 0 : static_cast<size_t>(d.record) * rs) + d.offset;
    for (int i = 0; i < d.width; ++i) bytes[at + i] = static_cast<uint8_t>(d.value >> (8 * i));
    std::string name = Name("BAD.IX1");
    {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    IdxErrorCode = 0;
    IdxFile b;
    if (IdxOpen(b, Dos("BAD.IX1"), 4, false)) {
      WalkForward(b);
      IdxKey = "K50";
      IdxFindKey(b);
      Add(b, "NEW", 1);
      Del(b, "K50", 0);
      IdxClose(b);
    }
    EXPECT_EQ(IdxErrorCode, IdxErrFormat) << d.what;
  }
}

TEST_F(IndexTest, CycleOfPagesIsRefused) {
  // Three levels; the leftmost leaf's slot is rewritten as an inner page whose
  // left child points back at the root.
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos("C.IX1"), 4, false));
  for (int i = 0; i < 400; ++i) Add(f, "K" + std::to_string(1000 + i), i);
  IdxClose(f);
  auto bytes = ReadBytes(Name("C.IX1"));
  const size_t rs = 135;
  int32_t root = test::Long(bytes, 8);
  int32_t leaf = root;
  for (int depth = 0; depth < 20 && test::Long(bytes, static_cast<size_t>(leaf) * rs + 1) != 0; ++depth)
    leaf = test::Long(bytes, static_cast<size_t>(leaf) * rs + 1);
  size_t at = static_cast<size_t>(leaf) * rs;
  PutLe32(&bytes[at + 1], static_cast<uint32_t>(root));
  {
    std::ofstream out(Name("C.IX1"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  IdxErrorCode = 0;
  ASSERT_TRUE(IdxOpen(f, Dos("C.IX1"), 4, false));
  WalkForward(f);
  EXPECT_EQ(IdxErrorCode, IdxErrFormat);
  IdxErrorCode = 0;
  Add(f, "K0000", 1);  // descends through the cycle
  EXPECT_EQ(IdxErrorCode, IdxErrFormat);
  EXPECT_FALSE(IdxOk);
  IdxClose(f);
}

std::string Key5(int i) { return "K" + std::to_string(1000 + i); }

// The bytes of a file of keys 0..n-1 of length 5, written single-user.
std::vector<uint8_t> FileOfKeys(const std::string& dos, const std::string& host, int n) {
  IdxFile f;
  EXPECT_TRUE(IdxCreate(f, dos, 5, false));
  for (int i = 0; i < n; ++i) Add(f, Key5(i), i);
  IdxClose(f);
  return ReadBytes(host);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// The counter is an unsigned 32-bit field: it wraps, and its thousands move
// with the keys whatever its size (a signed counter overflowed at about 2.15
// million keys and then lost a thousand at the next header write).
TEST_F(IndexTest, ChangeCounterWrapsAsAnUnsignedField) {
  struct Case {
    uint32_t start;
    bool add;  // else delete
    uint32_t want;
  };
  for (Case c : {Case{2147483000u, true, 2147484001u}, Case{2147483999u, true, 2147484000u},
                 Case{4294966296u, true, 1u}, Case{500u, false, 4294966797u}}) {
    IdxFile f;
    ASSERT_TRUE(IdxCreate(f, Dos(), 4, false));
    Add(f, "A", 1);
    IdxClose(f);
    auto bytes = ReadBytes(Name());
    PutLe32(&bytes[14], c.start);
    WriteBytes(Name(), bytes);
    ASSERT_TRUE(IdxOpen(f, Dos(), 4, false));
    if (c.add) {
      Add(f, "B", 2);
    } else {
      Del(f, "A", 1);
    }
    EXPECT_TRUE(IdxOk);
    IdxClose(f);
    bytes = ReadBytes(Name());
    EXPECT_EQ(GetLe32(&bytes[14]), c.want) << c.start;
    bytes[14] = bytes[15] = bytes[16] = bytes[17] = 0;
  }
}

// A free chain whose head is a page of the tree would have that page
// overwritten by the next split; it is refused with 1004 first, whether the
// page is on the split's way (in the cache) or elsewhere (read from the file).
// The split takes one page: the chain's next link, read from a leaf, looks
// sound, so nothing else would stop it.
TEST_F(IndexTest, FreeChainIntoTheTreeIsRefusedBeforeAPageIsReused) {
  auto good = FileOfKeys(Dos(), Name(), 64);  // the next key splits the last leaf
  const size_t rs = 145;
  auto root = static_cast<size_t>(GetLe32s(&good[8]));
  ASSERT_LT(good[root * rs], 10);  // the root takes the new leaf's item
  int32_t first = GetLe32s(&good[root * rs + 1]);
  int32_t last = GetLe32s(&good[root * rs + 5 + (good[root * rs] - 1u) * 14 + 4]);
  struct Case {
    const char* what;
    int32_t head;
  };
  for (int slots : {IdxDefaultCacheSlots, IdxClassicCacheSlots}) {
    IdxCacheSlots = slots;
    IdxUnitInit();
    for (Case c : {Case{"the root", static_cast<int32_t>(root)},
                   Case{"the leaf that splits", last}, Case{"the first leaf", first}}) {
      auto bytes = good;
      PutLe32(&bytes[0], static_cast<uint32_t>(c.head));
      PutLe32(&bytes[4], 1);
      WriteBytes(Name(), bytes);
      IdxFile f;
      ASSERT_TRUE(IdxOpen(f, Dos(), 5, false));
      IdxErrorCode = 0;
      Add(f, Key5(64), 64);
      EXPECT_FALSE(IdxOk) << c.what;
      EXPECT_EQ(IdxErrorCode, IdxErrFormat) << c.what;
      IdxClose(f);
      auto after = ReadBytes(Name());
      EXPECT_TRUE(std::equal(good.begin() + 18, good.end(), after.begin() + 18)) << c.what;
    }
  }
}

// Another program may leave a freed record with the bytes of the page it was
// behind the chain's link; such a record is no page of the tree and is used.
TEST_F(IndexTest, FreeRecordHoldingOldPageBytesIsReused) {
  auto bytes = FileOfKeys(Dos(), Name(), 2000);
  const size_t rs = 145;
  auto records = static_cast<int32_t>(bytes.size() / rs);
  // Two free records at the end: the first holds a live leaf's bytes behind a
  // link whose low byte reads as an item count of 1 to 10.
  int32_t second = records + 1;
  while ((second & 0xFF) < 1 || (second & 0xFF) > 10) ++second;
  int32_t leaf = GetLe32s(&bytes[static_cast<size_t>(GetLe32s(&bytes[8])) * rs + 1]);
  while (GetLe32s(&bytes[static_cast<size_t>(leaf) * rs + 1]) != 0)
    leaf = GetLe32s(&bytes[static_cast<size_t>(leaf) * rs + 1]);
  bytes.resize(static_cast<size_t>(second + 1) * rs, 0);
  std::copy_n(&bytes[static_cast<size_t>(leaf) * rs], rs, &bytes[static_cast<size_t>(records) * rs]);
  PutLe32(&bytes[static_cast<size_t>(records) * rs], static_cast<uint32_t>(second));
  // The records between them join the chain after the second one.
  int32_t count = 2;
  int32_t tail = second;
  for (int32_t r = records + 1; r < second; ++r, ++count) {
    PutLe32(&bytes[static_cast<size_t>(tail) * rs], static_cast<uint32_t>(r));
    tail = r;
  }
  PutLe32(&bytes[static_cast<size_t>(tail) * rs], 0xFFFFFFFFu);
  PutLe32(&bytes[0], static_cast<uint32_t>(records));
  PutLe32(&bytes[4], static_cast<uint32_t>(count));
  WriteBytes(Name(), bytes);
  ASSERT_TRUE(WalkIndexFile(Name(), 5, false).faults.empty());
  IdxErrorCode = 0;
  IdxFile f;
  ASSERT_TRUE(IdxOpen(f, Dos(), 5, false));
  for (int i = 2000; i < 3000; ++i) Add(f, Key5(i), i);
  EXPECT_EQ(IdxErrorCode, 0);
  IdxClose(f);
  auto w = WalkIndexFile(Name(), 5, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.entries.size(), 3000u);
  EXPECT_EQ(w.freeCount, 0);
}

// The header is read alone, but a file without a whole first record is no
// index: its first page would be written over the header.
TEST_F(IndexTest, FileShorterThanItsHeaderRecordIsRefused) {
  auto bytes = FileOfKeys(Dos(), Name(), 0);
  bytes.resize(100);  // of 145
  WriteBytes(Name(), bytes);
  IdxFile f;
  IdxErrorCode = 0;
  EXPECT_FALSE(IdxOpen(f, Dos(), 5, false));
  EXPECT_EQ(IdxErrorCode, IdxErrFormat);
  EXPECT_EQ(ReadBytes(Name()), bytes);
}

// A delete that meets a page below the root holding fewer than 5 items
// cannot rebalance it: the file is damaged, and nothing is changed.
TEST_F(IndexTest, DeleteRefusesAnUnderfilledPageBelowTheRoot) {
  auto bytes = FileOfKeys(Dos(), Name(), 60);
  const size_t rs = 145;
  int32_t leaf = GetLe32s(&bytes[static_cast<size_t>(GetLe32s(&bytes[8])) * rs + 1]);
  ASSERT_EQ(GetLe32s(&bytes[static_cast<size_t>(leaf) * rs + 1]), 0);
  bytes[static_cast<size_t>(leaf) * rs] = 3;  // K1000 to K1002 remain of its items
  WriteBytes(Name(), bytes);
  IdxFile f;
  ASSERT_TRUE(IdxOpen(f, Dos(), 5, false));
  IdxErrorCode = 0;
  EXPECT_FALSE(Del(f, Key5(1), 1));
  EXPECT_EQ(IdxErrorCode, IdxErrFormat);
  IdxClose(f);
  bytes[14] += 1;  // the close's header write
  EXPECT_EQ(ReadBytes(Name()), bytes);
}

// The side file lies beside its index, named after the index's name alone
// (so every station finds the same one), and stays only while a file is
// shared: a single-user close that wrote everything takes it away.
TEST_F(IndexTest, SideFileLiesBesideTheIndexWhileItIsShared) {
  std::string side = IdxSideName("D:\\APP\\KLANT.IX7");
  EXPECT_EQ(side.substr(0, 8), "D:\\APP\\~");
  EXPECT_EQ(side.size(), 7u + 12u);
  EXPECT_EQ(side.substr(side.size() - 4), ".~IX");
  EXPECT_EQ(IdxSideName("D:\\APP\\klant.ix7"), side);
  EXPECT_EQ(IdxSideName("F:\\KLANT.IX7").substr(3), side.substr(7));
  EXPECT_NE(IdxSideName("D:\\APP\\KLANT.IX8"), side);
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::string sideName = IdxSideName(Dos()).substr(3);
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, Dos(), 5, false));
  EXPECT_EQ(files(), (std::vector<std::string>{"T.IX1", sideName}));
  Add(f, "A", 1);
  IdxClose(f);
  EXPECT_EQ(files(), std::vector<std::string>{"T.IX1"});
  IdxShared = true;
  ASSERT_TRUE(IdxOpen(f, Dos(), 5, false));
  Add(f, "B", 2);
  IdxClose(f);
  IdxShared = false;
  EXPECT_EQ(files(), (std::vector<std::string>{"T.IX1", sideName}));
}

// A reader that has not refreshed since another program grew the file reads
// a page that points beyond the records it knows: it counts again instead of
// calling the file damaged, and finds what the other program added.
TEST_F(IndexTest, ReaderThatDidNotRefreshSeesNoFalseDamage) {
  IdxFile w, r;
  ASSERT_TRUE(IdxCreate(w, Dos(), 4, false));
  for (int i = 0; i < 30; ++i) Add(w, Key(i * 2), i);  // a root over leaves
  IdxClose(w);
  IdxShared = true;
  ASSERT_TRUE(IdxOpen(w, Dos(), 4, false));
  ASSERT_TRUE(IdxOpen(r, Dos(), 4, false));  // reads the header, no page yet
  for (int i = 0; i < 30; ++i) Add(w, Key(i * 2 + 1), 100 + i);  // leaves split
  ASSERT_TRUE(IdxOk);
  IdxErrorCode = 0;
  IdxChangedByOther = false;
  IdxKey = Key(59);
  IdxFindKey(r);
  EXPECT_TRUE(IdxOk);
  EXPECT_EQ(IdxDataRef, 129);
  EXPECT_TRUE(IdxChangedByOther);
  // A walk that meets such a page starts again on the tree as it is now.
  IdxFile late;
  ASSERT_TRUE(IdxOpen(late, Dos(), 4, false));
  int32_t root = w.root;
  for (int i = 0; i < 12; ++i) Add(w, "X" + std::to_string(100 + i), 200 + i);  // leaves split
  ASSERT_EQ(w.root, root);
  IdxOk = false;  // as after the end of an earlier walk
  auto walked = WalkForward(late);
  EXPECT_EQ(walked.size(), 72u);
  EXPECT_EQ(walked, WalkForward(w));
  EXPECT_EQ(IdxErrorCode, 0);
  IdxClose(late);
  IdxClose(r);
  IdxClose(w);
  IdxShared = false;
}

}  // namespace
}  // namespace fc
