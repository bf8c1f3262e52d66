#include "support/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/faultfiles.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/screen.h"
#include "tests/common/fault_loop.h"
#include "tests/common/keyscript.h"
#include "tests/common/tempdir.h"
#include "tests/platform/child_holder.h"
#include "tests/common/message_fixture.h"

namespace fc {
namespace {

const std::string createText = "Cre\x89" "er ";

std::string ReadAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

struct FilesTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    test::StartMessageTest();
    ResetDosFiles();
    mkdir(tmp.File("data").c_str(), 0777);
    std::ofstream(tmp.File("data/kaart.dbf")) << std::string(1000, 'k');
    InitDrives("A=" + tmp.path + "/data;D=" + tmp.path, tmp.path);
  }
  void TearDown() override {
    ResetDosFiles();
    ShowErrors = true;
    UseRealClock();
  }
  int TonesOf(unsigned hz) {
    int n = 0;
    for (const ToneEntry& t : ToneLog()) n += t.hz == hz;
    return n;
  }
};

TEST_F(FilesTest, ExpandPathMakesFullUpperCasePaths) {
  ASSERT_EQ(DosChDir("D:\\DATA"), 0);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a:x\\..\\y", "A:\\Y"},  // drive A stands in its root
      {"D:\\DATA\\", "D:\\DATA\\*.*"},
      {"", "D:\\DATA\\*.*"},
      {" kaart.dbf ", "D:\\DATA\\KAART.DBF"},
      {" mijn kaart.dbf", "D:\\DATA\\MIJN KAART.DBF"},  // refused later, never another name
      {"..", "D:\\*.*"},
      {"..\\..\\..\\x.dbf", "D:\\X.DBF"},  // the root is its own parent
      {"d:/data/sub/../x", "D:\\DATA\\X"},
      {"\\X.DBF", "D:\\X.DBF"},
      {".\\A\\.\\B", "D:\\DATA\\A\\B"},
      {"D:.", "D:\\DATA\\*.*"},
      {"A:.", "A:\\*.*"},
      {"NET:\\X", "NET:\\X"},  // a longer prefix is taken as the directory
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.in), c.out) << c.in;
}

TEST_F(FilesTest, OverLongPathIsRefusedNotCut) {
  std::string dir = "D:\\" + std::string(70, 'X') + "\\";
  std::string full = ExpandPath(dir + "KAART.DBF");
  EXPECT_EQ(full.size(), dir.size() + 9) << "not cut to 80";
  // The first 80 characters name an existing file: it must not be opened.
  std::ofstream(tmp.File(std::string(77, 'x'))) << "other";
  std::string longName = "D:\\" + std::string(77, 'X') + "\\A.DBF";
  ShowErrors = false;
  FileRecord f;
  EXPECT_FALSE(OpenShared(f, longName, 1));
  EXPECT_EQ(IOCode, dosPathTooLong);
  EXPECT_FALSE(CreateFile(f, longName, 1));
  EXPECT_EQ(IOCode, dosPathTooLong);
}

// Names a Linux user may type that the DOS rules cannot hold get a message
// that says so, never "not found", and nothing is created under another name.
TEST_F(FilesTest, NamesThatAreNoDosNamesSaySo) {
  ASSERT_EQ(DosChDir("D:\\DATA"), 0);
  const std::string invalid = "Geen geldige DOS-naam (8.3, zonder spaties).";
  const std::string tooLong = "Pad langer dan 80 tekens: geef de map een schijfletter in FC_DRIVES.";
  std::string deep = "D:\\" + std::string(35, 'M') + "\\" + std::string(39, 'N') + "\\KAART.DBF";
  ASSERT_EQ(deep.size(), 88u);
  struct Case {
    bool create;
    std::string typed;
    std::string message;  // the context is cut to 80 characters
  } cases[] = {
      {true, "langenaam.dbf", createText + "langenaam.dbf: " + invalid},
      {false, "langenaam.dbf", "langenaam.dbf: " + invalid},
      {true, ExpandPath("mijn klant.dbf"), createText + "D:\\DATA\\MIJN KLANT.DBF: " + invalid},
      {true, "caf\xA8.dbf", createText + "caf\xA8.dbf: " + invalid},  // typed: caf\u20AC.dbf
      {false, "LANGE-MAP\\KAART.DBF", "LANGE-MAP\\KAART.DBF: " + invalid},
      {false, deep, deep.substr(0, 80) + ": " + tooLong},
      {true, deep, (createText + deep).substr(0, 80) + ": " + tooLong},
      {true, "..", createText + "..: Operatie niet toegestaan."},  // a directory
  };
  ShowErrors = false;  // the message as it would be shown
  for (const Case& c : cases) {
    FileRecord f;
    EXPECT_FALSE(c.create ? CreateFile(f, c.typed, 1) : OpenShared(f, c.typed, 1)) << c.typed;
    EXPECT_EQ(MessageText + IOErrorText(IOCode), c.message);
  }
  for (const char* made : {"MIJNKLANT.DBF", "MIJN KLANT.DBF", "LANGENAAM.DBF", "CAF.DBF"})
    EXPECT_FALSE(Exists(tmp.File(std::string("data/") + made))) << made;
  ShowErrors = true;
  test::SnapshotAtKeyRead();
  FileRecord f;
  EXPECT_FALSE(CreateFile(f, "langenaam.dbf", 1));
  ASSERT_EQ(test::Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(test::Snapshots[0], "Geen geldige DOS-naam"));
}

