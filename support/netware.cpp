/*
 * Turns the network calls of platform/network.h into plain answers, empty or zero when a call
 * fails, and builds server paths and temporary files on them. A local path goes by way of the
 * drive's handle, the handle's server path and the fake-root depth, and stays local as soon as one
 * step gives nothing usable. A temporary name joins the login name to a number from the generator
 * kept in NetWare, and its file is created at once, so the name is already taken when the caller
 * gets it. NetUnitInit resets that generator and starts the network layer, so it comes before the
 * other calls.
 */
#include "support/netware.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/doserror.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/hosttext.h"
#include "platform/network.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/strings.h"

namespace fc {

namespace {

constexpr size_t userNameMax = 15;
constexpr size_t binderyNameMax = 47;
constexpr int tempNameTries = 1001;

// Drives count from 0: 'a' and 'A' give 0, 'Z' gives 25. Anything else gives -1, which the callers
// pass on unchecked.
int DriveOf(char letter) {
  letter = UpCase(letter);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// The prefix of a server path that stands for the drive's root.
std::string ServerPrefix(std::string server, int depth) {
  size_t colon = server.find(':');
  if (colon == std::string::npos) return "";
  if (depth < 0) return server.substr(0, colon + 1);
  for (char& c : server)
    if (c == '/') c = '\\';
  // With a closing backslash the count equals the number of directories; a bare "SYS:" gets none
  // and so ends as the volume itself.
  if (server.back() != ':') server += '\\';
  int n = CountChar('\\', server);
  if (depth >= n) return server.substr(0, colon + 1);
  // "SYS:APPS/FC" at depth 1 has become "SYS:APPS\FC\" with n = 2, so the cut falls after the
  // first backslash: "SYS:APPS\". Depth 0 keeps it whole, depth 2 or more gives "SYS:".
  int at = NthPos("\\", server, n - depth);
  return server.substr(0, static_cast<size_t>(at));
}

// The same generator every run: seed * 134775813 + 1, scaled to the range.
uint32_t NextRandom(uint32_t range) {
  if (!NetWare.seeded) {
    DosTime t = GetTime();
    NetWare.randSeed = (uint32_t(t.hour) << 24) | (uint32_t(t.minute) << 16) |
                       (uint32_t(t.second) << 8) | uint32_t(t.hundredths);
    NetWare.seeded = true;
  }
  NetWare.randSeed = NetWare.randSeed * 134775813u + 1u;
  // The high half of the 64-bit product lies in 0 to range - 1: a seed of 80000000 hex with range
  // 999 gives 499.
  return uint32_t((uint64_t(NetWare.randSeed) * range) >> 32);
}

// Characters a DOS file name cannot hold (a login name may have them).
bool BadNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u <= 32 || std::string(".\"/\\[]:|<>+=;,*?").find(c) != std::string::npos;
}

// The directory a setting names, as a DOS directory with "\", or "" when it
// names none that exists. A host path ("/tmp") goes through the drive table;
// either form is host text, turned into code page 437.
std::string TempDirFrom(const char* variable) {
  const char* setting = std::getenv(variable);
  if (!setting || !*setting) return "";
  std::string dir = setting;
  if (dir[0] == '/') {
    if (!HostToDos(dir, dir)) return "";
  } else {
    dir = Utf8ToCp437(dir);
  }
  // The backslash goes on before the length test because it counts too; the 12 added there are
  // eight characters and ".TMP".
  dir = SetBackslash(dir, true);
  // Too long to hold a name is no directory for it (cut, it would be another).
  if (dir.size() + 12 > PathMax) return "";
  return DirExists(dir) ? dir : "";
}

}  // namespace

void NetUnitInit() {
  NetWare = NetWareState{};
  InitNetwork();
}

uint8_t NetConnectionNumber() { return NetSvcConnection(); }

bool NetPresent() { return NetConnectionNumber() != 0; }

std::string NetConnectionInfo(uint8_t connection, int kind) {
  std::string name;
  if (NetSvcObjectName(connection, name) != 0) {
    IOCode = 0;
    ReportError("Station info error");
    return "";
  }
  // Another kind gives "" as well, but only after the lookup, so a failure is still reported.
  return kind == 3 ? name : "";
}

std::string NetUserName(uint8_t connection) {
  // Without a connection the lookup would put an error message on the screen.
  if (connection == 0) return "";
  // The cut comes first and includes "CN=", which leaves at most 12 characters of such a name. A
  // plain login name keeps its case.
  std::string name = CutTo(NetConnectionInfo(connection, 3), userNameMax);
  if (name.rfind("CN=", 0) == 0) {
    name.erase(0, 3);
    name = name.substr(0, name.find('.'));
    UpperStr(name);
  }
  return name;
}

uint8_t NetEffectiveRights(const std::string& path) {
  // A path too long has no rights: cut, it could name another directory.
  uint8_t rights = 0;
  if (path.size() > PathMax || NetSvcRights(path, rights) != 0) return 0;
  return rights;
}

uint8_t NetDirHandle(char driveLetter, uint8_t& status) {
  uint8_t handle = 0;
  status = 0;
  NetSvcDirHandle(DriveOf(driveLetter), handle, status);
  return handle;
}

std::string NetDirPath(uint8_t handle) {
  std::string path;
  if (NetSvcDirPath(handle, path) != 0) return "";
  return CutTo(path, TextMax);
}

int NetFakeRootDepth(char driveLetter) {
  uint8_t depth = NetSvcFakeRootDepth(DriveOf(driveLetter));
  return depth > 128 ? -1 : depth;
}

void NetSetPreferredConnection(uint8_t id) { NetSvcSetPreferred(id); }

uint8_t NetDriveConnection(char driveLetter) {
  return NetSvcDriveConnection(DriveOf(driveLetter));
}

bool NetIsGroupMember(const std::string& user, const std::string& group) {
  std::string u = CutTo(user, binderyNameMax), g = CutTo(group, binderyNameMax);
  // Only 0 means member; an error code therefore counts as no.
  return NetSvcIsGroupMember(UpperStr(u), UpperStr(g)) == 0;
}

bool NetSemaphoresAvailable() {
  uint32_t handle = 0;
  uint8_t opens = 0;
  if (NetSvcSemOpen("TESTTEST", 1, handle, opens) != 0) return false;
  NetSvcSemClose(handle);
  return opens > 0;
}

bool DriveIsRemote(char driveLetter) { return NetSvcDriveIsRemote(DriveOf(driveLetter)); }

std::string NetFullPath(const std::string& path) {
  std::string local = ExpandPath(path);
  if (!NetPresent() || local.size() < 3 || local[1] != ':') return local;
  uint8_t status = 0;
  uint8_t handle = NetDirHandle(local[0], status);
  // One of the two bits is enough. The length test above guarantees the "F:\" that substr(3) drops
  // at the end.
  if ((status & (netDrivePermanent | netDriveTemporary)) == 0 || handle == 0) return local;
  int depth = NetFakeRootDepth(local[0]);
  std::string prefix = ServerPrefix(NetDirPath(handle), depth);
  if (prefix.empty()) return local;
  return CutTo(prefix + local.substr(3), TextMax);
}

std::string MakeTempName() {
  // Five characters and three digits fill the eight of a DOS name; without a network only the
  // number and zeros remain.
  std::string user = CutTo(NetUserName(NetConnectionNumber()), 5);
  for (char& c : user)
    if (BadNameChar(c)) c = '0';
  std::string number = std::to_string(NextRandom(999));
  // The number is at most 998, so the subtraction cannot go below zero.
  number.insert(0, 3 - number.size(), ' ');
  return ZeroPad(user + number, 8) + ".TMP";
}

std::string TempFileName() {
  std::string dir = TempDirFrom("TMP");
  if (dir.empty()) dir = TempDirFrom("TEMP");
  std::string name;
  for (int i = 0; i < tempNameTries; ++i) {
    name = ExpandPath(dir + MakeTempName());
    uint16_t handle = 0;
    // Creating doubles as the test for a free name, so no other station can take it in between.
    uint8_t code = DosCreateNew(name, handle, true);
    if (code == 0) {
      DosClose(handle);
      return name;
    }
    // Only a name in use is worth another number; other errors would return with each name, so
    // they end the search.
    if (code != dosFileExists) {
      IOCode = code;
      ReportError("Aanmaken " + name);
      return "";
    }
  }
  IOCode = 0;
  ReportError("Geen vrije naam voor een tijdelijk bestand in " + DirPart(name));
  return "";
}

}  // namespace fc
