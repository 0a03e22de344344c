// SPDX-License-Identifier: MIT
#pragma once
// A host file system held in memory, with any call failed with any error number: folders,
// files, links and one character device, each call counted.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "support/host_calls.h"

namespace vorn::test {

class MemoryFileSystem final : public platform::HostFileSystem {
 public:
  // `workingFolder` is an absolute folder, made with the folders above it.
  explicit MemoryFileSystem(std::string workingFolder = "/");

  // Paths are absolute; what is made gets the folders above it.
  void makeFolder(const std::string& path);
  void writeFile(const std::string& path, std::string bytes);
  void makeLink(const std::string& path, std::string target);
  void makeDevice(const std::string& path);
  void makeReadOnly(const std::string& path);
  void remove(const std::string& path);
  // The bytes of a file; empty when there is none.
  std::string contents(const std::string& path) const;
  bool exists(const std::string& path) const;
  // The names in a folder, in byte order.
  std::vector<std::string> names(const std::string& folder) const;
  // Bytes that still fit on the disk: a write beyond them is short, one with no room fails
  // with ENOSPC, and no more free space than that is reported.
  void limitRoom(std::uint64_t bytes) { room_ = bytes; }

  // After `skip` more calls of `call` have passed, the next `times` fail with `errorNumber`
  // (times < 0: every one).
  void failCalls(HostCall call, int errorNumber, int skip = 0, int times = 1) {
    faults_.fail(call, errorNumber, skip, times);
  }
  int calls(HostCall call) const { return faults_.calls(call); }
  int allCalls() const { return faults_.allCalls(); }

  platform::HostResult<std::string> workingFolder() override { return {workingFolder_}; }
  platform::HostResult<platform::HostHandle> open(const std::string& path, unsigned how) override;
  int close(platform::HostHandle handle) override;
  platform::HostResult<std::size_t> read(platform::HostHandle handle, std::uint64_t offset,
                                         std::span<std::uint8_t> into) override;
  platform::HostResult<std::size_t> write(platform::HostHandle handle, std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes) override;
  int truncate(platform::HostHandle handle, std::uint64_t length) override;
  platform::HostResult<std::uint64_t> seek(platform::HostHandle handle, std::int64_t offset,
                                           int whence) override;
  platform::HostResult<platform::HostStatus> status(const std::string& path) override;
  platform::HostResult<platform::HostStatus> linkStatus(const std::string& path) override;
  platform::HostResult<platform::HostStatus> fileStatus(platform::HostHandle handle) override;
  int mayWrite(const std::string& path) override;
  platform::HostResult<std::string> linkTarget(const std::string& path) override;
  platform::HostResult<std::vector<std::string>> readFolder(const std::string& path,
                                                            platform::HostStatus* state) override;
  int unlink(const std::string& path) override;
  platform::HostResult<std::uint64_t> freeSpace(const std::string& path) override;
  int lock(platform::HostHandle handle) override;
  int lockHolder(std::uint64_t, std::uint64_t) override { return 0; }
  // Each look at the clock finds it a minute on: every folder has settled.
  std::int64_t now() override;
  std::int64_t stampClockStep() override { return 1'000'000; }

 private:
  struct Node {
    platform::HostKind kind = platform::HostKind::file;
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
    std::string target;  // of a link
    std::uint64_t inode = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool readOnly = false;
    bool locked = false;
  };
  struct Open {
    std::shared_ptr<Node> node;
    std::uint64_t position = 0;  // of a stream
    bool writes = false;
    bool locks = false;
  };
  int enter(HostCall call) { return faults_.enter(call); }
  // The entry a path names, following links (all but the last when `followLast` is false);
  // nullptr with the host's error number when there is none.
  std::shared_ptr<Node> find(const std::string& path, bool followLast, int& error,
                             std::string* resolved = nullptr) const;
  std::shared_ptr<Node> make(const std::string& path, platform::HostKind kind);
  void touch(Node& node);
  // The folder `path` lies in is changed.
  void touchParent(const std::string& path);
  platform::HostStatus statusOf(const Node& node) const;

  std::string workingFolder_;
  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by absolute path, "/" for the root
  std::map<platform::HostHandle, Open> open_;
  platform::HostHandle nextHandle_ = 3;
  std::uint64_t nextInode_ = 1;
  std::int64_t clock_ = 1'700'000'000'000'000'123;
  std::uint64_t room_ = UINT64_MAX;
  HostFaults faults_;
};

}  // namespace vorn::test
