#include "platform/dosfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <map>
#include <memory>

#include "platform/clock.h"
#include "platform/doserror.h"
#include "platform/drives.h"
#include "platform/hostfiles.h"
#include "platform/hosttext.h"

namespace fc {

namespace {

// Sentinel bytes of the sharing emulation: every open holds the first one
// (exclusively for deny-all), readers and writers the next two.
constexpr off_t sentinelOpen = off_t(1) << 62;
constexpr off_t sentinelRead = sentinelOpen + 1;
constexpr off_t sentinelWrite = sentinelOpen + 2;

struct Range {
  uint32_t start, length;
};

// One open file description, shared by duplicated handles.
struct OpenDesc {
  std::string host;
  bool device = false;
  bool writableFd = false;  // fd is O_RDWR, so write locks can be taken
  uint8_t access = dosReadWrite;
  int64_t pos = 0;
  std::vector<Range> locks;
};

struct HandleEntry {
  int fd = -1;
  std::shared_ptr<OpenDesc> desc;
};

std::map<uint16_t, HandleEntry> handles;
constexpr uint16_t firstHandle = 5;

HandleEntry* Find(uint16_t h) {
  auto it = handles.find(h);
  return it == handles.end() ? nullptr : &it->second;
}

uint16_t NewHandle(HandleEntry e) {
  uint16_t h = firstHandle;
  while (handles.count(h)) ++h;
  handles[h] = std::move(e);
  return h;
}

uint8_t Err() { return DosErrorFromErrno(errno); }

int SetLock(int fd, short type, off_t start, off_t len) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  return Host().fcntl(fd, F_OFD_SETLK, &fl);
}

// Whether another open file description holds a lock of the range that
// conflicts with a lock of the given type.
bool Conflicts(int fd, short type, off_t start, off_t len) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  if (Host().fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

bool HeldByHost(const std::string& host) {
  int fd = Host().open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return false;
  bool held = Conflicts(fd, F_WRLCK, sentinelOpen, 1);
  Host().close(fd);
  return held;
}

// Takes the sentinel locks of an open in the given DOS mode.
bool TakeSentinels(int fd, bool writable, uint8_t mode) {
  uint8_t share = mode & 0x70, access = mode & 0x07;
  short excl = writable ? F_WRLCK : -1;
  short open = share == dosDenyAll ? excl : F_RDLCK;
  short read = share == dosDenyRead ? excl : (access != dosWrite ? F_RDLCK : F_UNLCK);
  short write = share == dosDenyWrite ? excl : (access != dosRead ? F_RDLCK : F_UNLCK);
  if (open < 0 || read < 0 || write < 0) return false;
  if (SetLock(fd, open, sentinelOpen, 1) != 0) return false;
  if (read != F_UNLCK && SetLock(fd, read, sentinelRead, 1) != 0) return false;
  if (write != F_UNLCK && SetLock(fd, write, sentinelWrite, 1) != 0) return false;
  return true;
}

uint8_t OpenDevice(const std::string& devHost, uint8_t access, uint16_t& handle) {
  int flags = access == dosRead ? O_RDONLY : access == dosWrite ? O_WRONLY : O_RDWR;
  int fd = Host().open(devHost.c_str(), flags | O_CLOEXEC, 0);
  if (fd < 0) return Err();
  auto desc = std::make_shared<OpenDesc>();
  desc->host = devHost;
  desc->device = true;
  desc->access = access;
  handle = NewHandle({fd, desc});
  return 0;
}

// Opens host file fd (read/write where the host allows, so that locks work)
// and registers it with its sentinel locks.
uint8_t Register(int fd, const std::string& host, bool writable, uint8_t mode, uint16_t& handle) {
  if (!TakeSentinels(fd, writable, mode)) {
    Host().close(fd);
    return dosAccessDenied;
  }
  auto desc = std::make_shared<OpenDesc>();
  desc->host = host;
  desc->writableFd = writable;
  desc->access = mode & 0x07;
  handle = NewHandle({fd, desc});
  return 0;
}

bool IsDirectory(const std::string& host) {
  struct stat st;
  return Host().stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Overlaps(const Range& r, uint32_t start, uint32_t length) {
  uint64_t a = r.start, b = uint64_t(r.start) + r.length;
  uint64_t c = start, d = uint64_t(start) + length;
  return a < d && c < b;
}

// Whether one of the handle's own locks covers the range: then no other
// handle can hold a conflicting lock there, and the test is spared.
bool OwnLockCovers(const OpenDesc& d, int64_t start, uint32_t length) {
  for (const Range& r : d.locks)
    if (start >= r.start && start + length <= int64_t(r.start) + r.length) return true;
  return false;
}

// Polls until done() or maxMs have been waited: at once, then in pauses that
// grow from 20 us to 2 ms. Another program holds such a lock for one short
// change (tens of microseconds), so the first pauses are short; the pauses
// are the clock service's, so that the virtual clock of tests waits no real
// time.
template <class Done>
bool WaitFor(unsigned maxMs, Done done) {
  if (done()) return true;
  const uint64_t limit = uint64_t(maxMs) * 1000;
  for (uint64_t waited = 0, step = 20; waited < limit; step = std::min<uint64_t>(step * 2, 2000)) {
    step = std::min(step, limit - waited);
    PauseMicros(static_cast<unsigned>(step));
    waited += step;
    if (done()) return true;
  }
  return false;
}

// Whether the range is free of other handles' locks that a transfer of the
// given lock type conflicts with, after waiting for such a lock to go: the
// other program is in the middle of one short change.
bool RangeFree(const HandleEntry& e, short type, int64_t off, uint32_t count) {
  if (count == 0 || OwnLockCovers(*e.desc, off, count)) return true;
  return WaitFor(dosTransferWaitMs, [&] { return !Conflicts(e.fd, type, off, count); });
}

}  // namespace

uint8_t DosOpen(const std::string& dosPath, uint8_t mode, uint16_t& handle) {
  uint8_t access = mode & 0x07;
  if (access > dosReadWrite) return 12;
  std::string dev = DeviceHostPath(dosPath);
  if (!dev.empty()) return OpenDevice(dev, access, handle);
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc;
  if (IsDirectory(host)) return dosAccessDenied;
  int fd = Host().open(host.c_str(), O_RDWR | O_CLOEXEC, 0);
  bool writable = fd >= 0;
  if (fd < 0 && access == dosRead && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
    fd = Host().open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno == EROFS ? dosAccessDenied : Err();
  return Register(fd, host, writable, mode, handle);
}

uint8_t DosCreate(const std::string& dosPath, uint16_t& handle) {
  std::string dev = DeviceHostPath(dosPath);
  if (!dev.empty()) return OpenDevice(dev, dosReadWrite, handle);
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc;
  if (IsDirectory(host)) return dosAccessDenied;
  // Never through a link in the last component: in a shared directory
  // another user may have planted one to a file of this user's.
  int fd = Host().open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ELOOP ? dosAccessDenied : Err();
  // Exclusive first: an existing file that another handle holds is refused
  // before it is truncated.
  if (SetLock(fd, F_WRLCK, sentinelOpen, 1) != 0) {
    Host().close(fd);
    return dosAccessDenied;
  }
  if (Host().ftruncate(fd, 0) != 0) {
    uint8_t rc = Err();
    Host().close(fd);
    return rc;
  }
  return Register(fd, host, true, dosReadWrite | dosDenyNone, handle);
}

uint8_t DosCreateNew(const std::string& dosPath, uint16_t& handle, bool ownerOnly) {
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc;
  int fd = Host().open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       ownerOnly ? 0600 : 0666);
  if (fd < 0) return Err();
  return Register(fd, host, true, dosReadWrite | dosDenyNone, handle);
}

uint8_t DosClose(uint16_t handle) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  int fd = e->fd;
  handles.erase(handle);
  // The description, its locks included, lives on while a duplicate is open.
  return Host().close(fd) == 0 ? 0 : Err();
}

uint8_t DosDup(uint16_t handle, uint16_t& newHandle) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  int fd = Host().dup(e->fd);
  if (fd < 0) return Err();
  newHandle = NewHandle({fd, e->desc});
  return 0;
}

