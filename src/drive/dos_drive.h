// SPDX-License-Identifier: MIT
#pragma once
// The file services as a DOS drive C: over a host file system: its root is the host's "/",
// every host name reachable by its DOS name or short alias, writes reaching the host at once.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive/folder_cache.h"
#include "platform/host_file_system.h"
#include "platform/host_files.h"

namespace vorn::drive {

using platform::DirectorySearch;
using platform::DosError;
using platform::FileAccess;
using platform::FileHandle;
using platform::FileStamp;
using platform::FoundEntry;
using platform::Outcome;
using platform::SeekOrigin;

class DosDrive : public platform::HostFiles {
 public:
  // C:'s current folder is the host's working folder.
  explicit DosDrive(platform::HostFileSystem& host);
  ~DosDrive() override;  // closes what is still open
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  char currentDrive() override;
  std::optional<std::string> currentFolder(char drive) override;
  Outcome<FileHandle> openFile(const std::string& fullPath, FileAccess access) override;
  Outcome<FileHandle> createFile(const std::string& fullPath) override;
  DosError closeFile(FileHandle handle) override;
  Outcome<std::size_t> readFile(FileHandle handle, std::span<std::uint8_t> into) override;
  Outcome<std::span<const std::uint8_t>> readInPlace(FileHandle handle,
                                                     std::span<std::uint8_t> into) override;
  Outcome<std::size_t> writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) override;
  void waitBlocked() override;
  Outcome<std::uint64_t> seekFile(FileHandle handle, std::int64_t offset,
                                  SeekOrigin origin) override;
  Outcome<bool> isCharacterDevice(FileHandle handle) override;
  DosError setRawTransfer(FileHandle handle) override;
  Outcome<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributeMask,
                                DirectorySearch& search) override;
  Outcome<FoundEntry> findNext(DirectorySearch& search) override;
  DosError deleteFile(const std::string& fullPath) override;
  Outcome<FileStamp> stampFile(FileHandle handle) override;
  DosError cutFile(const std::string& fullPath, std::uint64_t length,
                   std::span<const std::uint8_t> tail, const FileStamp& stamp) override;
  Outcome<std::uint64_t> freeSpace(const std::string& folderPath) override;
  DosError lockFolder(const std::string& folderPath) override;
  int lockHolder(const std::string& folderPath) override;
  std::optional<std::string> openedHostPath(const std::string& fullPath,
                                            const std::string& caseKept) override;
  std::string hostPathOf(const std::string& fullPath) override;
  std::string lastFailure() override;

 private:
  struct OpenFile;
  OpenFile* find(FileHandle handle);
  // `hostPath` is what the host handle was opened by; a file opened for writing is held to it.
  // `folderState` is its folder's status where the path's walk gave it.
  Outcome<FileHandle> keep(platform::HostHandle handle, const std::string& hostPath,
                           const std::optional<platform::HostStatus>& folderState, bool forWriting);
  // pathNotFound when the file's name, or its folder, no longer reaches the open file.
  DosError checkPlace(const OpenFile& file);
  // All of `bytes` at `offset`; the host's error number when it wrote less, 0 otherwise.
  int writeAllAt(platform::HostHandle handle, std::span<const std::uint8_t> bytes,
                 std::uint64_t offset);
  // Every handle's read-ahead of the file `device`/`inode` would be stale after a write.
  void dropReadAhead(std::uint64_t device, std::uint64_t inode);
  bool isLink(const std::string& hostPath);
  std::uint8_t attributesOf(const std::string& hostPath, const std::string& hostName);

  // The cause of a failure the host reported by its error number, which is kept for
  // lastFailure().
  DosError failedWith(int errorNumber);
  // A refusal found without the host's word (a missing entry, a folder where a file was
  // wanted), kept as the error number the host gives for it.
  DosError refusedAs(DosError cause, int errorNumber);
  // A failed open or create for writing: a symbolic link in the name's place is refused.
  DosError failedWriting(int errorNumber, const std::string& hostPath);
  // Files are written only where they are: a link in the name's place is an access refusal,
  // its reason naming where it points.
  DosError refusedLink(const std::string& hostPath);
  // A refusal that no error number of the host's tells, kept in these words.
  DosError refusedFor(DosError cause, std::string words);

  platform::HostFileSystem& host_;
  FolderCache folders_;
  int lastErrorNumber_ = 0;
  std::string lastReason_;  // the reason when it is more than the error number's words
  std::map<FileHandle, std::unique_ptr<OpenFile>> open_;
  struct LockedFolder {
    platform::HostHandle handle = -1;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
  };
  std::vector<LockedFolder> locked_;
};

}  // namespace vorn::drive
