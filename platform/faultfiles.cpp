/*
 * Wraps each host file call so that a test can make a chosen one fail, or end the process at that
 * point. A wrapper first asks Hit, which counts the call and compares it with the plan in
 * FileFaults. If the call is not to fail, it goes on to the real table; otherwise the wrapper
 * returns the call's error value with errno set. Writes go through FailedWrite instead, which may
 * let half of the data through, and the two close calls still release their handle.
 */
#include "platform/faultfiles.h"

#include <unistd.h>

namespace fc {

namespace {

// Bound to the real table rather than to Host(), which would lead the wrappers back into
// themselves while this table is in use.
const HostFileCalls& real = RealFileCalls;
FileFaultState& F = FileFaults;

// Reports through ::write directly, so the report is neither counted nor failed. _exit skips exit
// handlers and stdio flushing, so buffered data is lost as in a real kill.
[[noreturn]] void Kill(HostCall call) {
  if (F.killReportFd >= 0) {
    uint8_t byte = uint8_t(call);
    ssize_t n = ::write(F.killReportFd, &byte, 1);
    (void)n;
  }
  _exit(faultKillStatus);
}

// Counts the call; true when it is to fail. A kill ends the process here,
// except for a partial write, which ends it after its half.
bool Hit(HostCall call, bool write = false) {
  // Counted before the mask is tested, so perCall also covers calls outside the plan, while calls
  // advances only for those in it.
  ++F.perCall[size_t(call)];
  if (!(F.counted & HostCallBit(call))) return false;
  ++F.calls;
  // With failAt 3, counted calls 1 and 2 pass and 3 fails; call 4 passes again unless sticky is
  // set.
  if (F.failAt <= 0 || F.calls < F.failAt || (F.calls > F.failAt && !F.sticky)) return false;
  if (F.kill && !(write && F.partial)) Kill(call);
  ++F.failed;
  if (F.firstFailed == HostCall::count) F.firstFailed = call;
  errno = F.error;
  return true;
}

// The outcome of a failing write of count bytes: the first half through
// transfer when it is the first failure of a partial plan, else nothing.
template <class Transfer>
ssize_t FailedWrite(HostCall call, size_t count, Transfer transfer) {
  // Hit has already counted this failure, so failed is 1 on the first one. A single byte has no
  // half to transfer and fails outright.
  if (!F.partial || count < 2 || F.failed > 1) {
    if (F.kill) Kill(call);
    errno = F.error;
    return -1;
  }
  // A count of 5 transfers 2 bytes and returns 2, a short write that the caller must notice, since
  // no error is reported.
  ssize_t done = transfer(count / 2);
  if (F.kill) Kill(call);
  return done;
}

int Open(const char* p, int flags, mode_t mode) {
  return Hit(HostCall::open) ? -1 : real.open(p, flags, mode);
}
int Close(int fd) {
  // The descriptor goes even when close reports an error, as on Linux.
  if (!Hit(HostCall::close)) return real.close(fd);
  real.close(fd);
  // Set again after the real close, which may have changed errno.
  errno = F.error;
  return -1;
}
ssize_t Read(int fd, void* buf, size_t n) {
  return Hit(HostCall::read) ? -1 : real.read(fd, buf, n);
}
ssize_t Write(int fd, const void* buf, size_t n) {
  if (!Hit(HostCall::write, true)) return real.write(fd, buf, n);
  return FailedWrite(HostCall::write, n, [&](size_t part) { return real.write(fd, buf, part); });
}
ssize_t Pread(int fd, void* buf, size_t n, off_t at) {
  return Hit(HostCall::pread) ? -1 : real.pread(fd, buf, n, at);
}
ssize_t Pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (!Hit(HostCall::pwrite, true)) return real.pwrite(fd, buf, n, at);
  return FailedWrite(HostCall::pwrite, n,
                     [&](size_t part) { return real.pwrite(fd, buf, part, at); });
}
int Ftruncate(int fd, off_t len) { return Hit(HostCall::ftruncate) ? -1 : real.ftruncate(fd, len); }
int Fsync(int fd) { return Hit(HostCall::fsync) ? -1 : real.fsync(fd); }
int Fstat(int fd, struct stat* st) { return Hit(HostCall::fstat) ? -1 : real.fstat(fd, st); }
int Stat(const char* p, struct stat* st) { return Hit(HostCall::stat) ? -1 : real.stat(p, st); }
int Lstat(const char* p, struct stat* st) { return Hit(HostCall::lstat) ? -1 : real.lstat(p, st); }
int Futimens(int fd, const struct timespec t[2]) {
  return Hit(HostCall::futimens) ? -1 : real.futimens(fd, t);
}
int Fcntl(int fd, int cmd, struct flock* l) {
  return Hit(HostCall::fcntl) ? -1 : real.fcntl(fd, cmd, l);
}
int Dup(int fd) { return Hit(HostCall::dup) ? -1 : real.dup(fd); }
int Unlink(const char* p) { return Hit(HostCall::unlink) ? -1 : real.unlink(p); }
int Rename(const char* a, const char* b) { return Hit(HostCall::rename) ? -1 : real.rename(a, b); }
int RenameNoReplace(const char* a, const char* b) {
  return Hit(HostCall::renameNoReplace) ? -1 : real.renameNoReplace(a, b);
}
int Link(const char* a, const char* b) { return Hit(HostCall::link) ? -1 : real.link(a, b); }
int Mkdir(const char* p, mode_t m) { return Hit(HostCall::mkdir) ? -1 : real.mkdir(p, m); }
int Rmdir(const char* p) { return Hit(HostCall::rmdir) ? -1 : real.rmdir(p); }
DIR* Opendir(const char* p) { return Hit(HostCall::opendir) ? nullptr : real.opendir(p); }
// Null also marks the end of a directory; only errno tells the two apart, so a caller has to clear
// it before the call.
dirent* Readdir(DIR* d) { return Hit(HostCall::readdir) ? nullptr : real.readdir(d); }
int Closedir(DIR* d) {
  if (!Hit(HostCall::closedir)) return real.closedir(d);
  real.closedir(d);  // the stream goes all the same
  errno = F.error;
  return -1;
}
int Statvfs(const char* p, struct statvfs* fs) {
  return Hit(HostCall::statvfs) ? -1 : real.statvfs(p, fs);
}
int Statfs(const char* p, struct statfs* fs) {
  return Hit(HostCall::statfs) ? -1 : real.statfs(p, fs);
}
char* Realpath(const char* p, char* out) {
  return Hit(HostCall::realpath) ? nullptr : real.realpath(p, out);
}

}  // namespace

