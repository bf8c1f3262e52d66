// Index files shared between two processes, as between two stations.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/index.h"
#include "tests/common/tempdir.h"
#include "tests/platform/child_holder.h"
#include "tests/storage/index_walker.h"

namespace fc {
namespace {

struct IndexShareTest : ::testing::Test {
  test::TempDir dir;
  std::string dos = "D:\\SHARED.IX1";
  void SetUp() override {
    InitDrives("D=" + dir.path, dir.path);
    UseKeyScript();
    EndKeyInput();
    KeyInputEndedProc = [] {};
    IdxUnitInit();
  }
  void TearDown() override {
    IdxShared = false;
    KeyInputEndedProc = DefaultKeyInputEnded;
    UseRealClock();
  }
};

// The tone of a refresh that finds the file changed sounds after a change
// has given the header lock back: held through the tone, the lock kept every
// other program waiting (16 programs adding keys ran 30 times slower).
struct LockAtTone {
  static inline uint16_t probe = 0;  // a handle of its own on the index
  static inline int tones = 0, heldAtTone = 0;
  static void Now(int64_t& days, int64_t& ms) { days = 20000, ms = 0; }
  static void Wait(uint64_t) {}
  static uint64_t Micros() { return 0; }
  static void Speaker(unsigned hz) {
    if (hz != 190) return;
    ++tones;
    if (DosLock(probe, 0, 18) == 0) DosUnlock(probe, 0, 18);
    else ++heldAtTone;
  }
};

TEST_F(IndexShareTest, ChangedFileToneSoundsAfterTheLockIsGivenBack) {
  IdxShared = true;
  IdxFile mine, other;
  ASSERT_TRUE(IdxCreate(mine, dos, 10, false));
  ASSERT_TRUE(IdxOpen(other, dos, 10, false));
  ASSERT_EQ(DosOpen(dos, dosReadWrite | dosDenyNone, LockAtTone::probe), 0);
  UseClockBackend({LockAtTone::Now, LockAtTone::Wait, LockAtTone::Speaker, LockAtTone::Micros});
  for (int i = 0; i < 5; ++i) {
    IdxKey = "OTHER" + std::to_string(i), IdxDataRef = i + 1;
    AddKey(other);
    ASSERT_TRUE(IdxOk);
    IdxKey = "MINE" + std::to_string(i), IdxDataRef = i + 1;
    AddKey(mine);  // finds the other's change under the lock
    ASSERT_TRUE(IdxOk);
  }
  EXPECT_GE(LockAtTone::tones, 5);
  EXPECT_EQ(LockAtTone::heldAtTone, 0);
  DosClose(LockAtTone::probe);
  IdxClose(other);
  IdxClose(mine);
}

// A line protocol over two pipes: the writer reports each step, the reader
// answers when it has looked.
struct Channel {
  int up[2] = {-1, -1}, down[2] = {-1, -1};
  Channel() {
    if (pipe(up) != 0 || pipe(down) != 0) ADD_FAILURE() << "pipe";
  }
  // Each side keeps only its own ends, so that either sees the other's end.
  void ChildSide() {
    close(up[0]);
    close(down[1]);
  }
  void ParentSide() {
    close(up[1]);
    close(down[0]);
  }
  static void Send(int fd, char c) {
    if (write(fd, &c, 1) != 1) _exit(3);
  }
  static char Receive(int fd) {
    char c = 0;
    return read(fd, &c, 1) == 1 ? c : '\0';
  }
};

std::string Key(int i) { return "CARD" + std::to_string(1000 + i); }

// The child adds keys one at a time and later deletes the even ones; the
// parent refreshes after each step and must see the change at once.
TEST_F(IndexShareTest, ReaderSeesEveryCommittedChange) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, false));
  IdxClose(f);
  constexpr int n = 40;
  Channel ch;
  pid_t pid = fork();
  if (pid == 0) {
    ch.ChildSide();
    IdxShared = true;
    IdxFile w;
    bool ok = IdxOpen(w, dos, 10, false);
    Channel::Receive(ch.down[0]);  // the reader has opened the file too
    for (int i = 0; i < n && ok; ++i) {
      IdxKey = Key(i);
      IdxDataRef = i + 1;
      AddKey(w);
      Channel::Send(ch.up[1], IdxOk ? 'A' : 'F');
      Channel::Receive(ch.down[0]);
    }
    for (int i = 0; i < n && ok; i += 2) {
      Channel::Receive(ch.down[0]);
      IdxKey = Key(i);
      DeleteKey(w);
      Channel::Send(ch.up[1], IdxOk ? 'D' : 'F');
    }
    IdxClose(w);
    _exit(ok ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  ch.ParentSide();
  IdxShared = true;
  UseVirtualClock({2026, 12, 26, 6}, {8, 0, 0, 0});
  ToneLog().clear();
  ASSERT_TRUE(IdxOpen(f, dos, 10, false));
  Channel::Send(ch.down[1], 's');
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(Channel::Receive(ch.up[0]), 'A') << i;
    IdxChangedByOther = false;
    IdxRefresh(f, false);
    EXPECT_TRUE(IdxChangedByOther) << i;
    IdxKey = Key(i);
    IdxFindKey(f);
    EXPECT_TRUE(IdxOk) << i;
    EXPECT_EQ(IdxDataRef, i + 1);
    IdxChangedByOther = false;
    IdxRefresh(f, false);  // nothing new
    EXPECT_FALSE(IdxChangedByOther) << i;
    Channel::Send(ch.down[1], 'k');
  }
  ASSERT_FALSE(ToneLog().empty());
  EXPECT_EQ(ToneLog().front().hz, 190u);
  for (int i = 0; i < n; i += 2) {
    // Stand on the key that the other station removes: the refresh finds it
    // again when asked to, and fails.
    IdxKey = Key(i);
    IdxFindKey(f);
    ASSERT_TRUE(IdxOk);
    Channel::Send(ch.down[1], 'g');
    ASSERT_EQ(Channel::Receive(ch.up[0]), 'D') << i;
    IdxKey = Key(i);
    IdxRefresh(f, true);
    EXPECT_TRUE(IdxChangedByOther);
    EXPECT_FALSE(IdxOk) << i;
    IdxKey = Key(i + 1);
    IdxFindKey(f);
    EXPECT_TRUE(IdxOk) << i;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  IdxClose(f);
  auto w = test::WalkIndexFile(dir.File("SHARED.IX1"), 10, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.entries.size(), static_cast<size_t>(n / 2));
}

// Both stations add at the same time; the header lock keeps the tree whole.
// They open the file first (a header being changed cannot be read meanwhile)
// and pause between changes as people do: a station that changes without a
// pause holds the header lock nearly all the time.
TEST_F(IndexShareTest, TwoWritersAtOnceLoseNothing) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, false));
  IdxClose(f);
  constexpr int n = 100;
  Channel ch;
  auto writer = [&](const std::string& prefix, bool child) {
    IdxShared = true;
    IdxFile w;
    bool ok = IdxOpen(w, dos, 10, false);
    // Both are open before either changes anything.
    Channel::Send(child ? ch.up[1] : ch.down[1], 'o');
    Channel::Receive(child ? ch.down[0] : ch.up[0]);
    for (int i = 0; i < n && ok; ++i) {
      IdxKey = prefix + std::to_string(i);
      IdxDataRef = i;
      AddKey(w);
      ok = IdxOk;
      usleep(1000);
    }
    IdxClose(w);
    return ok;
  };
  pid_t pid = fork();
  if (pid == 0) {
    ch.ChildSide();
    _exit(writer("B", true) ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  ch.ParentSide();
  EXPECT_TRUE(writer("A", false));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto w = test::WalkIndexFile(dir.File("SHARED.IX1"), 10, false);
  EXPECT_TRUE(w.faults.empty()) << w.faults.front();
  EXPECT_EQ(w.entries.size(), static_cast<size_t>(2 * n));
}

TEST_F(IndexShareTest, CreatingOverAFileHeldOpenElsewhereIsRefused) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, false));
  IdxKey = "KEEP";
  AddKey(f);
  IdxClose(f);
  auto before = test::ReadBytes(dir.File("SHARED.IX1"));
  test::ChildHolder holder(test::HoldOpen(dos, dosReadWrite | dosDenyNone));
  ASSERT_TRUE(holder.ready);
  EXPECT_FALSE(IdxCreate(f, dos, 10, false));
  EXPECT_EQ(test::ReadBytes(dir.File("SHARED.IX1")), before);
}