TEST(FileNames, DirPartAndNamePart) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"D:\\DATA\\A.DEF", "D:\\DATA\\", "A.DEF"},
      {" D:\\DATA\\A.DEF ", "D:\\DATA\\", "A.DEF"},
      {"D:\\MIJN DATA\\EEN NAAM", "D:\\MIJN DATA\\", "EEN NAAM"},  // inner blanks stay
      {"A.DEF", "", "A.DEF"},
      {"D:A.DEF", "D:", "A.DEF"},
      {"D:/X/Y.Z", "D:/X/", "Y.Z"},
      {"D:\\DATA\\", "D:\\DATA\\", ""},
      {"C:\\X\\ABCDEFGH.IJK", "C:\\X\\", "ABCDEFGH.IJK"},
      // no separator among the last 12 characters
      {"C:\\X\\ABCDEFGHIJKLM", "C:\\X\\A", "BCDEFGHIJKLM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
  }
}

TEST(FileNames, ChangeExt) {
  struct Case {
    const char* name;
    const char* ext;
    const char* out;
  } cases[] = {
      {"NAME", "DEF", "NAME.DEF"},
      {"NAME.TXT", "DEF", "NAME.TXT"},
      {"NAME.TXT", ".DEF", "NAME.DEF"},
      {"NAME", ".DEF", "NAME.DEF"},
      {"..\\X", "DEF", "..\\X.DEF"},  // the dots of ".." are no extension
      {"D:\\A.1\\X", "DEF", "D:\\A.1\\X.DEF"},  // a dot before the last "\" neither
      {"D:\\A.1\\X", ".DBT", "D:\\A.1\\X.DBT"},
      {" NAME.TX ", "DEFAULT", "NAME.TX"},
      {"NAME", "DEFAULT", "NAME.DEF"},
      {"NAME.DBF", ".NDX", "NAME.NDX"},
      {"NA ME", "DEF", "NA ME.DEF"},  // the blank stays: no name turns into another
      {"NAME.LONG", ".DEF", "NAME.LONG.DEF"},  // ".LONG" is beyond the last four
  };
  for (const Case& c : cases) EXPECT_EQ(ChangeExt(c.name, c.ext), c.out) << c.name << " " << c.ext;
}

TEST(FileNames, ShortPathAndSetBackslash) {
  struct Case {
    const char* path;
    int width;
    const char* out;
  } cases[] = {
      {"D:\\VERYLONGDIRECTORY\\FILE.TXT", 15, "D:\\...\\FILE.TXT"},
      {"D:\\VERYLONGDIRECTORY\\FILE.TXT", 80, "D:\\VERYLONGDIRECTORY\\FILE.TXT"},
      {"D:\\A\\BB\\CC\\FILE.TXT", 18, "D:\\...\\CC\\FILE.TXT"},
      {"D:\\A\\BB\\CC\\FILE.TXT", 17, "D:\\...\\FILE.TXT"},
      {"D:\\VERYLONGDIRECTORY\\FILE.TXT", 10, "D:\\...T"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortPath(c.path, c.width), c.out) << c.path << " " << c.width;
    EXPECT_LE(ShortPath(c.path, c.width).size(), size_t(c.width));
  }
  EXPECT_EQ(SetBackslash("D:\\DATA", true), "D:\\DATA\\");
  EXPECT_EQ(SetBackslash("D:\\DATA\\", true), "D:\\DATA\\");
  EXPECT_EQ(SetBackslash("", true), "\\");
  EXPECT_EQ(SetBackslash("D:\\DATA\\", false), "D:\\DATA");
  EXPECT_EQ(SetBackslash("D:\\DATA", false), "D:\\DATA");
}

TEST_F(FilesTest, ReadBlockAtPositionsAndAtTheEnd) {
  FileRecord f;
  ASSERT_TRUE(CreateFile(f, "D:\\BLOK.DAT", 0));
  EXPECT_EQ(f.recSize, 128);
  char rec[128];
  for (char c : {'a', 'b', 'c'}) {
    memset(rec, c, sizeof rec);
    EXPECT_EQ(WriteBlock(f, -1, 1, rec), 1);  // at the current position
  }
  EXPECT_EQ(ReadAll(tmp.File("BLOK.DAT")).size(), 384u);
  EXPECT_EQ(ReadBlock(f, 1, 1, rec), 1);
  EXPECT_EQ(rec[0], 'b');
  EXPECT_EQ(ReadBlock(f, -1, 1, rec), 1);  // -1 reads on
  EXPECT_EQ(rec[0], 'c');
  EXPECT_EQ(ReadBlock(f, 0, 1, rec), 1);  // 0 rewinds
  EXPECT_EQ(rec[0], 'a');
  char two[256];
  EXPECT_EQ(ReadBlock(f, 2, 2, two), 1) << "one record left";
  ShowErrors = false;
  EXPECT_EQ(ReadBlock(f, 3, 1, rec), 0) << "reading at the end is a failure";
  EXPECT_TRUE(IOFailed);
  EXPECT_EQ(IOCode, 100);
  ShowErrors = true;
  EXPECT_TRUE(CloseFile(f));
  ShowErrors = false;
  EXPECT_EQ(ReadBlock(f, 0, 1, rec), 0);
  EXPECT_EQ(IOCode, 103) << "closed record";
}

TEST_F(FilesTest, WriteThatComesShortIsError101) {
  setenv("FC_DEVICES", "LPT1=/dev/full", 1);
  FileRecord f;
  bool created = CreateFile(f, "LPT1", 1);
  unsetenv("FC_DEVICES");
  ASSERT_TRUE(created);
  ShowErrors = false;
  EXPECT_EQ(WriteBlock(f, -1, 4, "abcd"), 0);
  EXPECT_EQ(IOCode, dosDiskFull);
  EXPECT_TRUE(IOFailed);
}

