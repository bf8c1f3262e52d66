/*
 * Checks the DOS-style file calls by running them on real files in a temporary directory and
 * comparing return codes, byte counts and the host's own view of the directory. The fixture maps
 * that directory as drive D:, puts two files in it and switches to virtual time, so lock waits can
 * be measured without real waiting. Conflicts come either from a forked child that holds a file or
 * a lock, or from a second handle in this process. Where the number or the failure of host calls
 * matters, a counting set of host calls is put in after the files are open. Drives, handles, clock
 * and host calls are shared state, so they are reset around the tests.
 */
#include "platform/dosfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/doserror.h"
#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "tests/common/tempdir.h"
#include "tests/platform/child_holder.h"

namespace fc {
namespace {

// Reads through the host, not through the DOS calls under test, so it shows what is really on
// disk. A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The two files have small letters on the host while the tests name them in capitals, so nearly
// every call also goes through the case-blind name lookup. Tests rely on their sizes, 1000 and 5
// bytes.
struct DosFilesTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    ResetDosFiles();
    InitDrives("D=" + tmp.path, tmp.path);
    // Each stream is a temporary that closes at the end of its statement, so the bytes are written
    // out before a test opens the file.
    std::ofstream(tmp.File("data.dbf")) << std::string(1000, 'd');
    std::ofstream(tmp.File("other.dbf")) << "other";
    UseVirtualClock({1996, 3, 5, 2}, {12, 0, 0, 0});  // waits for locks cost no time
  }
  // Runs before the member tmp is destroyed. Several tests end with handles still open and leave
  // them to this reset.
  void TearDown() override {
    ResetDosFiles();
    UseRealClock();
  }
  // The open is checked with EXPECT because an ASSERT cannot be used in a function that returns a
  // value. After a failure the test therefore goes on with whatever h holds, 0 unless DosOpen
  // changed it.
  uint16_t Open(const std::string& name, uint8_t mode = dosReadWrite | dosDenyNone) {
    uint16_t h = 0;
    EXPECT_EQ(DosOpen(name, mode, h), 0) << name;
    return h;
  }
};

// While another process holds a file open, DOS refused to erase, rename or
// recreate it, and an exclusive open of it.
TEST_F(DosFilesTest, FileHeldByAnotherProcessIsProtected) {
  // The child is forked before this process opens the file. A fork after an open would hand the
  // child a copy of the descriptor, and the file would then stay open in both processes.
  test::ChildHolder child(test::HoldOpen("D:\\DATA.DBF", dosReadWrite | dosDenyNone));
  ASSERT_TRUE(child.ready);
  EXPECT_TRUE(DosFileHeld("D:\\DATA.DBF"));
  EXPECT_FALSE(DosFileHeld("D:\\OTHER.DBF"));
  uint16_t h;
  EXPECT_EQ(DosErase("D:\\DATA.DBF"), dosAccessDenied);
  EXPECT_EQ(DosRename("D:\\DATA.DBF", "D:\\NEW.DBF"), dosAccessDenied);
  EXPECT_EQ(DosReplace("D:\\DATA.DBF", "D:\\NEW.DBF"), dosAccessDenied);
  EXPECT_EQ(DosReplace("D:\\OTHER.DBF", "D:\\DATA.DBF"), dosAccessDenied);
  EXPECT_EQ(DosCreate("D:\\DATA.DBF", h), dosAccessDenied);
  EXPECT_EQ(DosOpen("D:\\DATA.DBF", dosReadWrite | dosDenyAll, h), dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("data.dbf")).size(), 1000u) << "refused create must not truncate";
  // The holder denies nothing, so an ordinary shared open still works; the refusals above concern
  // only calls that need the file to themselves.
  EXPECT_EQ(DosOpen("D:\\DATA.DBF", dosReadWrite | dosDenyNone, h), 0);
  EXPECT_EQ(DosClose(h), 0);
  // Release waits for the child to end, so its files are closed before the next line and there is
  // no race.
  child.Release();
  EXPECT_FALSE(DosFileHeld("D:\\DATA.DBF"));
  EXPECT_EQ(DosOpen("D:\\DATA.DBF", dosReadWrite | dosDenyAll, h), 0);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(DosErase("D:\\DATA.DBF"), 0);
  EXPECT_EQ(DosErase("D:\\DATA.DBF"), dosFileNotFound);
}