uint8_t DosCommit(uint16_t handle) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  if (e->desc->device) return 0;
  return Host().fsync(e->fd) == 0 ? 0 : Err();
}

uint8_t DosRead(uint16_t handle, int64_t offset, void* buf, uint32_t count, uint32_t& done) {
  done = 0;
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  OpenDesc& d = *e->desc;
  if (d.access == dosWrite) return dosAccessDenied;
  char* p = static_cast<char*>(buf);
  if (d.device) {
    while (done < count) {
      ssize_t n = Host().read(e->fd, p + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Err();
      if (n == 0) break;
      done += uint32_t(n);
    }
    return 0;
  }
  int64_t off = offset < 0 ? d.pos : offset;
  if (!RangeFree(*e, F_RDLCK, off, count)) return dosAccessDenied;
  while (done < count) {
    ssize_t n = Host().pread(e->fd, p + done, count - done, off + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Err();
    if (n == 0) break;
    done += uint32_t(n);
  }
  d.pos = off + done;
  return 0;
}

uint8_t DosWrite(uint16_t handle, int64_t offset, const void* buf, uint32_t count,
                 uint32_t& done) {
  done = 0;
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  OpenDesc& d = *e->desc;
  if (d.access == dosRead) return dosAccessDenied;
  const char* p = static_cast<const char*>(buf);
  if (d.device) {
    while (done < count) {
      ssize_t n = Host().write(e->fd, p + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Err();
      done += uint32_t(n);
    }
    return 0;
  }
  int64_t off = offset < 0 ? d.pos : offset;
  if (!RangeFree(*e, F_WRLCK, off, count)) return dosAccessDenied;
  while (done < count) {
    ssize_t n = Host().pwrite(e->fd, p + done, count - done, off + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      d.pos = off + done;
      return Err();
    }
    if (n == 0) break;
    done += uint32_t(n);
  }
  d.pos = off + done;
  return 0;
}

uint8_t DosTruncate(uint16_t handle, uint32_t size) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  if (e->desc->device) return 0;
  if (e->desc->access == dosRead) return dosAccessDenied;
  return Host().ftruncate(e->fd, size) == 0 ? 0 : Err();
}

uint8_t DosSeek(uint16_t handle, int64_t offset, int whence, int64_t& newPos) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  OpenDesc& d = *e->desc;
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = d.pos;
  } else if (whence == SEEK_END) {
    struct stat st;
    if (Host().fstat(e->fd, &st) != 0) return Err();
    base = st.st_size;
  } else if (whence != SEEK_SET) {
    return dosInvalidFunction;
  }
  if (base + offset < 0) return 131;  // DOS: seek before the start
  d.pos = base + offset;
  newPos = d.pos;
  return 0;
}

