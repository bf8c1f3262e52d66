#pragma once
// DOS file services on host files. Every call returns a DOS error number
// (0 = done). Sharing modes are emulated with open-file-description locks on
// sentinel bytes far beyond any data, so that other processes and other
// handles of this process are refused as DOS refused them.
#include <cstdint>
#include <string>
#include <vector>

namespace fc {

// Access and sharing bits of the DOS open mode.
constexpr uint8_t dosRead = 0x00, dosWrite = 0x01, dosReadWrite = 0x02;
constexpr uint8_t dosDenyAll = 0x10, dosDenyWrite = 0x20, dosDenyRead = 0x30, dosDenyNone = 0x40;

// File attributes.
constexpr uint8_t faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeId = 0x08,
                  faDirectory = 0x10, faArchive = 0x20;

uint8_t DosOpen(const std::string& dosPath, uint8_t mode, uint16_t& handle);
uint8_t DosCreate(const std::string& dosPath, uint16_t& handle);  // truncates an existing file
// Creates a file that must not exist yet (80 when it does); ownerOnly: rights rw-------.
uint8_t DosCreateNew(const std::string& dosPath, uint16_t& handle, bool ownerOnly = false);
uint8_t DosClose(uint16_t handle);
uint8_t DosDup(uint16_t handle, uint16_t& newHandle);
uint8_t DosCommit(uint16_t handle);  // fsync

// Transfers at a byte offset (negative = the handle's position, which then
// advances). A range that another handle has locked is waited for, up to
// dosTransferWaitMs, and then refused with 5.
constexpr unsigned dosTransferWaitMs = 2000;
uint8_t DosRead(uint16_t handle, int64_t offset, void* buf, uint32_t count, uint32_t& done);
uint8_t DosWrite(uint16_t handle, int64_t offset, const void* buf, uint32_t count, uint32_t& done);
uint8_t DosTruncate(uint16_t handle, uint32_t size);
uint8_t DosSeek(uint16_t handle, int64_t offset, int whence, int64_t& newPos);
uint8_t DosFileSize(uint16_t handle, uint32_t& size);
uint8_t DosGetFTime(uint16_t handle, uint32_t& dosTime);
uint8_t DosSetFTime(uint16_t handle, uint32_t dosTime);
// The two open handles are one file (same device and inode: a hard link, another
// spelling of the name); false when either handle is not open.
bool DosSameFile(uint16_t a, uint16_t b);

// Byte-range locks: exclusive, non-blocking, remembered per open file and
// unlocked exactly. A range held elsewhere gives 33; length 0 gives 1.
uint8_t DosLock(uint16_t handle, uint32_t start, uint32_t length);
// The same, waiting up to maxMs for a lock held elsewhere to go (polling).
uint8_t DosLockWait(uint16_t handle, uint32_t start, uint32_t length, unsigned maxMs);
uint8_t DosUnlock(uint16_t handle, uint32_t start, uint32_t length);
// Unlocks the remembered range that begins at start, whatever its length.
uint8_t DosUnlockFrom(uint16_t handle, uint32_t start);

uint8_t DosErase(const std::string& dosPath);                             // 5 while held open
uint8_t DosRename(const std::string& oldPath, const std::string& newPath);  // never replaces
uint8_t DosReplace(const std::string& oldPath, const std::string& newPath); // atomic, replaces
// A second name for an existing file (a hard link); never replaces (5).
uint8_t DosLink(const std::string& oldPath, const std::string& newPath);
uint8_t DosMkDir(const std::string& dosPath);
uint8_t DosRmDir(const std::string& dosPath);
// Whether any handle (of any process) holds the file open.
bool DosFileHeld(const std::string& dosPath);

// Find-first / find-next with DOS wildcards; only host names that decode to
// valid 8.3 names in code page 437 are seen.
struct DosDirEntry {
  uint8_t attr = 0;
  uint32_t time = 0;  // packed DOS date and time
  uint32_t size = 0;
  std::string name;   // code page 437, ASCII letters upper case
};
struct DosSearchRec {
  DosDirEntry found;                 // the entry just found
  std::vector<DosDirEntry> pending;  // the matches not yet returned
  size_t next = 0;
};
uint8_t DosFindFirst(const std::string& dosPattern, uint8_t attr, DosSearchRec& sr);
// Attributes of the one file or directory that a path reaches, found as an
// open finds it (no directory is listed where the name is spelt as on the
// host or in small letters); 2 or 3 when there is none.
uint8_t DosGetAttr(const std::string& dosPath, uint8_t& attr);
uint8_t DosFindNext(DosSearchRec& sr);
// Whether name matches the pattern by DOS rules (name and extension apart,
// letters compared as DosFold folds them).
bool DosWildMatch(const std::string& pattern, const std::string& name);

// Free and total bytes of a drive (0 = current, 1 = A:).
uint8_t DosDiskFree(int drive, uint64_t& freeBytes, uint64_t& totalBytes);
// The same for the file system that holds the directory of a DOS path (the
// file itself need not exist): a drive letter cannot tell, since C: is the
// host root and the file may lie on another file system mounted below it.
uint8_t DosPathFree(const std::string& dosPath, uint64_t& freeBytes, uint64_t& totalBytes);

// Packed DOS date/time from a host time.
uint32_t DosTimeFromHost(long long unixTime);

// Tests: the open-handle count; closing every handle, back to the real host calls.
int DosOpenHandles();
void ResetDosFiles();

}  // namespace fc
