/*
 * Answers questions about station number, login name, group membership, directory rights and
 * drives through a table of function pointers held in Net. The NetSvc calls get that table from
 * Backend(), which chooses one on first use, and add the checks and defaults that the tables leave
 * out. The host's answers are worked out from the account database, file permissions and the DOS
 * drive table. Semaphores and the preferred connection live in Net itself, so choosing a back-end
 * discards both.
 */
#include "platform/network.h"

#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>

#include "platform/drives.h"
#include "platform/notices.h"

namespace fc {

namespace {

// One entry per open handle, not per name: handles on the same name each carry a copy of the value
// and of the shared open count.
struct Semaphore {
  std::string name;
  int value = 0;
  int opens = 0;
};

struct NetState {
  bool chosen = false;
  NetworkBackend backend{};
  uint8_t preferred = 0;
  std::map<uint32_t, Semaphore> semaphores;  // by handle
  uint32_t nextHandle = 1;
};
NetState Net;
// Kept outside NetState so that choosing a back-end again does not change the station number. 0
// means not picked yet, which works because picked numbers start at 1.
uint8_t hostConnection = 0;  // picked once per run

constexpr size_t objectNameMax = 48;

// The reference points into Net, so a later UseNetworkBackend changes what it refers to.
const NetworkBackend& Backend() {
  if (!Net.chosen) InitNetwork();
  return Net.backend;
}

bool ValidDrive(int drive) { return drive >= 0 && drive < 26; }

// --- host back-end ---------------------------------------------------------

// Login name of the real user id, from the account database only.
bool HostLoginName(std::string& name) {
  // The strings in pw point into buf, so the name has to be copied out before buf goes away.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return false;
  name = found->pw_name;
  return true;
}

// Processes of one session get the same number. The remainder is 0 to 249, so the result is 1 to
// 250, fits a byte and avoids 0, which means no network: session 1234 gives 1 + 234 = 235.
uint8_t HostConnection() {
  if (hostConnection == 0) {
    pid_t sid = getsid(0);
    if (sid < 0) sid = getpid();
    hostConnection = static_cast<uint8_t>(1 + sid % 250);
  }
  return hostConnection;
}

// Only this station's own number has a name here; other stations are unknown to the host back-end.
uint8_t HostObjectName(uint8_t connection, std::string& name) {
  if (connection == 0 || connection != HostConnection() || !HostLoginName(name)) return netFailure;
  return 0;
}

// The account that a (possibly upper-cased) user name stands for.
bool HostFindAccount(const std::string& user, std::string& account, gid_t& gid) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  std::string own;
  // The user's own name is compared without case and then looked up by uid, so an account with
  // capitals in its name is still found. Other names are tried as given first, then with A-Z
  // lowered.
  if (HostLoginName(own) && strcasecmp(own.c_str(), user.c_str()) == 0) {
    getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found);
  } else {
    getpwnam_r(user.c_str(), &pw, buf.data(), buf.size(), &found);
    if (!found) {
      std::string lower = user;
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      getpwnam_r(lower.c_str(), &pw, buf.data(), buf.size(), &found);
    }
  }
  if (!found) return false;
  account = found->pw_name;
  gid = found->pw_gid;
  return true;
}

bool HostGroupName(gid_t gid, std::string& name) {
  std::vector<char> buf(65536);
  group gr{};
  group* found = nullptr;
  if (getgrgid_r(gid, &gr, buf.data(), buf.size(), &found) != 0 || !found) return false;
  name = found->gr_name;
  return true;
}

// Compares names, not group ids, and ignores case, so "STAFF" matches a host group "staff". Groups
// without a readable name are passed over.
uint8_t HostIsGroupMember(const std::string& user, const std::string& groupName) {
  std::string account;
  gid_t primary = 0;
  if (user.empty() || groupName.empty() || !HostFindAccount(user, account, primary))
    return netFailure;
  int n = 64;
  // When the array is too small, getgrouplist returns -1 and puts the needed count in n, so the
  // loop resizes and asks again. On success n is the number of groups filled in, which bounds the
  // search below.
  std::vector<gid_t> gids(n);
  while (getgrouplist(account.c_str(), primary, gids.data(), &n) < 0) gids.resize(n);
  for (int i = 0; i < n; ++i) {
    std::string name;
    if (HostGroupName(gids[i], name) && strcasecmp(name.c_str(), groupName.c_str()) == 0)
      return 0;
  }
  return netFailure;
}

// "F:DATA/SUB" (server form) or "F:\DATA" as a DOS path "F:\DATA\SUB".
std::string DosFormOf(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  // A bare "F:" becomes "F:\", and "F:DATA" becomes "F:\DATA". Without the backslash, DOS would
  // read the path as relative to the drive's current directory. A path without a drive letter only
  // has its slashes turned.
  if (path.size() >= 2 && path[1] == ':' && (path.size() == 2 || path[2] != '\\'))
    path.insert(2, "\\");
  return path;
}

