/*
 * Fills the table of real host calls and switches the table in use. Most entries are the system
 * functions themselves; small wrappers stand in where the signature or behaviour has to differ.
 */
#include "platform/hostfiles.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace fc {

namespace {

// The system open and fcntl are variadic, so their addresses do not fit the table's fixed
// signatures.
int Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int Lock(int fd, int cmd, struct flock* lock) { return ::fcntl(fd, cmd, lock); }
int Dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
int RenameNoReplace(const char* from, const char* to) {
  // Fails with EEXIST when the target exists, checked and renamed in one step by the kernel.
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace

const HostFileCalls RealFileCalls = {
    .open = Open,
    .close = ::close,
    .read = ::read,
    .write = ::write,
    .pread = ::pread,
    .pwrite = ::pwrite,
    .ftruncate = ::ftruncate,
    .fsync = ::fsync,
    .fstat = ::fstat,
    .stat = ::stat,
    .lstat = ::lstat,
    .futimens = ::futimens,
    .fcntl = Lock,
    .dup = Dup,
    .unlink = ::unlink,
    .rename = ::rename,
    .renameNoReplace = RenameNoReplace,
    .link = ::link,
    .mkdir = ::mkdir,
    .rmdir = ::rmdir,
    .opendir = ::opendir,
    .readdir = ::readdir,
    .closedir = ::closedir,
    .statvfs = ::statvfs,
    .statfs = ::statfs,
    .realpath = ::realpath,
};

// Keeps only the address, so the table must outlive its use.
void UseHostFileCalls(const HostFileCalls& calls) { ActiveFileCalls = &calls; }

}  // namespace fc
