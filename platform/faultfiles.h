#pragma once
// Test back-end of the host file calls: counts the calls and makes a chosen
// one fail with a chosen errno, or ends the process there as a kill would
// (what was written before stays as the kernel has it). Chosen with
// UseHostFileCalls(FaultFileCalls); the plan and the counts are FileFaults.
#include <cerrno>
#include <cstdint>

#include "platform/hostfiles.h"

namespace fc {

// One entry per member of HostFileCalls, in its order.
enum class HostCall : uint8_t {
  open, close, read, write, pread, pwrite, ftruncate, fsync, fstat, stat, lstat, futimens,
  fcntl, dup, unlink, rename, renameNoReplace, link, mkdir, rmdir, opendir, readdir, closedir,
  statvfs, statfs, realpath, count
};
const char* HostCallName(HostCall call);

constexpr uint64_t HostCallBit(HostCall call) { return uint64_t(1) << unsigned(call); }
constexpr uint64_t allHostCalls = HostCallBit(HostCall::count) - 1;
// The calls that create, change or remove files.
constexpr uint64_t changingHostCalls =
    HostCallBit(HostCall::open) | HostCallBit(HostCall::write) | HostCallBit(HostCall::pwrite) |
    HostCallBit(HostCall::ftruncate) | HostCallBit(HostCall::fsync) |
    HostCallBit(HostCall::futimens) | HostCallBit(HostCall::unlink) |
    HostCallBit(HostCall::rename) | HostCallBit(HostCall::renameNoReplace) |
    HostCallBit(HostCall::link) | HostCallBit(HostCall::mkdir) | HostCallBit(HostCall::rmdir);

// Exit status of a process that a fault ended.
constexpr int faultKillStatus = 86;

struct FileFaultState {
  // The plan.
  uint64_t counted = allHostCalls;  // the calls that count towards failAt
  long failAt = 0;                  // the counted call that fails, 1 = the first; 0 = none
  int error = EIO;                  // its errno
  bool sticky = false;   // every counted call from failAt on fails (a disk that stays full)
  bool partial = false;  // the first failing write, of 2 bytes or more, transfers its first
                         // half and returns that count instead (a disk filling up)
  bool kill = false;     // the process ends at failAt (after the half of a partial write)
  int killReportFd = -1;  // where a kill first writes the HostCall byte of the call
  // What happened.
  long calls = 0;  // counted calls so far
  long failed = 0;  // calls that failed
  HostCall firstFailed = HostCall::count;
  long perCall[size_t(HostCall::count)] = {};  // every call, counted or not
};
inline FileFaultState FileFaults;

extern const HostFileCalls FaultFileCalls;

// Clears plan and counts (the table in use stays as it is).
void ResetFileFaults();

}  // namespace fc
