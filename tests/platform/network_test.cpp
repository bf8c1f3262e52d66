#include "platform/network.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "platform/drives.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

constexpr uid_t nobodyUid = 65534;

std::string AccountOf(uid_t uid) {
  passwd* pw = getpwuid(uid);
  return pw ? pw->pw_name : "";
}

// Runs fn in a child process with the given real and effective ids (only
// possible as root) and gives back what fn returned.
std::string AsIds(uid_t real, uid_t effective, const std::function<std::string()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string out = "setuid failed";
    if (setgroups(0, nullptr) == 0 && setresgid(real, effective, effective) == 0 &&
        setresuid(real, effective, effective) == 0)
      out = fn();
    ssize_t n = write(fds[1], out.data(), out.size());
    _exit(n < 0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// The same, dropped to an unprivileged account altogether.
std::string AsNobody(const std::function<std::string()>& fn) {
  return AsIds(nobodyUid, nobodyUid, fn);
}

struct NetworkTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    UseNetworkBackend(HostNetwork);
    chmod(tmp.path.c_str(), 0755);
  }
  void TearDown() override {
    InitDrives("", "/");
    UseNetworkBackend(HostNetwork);
  }
  void MakeDir(const std::string& rel, mode_t mode) {
    std::string p = tmp.File(rel);
    ASSERT_EQ(mkdir(p.c_str(), 0755), 0) << p;
    ASSERT_EQ(chmod(p.c_str(), mode), 0);
  }
};

TEST_F(NetworkTest, HostLoginNameIsTheRealUsersAccount) {
  uint8_t conn = NetSvcConnection();
  ASSERT_NE(conn, 0);
  EXPECT_EQ(NetSvcConnection(), conn);  // one number for the whole session
  const char* user = std::getenv("USER");
  std::string savedUser = user ? user : "";
  setenv("USER", "somebodyelse", 1);
  std::string name;
  EXPECT_EQ(NetSvcObjectName(conn, name), 0);
  EXPECT_EQ(name, AccountOf(getuid()));
  if (user) setenv("USER", savedUser.c_str(), 1); else unsetenv("USER");
  // Another connection number is no station this host knows.
  EXPECT_NE(NetSvcObjectName(static_cast<uint8_t>(conn == 1 ? 2 : 1), name), 0);
  EXPECT_EQ(name, "");
  if (geteuid() == 0) {
    std::string other = AsNobody([] {
      std::string n;
      return NetSvcObjectName(NetSvcConnection(), n) == 0 ? n : "failed";
    });
    EXPECT_EQ(other, AccountOf(nobodyUid));
  }
}

TEST_F(NetworkTest, HostGroupsAreTheAccountsGroups) {
  std::string user = AccountOf(getuid());
  passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  group* gr = getgrgid(pw->pw_gid);
  ASSERT_NE(gr, nullptr);
  std::string groupName = gr->gr_name;
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // Names arrive upper-cased, as the units send them.
  EXPECT_EQ(NetSvcIsGroupMember(upper(user), upper(groupName)), 0);
  EXPECT_EQ(NetSvcIsGroupMember(user, groupName), 0);
  EXPECT_NE(NetSvcIsGroupMember(upper(user), "NO_SUCH_GROUP_FC"), 0);
  EXPECT_NE(NetSvcIsGroupMember("NO_SUCH_USER_FC", upper(groupName)), 0);
  EXPECT_NE(NetSvcIsGroupMember("", ""), 0);
}

