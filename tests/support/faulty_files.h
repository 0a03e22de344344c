// SPDX-License-Identifier: MIT
#pragma once
// File services that pass every call to the real ones, except the refusals and faults a test
// asks for: a full disk, a full folder, refused reads and writes, read-only files, sharing
// violations, no free handle, hardware faults. Also counts the calls of each service.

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
};

class FaultyFiles final : public platform::HostFiles {
 public:
  explicit FaultyFiles(platform::HostFiles& real) : real_(real) {}

  // After `skip` more calls of `service` have passed, the next `times` calls fail with
  // `cause` (times < 0: every one). A failing close still closes the real handle.
  void failCalls(FileService service, platform::DosError cause, int skip = 0, int times = 1);
  // After `skip` more writes have passed, the next one puts only the first half of its bytes
  // on disk (none without `keepHalf`) and says so: a disk that fills up during a write.
  void shortenWrite(int skip, bool keepHalf) {
    shortenAfter_ = skip;
    keepHalf_ = keepHalf;
  }
  // Opens with this access fail with `cause`, every time.
  void refuseOpen(platform::FileAccess access, platform::DosError cause);
  // The file cannot be written: opens for writing and deletion are refused, and a search
  // shows the read-only attribute.
  void makeReadOnly(const std::string& fullPath);
  // Bytes that still fit on the disk: a write beyond them is short, and the drive reports
  // no more free space than that.
  void limitRoom(std::uint64_t bytes) { room_ = bytes; }
  // The current folder of C: is reported as not obtainable.
  void loseCurrentFolder() { currentFolderLost_ = true; }
  // Every read gives at most this many bytes, as a slow device would.
  void trickleReads(std::size_t bytes) { readLimit_ = bytes; }

  int calls(FileService service) const { return calls_[static_cast<std::size_t>(service)]; }

  char currentDrive() override { return real_.currentDrive(); }
  std::optional<std::string> currentFolder(char drive) override;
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
  // Passed on, and counted.
  void waitBlocked() override {
    ++blockedWaits_;
    real_.waitBlocked();
  }
  int blockedWaits() const { return blockedWaits_; }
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
  platform::DosError lockFolder(const std::string& folderPath) override;
  int lockHolder(const std::string& folderPath) override { return real_.lockHolder(folderPath); }
  std::optional<std::string> openedHostPath(const std::string& fullPath,
                                            const std::string& caseKept) override {
    return real_.openedHostPath(fullPath, caseKept);
  }
  std::string hostPathOf(const std::string& fullPath) override;
  // An injected failure reads "injected fault", a read-only refusal "Permission denied", a
  // short write "No space left on device"; others are the real services' words.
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
  bool isReadOnly(const std::string& fullPath) const;
  platform::Outcome<platform::FileHandle> readOnlyRefusal();

  platform::HostFiles& real_;
  std::array<int, 13> calls_{};
  std::vector<Fault> faults_;
  std::vector<std::pair<platform::FileAccess, platform::DosError>> refusedOpens_;
  std::set<std::string> readOnly_;
  std::uint64_t room_ = UINT64_MAX;
  bool currentFolderLost_ = false;
  std::size_t readLimit_ = SIZE_MAX;
  std::string injected_;  // the words for the failure this double made, if it made the last
  int shortenAfter_ = -1;
  int blockedWaits_ = 0;
  bool keepHalf_ = true;
};

}  // namespace vorn::test
