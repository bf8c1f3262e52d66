/*
 * Checks the network layer: user names, group membership, server paths, drive answers, rights,
 * semaphores and temporary file names. Most tests switch to the scripted backend and fill
 * NetScripted with the answers the network should give; others use the backend without a network
 * or the one for the host. Real directories below a temporary root serve as drives, and the clock
 * is frozen. Backend, drives, clock and environment are shared by the whole process, so the
 * fixture sets them up before a test and restores them after it.
 */
#include "support/netware.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/hosttext.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "platform/video.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/strings.h"
#include "tests/common/keyscript.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

// Saves an environment variable and puts it back at the end.
struct EnvGuard {
  std::string name, value;
  // Keeps a variable that was set but empty apart from one that was not set, so the destructor
  // knows whether to restore or remove it.
  bool had;
  explicit EnvGuard(const char* n) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    if (v) value = v;
  }
  ~EnvGuard() {
    if (had) setenv(name.c_str(), value.c_str(), 1); else unsetenv(name.c_str());
  }
};

// The screen as it stood when the code under test waited for a key (the
// message window is gone again afterwards).
std::string ScreenAtKey;
void CaptureScreen() {
  ScreenAtKey.clear();
  for (int row = 1; row <= 25; ++row) ScreenAtKey += VideoRowText(row) + "\n";
}
// Runs fn with an empty key script whose first read captures the screen.
template <class Fn>
void WithKeyCapture(Fn fn) {
  // This marker stays if fn reads no key, so a failed search in the screen text shows why.
  ScreenAtKey = "(no key was read)";
  KeyScriptEndedProc = CaptureScreen;
  fn();
  // Starts a fresh script, so a later key read in the same test does not capture the screen again.
  test::StartKeyScript();
}

struct NetWareTest : ::testing::Test {
  test::TempDir tmp;
  // Built together with the fixture, before SetUp removes both variables, and destroyed after
  // TearDown. The saved values are therefore the ones from outside the test.
  EnvGuard tmpVar{"TMP"}, tempVar{"TEMP"};
  void SetUp() override {
    UseTestScreen(25, false);
    InitMessages();
    test::StartKeyScript();
    // The clock does not advance by itself, so code that seeds from the time would get the same
    // seed again and again.
    UseVirtualClock({2024, 5, 17, 5}, {10, 30, 0, 0});
    // The second argument is the host directory that becomes the current one.
    InitDrives("", tmp.path);
    NetUnitInit();
    unsetenv("TMP");
    unsetenv("TEMP");
  }
  void TearDown() override {
    UseRealClock();
    InitDrives("", "/");
    UseNetworkBackend(HostNetwork);
  }
  // Creates a directory below the temporary root and returns its host path; Dos gives the matching
  // DOS path.
  std::string Dir(const std::string& rel) {
    std::string p = tmp.File(rel);
    mkdir(p.c_str(), 0755);
    return p;
  }
  static std::string Dos(const std::string& host) {
    std::string dos;
    // An ASSERT cannot stand in a function that returns a value, so a failed conversion is
    // recorded and the test goes on.
    EXPECT_TRUE(HostToDos(host, dos)) << host;
    return dos;
  }
};

// The name is cut to 15 characters before anything else. With an upper-case "CN=" in front, that
// prefix goes, the rest ends at the first dot and becomes upper case: "CN=abcdefghijklmnop" is cut
// to "CN=abcdefghijkl" and leaves 12 letters. Other names, including those with "cn=", keep their
// case and their dots.
TEST_F(NetWareTest, UserNameRules) {
  UseScriptedNetwork();
  struct Case { std::string object, user; };
  for (const Case& c : {Case{"CN=jan.verkoop", "JAN"}, Case{"piet", "piet"},
                        Case{"CN=pietjepuk.sales.org", "PIETJEPUK"},  // cut to 15 first
                        Case{"CN=abcdefghijklmnop", "ABCDEFGHIJKL"},
                        Case{"abcdefghijklmnopqrst", "abcdefghijklmno"},
                        Case{"cn=x.y", "cn=x.y"}, Case{"CN=", ""}}) {
    NetScripted.objectNames[7] = c.object;
    EXPECT_EQ(NetUserName(7), c.user) << c.object;
  }
  // A name is scripted for connection 0 as well, so the empty result comes from the connection
  // number and not from a missing name.
  NetScripted.objectNames[0] = "ghost";
  EXPECT_EQ(NetUserName(0), "");  // connection 0 is no station
}