// The rights are those of the login user (the real user id), and never more
// than the process itself is given (the effective ids): both must allow.
bool HostAllows(const std::string& host, int mode) {
  return faccessat(AT_FDCWD, host.c_str(), mode, 0) == 0 &&
         faccessat(AT_FDCWD, host.c_str(), mode, AT_EACCESS) == 0;
}

// In a sticky directory only its owner and root may erase or rename the
// files of others.
bool HostMayEraseAll(const struct stat& st) {
  if ((st.st_mode & S_ISVTX) == 0) return true;
  // Both ids must pass, in line with HostAllows: each has to be root or the directory's owner.
  for (uid_t uid : {getuid(), geteuid()})
    if (uid != 0 && uid != st.st_uid) return false;
  return true;
}

// Builds the rights byte from two permission checks. Read and search give 0x41; write and search
// add 0x0A, and 0x90 more if files of others may be erased. A fully open directory thus gives
// 0xDB, and a sticky one of another owner 0x4B. A path that is no existing directory fails with no
// rights.
uint8_t HostRights(const std::string& path, uint8_t& rights) {
  rights = 0;
  std::string host;
  if (DosToHost(DosFormOf(path), host) != 0) return netFailure;
  struct stat st{};
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return netFailure;
  if (HostAllows(host, R_OK | X_OK)) rights |= netRightRead | netRightFileScan;
  // Adding or removing directory entries needs search permission as well as write, hence X_OK.
  if (HostAllows(host, W_OK | X_OK)) {
    rights |= netRightWrite | netRightCreate;
    if (HostMayEraseAll(st)) rights |= netRightErase | netRightModify;
  }
  return 0;
}

// Remote drives of the drive table are the server's volumes; local disks
// are no network drives, as on a PC with a disk of its own.
bool HostServerDrive(int drive) { return DriveMapped(drive) && DriveNumberIsRemote(drive); }

// The drive's current directory below its root, "DATA\SUB" ("" at the root).
bool HostDriveSubdir(int drive, std::string& sub) {
  std::string dir;
  if (!HostServerDrive(drive) || DosGetCurDir(drive + 1, dir) != 0) return false;
  // The first three characters are the root, as in "F:\"; a current directory no longer than that
  // is the root itself.
  sub = dir.size() > 3 ? dir.substr(3) : "";
  return true;
}

// Reverses HostDirHandle, where a handle is the drive number plus 1. Handle 6 is drive F:, so a
// current directory of F:\DATA\SUB gives "F:DATA/SUB". The path follows the drive's current
// directory at the time of the call.
uint8_t HostDirPath(uint8_t handle, std::string& path) {
  std::string sub;
  if (handle == 0 || handle > 26 || !HostDriveSubdir(handle - 1, sub)) return netFailure;
  for (char& c : sub)
    if (c == '\\') c = '/';
  path = std::string(1, static_cast<char>('A' + handle - 1)) + ":" + sub;
  return 0;
}

// Counts path parts as backslashes plus one: "DATA\SUB" gives 2. The root is handled first, since
// an empty string would otherwise count as 1.
uint8_t HostFakeRootDepth(int drive) {
  std::string sub;
  if (!HostDriveSubdir(drive, sub)) return netNotMapRooted;
  if (sub.empty()) return 0;
  int depth = 1;
  for (char c : sub)
    if (c == '\\') ++depth;
  return static_cast<uint8_t>(depth);
}

// Leaves both outputs alone for a drive that is not the server's; NetSvcDirHandle has already set
// them to 0, meaning no handle.
void HostDirHandle(int drive, uint8_t& handle, uint8_t& status) {
  if (!HostServerDrive(drive)) return;
  handle = static_cast<uint8_t>(drive + 1);
  status = netDrivePermanent;
}

uint8_t HostDriveConnection(int drive) { return HostServerDrive(drive) ? HostConnection() : 0; }
bool HostSetPreferred(uint8_t) { return true; }
bool HostSemaphores() { return true; }
bool TableDriveIsRemote(int drive) { return DriveMapped(drive) && DriveNumberIsRemote(drive); }

// --- no network ------------------------------------------------------------

uint8_t NoConnection() { return 0; }
uint8_t NoObjectName(uint8_t, std::string&) { return netFailure; }
uint8_t NoMember(const std::string&, const std::string&) { return netFailure; }
uint8_t NoRights(const std::string&, uint8_t&) { return netFailure; }
// Touches nothing, so the zeros set by NetSvcDirHandle stand as the answer.
void NoDirHandle(int, uint8_t&, uint8_t&) {}
uint8_t NoDirPath(uint8_t, std::string&) { return netFailure; }
uint8_t NoFakeRoot(int) { return netNotMapRooted; }
uint8_t NoDriveConnection(int) { return 0; }
bool NoSetPreferred(uint8_t) { return false; }
bool NoSemaphores() { return false; }

}  // namespace

