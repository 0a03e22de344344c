// SPDX-License-Identifier: MIT
#pragma once
// File services that pass every call to a drive, except the refusals a test asks for with a
// DOS cause: for the causes no host error number gives (a disk not ready, an unreadable
// medium, a read fault, a lock violation on a read) and for what the drive never makes of the
// host (a search that fails part way, a refused switch to raw transfer, a folder entry with
// another attribute). Everything the host can do wrong is failed at the host instead
// (host_calls.h). Also counts the calls of each service.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace vorn::test {

enum class FileService {
  open,
  create,
  close,
  read,
  write,
  seek,
  deviceQuery,
  rawSwitch,
  findFirst,
  findNext,
  remove,
  freeSpace,
  lock,
  stamp,
  cut,
};

class DosRefusals final : public platform::HostFiles {
 public:
  explicit DosRefusals(platform::HostFiles& real) : real_(real) {}

  // After `skip` more calls of `service` have passed, the next `times` calls fail with
  // `cause` (times < 0: every one). A failing close still closes the real handle.
  void failCalls(FileService service, platform::DosError cause, int skip = 0, int times = 1);
  // A search shows the entry with the read-only attribute.
  void markReadOnly(const std::string& fullPath);

  int calls(FileService service) const { return calls_[static_cast<std::size_t>(service)]; }

  char currentDrive() override { return real_.currentDrive(); }
  std::optional<std::string> currentFolder(char drive) override {
    return real_.currentFolder(drive);
  }
  platform::Outcome<platform::FileHandle> openFile(const std::string& fullPath,
                                                   platform::FileAccess access) override;
  platform::Outcome<platform::FileHandle> createFile(const std::string& fullPath) override;
  platform::DosError closeFile(platform::FileHandle handle) override;
  platform::Outcome<std::size_t> readFile(platform::FileHandle handle,
                                          std::span<std::uint8_t> into) override;
  // Counted, and failed, as a read.
  platform::Outcome<std::span<const std::uint8_t>> readInPlace(
      platform::FileHandle handle, std::span<std::uint8_t> into) override;
  platform::Outcome<std::size_t> writeFile(platform::FileHandle handle,
                                           std::span<const std::uint8_t> bytes) override;
  void waitBlocked() override { real_.waitBlocked(); }
  platform::Outcome<std::uint64_t> seekFile(platform::FileHandle handle, std::int64_t offset,
                                            platform::SeekOrigin origin) override;
  platform::Outcome<bool> isCharacterDevice(platform::FileHandle handle) override;
  platform::DosError setRawTransfer(platform::FileHandle handle) override;
  platform::Outcome<platform::FoundEntry> findFirst(const std::string& pattern,
                                                    std::uint8_t attributeMask,
                                                    platform::DirectorySearch& search) override;
  platform::Outcome<platform::FoundEntry> findNext(platform::DirectorySearch& search) override;
  platform::DosError deleteFile(const std::string& fullPath) override;
  platform::Outcome<platform::FileStamp> stampFile(platform::FileHandle handle) override;
  platform::DosError cutFile(const std::string& fullPath, std::uint64_t length,
                             std::span<const std::uint8_t> tail,
                             const platform::FileStamp& stamp) override;
  platform::Outcome<std::uint64_t> freeSpace(const std::string& folderPath) override;
  platform::DosError lockFolder(const std::string& folderPath) override;
  int lockHolder(const std::string& folderPath) override { return real_.lockHolder(folderPath); }
  std::optional<std::string> openedHostPath(const std::string& fullPath,
                                            const std::string& caseKept) override {
    return real_.openedHostPath(fullPath, caseKept);
  }
  std::string hostPathOf(const std::string& fullPath) override {
    return real_.hostPathOf(fullPath);
  }
  // A refusal this double made reads "injected fault"; others are the drive's words.
  std::string lastFailure() override;

  static constexpr const char* kInjected = "injected fault";

 private:
  struct Fault {
    FileService service;
    platform::DosError cause;
    int skip;
    int times;
  };
  // Counts the call and gives the cause it is to fail with, if any.
  platform::DosError enter(FileService service);

  platform::HostFiles& real_;
  std::array<int, 15> calls_{};
  std::vector<Fault> faults_;
  std::set<std::string> readOnly_;
  bool injected_ = false;  // the last failure is this double's
};

}  // namespace vorn::test
