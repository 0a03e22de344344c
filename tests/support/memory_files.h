// SPDX-License-Identifier: MIT
#pragma once
// File services held in memory, for runs that must be many and fast: one folder level of files
// named by their DOS full paths (upper case), no devices, nothing ever failing but what the
// DOS rules refuse. The current folder of C: is C:\FUZZ.

#include <cstdint>
#include <map>
#include <string>

#include "platform/host_files.h"

namespace vorn::test {

class MemoryFiles final : public platform::HostFiles {
 public:
  // `fullPath` as the file-name rules give it, e.g. "C:\FUZZ\VORN.INI".
  void put(const std::string& fullPath, std::string bytes);
  const std::map<std::string, std::string>& contents() const { return files_; }

  char currentDrive() override { return 'C'; }
  std::optional<std::string> currentFolder(char drive) override;
  platform::Outcome<platform::FileHandle> openFile(const std::string& fullPath,
                                                   platform::FileAccess access) override;
  platform::Outcome<platform::FileHandle> createFile(const std::string& fullPath) override;
  platform::DosError closeFile(platform::FileHandle handle) override;
  platform::Outcome<std::size_t> readFile(platform::FileHandle handle,
                                          std::span<std::uint8_t> into) override;
  platform::Outcome<std::size_t> writeFile(platform::FileHandle handle,
                                           std::span<const std::uint8_t> bytes) override;
  platform::Outcome<std::uint64_t> seekFile(platform::FileHandle handle, std::int64_t offset,
                                            platform::SeekOrigin origin) override;
  platform::Outcome<bool> isCharacterDevice(platform::FileHandle handle) override;
  platform::DosError setRawTransfer(platform::FileHandle handle) override;
  platform::Outcome<platform::FoundEntry> findFirst(const std::string& pattern,
                                                    std::uint8_t attributeMask,
                                                    platform::DirectorySearch& search) override;
  platform::Outcome<platform::FoundEntry> findNext(platform::DirectorySearch& search) override;
  platform::DosError deleteFile(const std::string& fullPath) override;
  platform::Outcome<std::uint64_t> freeSpace(const std::string& folderPath) override;
  // One run, alone with its files.
  platform::DosError lockFolder(const std::string&) override { return platform::DosError::none; }
  int lockHolder(const std::string&) override { return 0; }
  std::optional<std::string> openedHostPath(const std::string& fullPath,
                                            const std::string& caseKept) override;
  std::string hostPathOf(const std::string& fullPath) override;
  std::string lastFailure() override { return {}; }

 private:
  struct Open {
    std::string path;
    std::uint64_t position = 0;
  };
  Open* find(platform::FileHandle handle);

  std::map<std::string, std::string> files_;
  std::map<platform::FileHandle, Open> open_;
  platform::FileHandle nextHandle_ = 5;
};

}  // namespace vorn::test
