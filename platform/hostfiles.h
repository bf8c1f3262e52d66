#pragma once
// The host calls of the file stand-in (dosfiles, drives) go through one table:
// the real one, or in tests the fault-injecting one of faultfiles.h, so that
// every writer can be tried against a failure at each of its calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>

namespace fc {

struct HostFileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buf, size_t count);  // devices
  ssize_t (*write)(int fd, const void* buf, size_t count);
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*futimens)(int fd, const struct timespec times[2]);
  int (*fcntl)(int fd, int cmd, struct flock* lock);  // F_OFD_SETLK, F_OFD_GETLK
  int (*dup)(int fd);                                 // close-on-exec
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to);
  int (*renameNoReplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  int (*statvfs)(const char* path, struct statvfs* fs);
  int (*statfs)(const char* path, struct statfs* fs);
  char* (*realpath)(const char* path, char* resolved);  // resolved: PATH_MAX bytes
};

extern const HostFileCalls RealFileCalls;

// The table in use; only UseHostFileCalls changes it.
inline const HostFileCalls* ActiveFileCalls = &RealFileCalls;
inline const HostFileCalls& Host() { return *ActiveFileCalls; }

// Chooses the table (RealFileCalls, or a test back-end).
void UseHostFileCalls(const HostFileCalls& calls);

}  // namespace fc
