// SPDX-License-Identifier: MIT
#include "platform/posix/lock_holders.h"

#include <sys/sysmacros.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vorn::platform {

int flockHolderIn(std::string_view locks, dev_t device, ino_t inode) {
  // "1: FLOCK  ADVISORY  WRITE 4321 08:02:131142 0 EOF": the device's major and minor in
  // hexadecimal, the inode in decimal. A waiter's line has "->" after its number.
  std::istringstream lines{std::string(locks)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, kind, mode, access, file;
    long pid = 0;
    if (!(words >> number >> kind) || kind != "FLOCK") continue;
    if (!(words >> mode >> access >> pid >> file) || pid <= 0) continue;
    unsigned int major = 0, minor = 0;
    unsigned long long fileInode = 0;
    char end = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%llu%c", &major, &minor, &fileInode, &end) != 3) continue;
    if (major == ::major(device) && minor == ::minor(device) && fileInode == inode) {
      return static_cast<int>(pid);
    }
  }
  return 0;
}

int flockHolder(dev_t device, ino_t inode) {
  std::ifstream file("/proc/locks");
  if (!file) return 0;
  const std::string locks{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return flockHolderIn(locks, device, inode);
}

}  // namespace vorn::platform