// Both opens are made in this process, so the rules hold between two handles of one program too.
// The check works in both directions: a holder that denies writing refuses a later writer (third
// row), and a request to deny writing is refused when the holder can already write (fifth row).
TEST_F(DosFilesTest, SharingModesRefuseWhatTheHolderDenies) {
  struct Case {
    uint8_t held, asked;
    uint8_t rc;
  } cases[] = {
      {dosReadWrite | dosDenyAll, dosRead | dosDenyNone, dosAccessDenied},
      {dosRead | dosDenyWrite, dosRead | dosDenyNone, 0},
      {dosRead | dosDenyWrite, dosReadWrite | dosDenyNone, dosAccessDenied},
      {dosRead | dosDenyNone, dosRead | dosDenyWrite, 0},
      {dosReadWrite | dosDenyNone, dosRead | dosDenyWrite, dosAccessDenied},
      {dosWrite | dosDenyRead, dosRead | dosDenyNone, dosAccessDenied},
      {dosWrite | dosDenyRead, dosWrite | dosDenyNone, 0},
  };
  for (const Case& c : cases) {
    uint16_t h1 = Open("D:\\DATA.DBF", c.held), h2 = 0;
    uint8_t rc = DosOpen("D:\\DATA.DBF", c.asked, h2);
    EXPECT_EQ(rc, c.rc) << std::hex << int(c.held) << " then " << int(c.asked);
    // A refused open leaves no handle to close. After a successful one, both handles must go, or
    // the next row would meet a holder that is not in its table entry.
    if (rc == 0) DosClose(h2);
    DosClose(h1);
  }
  // A handle opened for reading cannot write, and the other way round.
  uint16_t r = Open("D:\\DATA.DBF", dosRead | dosDenyNone);
  uint16_t w = Open("D:\\DATA.DBF", dosWrite | dosDenyNone);
  char buf[4] = {};
  uint32_t done = 0;
  // Both handles deny nothing, so these refusals come from the access each handle was opened with,
  // not from sharing.
  EXPECT_EQ(DosWrite(r, 0, "x", 1, done), dosAccessDenied);
  EXPECT_EQ(DosRead(w, 0, buf, 1, done), dosAccessDenied);
}

// Byte-range locks of another process refuse locks and transfers over their
// range, not beside it.
TEST_F(DosFilesTest, LockOfAnotherProcessRefusesTheRange) {
  // The child's lock covers bytes 10 to 14.
  test::ChildHolder child(test::HoldLock("D:\\DATA.DBF", 10, 5));
  ASSERT_TRUE(child.ready);
  uint16_t h = Open("D:\\DATA.DBF");
  char buf[20];
  // Starts at 99 so that the 0 expected after the refused read proves that the call sets the count
  // on failure too.
  uint32_t done = 99;
  EXPECT_EQ(DosLock(h, 12, 1), dosLockViolation);
  // Eleven bytes from 0 reach byte 10, the first one locked. Ten bytes end at 9 and a lock from 15
  // starts just past the range, so the next two succeed.
  EXPECT_EQ(DosLock(h, 0, 11), dosLockViolation);
  EXPECT_EQ(DosLock(h, 0, 10), 0);
  EXPECT_EQ(DosLock(h, 15, 100), 0);
  uint64_t before = VirtualMillis();
  // A transfer blocked by a lock reports access denied, where the lock calls report a lock
  // violation. It first retries for the fixed transfer wait, while DosLockWait below takes its
  // limit from the caller.
  EXPECT_EQ(DosRead(h, 14, buf, 1, done), dosAccessDenied);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(VirtualMillis() - before, dosTransferWaitMs) << "waited for the lock to go";
  before = VirtualMillis();
  EXPECT_EQ(DosLockWait(h, 12, 1, 300), dosLockViolation);
  EXPECT_EQ(VirtualMillis() - before, 300u);
  // Bytes 5 to 9 are under this handle's own lock, but 10 to 14 are the child's: one foreign byte
  // in the range refuses the whole transfer.
  EXPECT_EQ(DosWrite(h, 5, "xxxxxxxxxx", 10, done), dosAccessDenied);
  EXPECT_EQ(DosRead(h, 0, buf, 10, done), 0);  // own lock does not stop its owner
  EXPECT_EQ(done, 10u);
  child.Release();
  EXPECT_EQ(DosRead(h, 10, buf, 5, done), 0);
  EXPECT_EQ(done, 5u);
}