// --- many programs at once ------------------------------------------------------

// What a program that shares the file met on its way: a message or question
// (every one waits for a key), a unit error, a change that did not land.
int KeyWaits = 0;
void CountKeyWait() { ++KeyWaits; }

struct Program {
  pid_t pid = -1;
};

// Runs body in a process of its own with the real clock, so that the file
// layer's waits for other programs' locks take real time; its exit status is
// 0 when it met nothing of the above.
Program Start(const std::function<bool()>& body) {
  Program p;
  p.pid = fork();
  if (p.pid == 0) {
    UseRealClock();
    UseKeyScript();
    KeyScriptEndedProc = CountKeyWait;
    IdxShared = true;
    IdxErrorCode = 0;
    bool ok = body();
    _exit(ok && KeyWaits == 0 && IdxErrorCode == 0 ? 0 : 1);
  }
  return p;
}

int Wait(const Program& p) {
  int status = 0;
  waitpid(p.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + status;
}

std::string WriterKey(int w, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "W%02d%05d", w, i);
  return buf;
}

// Sixteen programs add keys to one index on a plain local directory, one
// change each, while three readers refresh and walk it and two more open it
// again and again: no program meets a refusal, a question or a false 1004,
// and the index holds every key once.
TEST_F(IndexShareTest, SixteenWritersReadersAndOpenersAtOnce) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, false));
  IdxClose(f);
  constexpr int writers = 16, keys = 1000;
  std::string done = dir.File("DONE");
  auto finished = [&] { return access(done.c_str(), F_OK) == 0; };
  std::vector<Program> write, read;
  for (int w = 0; w < writers; ++w) {
    write.push_back(Start([&, w] {
      IdxFile x;
      if (!IdxOpen(x, dos, 10, false)) return false;
      bool ok = true;
      for (int i = 0; i < keys && ok; ++i) {
        IdxKey = WriterKey(w, i);
        IdxDataRef = w * keys + i + 1;
        AddKey(x);
        ok = IdxOk;
      }
      IdxClose(x);
      return ok && IdxOk;
    }));
  }
  for (int r = 0; r < 3; ++r) {
    read.push_back(Start([&, r] {
      IdxFile x;
      if (!(r == 0 ? IdxOpenReadOnly(x, dos, 10, false) : IdxOpen(x, dos, 10, false)))
        return false;
      for (int round = 0; !finished(); ++round) {
        // Every other round on what it saw last, as a screen between redraws.
        if (round % 2 == 0) IdxRefresh(x, false);
        IdxKey = WriterKey(round % writers, round % keys);
        IdxSearchKey(x);
        for (int i = 0; i < 50 && IdxOk; ++i) IdxNextKey(x);
        IdxClearKey(x);
        for (int i = 0; i < 50; ++i) IdxPrevKey(x);
      }
      IdxClose(x);
      return true;
    }));
  }
  for (int o = 0; o < 2; ++o) {
    read.push_back(Start([&, o] {
      while (!finished()) {
        IdxFile x;
        int len = 0;
        if (!IdxReadKeyLength(dos, len) || len != 10) return false;
        if (!(o == 0 ? IdxOpenReadOnly(x, dos, 10, false) : IdxOpen(x, dos, 10, false)))
          return false;
        IdxKey = WriterKey(0, 0);
        IdxFindKey(x);
        IdxClose(x);
      }
      return true;
    }));
  }
  for (size_t w = 0; w < write.size(); ++w) EXPECT_EQ(Wait(write[w]), 0) << "writer " << w;
  std::fclose(std::fopen(done.c_str(), "w"));
  for (size_t r = 0; r < read.size(); ++r) EXPECT_EQ(Wait(read[r]), 0) << "reader " << r;
  auto walk = test::WalkIndexFile(dir.File("SHARED.IX1"), 10, false);
  ASSERT_TRUE(walk.faults.empty()) << walk.faults.front();
  ASSERT_EQ(walk.entries.size(), size_t(writers * keys));
  for (int w = 0; w < writers; ++w)
    for (int i = 0; i < keys; ++i) {
      const auto& e = walk.entries[size_t(w * keys + i)];
      EXPECT_EQ(e.first, WriterKey(w, i));
      EXPECT_EQ(e.second, w * keys + i + 1);
    }
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// A hold keeps the header lock from the first change to IdxRelease: another
// program's change waits for it (and is refused when it waits too long), and
// sees every change of the hold once it is over.
TEST_F(IndexShareTest, AHoldKeepsOtherWritersOutUntilItEnds) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, false));
  IdxClose(f);
  Channel ch;
  pid_t pid = fork();
  if (pid == 0) {
    ch.ChildSide();
    UseVirtualClock({2026, 12, 26, 6}, {8, 0, 0, 0});  // the lock's retries cost no time
    IdxShared = true;
    IdxFile w;
    bool ok = IdxOpen(w, dos, 10, false);
    Channel::Send(ch.up[1], 'o');
    Channel::Receive(ch.down[0]);  // the parent holds
    IdxKey = "CHILD", IdxDataRef = 9;
    AddKey(w);
    Channel::Send(ch.up[1], IdxOk ? 'A' : 'R');
    Channel::Receive(ch.down[0]);  // the hold is over
    AddKey(w);
    bool added = IdxOk;
    IdxKey = "PARENT2", IdxDataRef = 0;
    IdxFindKey(w);
    Channel::Send(ch.up[1], ok && added && IdxOk && IdxDataRef == 2 ? 'K' : 'F');
    IdxClose(w);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  ch.ParentSide();
  IdxShared = true;
  uint16_t probe = 0;
  ASSERT_EQ(DosOpen(dos, dosReadWrite | dosDenyNone, probe), 0);
  ASSERT_TRUE(IdxOpen(f, dos, 10, false));
  ASSERT_EQ(Channel::Receive(ch.up[0]), 'o');  // a header read waits for the hold too
  ASSERT_TRUE(IdxHold(f));
  for (int i = 1; i <= 2; ++i) {
    IdxKey = "PARENT" + std::to_string(i), IdxDataRef = i;
    AddKey(f);
    ASSERT_TRUE(IdxOk);
    EXPECT_NE(DosLock(probe, 0, 18), 0) << "the lock was given back after change " << i;
  }
  Channel::Send(ch.down[1], 'h');
  EXPECT_EQ(Channel::Receive(ch.up[0]), 'R');
  IdxRelease(f);
  ASSERT_EQ(DosLock(probe, 0, 18), 0);
  DosUnlock(probe, 0, 18);
  Channel::Send(ch.down[1], 'r');
  EXPECT_EQ(Channel::Receive(ch.up[0]), 'K');
  int status = 0;
  waitpid(pid, &status, 0);
  DosClose(probe);
  IdxClose(f);
  auto walk = test::WalkIndexFile(dir.File("SHARED.IX1"), 10, false);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.front();
  EXPECT_EQ(walk.entries.size(), 3u);
}