TEST_F(NetWareTest, FailingStationInfoIsReported) {
  UseScriptedNetwork();
  NetScripted.connection = 5;  // no object name scripted: the call fails
  WithKeyCapture([] { EXPECT_EQ(NetUserName(NetConnectionNumber()), ""); });
  EXPECT_NE(ScreenAtKey.find("Station info error"), std::string::npos) << ScreenAtKey;
}

TEST_F(NetWareTest, GroupTestSendsUpperCaseNamesCutTo47) {
  UseScriptedNetwork();
  const std::string longUser = "jan" + std::string(60, 'v');
  const std::string longGroup = "medewerkers_" + std::string(50, 'g');
  // 3 + 44 and 12 + 35 both make 47. The member list holds just these cut names, so the long ones
  // match only if user and group are both cut.
  std::string user47 = "JAN" + std::string(44, 'V');
  std::string group47 = "MEDEWERKERS_" + std::string(35, 'G');
  NetScripted.members = {{"STAFF", "JAN"}, {group47, user47}};
  EXPECT_TRUE(NetIsGroupMember("jan", "staff"));
  EXPECT_EQ(NetScripted.lastUser, "JAN");
  EXPECT_EQ(NetScripted.lastGroup, "STAFF");
  EXPECT_TRUE(NetIsGroupMember(longUser, longGroup));
  EXPECT_EQ(NetScripted.lastUser, user47);
  EXPECT_EQ(NetScripted.lastGroup, group47);
  EXPECT_FALSE(NetIsGroupMember("piet", "staff"));
}

// The depth tells how many directories to take off the end of the server path to reach the root of
// the drive; the local path without its drive letter is then added. SYS:APPS/FC/DATA with depth 1
// becomes SYS:APPS\FC, and DATA\KLANT.DBF follows. A depth of 3 or more, or a drive that is not
// map-rooted, leaves just the volume. Without a network status, handle or server path the local
// path is returned.
TEST_F(NetWareTest, FullPathThroughDriveHandles) {
  Dir("data");
  InitDrives("F=" + tmp.path, tmp.path + "/data");
  ASSERT_EQ(ExpandPath("klant.dbf"), "F:\\DATA\\KLANT.DBF");
  UseScriptedNetwork();
  NetScripted.connection = 3;
  struct Case { const char* what; std::string server; uint8_t depth, status, handle; std::string full; };
  const std::string local = "F:\\DATA\\KLANT.DBF";
  for (const Case& c : {
           // F: mapped as a fake root at SYS:APPS/FC, current directory one level below.
           Case{"fake root two deep", "SYS:APPS/FC/DATA", 1, netDrivePermanent, 9,
                "SYS:APPS\\FC\\DATA\\KLANT.DBF"},
           Case{"temporary drive", "SYS:APPS/FC/DATA", 1, netDriveTemporary, 9,
                "SYS:APPS\\FC\\DATA\\KLANT.DBF"},
           Case{"fake root at the current dir", "SYS:APPS/FC/DATA", 0, netDrivePermanent, 9,
                "SYS:APPS\\FC\\DATA\\DATA\\KLANT.DBF"},
           Case{"depth as deep as the path", "SYS:APPS/FC/DATA", 3, netDrivePermanent, 9,
                "SYS:DATA\\KLANT.DBF"},
           Case{"depth 128 is still a depth", "SYS:APPS/FC/DATA", 128, netDrivePermanent, 9,
                "SYS:DATA\\KLANT.DBF"},
           Case{"not map-rooted", "SYS:APPS/FC/DATA", netNotMapRooted, netDrivePermanent, 9,
                "SYS:DATA\\KLANT.DBF"},
           Case{"volume root", "VOL1:", 0, netDrivePermanent, 9, "VOL1:DATA\\KLANT.DBF"},
           Case{"local drive", "SYS:APPS", 1, 0, 9, local},
           Case{"no handle", "SYS:APPS", 1, netDrivePermanent, 0, local},
           Case{"no server path", "", 1, netDrivePermanent, 9, local},
       }) {
    // Index 5 is drive F, counting from A as 0.
    NetScripted.drives[5] = NetScriptDrive{c.handle, c.status, c.server, c.depth, 0, false};
    EXPECT_EQ(NetFullPath("klant.dbf"), c.full) << c.what;
  }
  NetScripted.connection = 0;  // no network: the local path
  // The drive entry itself is complete, so the missing connection alone decides for the local
  // path.
  NetScripted.drives[5] = NetScriptDrive{9, netDrivePermanent, "SYS:APPS/FC/DATA", 1, 0, false};
  EXPECT_EQ(NetFullPath("klant.dbf"), local);
}

