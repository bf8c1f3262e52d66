#pragma once
// Workstation network services: connection, login name, group membership,
// directory rights, drive handles and server paths, semaphores, remote
// drives. The units ask these as they asked the file-server shell; one of
// three back-ends answers:
//  - HostNetwork (default): the host is the server. The login name is the
//    account of the process's real user id, groups are the account's groups,
//    rights come from the host's permissions for that user (erase and modify
//    not in a sticky directory of another owner), and every remote drive of
//    the drive table is a volume named by its letter, map-rooted at its host
//    directory (local disks are no network drives).
//  - NoNetwork (FC_NETWORK=off): a stand-alone PC; every request fails.
//  - The scripted network (network_scripted.cpp): answers from NetScripted,
//    for tests.
// Each call returns a completion code (0 = done), as the shell did.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fc {

// Effective-rights byte.
constexpr uint8_t netRightRead = 0x01, netRightWrite = 0x02, netRightOpen = 0x04,
                  netRightCreate = 0x08, netRightErase = 0x10, netRightParental = 0x20,
                  netRightFileScan = 0x40, netRightModify = 0x80;
// Drive status of NetSvcDirHandle: a permanent or temporary network drive.
constexpr uint8_t netDrivePermanent = 0x01, netDriveTemporary = 0x02;
// Fake-root depth reply of a drive that is not map-rooted.
constexpr uint8_t netNotMapRooted = 0xFF;
// Completion code of a refused or unknown request.
constexpr uint8_t netFailure = 0xFF;

// One drive as the scripted back-end answers for it.
struct NetScriptDrive {
  uint8_t handle = 0;       // directory handle, 0 = none
  uint8_t status = 0;       // netDrivePermanent / netDriveTemporary
  std::string serverPath;   // path of the handle: "VOL:DIR/SUB"
  uint8_t fakeRootDepth = netNotMapRooted;
  uint8_t connection = 0;   // drive connection id
  bool remote = false;
};

// The scripted back-end: the answers it gives and the requests it saw.
struct NetScript {
  uint8_t connection = 0;                     // this station, 0 = no network
  std::map<uint8_t, std::string> objectNames;  // by connection; missing = info call fails
  std::set<std::pair<std::string, std::string>> members;  // (group, user) as sent
  std::map<std::string, uint8_t> rights;       // by path as sent; missing = call fails
  NetScriptDrive drives[26];
  bool semaphores = false;
  // Requests seen.
  std::string lastGroup, lastUser, lastRightsPath;
  std::vector<uint8_t> preferredLog;  // every preferred-connection setting
};
inline NetScript NetScripted;

// What a back-end answers. The calls below check drive numbers, cut names
// and keep the preferred connection and the semaphores for every back-end.
struct NetworkBackend {
  uint8_t (*connection)();
  uint8_t (*objectName)(uint8_t connection, std::string& name);
  uint8_t (*isGroupMember)(const std::string& user, const std::string& group);
  uint8_t (*rights)(const std::string& path, uint8_t& rights);
  void (*dirHandle)(int drive, uint8_t& handle, uint8_t& status);
  uint8_t (*dirPath)(uint8_t handle, std::string& path);
  uint8_t (*fakeRootDepth)(int drive);
  uint8_t (*driveConnection)(int drive);
  bool (*setPreferred)(uint8_t connection);  // false: no network to take it
  bool (*semaphores)();                      // whether semaphores can be opened
  bool (*driveIsRemote)(int drive);
};
extern const NetworkBackend HostNetwork;
extern const NetworkBackend NoNetwork;
// Chooses the back-end and clears the state (preferred connection,
// semaphores).
void UseNetworkBackend(const NetworkBackend& backend);
// The back-end that FC_NETWORK names ("off": a stand-alone PC; unset, empty
// or "on": the host); runs by itself on first use.
void InitNetwork();
// Test back-end: a fresh NetScripted, chosen.
void UseScriptedNetwork();

// This station's connection number; 0 = no network.
uint8_t NetSvcConnection();
// Object (login) name of a connection, at most 48 characters.
uint8_t NetSvcObjectName(uint8_t connection, std::string& name);
// Whether user is in the member set of group (names as sent; 0 = member).
uint8_t NetSvcIsGroupMember(const std::string& user, const std::string& group);
// Effective rights of a directory given in server or DOS form.
uint8_t NetSvcRights(const std::string& path, uint8_t& rights);
// Directory handle and status of a drive (0 = A:); handle 0 = none.
void NetSvcDirHandle(int drive, uint8_t& handle, uint8_t& status);
// Server path of a directory handle ("VOL:DIR/SUB").
uint8_t NetSvcDirPath(uint8_t handle, std::string& path);
// Levels of the drive's current directory below its fake root, or
// netNotMapRooted.
uint8_t NetSvcFakeRootDepth(int drive);
void NetSvcSetPreferred(uint8_t connection);
uint8_t NetSvcPreferred();
// Connection id of the server a drive is on, 0 = none.
uint8_t NetSvcDriveConnection(int drive);
// Named semaphores: open gives a handle and the open count; close releases.
uint8_t NetSvcSemOpen(const std::string& name, int initial, uint32_t& handle,
                      uint8_t& openCount);
uint8_t NetSvcSemClose(uint32_t handle);
// Whether a drive is remote: in the drive table (marked so or on a network
// file system), or as scripted.
bool NetSvcDriveIsRemote(int drive);

}  // namespace fc