// Text output goes out in blocks: lines of every length, across many block
// ends, arrive byte for byte and in order, whatever mix of WriteTextStr and
// WriteTextLine made them.
TEST_F(FilesTest, LongTextFileWrittenLineByLineIsExact) {
  TextFile t;
  ASSERT_TRUE(CreateText(t, "D:\\LIJST.TXT"));
  std::string want;
  for (int i = 0; i < 6000; ++i) {
    std::string line(static_cast<size_t>(i * 37 % 301), static_cast<char>('A' + i % 26));
    if (i % 7 == 0) {
      ASSERT_TRUE(WriteTextStr(t, line));
      want += line;
    } else {
      ASSERT_TRUE(WriteTextLine(t, line));
      want += line + "\r\n";
    }
  }
  std::string big(3 * TextBufferSize + 5, 'z');  // one text larger than the buffer
  ASSERT_TRUE(WriteTextStr(t, big));
  want += big;
  ASSERT_TRUE(WriteTextLine(t, "einde"));
  want += "einde\r\n";
  EXPECT_LT(ReadAll(tmp.File("LIJST.TXT")).size(), want.size()) << "the last block waits";
  ASSERT_TRUE(CloseText(t));
  EXPECT_EQ(ReadAll(tmp.File("LIJST.TXT")), want);
  EXPECT_EQ(DosOpenHandles(), 0);
}

// A file size limit makes the disk "full" at a chosen byte.
struct FileSizeLimit {
  rlimit saved{};
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit r = saved;
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
  }
};

// A block that does not fit is reported at the write that sends it, for the
// file's name; what fitted is on disk exactly once.
TEST_F(FilesTest, TextWriteErrorShowsWhenTheBlockIsWritten) {
  TextFile t;
  ASSERT_TRUE(CreateText(t, "D:\\VOL.TXT"));
  ShowErrors = false;
  std::string want;
  bool ok = true;
  {
    FileSizeLimit limit(TextBufferSize + 1000);
    int lines = 0;
    while (ok && lines < 10000) {
      std::string line = "regel " + std::to_string(++lines);
      ok = WriteTextLine(t, line);
      want += line + "\r\n";
    }
    EXPECT_FALSE(ok) << "the disk filled up";
    EXPECT_GT(lines, 1000) << "lines before the first block are kept in memory";
  }
  EXPECT_EQ(IOCode, dosDiskFull);
  EXPECT_EQ(MessageText, "D:\\VOL.TXT: ");
  std::string disk = ReadAll(tmp.File("VOL.TXT"));
  EXPECT_EQ(disk.size(), TextBufferSize + 1000);
  EXPECT_EQ(disk, want.substr(0, disk.size()));
  ShowErrors = true;
  EXPECT_TRUE(WriteTextLine(t, "daarna")) << "the refused block is gone, the file stays usable";
  EXPECT_TRUE(CloseText(t));
  EXPECT_EQ(ReadAll(tmp.File("VOL.TXT")), disk + "daarna\r\n");
}

// A disk that fills up at any call of a text file's life: the failure is
// reported, what is on disk is the start of the text with nothing twice, and
// the file is closed.
TEST_F(FilesTest, TextFileAtAFullDiskKeepsAPrefix) {
  std::string want;
  for (int i = 0; i < 3000; ++i) want += "regel " + std::to_string(i) + "\r\n";
  bool ok = false;
  auto write = [&] {
    TextFile t;
    ok = CreateText(t, "D:\\VOL.TXT");
    for (int i = 0; ok && i < 3000; ++i) ok = WriteTextLine(t, "regel " + std::to_string(i));
    ok = CloseText(t) && ok;
  };
  test::FaultPlan full;
  full.calls = changingHostCalls | HostCallBit(HostCall::close);
  full.error = ENOSPC;
  full.sticky = full.partial = true;
  ShowErrors = false;
  long calls = test::ForEachFailedCall(
      full, [&] { unlink(tmp.File("VOL.TXT").c_str()); }, write, [&](long, HostCall) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(IOFailed);
        std::string disk = ReadAll(tmp.File("VOL.TXT"));
        EXPECT_EQ(disk, want.substr(0, disk.size()));
        EXPECT_EQ(DosOpenHandles(), 0);
      });
  EXPECT_GE(calls, 4) << "open, truncate, two blocks, close";
}

// What is still buffered is written by CloseText: a failure there is the
// write's error for the file's name, and the file is closed all the same.
TEST_F(FilesTest, TextWriteErrorAtCloseIsReported) {
  TextFile t;
  ASSERT_TRUE(CreateText(t, "D:\\KORT.TXT"));
  ShowErrors = false;
  {
    FileSizeLimit limit(10);
    EXPECT_TRUE(WriteTextLine(t, "eerste regel"));
    EXPECT_TRUE(WriteTextStr(t, "tweede"));
    EXPECT_FALSE(CloseText(t));
  }
  EXPECT_TRUE(IOFailed);
  EXPECT_EQ(IOCode, dosDiskFull);
  EXPECT_EQ(MessageText, "D:\\KORT.TXT: ");
  EXPECT_EQ(ReadAll(tmp.File("KORT.TXT")), "eerste reg");
  EXPECT_EQ(DosOpenHandles(), 0) << "closed despite the error";
  EXPECT_FALSE(t.open);
  ShowErrors = true;
  ASSERT_TRUE(CreateText(t, "nul"));  // a device gets each text at once
  EXPECT_TRUE(WriteTextLine(t, "weg"));
  EXPECT_TRUE(CloseText(t));
  ShowErrors = false;
  EXPECT_FALSE(WriteTextLine(t, "dicht")) << "a closed file refuses at once";
  EXPECT_EQ(IOCode, 103);
}