// Entries are matched to NetworkBackend by position. Some neighbours have the same signature, such
// as the fake-root depth and the drive connection, so swapping them would still compile.
const NetworkBackend HostNetwork = {
    HostConnection, HostObjectName,      HostIsGroupMember, HostRights,
    HostDirHandle,  HostDirPath,         HostFakeRootDepth, HostDriveConnection,
    HostSetPreferred, HostSemaphores,    TableDriveIsRemote};

// A stand-alone PC: remote drives are still a matter of the drive table.
const NetworkBackend NoNetwork = {
    NoConnection,   NoObjectName,   NoMember,   NoRights,
    NoDirHandle,    NoDirPath,      NoFakeRoot, NoDriveConnection,
    NoSetPreferred, NoSemaphores,   TableDriveIsRemote};

// Starts from a fresh NetState, so open semaphore handles become unknown and numbering restarts at
// 1. Setting chosen keeps Backend() from running InitNetwork over this choice.
void UseNetworkBackend(const NetworkBackend& backend) {
  Net = NetState{};
  Net.chosen = true;
  Net.backend = backend;
}

void InitNetwork() {
  const char* setting = std::getenv("FC_NETWORK");
  std::string value = setting ? setting : "";
  // Case does not matter, so "OFF" works too. An unknown value such as "yes" gives a notice and
  // then the host network.
  bool off = strcasecmp(value.c_str(), "off") == 0;
  if (!off && !value.empty() && strcasecmp(value.c_str(), "on") != 0)
    SettingNotice("FC_NETWORK", value, "off of on", "het netwerk van de host");
  UseNetworkBackend(off ? NoNetwork : HostNetwork);
}

uint8_t NetSvcConnection() { return Backend().connection(); }

uint8_t NetSvcObjectName(uint8_t connection, std::string& name) {
  name.clear();
  uint8_t code = Backend().objectName(connection, name);
  if (code != 0) name.clear();
  // Cuts by bytes: a name of 60 bytes keeps its first 48.
  if (name.size() > objectNameMax) name.resize(objectNameMax);
  return code;
}

uint8_t NetSvcIsGroupMember(const std::string& user, const std::string& group) {
  return Backend().isGroupMember(user, group);
}

uint8_t NetSvcRights(const std::string& path, uint8_t& rights) {
  rights = 0;
  uint8_t code = Backend().rights(path, rights);
  // Drops whatever a back-end may have filled in before it failed, so a failed call reports no
  // rights.
  if (code != 0) rights = 0;
  return code;
}

void NetSvcDirHandle(int drive, uint8_t& handle, uint8_t& status) {
  handle = 0;
  status = 0;
  if (ValidDrive(drive)) Backend().dirHandle(drive, handle, status);
}

uint8_t NetSvcDirPath(uint8_t handle, std::string& path) {
  path.clear();
  return Backend().dirPath(handle, path);
}

uint8_t NetSvcFakeRootDepth(int drive) {
  return ValidDrive(drive) ? Backend().fakeRootDepth(drive) : netNotMapRooted;
}

void NetSvcSetPreferred(uint8_t connection) {
  // Backend() runs before the assignment; on first use it resets Net, which would otherwise wipe
  // the number just stored.
  if (Backend().setPreferred(connection)) Net.preferred = connection;
}

uint8_t NetSvcPreferred() { return Net.preferred; }

uint8_t NetSvcDriveConnection(int drive) {
  return ValidDrive(drive) ? Backend().driveConnection(drive) : 0;
}

// Gives each open its own handle, while entries of one name share value and count. Opening "X"
// with 5 gives handle 1, count 1; opening it again with 9 gives handle 2, count 2, and the value
// stays 5. Handle 0 is left for failure.
uint8_t NetSvcSemOpen(const std::string& name, int initial, uint32_t& handle,
                      uint8_t& openCount) {
  handle = 0;
  openCount = 0;
  if (!Backend().semaphores() || name.empty() || name.size() > 127) return netFailure;
  Semaphore* existing = nullptr;
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) existing = &s;
  int value = existing ? existing->value : initial;
  int count = (existing ? existing->opens : 0) + 1;
  // Brings the existing entries up to the new count, so that any of them can serve as the source
  // for the next open.
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) s.opens = count;
  handle = Net.nextHandle++;
  Net.semaphores[handle] = Semaphore{name, value, count};
  // Only the reply is capped at 255; the stored count goes on, so later closes still count down
  // correctly.
  openCount = static_cast<uint8_t>(count > 255 ? 255 : count);
  return 0;
}

uint8_t NetSvcSemClose(uint32_t handle) {
  auto it = Net.semaphores.find(handle);
  if (!Backend().semaphores() || it == Net.semaphores.end()) return netFailure;
  // Copied because erasing the entry destroys its name, which the loop below still needs.
  std::string name = it->second.name;
  Net.semaphores.erase(it);
  // The remaining handles see one open fewer. After the last close no entry is left, so the next
  // open of that name takes its own initial value.
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) --s.opens;
  return 0;
}

bool NetSvcDriveIsRemote(int drive) { return ValidDrive(drive) && Backend().driveIsRemote(drive); }

}  // namespace fc