TEST_F(NetWareTest, DriveAnswersAndFallbacks) {
  UseScriptedNetwork();
  NetScripted.drives[5] = NetScriptDrive{9, netDrivePermanent, "SYS:APPS", 129, 4, true};
  NetScripted.rights["SYS:APPS\\FC"] = netRightRead | netRightModify;
  // 128 is the highest value taken as a depth, so 129 gives -1.
  EXPECT_EQ(NetFakeRootDepth('F'), -1);  // above 128: not map-rooted
  NetScripted.drives[5].fakeRootDepth = 2;
  EXPECT_EQ(NetFakeRootDepth('f'), 2);
  EXPECT_EQ(NetDriveConnection('F'), 4);
  EXPECT_EQ(NetDriveConnection('G'), 0);
  // '[' directly follows 'Z' in the character set and checks the upper bound of the drive letters.
  EXPECT_EQ(NetDriveConnection('['), 0);
  EXPECT_TRUE(DriveIsRemote('F'));
  EXPECT_TRUE(DriveIsRemote('f'));
  EXPECT_FALSE(DriveIsRemote('G'));
  EXPECT_FALSE(DriveIsRemote('1'));
  EXPECT_EQ(NetEffectiveRights("SYS:APPS\\FC"), netRightRead | netRightModify);
  EXPECT_EQ(NetEffectiveRights("SYS:OTHER"), 0);
  // A path over 80 is refused, not cut to another that has rights.
  NetScripted.rights[std::string(80, 'A')] = netRightModify;
  EXPECT_EQ(NetEffectiveRights(std::string(80, 'A')), netRightModify);
  EXPECT_EQ(NetEffectiveRights(std::string(81, 'A')), 0);
  NetSetPreferredConnection(4);
  NetSetPreferredConnection(0);
  // Setting 0 is passed on to the backend like any other number, and the calls arrive in order.
  EXPECT_EQ(NetScripted.preferredLog, (std::vector<uint8_t>{4, 0}));

  EXPECT_FALSE(NetSemaphoresAvailable());
  NetScripted.semaphores = true;
  EXPECT_TRUE(NetSemaphoresAvailable());
  // The probe closed its semaphore again: a new open is the only one.
  uint32_t handle = 0;
  uint8_t opens = 0;
  // The open count would be above 1 if this semaphore were still held from before.
  ASSERT_EQ(NetSvcSemOpen("TESTTEST", 1, handle, opens), 0);
  EXPECT_EQ(opens, 1);
}

