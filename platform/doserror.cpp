/*
 * Folds the host's many errno values into fewer DOS numbers with one switch. Several causes share
 * a number, so the errno cannot be told from the result.
 */
#include "platform/doserror.h"

#include <cerrno>

namespace fc {

uint8_t DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return dosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dosPathNotFound;
    case EMFILE:
    case ENFILE: return dosTooManyOpen;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case ENOTEMPTY: return dosAccessDenied;
    case EBADF: return dosInvalidHandle;
    case ENOMEM: return 8;
    case ENODEV:
    case ENXIO: return dosInvalidDrive;
    case EXDEV: return dosNotSameDevice;
    case EAGAIN: return dosLockViolation;
    case EEXIST: return dosFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dosDiskFull;
    case EROFS: return dosWriteProtected;
    case EIO: return 162;
    case EINVAL: return dosInvalidFunction;
    // An err of 0 lands here too and gives 31, so callers must establish failure first.
    default: return dosGeneralFailure;
  }
}

}  // namespace fc
