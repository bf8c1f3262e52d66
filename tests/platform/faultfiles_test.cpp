/*
 * Makes chosen host calls fail underneath the DOS file functions and checks the returned error,
 * the bytes on disk and the open descriptors. Plan fills the shared FileFaults record and switches
 * to FaultFileCalls, after which the ordinary DosWrite, DosCommit and similar calls run into the
 * fault. The record and the DOS file table are global, so the fixture resets both around each
 * test.
 */
#include "platform/faultfiles.h"

#include <dirent.h>

#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "tests/common/fault_loop.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

// A missing file reads as an empty string, the same as an empty one.
std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The count includes ".", ".." and the descriptor opendir itself uses, so it only serves to
// compare two moments.
int OpenDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

struct FaultFilesTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    ResetDosFiles();
    ResetFileFaults();
    InitDrives("D=" + tmp.path, tmp.path);
  }
  void TearDown() override {
    ResetDosFiles();
    ResetFileFaults();
  }
  void Plan(uint64_t counted, long failAt, int error) {
    // The reset zeroes the counters, so failAt counts from this point, starting at 1.
    ResetFileFaults();
    FileFaults.counted = counted;
    FileFaults.failAt = failAt;
    FileFaults.error = error;
    UseHostFileCalls(FaultFileCalls);
  }
};

TEST_F(FaultFilesTest, OnlyTheChosenCallFails) {
  uint16_t h = 0;
  ASSERT_EQ(DosCreate("D:\\A.DAT", h), 0);
  // Planned after the create, so only the calls below count: of three writes the second fails, and
  // the third passes because the fault is not sticky.
  Plan(HostCallBit(HostCall::pwrite), 2, ENOSPC);
  uint32_t done = 0;
  EXPECT_EQ(DosWrite(h, 0, "aa", 2, done), 0);
  EXPECT_EQ(DosWrite(h, 2, "bb", 2, done), dosDiskFull);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(DosWrite(h, 4, "cc", 2, done), 0);
  EXPECT_EQ(DosCommit(h), 0) << "fsync is not counted";
  EXPECT_EQ(FileFaults.perCall[size_t(HostCall::pwrite)], 3);
  EXPECT_EQ(FileFaults.perCall[size_t(HostCall::fsync)], 1);
  EXPECT_EQ(FileFaults.calls, 3);
  EXPECT_EQ(FileFaults.failed, 1);
  EXPECT_EQ(FileFaults.firstFailed, HostCall::pwrite);
  UseHostFileCalls(RealFileCalls);
  // The refused write leaves a gap at offsets 2 and 3 that reads as zeros. The explicit length 6
  // keeps the string from ending at the first zero.
  EXPECT_EQ(ReadAll(tmp.File("A.DAT")), std::string("aa\0\0cc", 6));
  Plan(HostCallBit(HostCall::fsync), 1, EIO);
  EXPECT_NE(DosCommit(h), 0);
}

// A disk that fills up in the middle of a write: half of it lands, then every
// write is refused.
TEST_F(FaultFilesTest, PartialAndStickyIsAFullDisk) {
  uint16_t h = 0;
  ASSERT_EQ(DosCreate("D:\\VOL.DAT", h), 0);
  Plan(HostCallBit(HostCall::pwrite), 1, ENOSPC);
  FileFaults.partial = FileFaults.sticky = true;
  uint32_t done = 0;
  EXPECT_EQ(DosWrite(h, 0, std::string(100, 'v').data(), 100, done), dosDiskFull);
  // The count is valid even with an error: half of the 100 bytes arrived.
  EXPECT_EQ(done, 50u);
  EXPECT_EQ(DosWrite(h, 50, "w", 1, done), dosDiskFull);
  UseHostFileCalls(RealFileCalls);
  EXPECT_EQ(ReadAll(tmp.File("VOL.DAT")), std::string(50, 'v'));
}

// The loops themselves: a kill leaves exactly the writes before it; a short
// write is completed; every failure of a call that changes the file is
// reported and leaves no host descriptor behind.
TEST_F(FaultFilesTest, LoopsReachEveryCall) {
  auto setUp = [&] { ResetDosFiles(); unlink(tmp.File("K.DAT").c_str()); };
  auto write = [] {
    uint16_t h = 0;
    if (DosCreate("D:\\K.DAT", h) != 0) return;
    uint32_t done = 0;
    DosWrite(h, -1, "first.", 6, done);
    DosWrite(h, -1, "second.", 7, done);
    DosClose(h);
  };
  // Indexed by the number of the killed call, from 1: killing write 1 leaves nothing, killing
  // write 2 leaves "first.".
  const std::string kept[] = {"", "", "first."};
  test::FaultPlan writes;
  writes.calls = HostCallBit(HostCall::pwrite);
  long killed = test::ForEachKilledCall(writes, setUp, write, [&](long k, HostCall call) {
    EXPECT_EQ(call, HostCall::pwrite);
    EXPECT_EQ(ReadAll(tmp.File("K.DAT")), kept[k]);
  });
  EXPECT_EQ(killed, 2);

  writes.partial = true;
  long shortened = test::ForEachFailedCall(writes, setUp, write, [&](long, HostCall) {
    EXPECT_EQ(ReadAll(tmp.File("K.DAT")), "first.second.");
  });
  // Completing a shortened write takes a further pwrite, so there can be more than two calls to
  // shorten.
  EXPECT_GE(shortened, 2);

  int descriptors = OpenDescriptors();
  uint8_t first = 0;
  auto life = [&] {
    first = 0;
    uint16_t h = 0;
    // Keeps the first error while the later steps still run, so the handle reaches DosClose even
    // after a failed write.
    auto step = [&](uint8_t rc) { first = first ? first : rc; };
    step(DosCreate("D:\\K.DAT", h));
    if (first) return;
    uint32_t done = 0;
    step(DosWrite(h, -1, "first.", 6, done));
    step(DosLock(h, 0, 6));
    step(DosCommit(h));
    step(DosUnlock(h, 0, 6));
    step(DosClose(h));
  };
  test::FaultPlan changes;
  changes.calls = changingHostCalls | HostCallBit(HostCall::close);
  changes.error = ENOSPC;
  long failed = test::ForEachFailedCall(changes, setUp, life, [&](long, HostCall) {
    EXPECT_NE(first, 0) << "a failure went unreported";
    // Handles still in the table are closed first; a surplus after that is a descriptor the table
    // has lost.
    ResetDosFiles();
    EXPECT_EQ(OpenDescriptors(), descriptors);
  });
  EXPECT_EQ(failed, 5) << "open, ftruncate, pwrite, fsync, close";
}

}  // namespace
}  // namespace fc
