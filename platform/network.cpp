#include "platform/network.h"

#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fcntl.h>

#include "platform/drives.h"

namespace fc {

namespace {

struct Semaphore {
  std::string name;
  int value = 0;
  int opens = 0;
};

struct NetState {
  bool chosen = false;
  NetBackend backend = NetBackend::Host;
  uint8_t connection = 0;  // host: picked once per run
  uint8_t preferred = 0;
  std::map<uint32_t, Semaphore> semaphores;  // by handle
  uint32_t nextHandle = 1;
};
NetState Net;

constexpr size_t objectNameMax = 48;

NetBackend Backend() {
  if (!Net.chosen) InitNetwork();
  return Net.backend;
}

bool ValidDrive(int drive) { return drive >= 0 && drive < 26; }

// --- host back-end ---------------------------------------------------------

// Login name of the real user id, from the account database only.
bool HostLoginName(std::string& name) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return false;
  name = found->pw_name;
  return true;
}

uint8_t HostConnection() {
  if (Net.connection == 0) {
    pid_t sid = getsid(0);
    if (sid < 0) sid = getpid();
    Net.connection = static_cast<uint8_t>(1 + sid % 250);
  }
  return Net.connection;
}

// The account that a (possibly upper-cased) user name stands for.
bool HostFindAccount(const std::string& user, std::string& account, gid_t& gid) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  std::string own;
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

uint8_t HostIsGroupMember(const std::string& user, const std::string& groupName) {
  std::string account;
  gid_t primary = 0;
  if (user.empty() || groupName.empty() || !HostFindAccount(user, account, primary))
    return netFailure;
  int n = 64;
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
  for (uid_t uid : {getuid(), geteuid()})
    if (uid != 0 && uid != st.st_uid) return false;
  return true;
}

uint8_t HostRights(const std::string& path, uint8_t& rights) {
  rights = 0;
  std::string host;
  if (DosToHost(DosFormOf(path), host) != 0) return netFailure;
  struct stat st{};
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return netFailure;
  if (HostAllows(host, R_OK | X_OK)) rights |= netRightRead | netRightFileScan;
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
  sub = dir.size() > 3 ? dir.substr(3) : "";
  return true;
}

uint8_t HostDirPath(uint8_t handle, std::string& path) {
  std::string sub;
  if (handle == 0 || handle > 26 || !HostDriveSubdir(handle - 1, sub)) return netFailure;
  for (char& c : sub)
    if (c == '\\') c = '/';
  path = std::string(1, static_cast<char>('A' + handle - 1)) + ":" + sub;
  return 0;
}

uint8_t HostFakeRootDepth(int drive) {
  std::string sub;
  if (!HostDriveSubdir(drive, sub)) return netNotMapRooted;
  if (sub.empty()) return 0;
  int depth = 1;
  for (char c : sub)
    if (c == '\\') ++depth;
  return static_cast<uint8_t>(depth);
}

uint8_t HostSemOpen(const std::string& name, int initial, uint32_t& handle, uint8_t& opens) {
  if (name.empty() || name.size() > 127) return netFailure;
  Semaphore* existing = nullptr;
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) existing = &s;
  int value = existing ? existing->value : initial;
  int count = (existing ? existing->opens : 0) + 1;
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) s.opens = count;
  handle = Net.nextHandle++;
  Net.semaphores[handle] = Semaphore{name, value, count};
  opens = static_cast<uint8_t>(count > 255 ? 255 : count);
  return 0;
}

uint8_t HostSemClose(uint32_t handle) {
  auto it = Net.semaphores.find(handle);
  if (it == Net.semaphores.end()) return netFailure;
  std::string name = it->second.name;
  Net.semaphores.erase(it);
  for (auto& [h, s] : Net.semaphores)
    if (s.name == name) --s.opens;
  return 0;
}

}  // namespace

void InitNetwork() {
  const char* setting = std::getenv("FC_NETWORK");
  bool off = setting && strcasecmp(setting, "off") == 0;
  UseNetwork(off ? NetBackend::Off : NetBackend::Host);
}

void UseNetwork(NetBackend backend) {
  Net = NetState{};
  Net.chosen = true;
  Net.backend = backend;
  NetScripted = NetScript{};
}

NetBackend CurrentNetwork() { return Backend(); }

uint8_t NetSvcConnection() {
  switch (Backend()) {
    case NetBackend::Host: return HostConnection();
    case NetBackend::Scripted: return NetScripted.connection;
    case NetBackend::Off: break;
  }
  return 0;
}

