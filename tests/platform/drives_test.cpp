/*
 * Builds small host trees in temporary directories, loads a drive table over them and checks that
 * DOS names and host paths translate into each other. Names go in through DosToHost and come back
 * through HostToDos, while DosChDir and SetCurrentDrive move the starting point for relative
 * names. The table and the current directories are process-wide state, so a test that depends on
 * them calls InitDrives or clears Drives before its first lookup. Later tests check the remote and
 * private marks, the 8.3 name rule, device names and the mapping of errno values.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/dosfiles.h"
#include "platform/doserror.h"
#include "platform/hosttext.h"
#include "platform/process.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

// The temporary stream closes at the end of the statement, so the one-byte file is complete on
// return.
void Touch(const std::string& p) { std::ofstream(p) << "x"; }

// Host names are in mixed case, so an upper-case DOS name matches only through a search that
// ignores case. F's root lies inside D's, which gives files under Sub two DOS names.
struct DrivesTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    mkdir(tmp.File("Sub").c_str(), 0777);
    // mkdir creates one level at a time, so Sub has to exist first.
    mkdir(tmp.File("Sub/deeper").c_str(), 0777);
    // Too long for an 8.3 name, yet reachable because it exists; LANGE-MAP, 9 characters and
    // absent, is refused.
    mkdir(tmp.File("a-very-long-directory").c_str(), 0777);
    Touch(tmp.File("klant.dbf"));
    Touch(tmp.File("Sub/Memo.Dbt"));
    InitDrives("D=" + tmp.path + ";F=" + tmp.path + "/Sub,remote", tmp.path);
  }
};

// The refusals differ by cause: GEEN could be a DOS name but is absent, so the path is not found,
// while a part that breaks the 8.3 rule and matches nothing is an invalid name. The last row
// breaks both the length and the name rule, and the length error wins.
TEST_F(DrivesTest, TranslatesDosPathsThroughTheTable) {
  struct Case {
    std::string dos;
    uint8_t rc;
    std::string host;  // relative to the temp dir
  } cases[] = {
      {"D:\\KLANT.DBF", 0, "/klant.dbf"},          // existing name found whatever its case
      {"d:\\klant.dbf", 0, "/klant.dbf"},
      {"D:\\SUB\\MEMO.DBT", 0, "/Sub/Memo.Dbt"},
      {"D:/sub/memo.dbt", 0, "/Sub/Memo.Dbt"},      // "/" as separator
      {"D:\\NIEUW.DBF", 0, "/NIEUW.DBF"},           // new names upper case
      {"D:\\new.dbf", 0, "/NEW.DBF"},
      {"KLANT.DBF", 0, "/klant.dbf"},               // current drive and directory
      {"D:\\..\\..\\KLANT.DBF", 0, "/klant.dbf"},   // ".." stops at the root
      {"D:\\SUB\\..\\.\\KLANT.DBF", 0, "/klant.dbf"},
      {"F:\\..\\MEMO.DBT", 0, "/Sub/Memo.Dbt"},     // F's root is Sub
      {"F:\\DEEPER", 0, "/Sub/deeper"},
      {"D:\\A-VERY-LONG-DIRECTORY\\X.DBF", 0, "/a-very-long-directory/X.DBF"},
      {"D:\\GEEN\\X.DBF", dosPathNotFound, ""},     // missing directory
      {"D:\\LANGENAAMX.DBF", dosInvalidName, ""},   // not an 8.3 name, not present
      {"D:\\MIJN KLANT.DBF", dosInvalidName, ""},  // a blank
      {"D:\\GEEN.DIR\\X.DBF", dosPathNotFound, ""},
      {"D:\\LANGE-MAP\\X.DBF", dosInvalidName, ""},
      {"D:\\A:B\\X.DBF", dosInvalidName, ""},
      {"E:\\X.DBF", dosInvalidDrive, ""},           // unmapped drive
      {"D:\\SUB\\" + std::string(74, 'A'), dosPathTooLong, ""},  // 81 characters
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(DosToHost(c.dos, host), c.rc) << c.dos;
    // A refused row has no host path to compare.
    if (c.rc == 0) {
      EXPECT_EQ(host, tmp.path + c.host) << c.dos;
    }
  }
}

// The limit applies to the name as given, before the "." parts are dropped: 3 for "D:\", 60 for
// thirty ".\" and 17 for the rest make 80, although the resolved path is short.
TEST_F(DrivesTest, EightyCharactersAreThePathLimit) {
  std::string dots;
  for (int i = 0; i < 30; ++i) dots += ".\\";
  std::string path = "D:\\" + dots + "SUB\\DEEPER\\XX.DBF";
  ASSERT_EQ(path.size(), 80u);
  std::string host;
  EXPECT_EQ(DosToHost(path, host), 0);
  EXPECT_EQ(host, tmp.path + "/Sub/deeper/XX.DBF");
  path = "D:\\" + dots + "SUB\\DEEPER\\XXX.DBF";
  EXPECT_EQ(DosToHost(path, host), dosPathTooLong) << "81 characters are refused, not cut";
}

// DosGetCurDir counts drives from 1 and takes 0 for the current one, so F is 6 there; CurrentDrive
// and SetCurrentDrive count from 0, so F is 5.
TEST_F(DrivesTest, EachDriveKeepsItsCurrentDirectory) {
  std::string dir;
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "D:\\");
  ASSERT_EQ(DosChDir("D:\\SUB\\DEEPER"), 0);
  ASSERT_EQ(DosChDir("F:\\DEEPER"), 0);
  EXPECT_EQ(CurrentDrive(), 3);  // changing F's directory keeps D current
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "D:\\SUB\\DEEPER");
  ASSERT_EQ(DosGetCurDir(6, dir), 0);
  EXPECT_EQ(dir, "F:\\DEEPER");
  std::string host;
  // Relative to D's \SUB\DEEPER this climbs to \SUB. The "F:" form below starts from F's own
  // \DEEPER and climbs to F's root, which is the same host directory.
  ASSERT_EQ(DosToHost("..\\MEMO.DBT", host), 0);
  EXPECT_EQ(host, tmp.path + "/Sub/Memo.Dbt");
  ASSERT_EQ(DosToHost("F:..\\MEMO.DBT", host), 0);
  EXPECT_EQ(host, tmp.path + "/Sub/Memo.Dbt");
  // An existing file is no directory, so it gets the same error as a missing name.
  EXPECT_EQ(DosChDir("D:\\KLANT.DBF"), dosPathNotFound);
  EXPECT_EQ(DosChDir("D:\\GEEN"), dosPathNotFound);
  EXPECT_EQ(DosGetCurDir(5, dir), dosInvalidDrive);
  EXPECT_EQ(SetCurrentDrive(4), dosInvalidDrive);
  EXPECT_EQ(SetCurrentDrive(5), 0);
  // Selecting F brings back the directory set while D was current.
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "F:\\DEEPER");
}

TEST(Drives, FirstUseBuildsTheTableFromTheEnvironment) {
  setenv("FC_DRIVES", "Q=/usr,remote", 1);
  // An empty state makes the next call read FC_DRIVES, so the variable must be set before that
  // call.
  Drives = DriveState{};
  std::string host;
  EXPECT_EQ(DosToHost("Q:\\BIN", host), 0);
  EXPECT_EQ(host, "/usr/bin");
  // Q is drive 16, counted from A as 0.
  EXPECT_TRUE(DriveNumberIsRemote(16));
  unsetenv("FC_DRIVES");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string dos;
  // The working directory has to survive the round trip: its DOS form is upper case, and the
  // search among existing names restores the host spelling.
  ASSERT_TRUE(HostToDos(cwd, dos));
  EXPECT_EQ(DosToHost(dos, host), 0);
  EXPECT_EQ(host, cwd);
}

TEST(Drives, DefaultTableHasTheHostRootAsC) {
  // With an empty table text only the start directory is given; it becomes the current directory
  // of C, drive 2.
  InitDrives("", "/usr/lib");
  EXPECT_EQ(CurrentDrive(), 2);
  std::string dir, host;
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "C:\\USR\\LIB");
  // The surplus ".." parts stop at the root instead of failing.
  ASSERT_EQ(DosToHost("C:\\ETC\\..\\..\\..\\TMP", host), 0);
  EXPECT_EQ(host, "/tmp");
  EXPECT_FALSE(DriveMapped(3));
  std::string dos;
  ASSERT_TRUE(HostToDos("/home/anna/fc/klant.dbf", dos));
  EXPECT_EQ(dos, "C:\\HOME\\ANNA\\FC\\KLANT.DBF");
}

TEST_F(DrivesTest, HostPathsTurnIntoTheDeepestDrive) {
  std::string dos;
  // The file lies below the roots of both D and F. The longer root wins, so the result is
  // F:\MEMO.DBT and not D:\SUB\MEMO.DBT.
  ASSERT_TRUE(HostToDos(tmp.path + "/Sub/Memo.Dbt", dos));
  EXPECT_EQ(dos, "F:\\MEMO.DBT");
  ASSERT_TRUE(HostToDos(tmp.path + "/klant.dbf", dos));
  EXPECT_EQ(dos, "D:\\KLANT.DBF");
  ASSERT_TRUE(HostToDos("/etc/passwd", dos));  // C: stays the host root
  EXPECT_EQ(dos, "C:\\ETC\\PASSWD");
}

// Host names in UTF-8 as the programs name them in code page 437.
struct HostNamesTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    for (const char* name : {"caf\xC3\xA9.dbf", "\xC3\x84RGER.TXT", "na\xC3\xAFve.dbf",
                             "bad\xFF.dbf", "e\xE2\x82\xAC.txt", "n\xC2\xBF.txt",
                             "cafe\xCC\x81.dbt"})
      Touch(tmp.File(name));
    mkdir(tmp.File("Cr\xC3\xA8me").c_str(), 0777);
    Touch(tmp.File("Cr\xC3\xA8me/l\xC3\xA9on.dbf"));
    InitDrives("D=" + tmp.path, tmp.path);
  }
};

// A8h is refused anywhere in a name, even where a host file really has that character, because it
// also stands for whatever could not be converted.
TEST_F(HostNamesTest, ExistingHostNamesAreFoundByTheirCodePageName) {
  struct Case {
    std::string dos;
    uint8_t rc;
    std::string host;  // relative to the temp dir; a new name where none matches
  } cases[] = {
      {"D:\\CAF\x82.DBF", 0, "/caf\xC3\xA9.dbf"},
      {"d:\\caf\x82.dbf", 0, "/caf\xC3\xA9.dbf"},
      {"D:\\CAF\x90.DBF", 0, "/caf\xC3\xA9.dbf"},     // capital E acute folds
      {"D:\\\x84rger.txt", 0, "/\xC3\x84RGER.TXT"},  // small a umlaut finds the capital
      {"D:\\NA\x8BVE.DBF", 0, "/na\xC3\xAFve.dbf"},
      {"D:\\NAIVE.DBF", 0, "/NAIVE.DBF"},              // no fold to the plain letter
      {"D:\\CR\x8AME\\L\x82ON.DBF", 0, "/Cr\xC3\xA8me/l\xC3\xA9on.dbf"},
      {"D:\\CR\x8AME\\NIEUW.DBF", 0, "/Cr\xC3\xA8me/NIEUW.DBF"},
      {"D:\\CREME\\NIEUW.DBF", dosPathNotFound, ""},
      // Host names that do not decode stay unreachable: the raw byte FFh is no
      // UTF-8, so "BAD\xFF" names a new file, its no-break space in UTF-8.
      {"D:\\BAD\xFF.DBF", 0, "/BAD\xC2\xA0.DBF"},
      {"D:\\BAD\xA8.DBF", dosInvalidName, ""},
      {"D:\\E\xA8.TXT", dosInvalidName, ""},
      {"D:\\N\xA8.TXT", dosInvalidName, ""},          // not even a real inverted "?"
      {"D:\\\xA8\\X.DBF", dosInvalidName, ""},
      {"D:\\CAFE.DBT", 0, "/CAFE.DBT"},                // a combining accent is no code
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(DosToHost(c.dos, host), c.rc) << c.dos;
    if (c.rc == 0) {
      EXPECT_EQ(host, tmp.path + c.host) << c.dos;
    }
  }
}

TEST_F(HostNamesTest, HostPathsAndDirectoriesComeBackAsDosNames) {
  // The marker text shows that a failed HostToDos leaves its output alone; the loop below sets it
  // again for each name. One bad directory part is enough to refuse the whole path.
  std::string dos = "unchanged";
  ASSERT_TRUE(HostToDos(tmp.path + "/Cr\xC3\xA8me/l\xC3\xA9on.dbf", dos));
  EXPECT_EQ(dos, "D:\\CR\x8AME\\L\x82ON.DBF");
  std::string host;
  ASSERT_EQ(DosToHost(dos, host), 0);
  EXPECT_EQ(host, tmp.path + "/Cr\xC3\xA8me/l\xC3\xA9on.dbf");
  for (const char* name : {"/bad\xFF.dbf", "/e\xE2\x82\xAC.txt", "/cafe\xCC\x81.dbt",
                           "/bad\xFF.dbf/x", "/n\xC2\xBF.txt"}) {
    dos = "unchanged";
    EXPECT_FALSE(HostToDos(tmp.path + name, dos)) << name;
    EXPECT_EQ(dos, "unchanged");
  }
  std::string dir;
  ASSERT_EQ(DosChDir("D:\\CR\x8AME"), 0);
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "D:\\CR\x8AME");
  ASSERT_EQ(DosToHost("L\x82ON.DBF", host), 0);
  EXPECT_EQ(host, tmp.path + "/Cr\xC3\xA8me/l\xC3\xA9on.dbf");
  // A current directory no DOS name reaches shows the stand-in.
  mkdir(tmp.File("x\xFF").c_str(), 0777);
  // A start directory without a DOS name is accepted and can be displayed, but the displayed name
  // cannot be used to go back to it.
  InitDrives("D=" + tmp.path, tmp.path + "/x\xFF");
  ASSERT_EQ(DosGetCurDir(0, dir), 0);
  EXPECT_EQ(dir, "D:\\X\xA8");
  EXPECT_EQ(DosChDir(dir), dosInvalidName);
}

// A parameter that names a host file in UTF-8 reaches that file.
TEST_F(HostNamesTest, ParameterGivenAsHostPathReachesTheFile) {
  InitDrives("", tmp.path);  // C: is the host root
  std::ofstream(tmp.File("caf\xC3\xA9.dbf")) << "caf\xC3\xA9 data";
  std::ofstream(tmp.File("bad\xC2\xBF.dbf")) << "another file";
  std::vector<std::string> args = {"prog", tmp.path + "/Caf\xC3\xA9.DBF",
                                   tmp.path + "/bad\xFF.dbf"};
  // The pointers refer to the strings in args, so args must stay unchanged until RunProgram
  // returns.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ResetProcess();
  std::string first, second;
  int rc = RunProgram(static_cast<int>(argv.size()), argv.data(), [&] {
    first = ParamStr(1, nullptr);
    second = ParamStr(2, nullptr);
  });
  ResetProcess();
  EXPECT_EQ(rc, 0);
  std::string dosDir = "C:" + tmp.path;
  // The cast keeps toupper defined for bytes above 7Fh, which may be negative as char.
  for (char& c : dosDir) c = c == '/' ? '\\' : char(toupper(static_cast<unsigned char>(c)));
  // The names added below take 9 characters with their backslash. A longer temporary path would
  // hit the path limit and fail for an unrelated reason.
  ASSERT_LE(dosDir.size() + 12, size_t(maxDosPath));
  EXPECT_EQ(first, dosDir + "\\CAF\x82.DBF");
  std::string host;
  ASSERT_EQ(DosToHost(first, host), 0);
  EXPECT_EQ(host, tmp.path + "/caf\xC3\xA9.dbf");
  uint16_t h = 0;
  ASSERT_EQ(DosOpen(first, dosRead | dosDenyNone, h), 0);
  char buf[16] = {};
  uint32_t done = 0;
  EXPECT_EQ(DosRead(h, 0, buf, sizeof buf, done), 0);
  EXPECT_EQ(std::string(buf, done), "caf\xC3\xA9 data");
  DosClose(h);
  // The undecodable byte comes as the stand-in, which must not open the
  // file whose name really holds an inverted question mark.
  EXPECT_EQ(second, Utf8ToCp437(args[2]));
  EXPECT_EQ(DosOpen(second, dosRead | dosDenyNone, h), dosInvalidName);
  ResetDosFiles();
}

TEST_F(DrivesTest, RemoteFlagComesFromTheTable) {
  EXPECT_TRUE(DriveNumberIsRemote(5));
  EXPECT_FALSE(DriveNumberIsRemote(4));  // unmapped
}

// Every drive is shared unless the table marks it private; the marks are
// independent of each other.
TEST_F(DrivesTest, OnlyDrivesMarkedPrivateAreNotShared) {
  InitDrives("D=" + tmp.path + ";F=" + tmp.path + ",private;G=" + tmp.path + ",remote,private;H=" + tmp.path +
                 ",remote;I=" + tmp.path + ",privat",
             tmp.path);
  struct Case {
    int drive;
    bool shared, remote;
  } cases[] = {{2, true, false},  {5, false, false}, {6, false, true},
               {7, true, true},   {8, true, false},  {9, true, false}};  // J: unmapped
  for (const Case& c : cases) {
    EXPECT_EQ(DriveNumberIsShared(c.drive), c.shared) << char('A' + c.drive);
    EXPECT_EQ(DriveNumberIsRemote(c.drive), c.remote) << char('A' + c.drive);
  }
  EXPECT_FALSE(DosPathIsShared("F:\\KLANT.DBF"));
  EXPECT_FALSE(DosPathIsShared("g:klant.dbf"));
  EXPECT_TRUE(DosPathIsShared("H:\\KLANT.DBF"));
  EXPECT_TRUE(DosPathIsShared("KLANT.DBF")) << "the current drive, D:";
  // A path without a letter takes the mark of the current drive, so the same name changes its
  // answer after the switch to F.
  ASSERT_EQ(SetCurrentDrive(5), 0);
  EXPECT_FALSE(DosPathIsShared("KLANT.DBF"));
  EXPECT_FALSE(DosPathIsShared("\\SUB\\KLANT.DBF"));
}

// One to eight characters, then optionally a dot with one to three more; a dot with nothing on
// either side of it is refused. High code page bytes are accepted except A8h.
TEST(Drives, ValidDosNames) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"KLANT.DBF", true},    {"klant.dbf", true},   {"A", true},
               {"ABCDEFGH.IJK", true}, {"A_B-C$~!.X", true},  {"ABCDEFGHI", false},
               {"A.ABCD", false},      {"A.B.C", false},      {".", false},
               {"..", false},          {".profile", false},   {"A.", false},
               {"A B.TXT", false},     {"A+B.TXT", false},    {"CMakeLists.txt", false},
               {"CAF\x82.DBF", true},  {"\xE1\xFF.\x90", true}, {"N\xA8.TXT", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(ValidDosName(c.name), c.valid) << c.name;
}

// A device is recognised by its base name whatever the directory, extension or case. An empty
// result means there is no host path for the name.
TEST(Drives, DeviceNames) {
  EXPECT_EQ(DeviceHostPath("NUL"), "/dev/null");
  EXPECT_EQ(DeviceHostPath("C:\\DATA\\nul.txt"), "/dev/null");
  EXPECT_EQ(DeviceHostPath("CON"), "/dev/tty");
  EXPECT_EQ(DeviceHostPath("PRN"), "");
  EXPECT_EQ(DeviceHostPath("NULL.TXT"), "");
  // The setting works although lookups have already run, so the variable is not read just once.
  setenv("FC_DEVICES", "LPT1=/tmp/printer.out;COM1=/dev/ttyS0", 1);
  EXPECT_EQ(DeviceHostPath("lpt1"), "/tmp/printer.out");
  EXPECT_EQ(DeviceHostPath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(DeviceHostPath("LPT2"), "");
  unsetenv("FC_DEVICES");
}

TEST(DosError, MapsHostErrors) {
  struct Case {
    int err;
    uint8_t dos;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},    {EACCES, 5},   {EPERM, 5},
               {EAGAIN, 33}, {EEXIST, 80}, {ENOSPC, 101}, {EROFS, 150}, {EXDEV, 17}};
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << c.err;
  // Zero means success to callers, so even an errno value without a mapping of its own must give
  // some error.
  for (int e = 1; e < 200; ++e) EXPECT_NE(DosErrorFromErrno(e), 0) << e;
}

}  // namespace
}  // namespace fc
