#pragma once
// The drive table: DOS drive letters mapped to host directories, a current
// directory per drive, and DOS paths turned into host paths. C: is the host
// root unless FC_DRIVES says otherwise ("F=/srv/fc,remote;G=/mnt/archive").
// Marks after the directory: "remote", a network drive for the network
// services (server paths, rights); "private", a drive whose files only one
// program uses at a time, so that the multi-user protocol stays off there.
// Every drive not marked private is shared: on Linux any number of programs
// open the same local files at once.
#include <cstdint>
#include <string>

namespace fc {

constexpr int maxDosPath = 80;

struct DriveEntry {
  bool mapped = false;
  bool remote = false;         // marked remote in the drive table
  bool markedPrivate = false;  // marked private: one program at a time
  std::string root;     // host directory, no trailing "/" (empty = "/")
  std::string cwd;      // host path of the current directory, under root
};

struct DriveState {
  bool ready = false;  // built; the first use builds it from the environment
  DriveEntry drives[26];
  int current = 2;  // 0 = A:
};
inline DriveState Drives;

// Builds the table from FC_DRIVES and the host's current directory.
void InitDrives();
// Same from explicit values (tests).
void InitDrives(const std::string& spec, const std::string& hostCwd);

int CurrentDrive();  // 0 = A:
uint8_t SetCurrentDrive(int drive);
bool DriveMapped(int drive);
// Remote when marked so or when its host file system is a network one.
bool DriveNumberIsRemote(int drive);
// Whether other programs may use the drive's files at the same time (the
// multi-user protocol is on): every drive not marked private.
bool DriveNumberIsShared(int drive);
// The same for the drive that a DOS path names (no letter: the current drive).
bool DosPathIsShared(const std::string& dosPath);
// "C:\DATA" style current directory of drive (0 = current, 1 = A:).
uint8_t DosGetCurDir(int drive, std::string& dir);
// Changes the current directory of the drive the path names (not the current drive).
uint8_t DosChDir(const std::string& dosPath);

// Whether name (no path, code page 437) is a valid 8.3 DOS name; "." and
// ".." are not. Codes 80h and above are allowed, except NoCp437Char.
bool ValidDosName(const std::string& name);
// A code page 437 character as DOS names compare it: ASCII letters upper
// case, and the accented letters whose capital the code page also holds
// (the eight pairs such as "\x82"/"\x90") folded to that capital.
char DosFold(char c);
// Device named by the last component ("NUL", "CON", FC_DEVICES entries), or "".
std::string DeviceHostPath(const std::string& dosPath);

// DOS path (code page 437) to host path (UTF-8). Existing components are
// found whatever their case, among host names that decode to code page 437;
// the last one may be missing (it is then appended with its ASCII letters
// upper-cased, in UTF-8). Paths over 80 characters give dosPathTooLong, a
// missing component that is no valid DOS name dosInvalidName, an unmapped
// drive 15, a missing directory 3; on a drive other than C:, a path whose
// links lead outside its root gives 5.
// drive receives the drive number (0 = A:) when not null.
uint8_t DosToHost(const std::string& dosPath, std::string& host, int* drive = nullptr);
// Host directory for the directory part of a search pattern; pattern gets the name part.
uint8_t DosSplitPattern(const std::string& dosPath, std::string& hostDir, std::string& pattern,
                        int* drive = nullptr);
// Host path to a DOS path through the drive table (the deepest root that
// holds it), in code page 437 with ASCII letters upper-cased. False when no
// drive holds the path or a component does not decode to code page 437 (no
// DOS name reaches it).
bool HostToDos(const std::string& host, std::string& dosPath);

}  // namespace fc