// Four programs bring the same keys at once into a file that allows
// duplicates, each searching for the key and adding it when it is absent,
// a few keys a hold: every key is there once (without the hold some came
// twice).
TEST_F(IndexShareTest, SearchAndAddInOneHoldAddEachKeyOnce) {
  IdxFile f;
  ASSERT_TRUE(IdxCreate(f, dos, 10, true));
  IdxClose(f);
  constexpr int programs = 4, keys = 300, perHold = 7;
  std::vector<Program> started;
  for (int p = 0; p < programs; ++p) {
    started.push_back(Start([&] {
      IdxFile w;
      if (!IdxOpen(w, dos, 10, true)) return false;
      bool ok = true;
      for (int i = 0; i < keys && ok; ++i) {
        if (i % perHold == 0) {
          IdxRelease(w);
          ok = IdxHold(w);
        }
        IdxKey = Key(i);
        IdxSearchKey(w);
        if (IdxOk && IdxKey == Key(i)) continue;
        usleep(100);  // the moment between the search and the add that a race needs
        IdxKey = Key(i), IdxDataRef = p * keys + i + 1;
        AddKey(w);
        ok = ok && IdxOk;
      }
      IdxClose(w);
      return ok;
    }));
  }
  for (const Program& p : started) EXPECT_EQ(Wait(p), 0);
  auto walk = test::WalkIndexFile(dir.File("SHARED.IX1"), 10, true);
  EXPECT_TRUE(walk.faults.empty()) << walk.faults.front();
  ASSERT_EQ(walk.entries.size(), size_t(keys));
  for (int i = 0; i < keys; ++i) EXPECT_EQ(walk.entries[size_t(i)].first, Key(i)) << i;
}

}  // namespace
}  // namespace fc