// Without a network the questions are answered with false, 0 or an empty string, and paths are
// just expanded locally. The temporary name has no user to start with, so its first five
// characters are zeros.
TEST_F(NetWareTest, StandAlonePcGivesSafeAnswers) {
  UseNetworkBackend(NoNetwork);
  EXPECT_FALSE(NetPresent());
  EXPECT_EQ(NetUserName(NetConnectionNumber()), "");
  EXPECT_EQ(NetFullPath("klant.dbf"), ExpandPath("klant.dbf"));
  EXPECT_EQ(NetEffectiveRights("C:\\"), 0);
  EXPECT_FALSE(NetSemaphoresAvailable());
  EXPECT_FALSE(NetIsGroupMember("root", "root"));
  EXPECT_EQ(NetDriveConnection('C'), 0);
  std::string dir = Dir("t");
  setenv("TMP", dir.c_str(), 1);
  std::string name = TempFileName();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(.*\\T\\00000\d\d\d\.TMP)"))) << name;
}

TEST_F(NetWareTest, HostBackendAnswersForTheProcessAccount) {
  UseNetworkBackend(HostNetwork);
  passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_TRUE(NetPresent());
  EXPECT_EQ(NetUserName(NetConnectionNumber()), CutTo(pw->pw_name, 15));
  // The configuration reader's road: rights of the directory of the server path.
  Dir("data");
  // The "remote" option makes F: count as a network drive. Its server path then starts with "F:"
  // as the volume, without a backslash after the colon.
  InitDrives("F=" + tmp.path + ",remote", tmp.path + "/data");
  std::string full = NetFullPath("klant.dbf");
  EXPECT_EQ(full, "F:DATA\\KLANT.DBF");
  EXPECT_NE(NetDriveConnection('F'), 0);
  EXPECT_TRUE(NetSemaphoresAvailable());
  // DirPart removes the file name, so the rights asked for are those of the directory, which this
  // process has just created.
  EXPECT_TRUE(NetEffectiveRights(DirPart(full)) & netRightModify);
  EXPECT_EQ(NetEffectiveRights("F:MISSING"), 0);
  // C: (the host root here) is a local disk: its paths stay local.
  EXPECT_EQ(NetFullPath("C:\\TMP\\X.DBF"), "C:\\TMP\\X.DBF");
  EXPECT_EQ(NetDriveConnection('C'), 0);
}

TEST_F(NetWareTest, TempNamesAreDrawnFromOneSeed) {
  UseScriptedNetwork();
  NetScripted.connection = 1;
  NetScripted.objectNames[1] = "jan.verkoop";
  std::set<std::string> names;
  // The name is five characters from the user and three drawn digits. "jan.verkoop" gives "jan.v",
  // whose dot becomes 0; a shorter name such as "piet" is filled with zeros on the left.
  std::regex shape(R"(jan0v\d\d\d\.TMP)");  // "." cannot be in a DOS name
  // Fifty draws from about a thousand numbers may repeat now and then, so the check below asks for
  // more than 40 different names instead of 50.
  for (int i = 0; i < 50; ++i) {
    std::string n = MakeTempName();
    EXPECT_TRUE(std::regex_match(n, shape)) << n;
    names.insert(n);
  }
  // The clock stands still here: reseeding from it would repeat one name.
  EXPECT_GT(names.size(), 40u);
  NetScripted.objectNames[1] = "piet";
  EXPECT_TRUE(std::regex_match(MakeTempName(), std::regex(R"(0piet\d\d\d\.TMP)")));
}