uint8_t DosFileSize(uint16_t handle, uint32_t& size) {
  size = 0;
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  if (e->desc->device) return 0;
  struct stat st;
  if (Host().fstat(e->fd, &st) != 0) return Err();
  size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(st.st_size);
  return 0;
}

bool DosSameFile(uint16_t a, uint16_t b) {
  HandleEntry* x = Find(a);
  HandleEntry* y = Find(b);
  if (!x || !y) return false;
  struct stat sa, sb;
  if (Host().fstat(x->fd, &sa) != 0 || Host().fstat(y->fd, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

uint32_t DosTimeFromHost(long long unixTime) {
  time_t t = time_t(unixTime);
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 21) | (1u << 16);
  if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
  return (uint32_t(tm.tm_year - 80) << 25) | (uint32_t(tm.tm_mon + 1) << 21) |
         (uint32_t(tm.tm_mday) << 16) | (uint32_t(tm.tm_hour) << 11) |
         (uint32_t(tm.tm_min) << 5) | uint32_t(tm.tm_sec / 2);
}

uint8_t DosGetFTime(uint16_t handle, uint32_t& dosTime) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  struct stat st;
  if (Host().fstat(e->fd, &st) != 0) return Err();
  dosTime = DosTimeFromHost(st.st_mtime);
  return 0;
}

uint8_t DosSetFTime(uint16_t handle, uint32_t dosTime) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  struct tm tm = {};
  tm.tm_year = int(dosTime >> 25) + 80;
  tm.tm_mon = int((dosTime >> 21) & 15) - 1;
  tm.tm_mday = int((dosTime >> 16) & 31);
  tm.tm_hour = int((dosTime >> 11) & 31);
  tm.tm_min = int((dosTime >> 5) & 63);
  tm.tm_sec = int(dosTime & 31) * 2;
  tm.tm_isdst = -1;
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = mktime(&tm);
  ts[1].tv_nsec = 0;
  return Host().futimens(e->fd, ts) == 0 ? 0 : Err();
}

