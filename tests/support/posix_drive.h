// SPDX-License-Identifier: MIT
#pragma once
// The program's drive over the real host file system, as main.cc builds it: what tests of the
// POSIX file services and tests over real files use.

#include <string>
#include <vector>

#include "drive/dos_drive.h"
#include "drive/folder_names.h"
#include "platform/posix/posix_file_system.h"

namespace vorn::test {

namespace detail {
struct PosixHost {
  platform::PosixFileSystem host;
};
}  // namespace detail

class PosixDrive : private detail::PosixHost, public drive::DosDrive {
 public:
  // `workingFolder` stands for the current folder of C:; empty means the process's working
  // directory.
  explicit PosixDrive(std::string workingFolder = {})
      : detail::PosixHost{platform::PosixFileSystem(std::move(workingFolder))},
        drive::DosDrive(host) {}
  // In the process's working directory, a call blocked on the host given up to an ending
  // signal.
  explicit PosixDrive(platform::SignalWatch& signals)
      : detail::PosixHost{platform::PosixFileSystem(signals)}, drive::DosDrive(host) {}
  platform::PosixFileSystem& hostFileSystem() { return host; }
};

// The drive's folder reads over the real host file system.
inline platform::Outcome<std::vector<std::string>> readHostFolder(const std::string& hostFolder) {
  platform::PosixFileSystem host;
  return drive::readFolder(host, hostFolder);
}
inline platform::Outcome<std::vector<drive::NamedEntry>> listHostFolder(
    const std::string& hostFolder, std::size_t dosFolderLength) {
  platform::PosixFileSystem host;
  return drive::listFolder(host, hostFolder, dosFolderLength);
}

}  // namespace vorn::test
