// SPDX-License-Identifier: MIT
#pragma once
// The file services on a POSIX host: drive C: is "/", every host name reachable by its DOS
// name or short alias, reads going ahead in larger host reads, writes reaching the host at once.

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/posix/folder_cache.h"
#include "platform/posix/signals.h"

namespace vorn::platform {

class PosixFiles final : public HostFiles {
 public:
  // `workingFolder` is the host folder that stands for the current folder of C:; empty means
  // the process's working directory.
  explicit PosixFiles(std::string workingFolder = {});
  // In the process's working directory; a call blocked on a FIFO or a slow device is given up
  // to an ending signal, whose ending runs at once, and so is each host read, so that a read
  // that never blocks (an endless device, a huge file) still ends on one.
  explicit PosixFiles(SignalWatch& signals);
  ~PosixFiles() override;  // closes what is still open
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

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
  Outcome<std::uint64_t> freeSpace(const std::string& folderPath) override;
  DosError lockFolder(const std::string& folderPath) override;
  int lockHolder(const std::string& folderPath) override;
  std::optional<std::string> openedHostPath(const std::string& fullPath,
                                            const std::string& caseKept) override;
  std::string hostPathOf(const std::string& fullPath) override;
  std::string lastFailure() override;

 private:
  struct OpenFile;
  int openHost(const std::string& hostPath, int flags);
  void interrupted();
  // Runs the ending of a signal recorded so far; never returns then.
  void endIfSignalled();
  OpenFile* find(FileHandle handle);
  Outcome<FileHandle> keep(int descriptor);
  Outcome<std::size_t> readAhead(OpenFile& file, std::span<std::uint8_t> into);
  // Another handle's read-ahead of the same file would be stale after a write.
  void dropReadAhead(const OpenFile& written);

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

  std::string workingFolder_;
  SignalWatch* signals_ = nullptr;
  FolderCache folders_;
  int lastErrorNumber_ = 0;
  std::string lastReason_;  // the reason when it is more than the error number's words
  std::map<FileHandle, std::unique_ptr<OpenFile>> open_;
  struct LockedFolder {
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
  };
  std::vector<LockedFolder> locked_;
};

}  // namespace vorn::platform
