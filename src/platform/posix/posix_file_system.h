// SPDX-License-Identifier: MIT
#pragma once
// The host file system on POSIX: the system calls, retried when a signal interrupted them,
// and reads of disk files going ahead 64 KiB at a time.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/host_file_system.h"
#include "platform/posix/signals.h"

namespace vorn::platform {

class PosixFileSystem final : public HostFileSystem {
 public:
  // How far a read of a disk file goes ahead of what was asked, as a disk cache would.
  static constexpr std::size_t kReadAhead = 64 * 1024;

  // `workingFolder` stands for the current folder; empty means the process's working
  // directory.
  explicit PosixFileSystem(std::string workingFolder = {});
  // In the process's working directory; a call blocked on a FIFO or a slow device is given up
  // to an ending signal, whose ending runs at once, and so is each host read, so that a read
  // that never blocks (an endless device, a huge file) still ends on one.
  explicit PosixFileSystem(SignalWatch& signals);
  ~PosixFileSystem() override;  // closes what is still open
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  HostResult<std::string> workingFolder() override;
  HostResult<HostHandle> open(const std::string& path, unsigned how) override;
  int close(HostHandle handle) override;
  HostResult<std::size_t> read(HostHandle handle, std::uint64_t offset,
                               std::span<std::uint8_t> into) override;
  std::span<const std::uint8_t> heldBytes(HostHandle handle, std::uint64_t offset,
                                          std::size_t size) override;
  void dropReadAhead(HostHandle handle) override;
  HostResult<std::size_t> write(HostHandle handle, std::uint64_t offset,
                                std::span<const std::uint8_t> bytes) override;
  int truncate(HostHandle handle, std::uint64_t length) override;
  HostResult<std::uint64_t> seek(HostHandle handle, std::int64_t offset, int whence) override;
  HostResult<HostStatus> status(const std::string& path) override;
  HostResult<HostStatus> linkStatus(const std::string& path) override;
  HostResult<HostStatus> fileStatus(HostHandle handle) override;
  int mayWrite(const std::string& path) override;
  HostResult<std::string> linkTarget(const std::string& path) override;
  HostResult<std::vector<std::string>> readFolder(const std::string& path,
                                                  HostStatus* state) override;
  int unlink(const std::string& path) override;
  HostResult<std::uint64_t> freeSpace(const std::string& path) override;
  int lock(HostHandle handle) override;
  int lockHolder(std::uint64_t device, std::uint64_t inode) override;
  std::int64_t now() override;
  std::int64_t stampClockStep() override;

 private:
  // What was last read ahead of one handle; allocated at its first read.
  struct ReadAhead {
    struct Block {
      alignas(64) std::array<std::uint8_t, kReadAhead> bytes;
    };
    std::unique_ptr<Block> block;
    std::uint64_t start = 0;
    std::size_t length = 0;
  };
  // Runs the ending of a signal recorded so far; never returns then.
  void endIfSignalled();

  std::string workingFolder_;
  SignalWatch* signals_ = nullptr;
  std::map<HostHandle, ReadAhead> open_;
};

}  // namespace vorn::platform