uint8_t NetSvcObjectName(uint8_t connection, std::string& name) {
  name.clear();
  NetBackend b = Backend();
  if (b == NetBackend::Host && connection != 0 && connection == HostConnection()) {
    if (!HostLoginName(name)) return netFailure;
  } else if (b == NetBackend::Scripted) {
    auto it = NetScripted.objectNames.find(connection);
    if (it == NetScripted.objectNames.end()) return netFailure;
    name = it->second;
  } else {
    return netFailure;
  }
  if (name.size() > objectNameMax) name.resize(objectNameMax);
  return 0;
}

uint8_t NetSvcIsGroupMember(const std::string& user, const std::string& group) {
  switch (Backend()) {
    case NetBackend::Host: return HostIsGroupMember(user, group);
    case NetBackend::Scripted:
      NetScripted.lastUser = user;
      NetScripted.lastGroup = group;
      return NetScripted.members.count({group, user}) ? 0 : netFailure;
    case NetBackend::Off: break;
  }
  return netFailure;
}

uint8_t NetSvcRights(const std::string& path, uint8_t& rights) {
  rights = 0;
  switch (Backend()) {
    case NetBackend::Host: return HostRights(path, rights);
    case NetBackend::Scripted: {
      NetScripted.lastRightsPath = path;
      auto it = NetScripted.rights.find(path);
      if (it == NetScripted.rights.end()) return netFailure;
      rights = it->second;
      return 0;
    }
    case NetBackend::Off: break;
  }
  return netFailure;
}

void NetSvcDirHandle(int drive, uint8_t& handle, uint8_t& status) {
  handle = 0;
  status = 0;
  if (!ValidDrive(drive)) return;
  switch (Backend()) {
    case NetBackend::Host:
      if (HostServerDrive(drive)) {
        handle = static_cast<uint8_t>(drive + 1);
        status = netDrivePermanent;
      }
      break;
    case NetBackend::Scripted:
      handle = NetScripted.drives[drive].handle;
      status = NetScripted.drives[drive].status;
      break;
    case NetBackend::Off: break;
  }
}

uint8_t NetSvcDirPath(uint8_t handle, std::string& path) {
  path.clear();
  switch (Backend()) {
    case NetBackend::Host: return HostDirPath(handle, path);
    case NetBackend::Scripted:
      if (handle == 0) return netFailure;
      for (const NetScriptDrive& d : NetScripted.drives)
        if (d.handle == handle) {
          path = d.serverPath;
          return 0;
        }
      return netFailure;
    case NetBackend::Off: break;
  }
  return netFailure;
}

uint8_t NetSvcFakeRootDepth(int drive) {
  if (!ValidDrive(drive)) return netNotMapRooted;
  switch (Backend()) {
    case NetBackend::Host: return HostFakeRootDepth(drive);
    case NetBackend::Scripted: return NetScripted.drives[drive].fakeRootDepth;
    case NetBackend::Off: break;
  }
  return netNotMapRooted;
}

void NetSvcSetPreferred(uint8_t connection) {
  NetBackend b = Backend();
  if (b == NetBackend::Off) return;
  Net.preferred = connection;
  if (b == NetBackend::Scripted) NetScripted.preferredLog.push_back(connection);
}

uint8_t NetSvcPreferred() { return Net.preferred; }

uint8_t NetSvcDriveConnection(int drive) {
  if (!ValidDrive(drive)) return 0;
  switch (Backend()) {
    case NetBackend::Host: return HostServerDrive(drive) ? HostConnection() : 0;
    case NetBackend::Scripted: return NetScripted.drives[drive].connection;
    case NetBackend::Off: break;
  }
  return 0;
}

uint8_t NetSvcSemOpen(const std::string& name, int initial, uint32_t& handle,
                      uint8_t& openCount) {
  handle = 0;
  openCount = 0;
  switch (Backend()) {
    case NetBackend::Host: return HostSemOpen(name, initial, handle, openCount);
    case NetBackend::Scripted:
      if (!NetScripted.semaphores) return netFailure;
      return HostSemOpen(name, initial, handle, openCount);
    case NetBackend::Off: break;
  }
  return netFailure;
}

uint8_t NetSvcSemClose(uint32_t handle) {
  if (Backend() == NetBackend::Off) return netFailure;
  return HostSemClose(handle);
}

bool NetSvcDriveIsRemote(int drive) {
  if (!ValidDrive(drive)) return false;
  if (Backend() == NetBackend::Scripted) return NetScripted.drives[drive].remote;
  return DriveMapped(drive) && DriveNumberIsRemote(drive);
}

}  // namespace fc