TEST_F(NetworkTest, HostRightsFollowPermissions) {
  MakeDir("open", 0777);
  MakeDir("ro", 0555);
  MakeDir("shut", 0700);
  ASSERT_EQ(std::system(("touch " + tmp.File("open/FILE.TXT")).c_str()), 0);
  InitDrives("F=" + tmp.path, "/");
  const uint8_t readable = netRightRead | netRightFileScan;
  const uint8_t writable = netRightWrite | netRightCreate | netRightErase | netRightModify;
  auto rights = [](const std::string& path) {
    uint8_t r = 0;
    uint8_t code = NetSvcRights(path, r);
    return std::to_string(code == 0 ? r : -1);
  };
  // Server form ("F:OPEN"), server form with "/", DOS form, any case.
  EXPECT_EQ(rights("F:OPEN"), std::to_string(readable | writable));
  EXPECT_EQ(rights("F:\\open"), std::to_string(readable | writable));
  EXPECT_EQ(rights("F:"), std::to_string(readable | writable));
  EXPECT_EQ(rights("F:OPEN/FILE.TXT"), "-1");  // not a directory
  EXPECT_EQ(rights("F:MISSING"), "-1");
  EXPECT_EQ(rights("Q:\\"), "-1");             // unmapped drive
  EXPECT_EQ(rights("SYS:APPS"), "-1");         // no such volume here
  std::string asUser = geteuid() == 0 ? "nobody" : "self";
  auto check = [&](const char* path) {
    return geteuid() == 0 ? AsNobody([&] { return rights(path); }) : rights(path);
  };
  if (geteuid() == 0 && check("F:") == "-1")
    GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged account";
  EXPECT_EQ(check("F:RO"), std::to_string(readable)) << asUser;
  EXPECT_EQ(check("F:OPEN"), std::to_string(readable | writable)) << asUser;
  if (geteuid() == 0) {
    EXPECT_EQ(check("F:SHUT"), "0");  // exists, but no rights
  }
}

TEST_F(NetworkTest, HostRightsAreNeverMoreThanTheHostGivesTheUser) {
  MakeDir("shared", 01777);  // sticky: others' files cannot be erased or renamed
  MakeDir("shut", 0700);
  InitDrives("F=" + tmp.path, "/");
  const uint8_t readable = netRightRead | netRightFileScan;
  const uint8_t all = readable | netRightWrite | netRightCreate | netRightErase | netRightModify;
  auto rights = [](const char* path) {
    uint8_t r = 0;
    return std::to_string(NetSvcRights(path, r) == 0 ? r : -1);
  };
  // The owner of a sticky directory keeps every right in it.
  EXPECT_EQ(rights("F:SHARED"), std::to_string(all));
  if (geteuid() != 0) GTEST_SKIP() << "other accounts need root";
  if (AsNobody([&] { return rights("F:"); }) == "-1")
    GTEST_SKIP() << "the temporary directory is out of reach of an unprivileged account";
  EXPECT_EQ(AsNobody([&] { return rights("F:SHARED"); }),
            std::to_string(readable | netRightWrite | netRightCreate));
  // The login user is the real user id: a process that runs with more rights
  // than its user (set-user-id) does not hand them on, nor the other way.
  EXPECT_EQ(AsIds(nobodyUid, 0, [&] { return rights("F:SHUT"); }), "0");
  EXPECT_EQ(AsIds(0, nobodyUid, [&] { return rights("F:SHUT"); }), "0");
  EXPECT_EQ(AsIds(0, 0, [&] { return rights("F:SHUT"); }), std::to_string(all));
}

TEST_F(NetworkTest, HostRemoteDrivesAreVolumesRootedAtTheirDirectory) {
  MakeDir("a", 0755);
  MakeDir("a/b", 0755);
  InitDrives("F=" + tmp.path + ",remote;G=" + tmp.path + "/a", tmp.path + "/a/b");
  // The current directory lies on G (the deeper root); F stays at its root.
  ASSERT_EQ(CurrentDrive(), 6);
  ASSERT_EQ(DosChDir("F:\\A\\B"), 0);
  uint8_t handle = 0, status = 0;
  NetSvcDirHandle(5, handle, status);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(status, netDrivePermanent);
  std::string path;
  EXPECT_EQ(NetSvcDirPath(handle, path), 0);
  EXPECT_EQ(path, "F:A/B");
  EXPECT_EQ(NetSvcFakeRootDepth(5), 2);
  EXPECT_EQ(NetSvcDriveConnection(5), NetSvcConnection());  // remote: on the server
  EXPECT_TRUE(NetSvcDriveIsRemote(5));

  // A local disk is no network drive: no handle, no depth, no connection,
  // so the units use its local path and the direct write probe.
  NetSvcDirHandle(6, handle, status);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NetSvcFakeRootDepth(6), netNotMapRooted);
  EXPECT_EQ(NetSvcDriveConnection(6), 0);
  EXPECT_FALSE(NetSvcDriveIsRemote(6));
  EXPECT_NE(NetSvcDirPath(7, path), 0);

  NetSvcDirHandle(16, handle, status);  // Q: is not mapped
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(status, 0);
  EXPECT_NE(NetSvcDirPath(0, path), 0);
  EXPECT_EQ(NetSvcFakeRootDepth(16), netNotMapRooted);
  EXPECT_EQ(NetSvcFakeRootDepth(26), netNotMapRooted);
}