// A range that another station holds is tried three times, each try waiting
// up to 2 s for the lock to go, with a short tone and a 180 ms pause between
// the tries, and then reported as error 5.
TEST_F(FilesTest, BlockInLockedRangeIsTriedThreeTimes) {
  test::ChildHolder child(test::HoldLock("A:\\KAART.DBF", 100, 50));
  ASSERT_TRUE(child.ready);
  FileRecord f;
  ASSERT_TRUE(OpenShared(f, "A:\\KAART.DBF", 10));
  char buf[20];
  ShowErrors = false;
  uint64_t before = VirtualMillis();
  EXPECT_EQ(ReadBlock(f, 11, 2, buf), 0);
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_EQ(TonesOf(150), 2);
  EXPECT_EQ(VirtualMillis() - before, 3u * dosTransferWaitMs + 2u * (15 + 180));
  EXPECT_EQ(WriteBlock(f, 14, 1, "0123456789"), 0);
  EXPECT_EQ(TonesOf(150), 4);
  EXPECT_EQ(ReadBlock(f, 15, 1, buf), 1) << "beside the lock";
  child.Release();
  EXPECT_EQ(ReadBlock(f, 11, 2, buf), 2);
}

TEST_F(FilesTest, LockToTheEndCoversTheRestOfTheFile) {
  FileRecord f;
  ASSERT_TRUE(OpenShared(f, "A:\\KAART.DBF", 1));
  uint16_t other = 0;
  ASSERT_EQ(DosOpen("A:\\KAART.DBF", dosReadWrite | dosDenyNone, other), 0);
  ASSERT_TRUE(LockRegion(f, 4, 0));  // 996 bytes
  EXPECT_EQ(DosLock(other, 3, 1), 0);
  EXPECT_EQ(DosLock(other, 4, 1), dosLockViolation);
  EXPECT_EQ(DosLock(other, 999, 1), dosLockViolation);
  EXPECT_EQ(DosLock(other, 1000, 1), 0);
  // The probes open and close the file; the locks stay.
  EXPECT_TRUE(FileInUse("A:\\KAART.DBF"));
  EXPECT_TRUE(FileCanOpen("A:\\KAART.DBF"));
  EXPECT_EQ(FileSizeOf("A:\\KAART.DBF"), 1000u);
  EXPECT_EQ(DosLock(other, 500, 1), dosLockViolation);
  // The file grows; the unlock still frees exactly what was locked.
  char more[500] = {};
  ASSERT_EQ(WriteBlock(f, 1100, 500, more), 500);
  UnlockRegion(f, 4, 0);
  EXPECT_EQ(DosLock(other, 4, 996), 0);
  // At or past the end at least one byte is locked; length 0 never reaches
  // the host.
  ASSERT_TRUE(LockRegion(f, 2000, -1));
  EXPECT_EQ(DosLock(other, 2000, 1), dosLockViolation);
  ASSERT_TRUE(LockRegion(f, 1500, 0));  // the last 100 bytes
  EXPECT_EQ(DosLock(other, 1599, 1), dosLockViolation);
  UnlockRegion(f, 1500, 0);
  EXPECT_EQ(DosLock(other, 1500, 100), 0);
  ASSERT_TRUE(LockRegion(f, 3000, 20));
  EXPECT_EQ(DosLock(other, 3019, 1), dosLockViolation);
  UnlockRegion(f, 3000, 20);
  EXPECT_EQ(DosLock(other, 3000, 20), 0);
}

// Another station's lock: five silent retries with a 300 Hz tone, then the
// Opnieuw/Afbreken question (128); Opnieuw asks again at once.
TEST_F(FilesTest, HeldLockRetriesThenAsks) {
  test::ChildHolder child(test::HoldLock("A:\\KAART.DBF", 0, 10));
  ASSERT_TRUE(child.ready);
  FileRecord f;
  ASSERT_TRUE(OpenShared(f, "A:\\KAART.DBF", 1));
  ShowErrors = false;  // the question comes all the same
  AddKeys("O");
  test::SnapshotAtKeyRead({CharKey('A')});  // the second question
  uint64_t before = VirtualMillis();
  EXPECT_FALSE(LockRegion(f, 5, 1));
  EXPECT_EQ(KeysLeft(), 0);
  ASSERT_EQ(test::Snapshots.size(), 1u) << "asked twice";
  EXPECT_TRUE(test::SnapshotHas(test::Snapshots[0],
                                "Blokkeren A:\\KAART.DBF mislukt: Bestandsdeel is geblokkeerd"));
  EXPECT_TRUE(IOFailed);
  EXPECT_EQ(TonesOf(300), 5);
  for (const ToneEntry& t : ToneLog())
    if (t.hz == 300) {
      EXPECT_EQ(t.ms, 15u);
    }
  // Each try waits 650 ms for the lock to go: six tries before the question
  // (about 5 s with the pauses) and the one that Opnieuw asked for.
  EXPECT_GE(VirtualMillis() - before, 7u * 650 + 5u * (15 + 180));
  EXPECT_TRUE(LockRegion(f, 10, 5)) << "beside the held range";
}

// Programs changing one file meet each other's short locks: a lock or a
// block that another program holds for a moment is waited for, without a
// question.
TEST_F(FilesTest, ShortLockOfAnotherProgramIsWaitedFor) {
  UseRealClock();
  FileRecord f;
  ASSERT_TRUE(OpenShared(f, "A:\\KAART.DBF", 1));
  for (bool lock : {true, false}) {
    test::ChildHolder child(test::HoldLock("A:\\KAART.DBF", 0, 10));
    ASSERT_TRUE(child.ready);
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      child.Release();
    });
    auto start = std::chrono::steady_clock::now();
    char buf[10];
    if (lock) {
      EXPECT_TRUE(LockRegion(f, 5, 1));
      UnlockRegion(f, 5, 1);
    } else {
      EXPECT_EQ(ReadBlock(f, 0, 10, buf), 10);
    }
    auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_GE(waited, std::chrono::milliseconds(250)) << (lock ? "lock" : "read");
    EXPECT_LT(waited, std::chrono::milliseconds(dosTransferWaitMs)) << "waited, not refused";
    EXPECT_FALSE(IOFailed);
  }
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_TRUE(test::Snapshots.empty());
}