// TMP is tried first, then TEMP, then the current directory, and both host and DOS notation are
// accepted. A directory that does not exist or is too long is passed over for the next choice.
TEST_F(NetWareTest, TempFileNameDirectories) {
  UseNetworkBackend(NoNetwork);
  std::string a = Dir("a"), b = Dir("b"), cafe = Dir("caf\u00e9");
  struct Case { const char* what; const char* tmpValue; const char* tempValue; std::string dir; };
  std::string dosA = Dos(a), dosB = Dos(b);
  // The environment is UTF-8; the name comes in code page 437 ("\x82" for é).
  std::string cafeUtf8 = Cp437ToUtf8(Dos(cafe));
  // A directory whose names just fit in a path, and one too long for them
  // whose first 80 characters name another directory.
  const size_t base = Dos(tmp.path).size() + 1;
  std::string fits = Dir(std::string(67 - base, 'F'));  // 68 with its backslash
  std::string oneOver = Dir(std::string(68 - base, 'G'));
  std::string tooLong = Dir(std::string(81 - base, 'L'));
  // This is the directory that an 81-character TMP would name after a cut to 80. It must exist, or
  // a wrong cut would go unnoticed.
  Dir(std::string(80 - base, 'L'));
  for (const Case& c : {Case{"TMP as a host path", a.c_str(), dosB.c_str(), a},
                        Case{"TMP as a DOS path", dosA.c_str(), nullptr, a},
                        Case{"TMP missing: TEMP", "/no/such/dir", dosB.c_str(), b},
                        Case{"TEMP alone", nullptr, dosB.c_str(), b},
                        Case{"neither: current directory", nullptr, nullptr, tmp.path},
                        Case{"TMP as a host path, accented", cafe.c_str(), nullptr, cafe},
                        Case{"TEMP as a DOS path, accented", nullptr, cafeUtf8.c_str(), cafe},
                        Case{"TMP just long enough", fits.c_str(), dosB.c_str(), fits},
                        Case{"TMP one too long: TEMP", oneOver.c_str(), dosB.c_str(), b},
                        Case{"TMP cut would be another: TEMP", tooLong.c_str(), dosB.c_str(), b}}) {
    // Both variables are set or removed in every round, so no value is left from the case before.
    if (c.tmpValue) setenv("TMP", c.tmpValue, 1); else unsetenv("TMP");
    if (c.tempValue) setenv("TEMP", c.tempValue, 1); else unsetenv("TEMP");
    std::string name = TempFileName();
    // DirPart keeps the closing backslash, so the expected directory gets one too.
    EXPECT_EQ(DirPart(name), SetBackslash(Dos(c.dir), true)) << c.what;
    std::string host;
    ASSERT_EQ(DosToHost(name, host), 0) << name;
    struct stat st{};
    ASSERT_EQ(stat(host.c_str(), &st), 0) << c.what;  // created, empty, owner only
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << c.what;
  }
}

TEST_F(NetWareTest, TempFileNameNeverGivesAnExistingName) {
  UseNetworkBackend(NoNetwork);
  std::string dir = Dir("t");
  setenv("TMP", dir.c_str(), 1);
  // Putting the same state back before each call makes both draw the same number. The first call
  // has created its file, so the second must move on to another name.
  NetWare = NetWareState{true, 12345};
  std::string first = TempFileName();
  NetWare = NetWareState{true, 12345};  // the same draw again
  std::string second = TempFileName();
  EXPECT_NE(first, "");
  EXPECT_NE(second, "");
  EXPECT_NE(first, second);

  // Every name that can be drawn exists: no name, and a message.
  std::string full = Dir("full");
  // With no network the user part is zeros, which leaves 00000000.TMP to 00000998.TMP as the
  // possible names.
  for (int i = 0; i < 999; ++i) {
    char n[16];
    snprintf(n, sizeof n, "/%08d.TMP", i);
    std::ofstream(full + n) << "keep";
  }
  setenv("TMP", full.c_str(), 1);
  // The message waits for a key, so its text has to be captured at that moment.
  WithKeyCapture([] { EXPECT_EQ(TempFileName(), ""); });
  EXPECT_NE(ScreenAtKey.find("Geen vrije naam voor een tijdelijk bestand"), std::string::npos)
      << ScreenAtKey;
  std::ifstream kept(full + "/00000042.TMP");
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "keep");  // nothing was overwritten
}

}  // namespace
}  // namespace fc
