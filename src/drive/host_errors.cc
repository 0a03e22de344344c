// SPDX-License-Identifier: MIT
#include "drive/host_errors.h"

#include <cerrno>

namespace vorn::drive {

using platform::DosError;
namespace {

struct ErrnoCause {
  int errorNumber;
  DosError cause;
};

constexpr ErrnoCause kErrnoCauses[] = {
    {ENOENT, DosError::fileNotFound},
    {ENOTDIR, DosError::pathNotFound},
    {ENAMETOOLONG, DosError::pathNotFound},
    {ELOOP, DosError::pathNotFound},
    {EACCES, DosError::accessDenied},
    {EPERM, DosError::accessDenied},
    {EISDIR, DosError::accessDenied},
    {ETXTBSY, DosError::sharingViolation},
    {EBUSY, DosError::sharingViolation},
    {EROFS, DosError::writeProtected},
    // A write that meets these is short instead (see writeFile); at creation the folder
    // has no room for the entry.
    {ENOSPC, DosError::folderFull},
    {EDQUOT, DosError::folderFull},
    {EMFILE, DosError::noFreeHandle},
    {ENFILE, DosError::noFreeHandle},
    {EIO, DosError::writeFault},
    {ENXIO, DosError::unknownUnit},
    {ENODEV, DosError::unknownUnit},
    {ENOMEM, DosError::noMemory},
    {EBADF, DosError::invalidHandle},
    {EINVAL, DosError::invalidFunction},
    {ESPIPE, DosError::invalidFunction},
};

}  // namespace

DosError dosCauseOf(int errorNumber) {
  for (const ErrnoCause& entry : kErrnoCauses) {
    if (entry.errorNumber == errorNumber) return entry.cause;
  }
  return DosError::generalFault;
}

}  // namespace vorn::drive
