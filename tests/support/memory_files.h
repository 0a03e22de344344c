// SPDX-License-Identifier: MIT
#pragma once
// The program's drive over a host file system held in memory, for runs that must be many and
// fast. The current folder of C: is C:\FUZZ.

#include <string>

#include "drive/dos_drive.h"
#include "support/memory_file_system.h"

namespace vorn::test {

namespace detail {
struct MemoryHost {
  MemoryFileSystem host{"/FUZZ"};
};
}  // namespace detail

class MemoryFiles : private detail::MemoryHost, public drive::DosDrive {
 public:
  MemoryFiles() : drive::DosDrive(host) {}

  // `fullPath` as the file-name rules give it, e.g. "C:\FUZZ\VORN.INI".
  void put(const std::string& fullPath, std::string bytes) {
    std::string hostPath = fullPath.substr(2);
    for (char& c : hostPath) c = c == '\\' ? '/' : c;
    host.writeFile(hostPath, std::move(bytes));
  }
  MemoryFileSystem& hostFiles() { return host; }
};

}  // namespace vorn::test
