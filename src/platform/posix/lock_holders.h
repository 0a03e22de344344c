// SPDX-License-Identifier: MIT
#pragma once
// Who holds a lock taken with flock(2), as Linux lists the locks it holds in /proc/locks.

#include <sys/types.h>

#include <string_view>

namespace vorn::platform {

// The process holding a flock lock on the file `inode` of `device`, in a listing as
// /proc/locks gives it; 0 when none is listed, or its holder is not in this process's view.
int flockHolderIn(std::string_view locks, dev_t device, ino_t inode);

// The same, from the host's /proc/locks; 0 when that cannot be read.
int flockHolder(dev_t device, ino_t inode);

}  // namespace vorn::platform