uint8_t DosLock(uint16_t handle, uint32_t start, uint32_t length) {
  return DosLockWait(handle, start, length, 0);
}

uint8_t DosLockWait(uint16_t handle, uint32_t start, uint32_t length, unsigned maxMs) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  if (length == 0) return dosInvalidFunction;
  OpenDesc& d = *e->desc;
  if (d.device) return 0;
  // Overlapping one's own range would merge the two, and the first unlock
  // would then free part of the other; DOS refused it.
  for (const Range& r : d.locks)
    if (Overlaps(r, start, length)) return dosLockViolation;
  uint8_t code = 0;
  WaitFor(maxMs, [&] {
    if (SetLock(e->fd, d.writableFd ? F_WRLCK : F_RDLCK, start, length) == 0) code = 0;
    else code = (errno == EAGAIN || errno == EACCES) ? dosLockViolation : Err();
    return code != dosLockViolation;
  });
  if (code == 0) d.locks.push_back({start, length});
  return code;
}

uint8_t DosUnlock(uint16_t handle, uint32_t start, uint32_t length) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  OpenDesc& d = *e->desc;
  if (d.device) return 0;
  auto it = std::find_if(d.locks.begin(), d.locks.end(),
                         [&](const Range& r) { return r.start == start && r.length == length; });
  if (it == d.locks.end()) return dosLockViolation;
  d.locks.erase(it);
  return SetLock(e->fd, F_UNLCK, start, length) == 0 ? 0 : Err();
}

uint8_t DosUnlockFrom(uint16_t handle, uint32_t start) {
  HandleEntry* e = Find(handle);
  if (!e) return dosInvalidHandle;
  for (const Range& r : e->desc->locks)
    if (r.start == start) return DosUnlock(handle, r.start, r.length);
  return e->desc->device ? 0 : dosLockViolation;
}

bool DosFileHeld(const std::string& dosPath) {
  std::string host;
  if (DosToHost(dosPath, host) != 0) return false;
  return HeldByHost(host);
}

uint8_t DosErase(const std::string& dosPath) {
  if (!DeviceHostPath(dosPath).empty()) return dosAccessDenied;
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc;
  struct stat st;
  if (Host().lstat(host.c_str(), &st) != 0) return Err();
  if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return dosAccessDenied;
  if (HeldByHost(host)) return dosAccessDenied;
  return Host().unlink(host.c_str()) == 0 ? 0 : Err();
}

namespace {

uint8_t RenamePaths(const std::string& oldPath, const std::string& newPath, std::string& oldHost,
                    std::string& newHost) {
  int d1 = 0, d2 = 0;
  if (uint8_t rc = DosToHost(oldPath, oldHost, &d1)) return rc;
  if (uint8_t rc = DosToHost(newPath, newHost, &d2)) return rc == dosFileNotFound ? 5 : rc;
  if (d1 != d2) return dosNotSameDevice;
  struct stat st;
  if (Host().lstat(oldHost.c_str(), &st) != 0) return Err();
  if (!S_ISDIR(st.st_mode) && HeldByHost(oldHost)) return dosAccessDenied;
  return 0;
}

}  // namespace