// A lock belongs to the handle that took it, not to the process, so a second handle on the same
// file is treated as a stranger.
TEST_F(DosFilesTest, TwoHandlesOfOneProcessConflict) {
  uint16_t h1 = Open("D:\\DATA.DBF"), h2 = Open("D:\\DATA.DBF");
  ASSERT_EQ(DosLock(h1, 100, 10), 0);
  char buf[10];
  uint32_t done;
  EXPECT_EQ(DosLock(h2, 105, 1), dosLockViolation);
  EXPECT_EQ(DosRead(h2, 100, buf, 10, done), dosAccessDenied);
  EXPECT_EQ(DosRead(h1, 100, buf, 10, done), 0);
  // Opening and closing a probe handle keeps the first handle's locks (the
  // classic process locks would all go with any close).
  uint16_t probe = Open("D:\\DATA.DBF");
  EXPECT_EQ(DosClose(probe), 0);
  EXPECT_EQ(DosLock(h2, 100, 10), dosLockViolation);
  // So does closing a duplicate of the locking handle.
  uint16_t dup;
  ASSERT_EQ(DosDup(h1, dup), 0);
  EXPECT_EQ(DosClose(dup), 0);
  EXPECT_EQ(DosLock(h2, 100, 10), dosLockViolation);
  // No unlock comes first: closing the locking handle itself is what frees bytes 100 to 109 for
  // the other one.
  EXPECT_EQ(DosClose(h1), 0);
  EXPECT_EQ(DosLock(h2, 100, 10), 0);
}

// A transfer inside the handle's own lock needs no test for other locks:
// nobody else can hold one there.
TEST_F(DosFilesTest, OwnLockSparesTheConflictTest) {
  uint16_t h = Open("D:\\DATA.DBF");
  ASSERT_EQ(DosLock(h, 100, 50), 0);
  // The counting calls go in after the open and the lock, and each case takes the difference in
  // fcntl calls, so only the transfer itself is measured.
  ResetFileFaults();
  UseHostFileCalls(FaultFileCalls);
  char buf[20];
  uint32_t done = 0;
  // The lock covers bytes 100 to 149 and each transfer is 20 bytes. Those at 100 and 130 end at
  // 119 and 149, fully inside, and need no fcntl. Those at 140 and 90 stick out at one end, and
  // the one at 0 lies outside, so each costs one test.
  struct Case {
    int64_t at;
    bool write;
    long lockCalls;
  } cases[] = {{100, false, 0}, {130, true, 0}, {140, false, 1}, {90, true, 1}, {0, false, 1}};
  for (const Case& c : cases) {
    long before = FileFaults.perCall[size_t(HostCall::fcntl)];
    EXPECT_EQ(c.write ? DosWrite(h, c.at, "0123456789abcdefghij", 20, done)
                      : DosRead(h, c.at, buf, 20, done),
              0);
    EXPECT_EQ(FileFaults.perCall[size_t(HostCall::fcntl)] - before, c.lockCalls) << c.at;
  }
  ResetFileFaults();
}

TEST_F(DosFilesTest, LocksAreUnlockedExactly) {
  uint16_t h = Open("D:\\DATA.DBF"), other = Open("D:\\DATA.DBF");
  ASSERT_EQ(DosLock(h, 0, 10), 0);
  ASSERT_EQ(DosLock(h, 20, 10), 0);
  EXPECT_EQ(DosLock(h, 5, 10), dosLockViolation) << "overlaps the handle's own lock";
  // An empty range is a bad request, not a conflict, and gets a different code.
  EXPECT_EQ(DosLock(h, 0, 0), dosInvalidFunction);
  // An unlock must name a range exactly as it was locked; part of one is refused and the lock
  // stays whole.
  EXPECT_EQ(DosUnlock(h, 0, 5), dosLockViolation) << "not a locked range";
  EXPECT_EQ(DosUnlock(h, 0, 10), 0);
  EXPECT_EQ(DosUnlock(h, 0, 10), dosLockViolation);
  // The other handle's success shows that the range was really freed, while its refusal at 20
  // shows that the second lock was left alone.
  EXPECT_EQ(DosLock(other, 0, 10), 0);
  EXPECT_EQ(DosLock(other, 20, 1), dosLockViolation);
  // Needs only the start: the lock that begins at 20 goes, whatever its length. A repeat finds
  // nothing there and fails.
  EXPECT_EQ(DosUnlockFrom(h, 20), 0);
  EXPECT_EQ(DosLock(other, 20, 10), 0);
  EXPECT_EQ(DosUnlockFrom(h, 20), dosLockViolation);
}