// The initializers must keep the member order of HostFileCalls; a member left out would be a null
// pointer.
const HostFileCalls FaultFileCalls = {
    .open = Open,
    .close = Close,
    .read = Read,
    .write = Write,
    .pread = Pread,
    .pwrite = Pwrite,
    .ftruncate = Ftruncate,
    .fsync = Fsync,
    .fstat = Fstat,
    .stat = Stat,
    .lstat = Lstat,
    .futimens = Futimens,
    .fcntl = Fcntl,
    .dup = Dup,
    .unlink = Unlink,
    .rename = Rename,
    .renameNoReplace = RenameNoReplace,
    .link = Link,
    .mkdir = Mkdir,
    .rmdir = Rmdir,
    .opendir = Opendir,
    .readdir = Readdir,
    .closedir = Closedir,
    .statvfs = Statvfs,
    .statfs = Statfs,
    .realpath = Realpath,
};

const char* HostCallName(HostCall call) {
  static const char* const names[] = {
      "open",   "close",  "read",    "write",  "pread",    "pwrite",   "ftruncate",
      "fsync",  "fstat",  "stat",    "lstat",  "futimens", "fcntl",    "dup",
      "unlink", "rename", "renameNoReplace",   "link",     "mkdir",    "rmdir",
      "opendir", "readdir", "closedir",        "statvfs",  "statfs",   "realpath"};
  // Checks the number of names only; their order must follow HostCall by hand.
  static_assert(sizeof names / sizeof names[0] == size_t(HostCall::count));
  return call < HostCall::count ? names[size_t(call)] : "none";
}

// Assigns over the same object, so the reference F stays valid.
void ResetFileFaults() { FileFaults = FileFaultState{}; }

}  // namespace fc