// Sixteen programs change one counter under one lock and read it meanwhile
// without the lock: every change lands, and no read or lock is refused or
// asked about.
TEST_F(FilesTest, SixteenProgramsShareOneLockWithoutAQuestion) {
  UseRealClock();
  FileRecord f;
  uint32_t count = 0;
  ASSERT_TRUE(CreateFile(f, "D:\\TELLER.DAT", 1));
  ASSERT_EQ(WriteBlock(f, 0, 4, &count), 4);
  ASSERT_TRUE(CloseFile(f));
  constexpr int programs = 16, changes = 2000;
  std::vector<pid_t> pids;
  for (int p = 0; p < programs; ++p) {
    pid_t pid = fork();
    if (pid == 0) {
      KeyScriptEndedProc = [] { _exit(3); };  // a message or question waits for a key
      uint32_t n = 0;
      if (!OpenShared(f, "D:\\TELLER.DAT", 1)) _exit(4);
      for (int i = 0; i < changes; ++i) {
        if (ReadBlock(f, 0, 4, &n) != 4 || !LockRegion(f, 0, 4)) _exit(5);
        if (ReadBlock(f, 0, 4, &n) != 4) _exit(6);
        ++n;
        if (WriteBlock(f, 0, 4, &n) != 4) _exit(7);
        UnlockRegion(f, 0, 4);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  ASSERT_TRUE(OpenReadOnly(f, "D:\\TELLER.DAT", 1));
  ASSERT_EQ(ReadBlock(f, 0, 4, &count), 4);
  EXPECT_EQ(count, uint32_t(programs * changes));
  CloseFile(f);
}

TEST_F(FilesTest, FileHeldByAnotherProcess) {
  test::ChildHolder child(test::HoldOpen("A:\\KAART.DBF", dosRead | dosDenyNone));
  ASSERT_TRUE(child.ready);
  EXPECT_TRUE(FileInUse("A:\\KAART.DBF"));
  EXPECT_TRUE(FileCanOpen("A:\\KAART.DBF"));
  ShowErrors = false;
  FileRecord f;
  EXPECT_FALSE(EraseFile("A:\\KAART.DBF"));
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_FALSE(RenameFile("A:\\KAART.DBF", "NIEUW.DBF"));
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_FALSE(CreateFile(f, "A:\\KAART.DBF", 1));
  EXPECT_EQ(IOCode, dosAccessDenied);
  std::ofstream(tmp.File("data/oud.dbf")) << "oud";
  EXPECT_FALSE(ReplaceFile("A:\\OUD.DBF", "KAART.DBF"));
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")).size(), 1000u);
  child.Release();
  EXPECT_FALSE(FileInUse("A:\\KAART.DBF"));
  EXPECT_FALSE(FileInUse("A:\\GEEN.DBF")) << "a missing file is not in use";
  EXPECT_TRUE(ReplaceFile("A:\\OUD.DBF", "KAART.DBF"));
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")), "oud");
  EXPECT_FALSE(Exists(tmp.File("data/oud.dbf")));
}

TEST_F(FilesTest, RenameStaysInTheOldDirectoryAndNeverReplaces) {
  std::ofstream(tmp.File("data/A.DEF")) << "a";
  ASSERT_TRUE(RenameFile("D:\\DATA\\A.DEF", "B.DEB"));
  EXPECT_EQ(ReadAll(tmp.File("data/B.DEB")), "a");
  ASSERT_TRUE(RenameFile("D:\\DATA\\B.DEB", "C:\\ELSEWHERE\\C.DEF"));  // name part only
  EXPECT_EQ(ReadAll(tmp.File("data/C.DEF")), "a");
  ShowErrors = false;
  EXPECT_FALSE(RenameFile("D:\\DATA\\C.DEF", "KAART.DBF"));
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")).size(), 1000u);
  EXPECT_FALSE(EraseFile("D:\\DATA\\GEEN.DBF"));
  EXPECT_EQ(IOCode, dosFileNotFound);
}

TEST_F(FilesTest, CreateAsksBeforeReplacing) {
  std::ofstream(tmp.File("PRN")) << "kept";
  TextFile t;
  AddKeys("N");
  EXPECT_FALSE(CreateText(t, "PRN")) << "PRN is an ordinary name";
  EXPECT_EQ(ReadAll(tmp.File("PRN")), "kept");
  AddKeys("J");
  ASSERT_TRUE(CreateText(t, "PRN"));
  EXPECT_TRUE(WriteTextStr(t, "Regel"));
  EXPECT_TRUE(WriteTextLine(t, " 1"));
  EXPECT_TRUE(WriteTextLine(t, ""));
  EXPECT_TRUE(CloseText(t));
  EXPECT_EQ(ReadAll(tmp.File("PRN")), "Regel 1\r\n\r\n");
  EXPECT_EQ(FileNameOf(t), "PRN");
  ASSERT_TRUE(CreateText(t, "nul")) << "devices are opened without a question";
  EXPECT_TRUE(WriteTextLine(t, "weg"));
  EXPECT_TRUE(CloseText(t));
  EXPECT_FALSE(Exists(tmp.File("NUL")));
  FileRecord f;
  AddKeys("N");
  EXPECT_FALSE(CreateFileAsk(f, "D:\\DATA\\KAART.DBF", 1));
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")).size(), 1000u);
  AddKeys("J");
  ASSERT_TRUE(CreateFileAsk(f, "D:\\DATA\\KAART.DBF", 1));
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")), "");
  ASSERT_TRUE(CreateFileAsk(f, "D:\\NIEUW.DBF", 1)) << "a new file without question";
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(FilesTest, FlushCommitsAndKeepsTheFileOpen) {
  FileRecord f;
  ASSERT_TRUE(OpenShared(f, "A:\\KAART.DBF", 1));
  int handles = DosOpenHandles();
  ResetFileFaults();
  UseHostFileCalls(FaultFileCalls);
  EXPECT_TRUE(FlushFile(f));
  EXPECT_EQ(FileFaults.perCall[size_t(HostCall::fsync)], 1);
  UseHostFileCalls(RealFileCalls);
  EXPECT_EQ(DosOpenHandles(), handles) << "the duplicate is closed again";
  EXPECT_EQ(WriteBlock(f, 0, 1, "x"), 1);
  EXPECT_EQ(f.mode, fmInOut);
}

TEST_F(FilesTest, ProbesAreSilent) {
  // Messages stay on: any error shown would need a key the script lacks.
  EXPECT_TRUE(FileExists("D:\\DATA\\KAART.DBF"));
  EXPECT_TRUE(FileExists("d:\\data\\k*.dbf"));
  EXPECT_FALSE(FileExists("D:\\DATA"));  // directories are not files
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("D:\\GEEN\\X.DBF"));
  EXPECT_TRUE(ShowErrors);
  EXPECT_EQ(FileSizeOf("A:\\KAART.DBF"), 1000u);
  EXPECT_EQ(FileSizeOf("A:\\GEEN.DBF"), 0u);
  EXPECT_FALSE(FileCanOpen("A:\\GEEN.DBF"));
  EXPECT_FALSE(FileInUse("A:\\KAART.DBF"));
  EXPECT_TRUE(DirExists("D:\\DATA\\"));
  EXPECT_TRUE(DirExists("A:\\"));
  EXPECT_FALSE(DirExists("D:\\DATA\\KAART.DBF"));
  EXPECT_FALSE(DirExists("D:\\GEEN"));
  EXPECT_EQ(DosOpenHandles(), 0);
  std::string dir;
  DosGetCurDir(0, dir);
  EXPECT_EQ(dir, "D:\\") << "current directory kept";
  DosGetCurDir(1, dir);
  EXPECT_EQ(dir, "A:\\") << "and that of the drive tested";
}

// A name without wildcards is asked for alone: spelt as on the host or in
// small letters, no directory is listed; it is the file that an open or a
// create of the name reaches, so a create asks before it replaces it.
TEST_F(FilesTest, FileExistsAsksForTheOneName) {
  for (const char* name : {"data/KLANT.DBF", "data/Mixed.Dbf", "data/lange-naam.dbf"})
    std::ofstream(tmp.File(name)) << "x";
  mkdir(tmp.File("data/SUB.DBF").c_str(), 0777);
  struct Case {
    const char* name;
    bool exists;
    long listings;
  } cases[] = {
      {"D:\\DATA\\KLANT.DBF", true, 0}, {"D:\\DATA\\KAART.DBF", true, 0},
      {"D:\\DATA\\MIXED.DBF", true, 1}, {"D:\\DATA\\LANGE-NAAM.DBF", true, 0},
      {"D:\\DATA\\SUB.DBF", false, 0},  {"D:\\DATA\\K*.DBF", true, 1},
      {"D:\\DATA\\LANGE-*.DBF", false, 1},  // listings show 8.3 names only
  };
  ResetFileFaults();
  UseHostFileCalls(FaultFileCalls);
  for (const Case& c : cases) {
    long before = FileFaults.perCall[size_t(HostCall::opendir)];
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(FileFaults.perCall[size_t(HostCall::opendir)] - before, c.listings) << c.name;
  }
  UseHostFileCalls(RealFileCalls);
  FileRecord f;
  AddKeys("N");
  EXPECT_FALSE(CreateFileAsk(f, "D:\\DATA\\LANGE-NAAM.DBF", 1));
  EXPECT_EQ(ReadAll(tmp.File("data/lange-naam.dbf")), "x");
  EXPECT_EQ(KeysLeft(), 0);
}

TEST_F(FilesTest, SizeAndTimeOfAnOpenFile) {
  FileRecord f;
  uint32_t when = 0;
  EXPECT_EQ(FileSizeOf(f), 0u) << "not open";
  EXPECT_FALSE(FileTimeOf(f, when));
  ASSERT_TRUE(OpenReadOnly(f, "A:\\KAART.DBF", 10));
  EXPECT_EQ(FileSizeOf(f), 1000u) << "bytes, whatever the record size";
  ASSERT_TRUE(FileTimeOf(f, when));
  struct stat st;
  ASSERT_EQ(stat(tmp.File("data/kaart.dbf").c_str(), &st), 0);
  EXPECT_EQ(when, DosTimeFromHost(st.st_mtime));
  CloseFile(f);
  EXPECT_EQ(FileSizeOf(f), 0u);
}

// A current directory whose DOS name is longer than a path may be is kept
// when another directory is tested, and a directory name too long is not cut.
TEST_F(FilesTest, DirExistsKeepsADeepCurrentDirectory) {
  std::string host = tmp.path, dos = "D:";
  for (int i = 0; i < 9; ++i) {
    host += "/DIRECTRY" + std::to_string(i);
    dos += "\\DIRECTRY" + std::to_string(i);
    ASSERT_EQ(mkdir(host.c_str(), 0777), 0);
  }
  ASSERT_GT(dos.size(), 80u);
  InitDrives("A=" + tmp.path + "/data;D=" + tmp.path, host);
  ShowErrors = false;
  EXPECT_TRUE(DirExists("D:\\DATA"));
  EXPECT_TRUE(DirExists("\\DATA\\"));
  std::string dir;
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, dos);
  // 80 characters whose first 79 name an existing directory.
  std::string shorter = "D:\\" + std::string(76, 'X');
  ASSERT_EQ(mkdir(tmp.File(shorter.substr(3)).c_str(), 0777), 0);
  EXPECT_TRUE(DirExists(shorter));
  EXPECT_FALSE(DirExists(shorter + "Y"));
  EXPECT_TRUE(DirExists(shorter + "\\")) << "the trailing backslash is no part of the name";
}

TEST_F(FilesTest, WriteRightsProbeNeverTouchesExistingFiles) {
  // Every probe name but one is taken by a file of somebody else.
  for (int n = 0; n < 999; ++n)
    if (n != 500) std::ofstream(tmp.File("data/TESTRGHT." + std::to_string(n))) << "van een ander";
  EXPECT_TRUE(CanWriteDir("D:\\DATA\\"));
  EXPECT_FALSE(Exists(tmp.File("data/TESTRGHT.500"))) << "the probe is erased again";
  EXPECT_EQ(ReadAll(tmp.File("data/TESTRGHT.0")), "van een ander");
  EXPECT_EQ(ReadAll(tmp.File("data/TESTRGHT.998")), "van een ander");
  EXPECT_TRUE(CanWriteDir("D:\\KAART.DBF")) << "the directory part of the path";
  EXPECT_FALSE(CanWriteDir("D:\\GEEN\\"));
  EXPECT_TRUE(ShowErrors);
  EXPECT_EQ(DosOpenHandles(), 0);
}

// A probe that cannot be erased again (created read-only under this mask)
// is reported, and the program goes on: the creation worked.
TEST_F(FilesTest, WriteRightsProbeThatStaysIsReported) {
  mode_t mask = umask(0222);
  test::SnapshotAtKeyRead();
  bool ok = CanWriteDir("D:\\DATA\\");
  umask(mask);
  EXPECT_TRUE(ok);
  ASSERT_EQ(test::Snapshots.size(), 1u) << "the failed erase waited for a key";
  EXPECT_TRUE(test::SnapshotHas(test::Snapshots[0], "Verwijder D:\\DATA\\TESTRGHT."));
  int left = 0;
  for (int n = 0; n < 999; ++n) left += Exists(tmp.File("data/TESTRGHT." + std::to_string(n)));
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(ShowErrors);
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST_F(FilesTest, ShellRunsTheInterpreterAndPutsTheScreenBack) {
  const char* had = getenv("COMSPEC");
  std::string old = had ? had : "";
  std::string script = tmp.File("shell.sh");
  std::ofstream(script) << "#!/bin/sh\necho ran > \"" << tmp.File("ran") << "\"\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  WriteAt("Kaartenbak", 5, 3);
  uint8_t attr = TextAttr = 0x1E;
  std::vector<uint8_t> buffer;
  ShellToDos(buffer, "FCDESIGN");
  EXPECT_EQ(ReadAll(tmp.File("ran")), "ran\n");
  EXPECT_EQ(buffer.size(), 80u * 25 * 2);
  EXPECT_TRUE(test::OnScreen("Kaartenbak"));
  EXPECT_FALSE(test::OnScreen("Typ EXIT"));
  EXPECT_EQ(TextAttr, attr);
  // An interpreter that cannot be started is reported with its name.
  setenv("COMSPEC", tmp.File("geen").c_str(), 1);
  AddKeys(" ");
  ShellToDos(buffer, "FCDESIGN");
  EXPECT_TRUE(IOFailed);
  EXPECT_EQ(KeysLeft(), 0) << "the error waited for a key";
  EXPECT_TRUE(test::OnScreen("Kaartenbak"));
  if (had) setenv("COMSPEC", old.c_str(), 1);
  else unsetenv("COMSPEC");
}

// Text input: lines end at CR LF, CR or LF, whatever mix a file has; a line
// keeps its first 255 characters; 1Ah ends the text; the last line needs no
// line end; trimming takes blanks and control codes off the end only.
TEST_F(FilesTest, TextLinesAsTheyEndInTheFile) {
  const std::string long300 = std::string(250, 'a') + std::string(50, 'b');
  struct {
    const char* what;
    std::string bytes;
    bool trim;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", false, {}},
      {"CR LF, CR and LF", "een\r\ntwee\rdrie\nvier\r\n", false, {"een", "twee", "drie", "vier"}},
      {"LF CR is two ends", "a\n\rb", false, {"a", "", "b"}},
      {"blank lines kept", "\r\n\r\nx", false, {"", "", "x"}},
      {"no end on the last line", "@11\r\n1 Ja", false, {"@11", "1 Ja"}},
      {"long line cut, its rest dropped", long300 + "\r\nnext", false,
       {long300.substr(0, 255), "next"}},
      {"end mark ends the text", "een\r\ntw\x1A" "ee\r\ndrie\r\n", false, {"een", "tw"}},
      {"end mark after a line end", "een\r\n\x1A", false, {"een"}},
      {"trim", "  a b \t\x01\r\n \r\n", true, {"  a b", ""}},
      {"no trim", "a \t\r\n", false, {"a \t"}},
      {"line across the read block", std::string(16383, 'x') + "\r\ny", false,
       {std::string(255, 'x'), "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(tmp.File("TEKST.TXT"), std::ios::binary) << c.bytes;
    TextFile t;
    ASSERT_TRUE(OpenText(t, "D:\\TEKST.TXT"));
    std::vector<std::string> got;
    std::string line = "stale";
    while (ReadTextLine(t, line, c.trim)) got.push_back(line);
    EXPECT_EQ(got, c.lines);
    EXPECT_FALSE(IOFailed);
    EXPECT_FALSE(ReadTextLine(t, line, c.trim)) << "stays at the end";
    EXPECT_TRUE(CloseText(t));
  }
}

// A missing file is reported under its name; a read that fails asks, and
// Opnieuw reads the line after all, Afbreken gives up with IOFailed.
TEST_F(FilesTest, TextInputFailuresAskAndRetry) {
  TextFile t;
  ShowErrors = false;
  EXPECT_FALSE(OpenText(t, "D:\\GEEN.TXT"));
  EXPECT_TRUE(IOFailed);
  EXPECT_EQ(IOCode, dosFileNotFound);
  ShowErrors = true;
  std::ofstream(tmp.File("TEKST.TXT"), std::ios::binary) << "een\r\ntwee\r\n";
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Opnieuw" : "Afbreken");
    ASSERT_TRUE(OpenText(t, "D:\\TEKST.TXT"));
    UseHostFileCalls(FaultFileCalls);
    ResetFileFaults();
    FileFaults.counted = HostCallBit(HostCall::pread) | HostCallBit(HostCall::read);
    FileFaults.failAt = 1;
    FileFaults.error = EIO;
    AddKeys(retry ? "O" : "A");
    std::string line;
    bool read = ReadTextLine(t, line, true);
    UseHostFileCalls(RealFileCalls);
    EXPECT_EQ(FileFaults.failed, 1);
    EXPECT_EQ(KeysLeft(), 0) << "asked";
    EXPECT_EQ(read, retry);
    EXPECT_EQ(IOFailed, !retry);
    if (retry) {
      EXPECT_EQ(line, "een");
      EXPECT_TRUE(ReadTextLine(t, line, true));
      EXPECT_EQ(line, "twee");
    }
    CloseText(t);
  }
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// A copy carries every byte and the source's date; one that fails at any
// host call leaves no destination behind and reports the failure.
TEST_F(FilesTest, CopyKeepsDateAndLeavesNothingHalfWritten) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += char('a' + i % 26);
  std::ofstream(tmp.File("BRON.DEF")) << text;
  struct timespec old[2] = {{0, UTIME_OMIT}, {946684800, 0}};  // 1 Jan 2000
  ASSERT_EQ(utimensat(AT_FDCWD, tmp.File("BRON.DEF").c_str(), old, 0), 0);
  std::vector<uint8_t> buffer(1024);
  ASSERT_TRUE(CopyFileKeepDate("D:\\BRON.DEF", "D:\\DOEL.DEF", buffer.data(), 1024));
  EXPECT_EQ(ReadAll(tmp.File("DOEL.DEF")), text);
  struct stat st;
  ASSERT_EQ(stat(tmp.File("DOEL.DEF").c_str(), &st), 0);
  EXPECT_EQ(DosTimeFromHost(st.st_mtime), DosTimeFromHost(946684800));
  EXPECT_FALSE(test::OnScreen("wordt gekopieerd")) << "the message closes again";
  EXPECT_EQ(DosOpenHandles(), 0);

  AddKeys("N");  // an existing destination is replaced only when the user says so
  EXPECT_FALSE(CopyFileKeepDate("D:\\BRON.DEF", "D:\\DATA\\KAART.DBF", buffer.data(), 1024));
  EXPECT_EQ(ReadAll(tmp.File("data/kaart.dbf")).size(), 1000u);

  test::FaultPlan full;
  full.error = ENOSPC;
  full.calls = changingHostCalls;
  bool ok = true;
  long calls = test::ForEachFailedCall(
      full, [&] { unlink(tmp.File("DOEL.DEF").c_str()); },
      [&] {
        ShowErrors = false;
        ok = CopyFileKeepDate("D:\\BRON.DEF", "D:\\DOEL.DEF", buffer.data(), 1024);
        ShowErrors = true;
      },
      [&](long k, HostCall call) {
        EXPECT_FALSE(ok) << k << " " << HostCallName(call);
        EXPECT_TRUE(IOFailed);
        EXPECT_FALSE(Exists(tmp.File("DOEL.DEF"))) << k << " " << HostCallName(call);
        EXPECT_EQ(DosOpenHandles(), 0);
      });
  EXPECT_GE(calls, 7) << "create, five blocks, date";
}

// Appending goes behind the last line, over a closing 1Ah; a file that does
// not open for writing is reported and never created anew.
TEST_F(FilesTest, AppendAddsBehindTheTextAndNeverReplaces) {
  struct Case {
    std::string before, after;
  } cases[] = {
      {"blok 1\r\n", "blok 1\r\nblok 2\r\n"},
      {"blok 1\r\n\x1a", "blok 1\r\nblok 2\r\n"},
      {"", "blok 2\r\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(tmp.File("ARCH.LOG"), std::ios::binary) << c.before;
    TextFile t;
    ASSERT_TRUE(AppendTextFile(t, "D:\\ARCH.LOG"));
    EXPECT_TRUE(WriteTextLine(t, "blok 2"));
    EXPECT_TRUE(CloseText(t));
    EXPECT_EQ(ReadAll(tmp.File("ARCH.LOG")), c.after);
  }
  std::ofstream(tmp.File("ALLEEN.LOG")) << "vast\r\n";
  chmod(tmp.File("ALLEEN.LOG").c_str(), 0444);
  TextFile t;
  ShowErrors = false;
  if (geteuid() != 0) {
    EXPECT_FALSE(AppendTextFile(t, "D:\\ALLEEN.LOG"));
    EXPECT_EQ(IOCode, dosAccessDenied);
    EXPECT_FALSE(t.open);
  }
  EXPECT_EQ(ReadAll(tmp.File("ALLEEN.LOG")), "vast\r\n");
  EXPECT_FALSE(AppendTextFile(t, "D:\\GEEN.LOG"));
  EXPECT_FALSE(Exists(tmp.File("GEEN.LOG")));
}

TEST_F(FilesTest, LinkGivesASecondNameAndNeverReplaces) {
  ASSERT_TRUE(LinkFile("D:\\DATA\\KAART.DBF", "KAART.BAK"));
  struct stat a, b;
  ASSERT_EQ(stat(tmp.File("data/kaart.dbf").c_str(), &a), 0);
  ASSERT_EQ(stat(tmp.File("data/KAART.BAK").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  ShowErrors = false;
  EXPECT_FALSE(LinkFile("D:\\DATA\\KAART.DBF", "KAART.BAK"));
  EXPECT_EQ(IOCode, dosAccessDenied);
  EXPECT_FALSE(LinkFile("D:\\DATA\\GEEN.DBF", "GEEN.BAK"));
  EXPECT_EQ(IOCode, dosFileNotFound);
}

}  // namespace
}  // namespace fc