TEST_F(DosFilesTest, TransfersAtOffsetsAndAtThePosition) {
  uint16_t h = Open("D:\\DATA.DBF");
  uint32_t done;
  ASSERT_EQ(DosWrite(h, 0, "ABCDEFGH", 8, done), 0);
  EXPECT_EQ(done, 8u);
  char buf[8] = {};
  // Reading two bytes at 2 leaves the position at 4, so the read at -1 gets bytes 4 and 5, and the
  // duplicate handle goes on from 6.
  ASSERT_EQ(DosRead(h, 2, buf, 2, done), 0);
  EXPECT_EQ(std::string(buf, 2), "CD");
  ASSERT_EQ(DosRead(h, -1, buf, 2, done), 0);  // continues after the last transfer
  EXPECT_EQ(std::string(buf, 2), "EF");
  uint16_t dup;
  ASSERT_EQ(DosDup(h, dup), 0);
  ASSERT_EQ(DosRead(dup, -1, buf, 2, done), 0);  // duplicates share the position
  EXPECT_EQ(std::string(buf, 2), "GH");
  // Only bytes 998 and 999 are left. Reading short, or wholly past the end as below, is still a
  // success, so callers must look at the count and not just the return code.
  ASSERT_EQ(DosRead(h, 998, buf, 8, done), 0);  // short at the end
  EXPECT_EQ(done, 2u);
  ASSERT_EQ(DosRead(h, 5000, buf, 8, done), 0);
  EXPECT_EQ(done, 0u);
  int64_t pos;
  // Still 1000, because the eight bytes written at the start replaced old ones and added none.
  ASSERT_EQ(DosSeek(h, 0, SEEK_END, pos), 0);
  EXPECT_EQ(pos, 1000);
  ASSERT_EQ(DosTruncate(h, 4), 0);
  uint32_t size;
  ASSERT_EQ(DosFileSize(h, size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(DosRead(77, 0, buf, 1, done), dosInvalidHandle);
}

TEST_F(DosFilesTest, CommitReachesFsync) {
  uint16_t h = Open("D:\\DATA.DBF");
  ResetFileFaults();
  UseHostFileCalls(FaultFileCalls);
  EXPECT_EQ(DosCommit(h), 0);
  EXPECT_EQ(FileFaults.perCall[size_t(HostCall::fsync)], 1);
  // With fsync as the counted call, the second one is set to fail. The commit above made the
  // first, so the next commit meets the failure and has to pass it on as a nonzero result.
  FileFaults.counted = HostCallBit(HostCall::fsync);
  FileFaults.failAt = 2;
  EXPECT_NE(DosCommit(h), 0);
  ResetFileFaults();
}

TEST_F(DosFilesTest, CreateTruncatesCreateNewRefusesExisting) {
  uint16_t h;
  ASSERT_EQ(DosCreate("D:\\DATA.DBF", h), 0);
  // Preset to 1 so that the 0 below must have come from the call.
  uint32_t size = 1;
  ASSERT_EQ(DosFileSize(h, size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(DosCreateNew("D:\\OTHER.DBF", h), dosFileExists);
  // The last argument asks for a private file: the mode bits allow only the owner to read and
  // write.
  ASSERT_EQ(DosCreateNew("D:\\PRIVATE.TMP", h, true), 0);
  struct stat st;
  ASSERT_EQ(stat(tmp.File("PRIVATE.TMP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A missing directory and an unmapped drive give different codes.
  EXPECT_EQ(DosCreate("D:\\GEEN\\X.DBF", h), dosPathNotFound);
  EXPECT_EQ(DosCreate("Q:\\X.DBF", h), dosInvalidDrive);
}

TEST_F(DosFilesTest, RenameNeverReplacesReplaceDoes) {
  EXPECT_EQ(DosRename("D:\\DATA.DBF", "D:\\OTHER.DBF"), dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("other.dbf")), "other");
  EXPECT_EQ(DosRename("D:\\GEEN.DBF", "D:\\X.DBF"), dosFileNotFound);
  ASSERT_EQ(DosRename("D:\\DATA.DBF", "D:\\NEW.DBF"), 0);
  EXPECT_EQ(ReadAll(tmp.File("NEW.DBF")).size(), 1000u);
  // A read-only target is kept, as erase keeps it.
  chmod(tmp.File("other.dbf").c_str(), 0444);
  EXPECT_EQ(DosReplace("D:\\NEW.DBF", "D:\\OTHER.DBF"), dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("other.dbf")), "other");
  chmod(tmp.File("other.dbf").c_str(), 0644);
  // The replaced file keeps its host spelling: the new contents are found under other.dbf, not
  // under the capitals used in the call.
  ASSERT_EQ(DosReplace("D:\\NEW.DBF", "D:\\OTHER.DBF"), 0);
  EXPECT_EQ(ReadAll(tmp.File("other.dbf")).size(), 1000u);
  struct stat st;
  EXPECT_NE(stat(tmp.File("NEW.DBF").c_str(), &st), 0);
  // Both letters lead to the same directory, so the host could do this rename. It is refused
  // because the drive letters differ.
  InitDrives("D=" + tmp.path + ";E=" + tmp.path, tmp.path);
  EXPECT_EQ(DosRename("D:\\OTHER.DBF", "E:\\X.DBF"), dosNotSameDevice);
}

TEST_F(DosFilesTest, EraseRefusesReadOnlyAndDirectories) {
  chmod(tmp.File("other.dbf").c_str(), 0444);
  // The host would allow this, since removing a file there depends on the directory's permissions;
  // the refusal follows the file's read-only state.
  EXPECT_EQ(DosErase("D:\\OTHER.DBF"), dosAccessDenied);
  ASSERT_EQ(DosMkDir("D:\\SUB"), 0);
  EXPECT_EQ(DosMkDir("D:\\SUB"), dosAccessDenied);
  EXPECT_EQ(DosErase("D:\\SUB"), dosAccessDenied);
  ASSERT_EQ(DosChDir("D:\\SUB"), 0);
  // The current directory cannot be removed. Moving to the root first lets the same call succeed.
  EXPECT_EQ(DosRmDir("D:\\SUB"), 16);
  ASSERT_EQ(DosChDir("D:\\"), 0);
  EXPECT_EQ(DosRmDir("D:\\SUB"), 0);
  EXPECT_EQ(DosRmDir("D:\\SUB"), dosPathNotFound);
}

TEST_F(DosFilesTest, FindUsesDosWildcardsAndHidesLongNames) {
  std::ofstream(tmp.File("klant2.dbf")) << "12345";
  std::ofstream(tmp.File("readme")) << "";
  std::ofstream(tmp.File("CMakeLists.txt")) << "";
  std::ofstream(tmp.File(".hidden")) << "";
  mkdir(tmp.File("sub").c_str(), 0777);
  // Joins the names in the order the search gives them and marks directories with a slash, so one
  // string checks names, order and kind.
  auto list = [](const std::string& pat, uint8_t attr) {
    std::string out;
    DosSearchRec sr;
    for (uint8_t rc = DosFindFirst(pat, attr, sr); rc == 0; rc = DosFindNext(sr))
      out += sr.found.name + (sr.found.attr & faDirectory ? "/ " : " ");
    return out;
  };
  // README has no extension and still matches, while the base name of ten letters and the name
  // with a leading dot are left out. Attribute 0 finds plain files; faDirectory below adds
  // directories to them and does not drop the files.
  EXPECT_EQ(list("D:\\*.*", 0), "DATA.DBF KLANT2.DBF OTHER.DBF README ");
  EXPECT_EQ(list("D:\\*.*", faDirectory), "DATA.DBF KLANT2.DBF OTHER.DBF README SUB/ ");
  // Without a dot the pattern asks for an empty extension, so only README fits.
  EXPECT_EQ(list("*", 0), "README ");
  EXPECT_EQ(list("D:\\K*.DBF", 0), "KLANT2.DBF ");
  EXPECT_EQ(list("????.DBF", 0), "DATA.DBF ");
  // A subdirectory lists its two dot entries even when empty; the listing of the root above has
  // none.
  EXPECT_EQ(list("D:\\SUB\\*.*", faDirectory), "./ ../ ");
  DosSearchRec sr;
  // No match in an existing directory is told apart from a directory that is not there.
  EXPECT_EQ(DosFindFirst("D:\\*.XYZ", 0, sr), dosNoMoreFiles);
  EXPECT_EQ(DosFindFirst("D:\\GEEN\\*.*", 0, sr), dosPathNotFound);
  ASSERT_EQ(DosFindFirst("KLANT2.DBF", 0, sr), 0);
  EXPECT_EQ(sr.found.size, 5u);
  EXPECT_EQ(sr.found.attr, faArchive);
  struct stat st;
  // The stamp comes from the host's file time, not from the virtual clock, so it is compared after
  // the same conversion.
  stat(tmp.File("klant2.dbf").c_str(), &st);
  EXPECT_EQ(sr.found.time, DosTimeFromHost(st.st_mtime));
}

// The host names in a directory, as bytes, sorted.
std::string HostNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  // A directory that cannot be opened gives a null d, which ends the loop at once; the result is
  // then empty, as for an empty directory.
  while (dirent* e = d ? readdir(d) : nullptr)
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  if (d) closedir(d);
  // Sorts by byte value: capitals first, then small letters, then names that start with a UTF-8
  // lead byte.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// Names with code page 437 letters are created in UTF-8, listed in code
// page 437, and reached again whatever the case of their letters.
TEST_F(DosFilesTest, CodePageNamesAreUtf8OnTheHost) {
  uint16_t h;
  ASSERT_EQ(DosCreate("D:\\caf\x82.dbf", h), 0);
  uint32_t done = 0;
  ASSERT_EQ(DosWrite(h, 0, "abc", 3, done), 0);
  ASSERT_EQ(DosClose(h), 0);
  ASSERT_EQ(DosMkDir("D:\\\x8ELTER"), 0);
  ASSERT_EQ(DosRename("D:\\OTHER.DBF", "D:\\\x8ELTER\\\x94L.DBF"), 0);
  // New names get their plain letters in capitals, but the accented letter keeps the case it was
  // given: \x82 becomes a small e acute. Files already there, such as data.dbf, are not renamed.
  EXPECT_EQ(HostNames(tmp.path), "CAF\xC3\xA9.DBF data.dbf \xC3\x84LTER ");
  EXPECT_EQ(HostNames(tmp.File("\xC3\x84LTER")), "\xC3\xB6L.DBF ");

  // Hosts names that no DOS name reaches are not listed either.
  for (const char* name : {"bad\xFF.dbf", "e\xE2\x82\xAC.dbf", "n\xC2\xBF.dbf", "\xE2\x8C\x82.dbf",
                           "cafe\xCC\x81.dbf", "lange-caf\xC3\xA9.dbf"})
    std::ofstream(tmp.File(name)) << "";
  auto list = [](const std::string& pat) {
    std::string out;
    DosSearchRec sr;
    for (uint8_t rc = DosFindFirst(pat, faDirectory, sr); rc == 0; rc = DosFindNext(sr))
      out += sr.found.name + " ";
    return out;
  };
  // None of the six names is listed. They hold a byte that is not UTF-8, a character missing from
  // the code page, characters not accepted in a DOS name, an accent stored as a separate
  // character, or a base name over eight letters.
  EXPECT_EQ(list("D:\\*.*"), "CAF\x82.DBF DATA.DBF \x8ELTER ");
  EXPECT_EQ(list("D:\\CAF\x90.*"), "CAF\x82.DBF ");  // capital E acute matches too
  EXPECT_EQ(list("D:\\\x84*"), "\x8ELTER ");
  EXPECT_EQ(list("D:\\\x8ELTER\\*.DBF"), "\x94L.DBF ");
  // An accented letter is not the same as its plain one; only its case is ignored.
  EXPECT_EQ(list("D:\\CAFE.*"), "");

  ASSERT_EQ(DosOpen("D:\\CAF\x90.DBF", dosRead | dosDenyNone, h), 0);
  uint32_t size = 0;
  EXPECT_EQ(DosFileSize(h, size), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(DosClose(h), 0);
  // Case is ignored both ways here: small \x84 finds the capital in the directory name, and
  // capital \x99 finds the small letter in the file name.
  EXPECT_EQ(DosErase("D:\\\x84lter\\\x99L.DBF"), 0);
  EXPECT_EQ(HostNames(tmp.File("\xC3\x84LTER")), "");
  // In code page 437 \xA8 is the inverted question mark, also in one of the names above. It is
  // refused as an invalid name before it can count as not found.
  EXPECT_EQ(DosErase("D:\\BAD\xA8.DBF"), dosInvalidName);
}

// Host names that differ in case only: each name listed opens the file it
// was listed for.
TEST_F(DosFilesTest, EachListedNameOpensTheFileListed) {
  // The first two names become the same DOS name, KLANT.DBF, so just one can be listed, and open
  // must then choose that same file. The accented two are different bytes in the code page, so
  // both are listed.
  const std::pair<const char*, const char*> files[] = {
      {"Klant.dbf", "mixed case"}, {"klant.dbf", "small"},
      {"Caf\xC3\xA9.dbf", "e acute"}, {"CAF\xC3\x89.DBF", "capital E acute"}};
  for (const auto& [name, text] : files) std::ofstream(tmp.File(name)) << text;
  std::string listed;
  DosSearchRec sr;
  for (uint8_t rc = DosFindFirst("D:\\*.*", 0, sr); rc == 0; rc = DosFindNext(sr)) {
    listed += sr.found.name + " ";
    uint16_t h;
    // An exact match has to win over one that ignores case: CAF\x82.DBF must open the file of 7
    // bytes, not the capital one of 15.
    ASSERT_EQ(DosOpen("D:\\" + sr.found.name, dosRead | dosDenyNone, h), 0) << sr.found.name;
    uint32_t size = 0;
    EXPECT_EQ(DosFileSize(h, size), 0);
    EXPECT_EQ(size, sr.found.size) << sr.found.name;  // the texts differ in length
    DosClose(h);
  }
  EXPECT_EQ(listed, "CAF\x90.DBF CAF\x82.DBF DATA.DBF KLANT.DBF OTHER.DBF ");
}

// Each side is split at the dot and the two parts are compared alone. "*.*" accepts README because
// "*" also matches an empty extension. In "KL*NT.DBF" the letters after the star are not compared,
// so KLOOT fits.
TEST(DosWildcards, MatchNameAndExtensionApart) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "KLANT.DBF", true},   {"*.*", "README", true},      {"*", "README", true},
      {"*", "KLANT.DBF", false},    {"*.DBF", "KLANT.DBF", true}, {"*.DBF", "KLANT.DBT", false},
      {"K*.D?F", "KLANT.DBF", true}, {"KLANT?.DBF", "KLANT.DBF", true},  // "?" may match nothing
      {"KLANT?.DBF", "KLANT12.DBF", false}, {"KL*NT.DBF", "KLOOT.DBF", true},  // "*" ends the part
      {"klant.dbf", "KLANT.DBF", true},     {"KLANT.DB?", "KLANT.DB", true},
      {"KLANT.DB?", "KLANT.DBF", true},     {"*.", "README", true},
      {"*.", "KLANT.DBF", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosWildMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosFilesTest, DevicesAndDiskSpace) {
  uint16_t h;
  // A device name stays a device even with a drive and directory before it, so writes succeed in
  // full and no file appears.
  ASSERT_EQ(DosCreate("D:\\NUL", h), 0);
  uint32_t done;
  EXPECT_EQ(DosWrite(h, -1, "abc", 3, done), 0);
  EXPECT_EQ(done, 3u);
  struct stat st;
  EXPECT_NE(stat(tmp.File("NUL").c_str(), &st), 0) << "NUL is no file";
  uint64_t freeBytes = 0, total = 0;
  // Drives are counted from A as 1, so 4 is D: and 5 is E:, which is not mapped here.
  ASSERT_EQ(DosDiskFree(4, freeBytes, total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeBytes, total);
  EXPECT_EQ(DosDiskFree(5, freeBytes, total), dosInvalidDrive);
}

TEST_F(DosFilesTest, FileDatesRoundTrip) {
  uint16_t h = Open("D:\\DATA.DBF");
  // A packed DOS stamp: years since 1980, month, day, hour and minute, each shifted to its own
  // bits. The lowest five bits count steps of two seconds, so 10 means 20 seconds.
  uint32_t when = (uint32_t(1993 - 1980) << 25) | (4u << 21) | (17u << 16) | (9u << 11) |
                  (30u << 5) | 10u;
  ASSERT_EQ(DosSetFTime(h, when), 0);
  uint32_t back = 0;
  ASSERT_EQ(DosGetFTime(h, back), 0);
  EXPECT_EQ(back, when);
}

// Links planted in a drive's directory (by another user, in a shared one)
// never lead out of its root, and a create never goes through a link.
TEST(DosFileLinks, StayInsideTheDriveAndAreNeverCreatedThrough) {
  // The drive's root is the subdirectory d, not the temporary directory itself, so that there is
  // something outside it for links to reach.
  test::TempDir tmp;
  ResetDosFiles();
  for (const char* dir : {"d", "d/sub", "outdir"}) mkdir(tmp.File(dir).c_str(), 0777);
  std::ofstream(tmp.File("outside.txt")) << "geheim";
  std::ofstream(tmp.File("outdir/x.txt")) << "ook geheim";
  std::ofstream(tmp.File("d/INSIDE.TXT")) << "binnen";
  std::ofstream(tmp.File("d/sub/A.TXT")) << "a";
  // Each pair is a target and the link to make. The host resolves a relative target from the
  // directory that holds the link, so "../outdir" leaves the drive and "sub" stays in it. A target
  // need not exist, which makes the dangling link possible.
  const std::pair<std::string, std::string> links[] = {
      {tmp.File("outside.txt"), "d/SLINK.TXT"}, {"INSIDE.TXT", "d/INLINK.TXT"},
      {"../outdir", "d/SUBLINK"},               {"sub", "d/INDIR"},
      {"../nowhere.txt", "d/DANGLE.TXT"}};
  for (const auto& [target, link] : links)
    ASSERT_EQ(symlink(target.c_str(), tmp.File(link).c_str()), 0) << link;
  InitDrives("D=" + tmp.File("d"), tmp.File("d"));
  enum Op { open, create, createNew, erase };
  // Opening through a link is fine while it stays inside the drive, but creating on a link is
  // refused even then. Create-new reports a dangling link as an existing file, since the name is
  // taken. A linked directory inside the drive may be used for both.
  struct Case {
    Op op;
    const char* path;
    uint8_t rc;
  } cases[] = {
      {open, "D:\\SLINK.TXT", dosAccessDenied},     {create, "D:\\SLINK.TXT", dosAccessDenied},
      {erase, "D:\\SLINK.TXT", dosAccessDenied},    {open, "D:\\INLINK.TXT", 0},
      {create, "D:\\INLINK.TXT", dosAccessDenied},  {create, "D:\\DANGLE.TXT", dosAccessDenied},
      {createNew, "D:\\DANGLE.TXT", dosFileExists}, {open, "D:\\SUBLINK\\X.TXT", dosAccessDenied},
      {create, "D:\\SUBLINK\\NEW.TXT", dosAccessDenied}, {open, "D:\\INDIR\\A.TXT", 0},
      {create, "D:\\INDIR\\B.TXT", 0},
  };
  for (const Case& c : cases) {
    uint16_t h = 0;
    uint8_t rc = c.op == open     ? DosOpen(c.path, dosRead | dosDenyNone, h)
                 : c.op == create ? DosCreate(c.path, h)
                 : c.op == erase  ? DosErase(c.path)
                                  : DosCreateNew(c.path, h);
    EXPECT_EQ(rc, c.rc) << c.op << " " << c.path;
    // An erase returns no handle, so there is nothing to close after it.
    if (rc == 0 && c.op != erase) DosClose(h);
  }
  EXPECT_EQ(DosRename("D:\\INSIDE.TXT", "D:\\SUBLINK\\MOVED.TXT"), dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("outside.txt")), "geheim");
  // Shows that the refused create on INLINK.TXT did not empty the file behind the link.
  EXPECT_EQ(ReadAll(tmp.File("d/INSIDE.TXT")), "binnen");
  struct stat st;
  // A refusal code alone would not show that nothing was made, so the places outside the drive are
  // checked on the host.
  for (const char* made : {"nowhere.txt", "outdir/NEW.TXT", "outdir/MOVED.TXT"})
    EXPECT_NE(stat(tmp.File(made).c_str(), &st), 0) << made;
  // C: is the host root: its links may lead anywhere.
  InitDrives("C=" + tmp.File("d"), tmp.File("d"));
  uint16_t h = 0;
  EXPECT_EQ(DosOpen("C:\\SLINK.TXT", dosRead | dosDenyNone, h), 0);
  // There is no fixture here to clean up, and the handle just opened is still open.
  ResetDosFiles();
}

}  // namespace
}  // namespace fc