uint8_t DosRename(const std::string& oldPath, const std::string& newPath) {
  std::string oldHost, newHost;
  if (uint8_t rc = RenamePaths(oldPath, newPath, oldHost, newHost)) return rc;
  if (oldHost == newHost) return 0;
  if (Host().renameNoReplace(oldHost.c_str(), newHost.c_str()) == 0)
    return 0;
  if (errno == EEXIST) return dosAccessDenied;
  if (errno != EINVAL && errno != ENOSYS) return Err();
  // File systems without the no-replace flag: a hard link never replaces.
  if (Host().link(oldHost.c_str(), newHost.c_str()) != 0)
    return errno == EEXIST ? dosAccessDenied : Err();
  return Host().unlink(oldHost.c_str()) == 0 ? 0 : Err();
}

uint8_t DosReplace(const std::string& oldPath, const std::string& newPath) {
  std::string oldHost, newHost;
  if (uint8_t rc = RenamePaths(oldPath, newPath, oldHost, newHost)) return rc;
  if (oldHost == newHost) return 0;
  // What erase refuses, replace refuses too: a directory, a read-only file,
  // a file another handle holds.
  struct stat st;
  if (Host().lstat(newHost.c_str(), &st) == 0 &&
      (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR) || HeldByHost(newHost)))
    return dosAccessDenied;
  return Host().rename(oldHost.c_str(), newHost.c_str()) == 0 ? 0 : Err();
}

uint8_t DosLink(const std::string& oldPath, const std::string& newPath) {
  std::string oldHost, newHost;
  int d1 = 0, d2 = 0;
  if (uint8_t rc = DosToHost(oldPath, oldHost, &d1)) return rc;
  if (uint8_t rc = DosToHost(newPath, newHost, &d2)) return rc == dosFileNotFound ? 5 : rc;
  if (d1 != d2) return dosNotSameDevice;
  if (Host().link(oldHost.c_str(), newHost.c_str()) == 0) return 0;
  return errno == EEXIST ? dosAccessDenied : Err();
}

uint8_t DosMkDir(const std::string& dosPath) {
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc == dosFileNotFound ? 3 : rc;
  if (Host().mkdir(host.c_str(), 0777) == 0) return 0;
  return errno == EEXIST ? dosAccessDenied : Err();
}

uint8_t DosRmDir(const std::string& dosPath) {
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc == dosFileNotFound ? 3 : rc;
  for (const DriveEntry& d : Drives.drives)
    if (d.mapped && d.cwd == host) return 16;
  if (Host().rmdir(host.c_str()) == 0) return 0;
  return errno == ENOENT ? dosPathNotFound : Err();
}

namespace {

// The 11-character blank-padded form of a name or pattern ("*" fills with "?").
std::string FcbForm(const std::string& s) {
  std::string out(11, ' ');
  if (s == "." || s == "..") {
    out.replace(0, s.size(), s);
    return out;
  }
  size_t dot = s.find('.');
  std::string base = s.substr(0, dot), ext = dot == std::string::npos ? "" : s.substr(dot + 1);
  auto fill = [&](const std::string& part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        for (size_t k = i; k < width; ++k) out[at + k] = '?';
        return;
      }
      out[at + i] = DosFold(part[i]);
    }
  };
  fill(base, 0, 8);
  fill(ext, 8, 3);
  return out;
}

}  // namespace

