// SPDX-License-Identifier: MIT
#pragma once
// The folder a test machine runs in: held in memory (the host file system of tests), or a
// fresh folder under /tmp on the host's own files for what only they do. Either way a
// folder of its own DOS name under C:\TMP.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_file_system.h"
#include "support/memory_file_system.h"
#include "support/temp_folder.h"

namespace vorn::test {

class MachineFolder {
 public:
  // `workingFolder`: the host folder that stands for the current one; empty for this one.
  MachineFolder(bool realFiles, const std::string& workingFolder);

  // The host path, without a closing "/".
  const std::string& hostPath() const { return hostPath_; }
  // The DOS full path (C:\TMP\VT...), without a closing "\".
  std::string dosPath() const;
  std::string host(std::string_view relative) const {
    return hostPath_ + "/" + std::string(relative);
  }

  void write(std::string_view relative, std::string_view bytes) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void makeFolder(std::string_view relative) const;
  void remove(std::string_view relative) const;
  // The names in a folder of this one, in byte order.
  std::vector<std::string> names(std::string_view relative) const;

  platform::HostFileSystem& hostFileSystem() { return *host_; }
  // The folder in memory; nullptr on the host's own files.
  MemoryFileSystem* memory() const { return memory_; }

 private:
  std::unique_ptr<TempFolder> real_;
  std::unique_ptr<platform::HostFileSystem> host_;
  MemoryFileSystem* memory_ = nullptr;
  std::string hostPath_;
};

}  // namespace vorn::test