TEST_F(NetworkTest, HostSemaphoresCountTheirOpens) {
  uint32_t h1 = 0, h2 = 0;
  uint8_t opens = 0;
  ASSERT_EQ(NetSvcSemOpen("TESTTEST", 1, h1, opens), 0);
  EXPECT_EQ(opens, 1);
  ASSERT_EQ(NetSvcSemOpen("TESTTEST", 1, h2, opens), 0);
  EXPECT_EQ(opens, 2);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(NetSvcSemClose(h1), 0);
  EXPECT_NE(NetSvcSemClose(h1), 0);  // closed already
  EXPECT_EQ(NetSvcSemClose(h2), 0);
  ASSERT_EQ(NetSvcSemOpen("TESTTEST", 1, h1, opens), 0);
  EXPECT_EQ(opens, 1);
  EXPECT_NE(NetSvcSemOpen("", 1, h1, opens), 0);
}

TEST_F(NetworkTest, OffAnswersLikeAStandAlonePc) {
  InitDrives("F=" + tmp.path + ",remote", "/");
  UseNetworkBackend(NoNetwork);
  std::string s;
  uint8_t r = 0xAA, handle = 1, status = 1, opens = 1;
  uint32_t sem = 0;
  EXPECT_EQ(NetSvcConnection(), 0);
  EXPECT_NE(NetSvcObjectName(1, s), 0);
  EXPECT_NE(NetSvcIsGroupMember(AccountOf(getuid()), "ROOT"), 0);
  EXPECT_NE(NetSvcRights("F:", r), 0);
  EXPECT_EQ(r, 0);
  NetSvcDirHandle(5, handle, status);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NetSvcFakeRootDepth(5), netNotMapRooted);
  EXPECT_EQ(NetSvcDriveConnection(5), 0);
  EXPECT_NE(NetSvcSemOpen("TESTTEST", 1, sem, opens), 0);
  EXPECT_EQ(opens, 0);
  // Remote drives are a matter of the drive table, network or not.
  EXPECT_TRUE(NetSvcDriveIsRemote(5));
  EXPECT_FALSE(NetSvcDriveIsRemote(2));
}

// The setting: "off" is a stand-alone PC (no connection); anything else the
// host, and a value it does not know says so on standard error.
TEST_F(NetworkTest, SettingChoosesTheBackend) {
  struct Case { const char* value; bool off; bool notice; };
  for (Case c : {Case{"off", true, false}, Case{"OFF", true, false}, Case{"on", false, false},
                 Case{"", false, false}, Case{nullptr, false, false}, Case{"nee", false, true}}) {
    if (c.value) setenv("FC_NETWORK", c.value, 1); else unsetenv("FC_NETWORK");
    testing::internal::CaptureStderr();
    InitNetwork();
    std::string err = testing::internal::GetCapturedStderr();
    const char* shown = c.value ? c.value : "(unset)";
    EXPECT_EQ(NetSvcConnection() == 0, c.off) << shown;
    if (c.notice)
      EXPECT_EQ(err, "FC_NETWORK: waarde \"nee\" onbekend (off of on); gebruikt: het netwerk van "
                     "de host.\n");
    else
      EXPECT_EQ(err, "") << shown;
  }
  unsetenv("FC_NETWORK");
}

}  // namespace
}  // namespace fc