namespace {

// Which of the host names that differ in case only a DOS name opens: the
// one spelt as given, then the one in small letters, then the first.
int HostRank(const std::string& dosName, const std::string& host) {
  std::string asGiven = Cp437ToHostName(dosName);
  if (host == asGiven) return 0;
  for (char& c : asGiven)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return host == asGiven ? 1 : 2;
}

// Attributes, size and date of a host file or directory as DOS shows them;
// false for what DOS has no entry for (devices, sockets) and what is missing.
bool EntryOf(const std::string& host, DosDirEntry& de) {
  struct stat st;
  if (Host().stat(host.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    de.attr = faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    de.attr = faArchive;
    de.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(st.st_size);
  } else {
    return false;
  }
  if (!(st.st_mode & S_IWUSR)) de.attr |= faReadOnly;
  de.time = DosTimeFromHost(st.st_mtime);
  return true;
}

}  // namespace

uint8_t DosGetAttr(const std::string& dosPath, uint8_t& attr) {
  attr = 0;
  std::string host;
  if (uint8_t rc = DosToHost(dosPath, host)) return rc;
  DosDirEntry de;
  if (!EntryOf(host, de)) return dosFileNotFound;
  attr = de.attr;
  return 0;
}

bool DosWildMatch(const std::string& pattern, const std::string& name) {
  std::string p = FcbForm(pattern), n = FcbForm(name);
  for (size_t i = 0; i < 11; ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

uint8_t DosFindFirst(const std::string& dosPattern, uint8_t attr, DosSearchRec& sr) {
  sr = DosSearchRec{};
  std::string hostDir, pattern;
  int drive = 0;
  if (uint8_t rc = DosSplitPattern(dosPattern, hostDir, pattern, &drive)) return rc;
  std::string root = Drives.drives[drive].root.empty() ? "/" : Drives.drives[drive].root;
  DIR* dir = Host().opendir(hostDir.c_str());
  if (!dir) return dosPathNotFound;
  std::vector<std::string> names;
  while (dirent* e = Host().readdir(dir)) names.push_back(e->d_name);
  Host().closedir(dir);
  std::sort(names.begin(), names.end());
  // Host names that differ in case only give one DOS name; the one listed
  // is the one that name opens.
  std::vector<std::pair<std::string, std::string>> found;  // host, DOS name
  std::map<std::string, std::string> opens;                // DOS name, host
  for (const std::string& host : names) {
    bool dots = host == "." || host == "..";
    std::string name;
    if (dots ? hostDir == root : !HostNameToCp437(host, name) || !ValidDosName(name)) continue;
    if (dots) name = host;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (!DosWildMatch(pattern, name)) continue;
    auto it = opens.find(name);
    if (it == opens.end()) opens.emplace(name, host);
    else if (HostRank(name, host) < HostRank(name, it->second)) it->second = host;
    found.emplace_back(host, name);
  }
  for (const auto& [host, name] : found) {
    if (opens[name] != host) continue;
    DosDirEntry de;
    de.name = name;
    if (!EntryOf(hostDir + "/" + host, de)) continue;
    if ((de.attr & faDirectory) && !(attr & faDirectory)) continue;
    sr.pending.push_back(de);
  }
  return DosFindNext(sr);
}

uint8_t DosFindNext(DosSearchRec& sr) {
  if (sr.next >= sr.pending.size()) return dosNoMoreFiles;
  sr.found = sr.pending[sr.next++];
  return 0;
}

namespace {

// Free (for an unprivileged user) and total bytes of the file system of a host directory.
uint8_t HostDirFree(const std::string& dir, uint64_t& freeBytes, uint64_t& totalBytes) {
  struct statvfs fs;
  if (Host().statvfs(dir.c_str(), &fs) != 0) return Err();
  freeBytes = uint64_t(fs.f_bavail) * fs.f_frsize;
  totalBytes = uint64_t(fs.f_blocks) * fs.f_frsize;
  return 0;
}

}  // namespace

uint8_t DosDiskFree(int drive, uint64_t& freeBytes, uint64_t& totalBytes) {
  int d = drive == 0 ? CurrentDrive() : drive - 1;
  if (!DriveMapped(d)) return dosInvalidDrive;
  const std::string& root = Drives.drives[d].root;
  return HostDirFree(root.empty() ? "/" : root, freeBytes, totalBytes);
}

uint8_t DosPathFree(const std::string& dosPath, uint64_t& freeBytes, uint64_t& totalBytes) {
  std::string host;
  if (uint8_t e = DosToHost(dosPath, host)) return e;
  size_t slash = host.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  return HostDirFree(dir, freeBytes, totalBytes);
}

int DosOpenHandles() { return int(handles.size()); }

void ResetDosFiles() {
  UseHostFileCalls(RealFileCalls);
  for (auto& [h, e] : handles) Host().close(e.fd);
  handles.clear();
}

}  // namespace fc
