#pragma once
// Network services as the units use them: the station's connection and login
// name, group membership and directory rights, server paths of local paths,
// the semaphore probe, remote drives, and names of temporary files. Without a
// network every routine gives its safe answer: no connection, empty names
// and paths, rights 0, not a member, no semaphores. The services themselves
// are platform/network.h.
#include <cstdint>
#include <string>

namespace fc {

// Unit state: the random generator of the temporary names, seeded once.
struct NetWareState {
  bool seeded = false;
  uint32_t randSeed = 0;
};
inline NetWareState NetWare;

// Start-up: clears the unit's state and picks the network back-end from the
// settings (FC_NETWORK=off: a stand-alone PC).
void NetUnitInit();

uint8_t NetConnectionNumber();  // 0 = no network
bool NetPresent();
// Connection information; kind 3 gives the object (login) name, up to 48
// characters. A failing call reports "Station info error" and gives "".
std::string NetConnectionInfo(uint8_t connection, int kind);
// Login name of a connection: cut to 15; a directory-services name
// ("CN=jan.verkoop") loses its prefix and context and is upper-cased ("JAN").
std::string NetUserName(uint8_t connection);
// Effective rights byte of a directory; 0 on failure and for a path over 80.
uint8_t NetEffectiveRights(const std::string& path);
// Directory handle of a drive; status bits 0 and 1 mark a network drive.
uint8_t NetDirHandle(char driveLetter, uint8_t& status);
// Server path of a handle ("SYS:APPS/FC"); "" on failure.
std::string NetDirPath(uint8_t handle);
// Levels below the drive's fake root; -1 when it is not map-rooted.
int NetFakeRootDepth(char driveLetter);
void NetSetPreferredConnection(uint8_t id);
uint8_t NetDriveConnection(char driveLetter);  // 0 = none
// Group test; both names are upper-cased and cut to 47 characters.
bool NetIsGroupMember(const std::string& user, const std::string& group);
bool NetSemaphoresAvailable();
// Whether the drive of a letter is remote (a char: platform/drives.h has the
// same name for drive numbers).
bool DriveIsRemote(char driveLetter);
// Server form of a local path, else the expanded local path.
std::string NetFullPath(const std::string& path);

// "0piet042.TMP": five letters of the login name, a random number below 999,
// zeros in front to eight characters.
std::string MakeTempName();
// Creates a new temporary file (owner-only rights) in TMP, else TEMP, else the
// current directory, and returns its full name; "" with a message when none
// could be made.
std::string TempFileName();

}  // namespace fc
