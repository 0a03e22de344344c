// SPDX-License-Identifier: MIT
#pragma once
// A host file system that passes every call to another one, except those a test fails with
// an error number; each call counted.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_file_system.h"
#include "support/host_calls.h"

namespace vorn::test {

class FaultyHost final : public platform::HostFileSystem {
 public:
  explicit FaultyHost(platform::HostFileSystem& real) : real_(real) {}

  HostFaults faults;
  // Every read of the folder `hostPath` (a closing "/" not counted) fails with `errorNumber`.
  void failFolder(std::string hostPath, int errorNumber) {
    unreadFolder_ = withoutSlash(std::move(hostPath));
    unreadFolderError_ = errorNumber;
  }

  // After `skip` more writes have passed, the next one puts only the first half of its bytes
  // and says so, as a host may.
  void halveWrite(int skip) { halveAfter_ = skip; }
  // The entry cannot be written by this process, as a file without write permission: its
  // access check and every open to write fail with EACCES.
  void makeReadOnly(std::string hostPath) { readOnly_.push_back(std::move(hostPath)); }
  // Opens for exactly this reading and writing (host_open::read, write, or both) fail with
  // `errorNumber`, every time.
  void refuseOpens(unsigned access, int errorNumber) {
    refusedOpens_.emplace_back(access, errorNumber);
  }
  // Bytes that still fit on the disk: a write beyond them is short, one with no room fails
  // with ENOSPC, and no more free space than that is reported.
  void limitRoom(std::uint64_t bytes) { room_ = bytes; }
  // None of the bytes read ahead is handed over where it lies: each block is a read.
  void handOverNothing() { handsOver_ = false; }
  // Every read gives at most this many bytes, as a slow device would; nothing is handed over.
  void trickleReads(std::size_t bytes) {
    readLimit_ = bytes;
    handsOver_ = false;
  }

  platform::HostResult<std::string> workingFolder() override {
    if (const int fault = faults.enter(HostCall::workingFolder)) return {.error = fault};
    return real_.workingFolder();
  }
  platform::HostResult<platform::HostHandle> open(const std::string& path, unsigned how) override {
    if (const int fault = faults.enter(HostCall::open)) return {.value = -1, .error = fault};
    for (const auto& [access, errorNumber] : refusedOpens_) {
      if ((how & (platform::host_open::read | platform::host_open::write)) == access) {
        return {.value = -1, .error = errorNumber};
      }
    }
    if ((how & platform::host_open::write) != 0 && isReadOnly(path)) {
      return {.value = -1, .error = EACCES};
    }
    return real_.open(path, how);
  }
  int close(platform::HostHandle handle) override {
    const int fault = faults.enter(HostCall::close);
    const int closed = real_.close(handle);
    return fault != 0 ? fault : closed;
  }
  platform::HostResult<std::size_t> read(platform::HostHandle handle, std::uint64_t offset,
                                         std::span<std::uint8_t> into) override {
    if (const int fault = faults.enter(HostCall::read)) return {.error = fault};
    return real_.read(handle, offset, into.first(std::min(into.size(), readLimit_)));
  }
  std::span<const std::uint8_t> heldBytes(platform::HostHandle handle, std::uint64_t offset,
                                          std::size_t size) override {
    if (!handsOver_) return {};
    return real_.heldBytes(handle, offset, size);
  }
  void dropReadAhead(platform::HostHandle handle) override { real_.dropReadAhead(handle); }
  platform::HostResult<std::size_t> write(platform::HostHandle handle, std::uint64_t offset,
                                          std::span<const std::uint8_t> bytes) override {
    if (const int fault = faults.enter(HostCall::write)) return {.error = fault};
    if (halveAfter_ >= 0 && halveAfter_-- == 0 && bytes.size() > 1) {
      bytes = bytes.first(bytes.size() / 2);
    }
    if (room_ == 0 && !bytes.empty()) return {.error = ENOSPC};
    bytes = bytes.first(std::min<std::uint64_t>(bytes.size(), room_));
    const platform::HostResult<std::size_t> written = real_.write(handle, offset, bytes);
    if (written.ok() && room_ != UINT64_MAX) room_ -= written.value;
    return written;
  }
  int truncate(platform::HostHandle handle, std::uint64_t length) override {
    if (const int fault = faults.enter(HostCall::truncate)) return fault;
    return real_.truncate(handle, length);
  }
  platform::HostResult<std::uint64_t> seek(platform::HostHandle handle, std::int64_t offset,
                                           int whence) override {
    if (const int fault = faults.enter(HostCall::seek)) return {.error = fault};
    return real_.seek(handle, offset, whence);
  }
  platform::HostResult<platform::HostStatus> status(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::status)) return {.error = fault};
    return real_.status(path);
  }
  platform::HostResult<platform::HostStatus> linkStatus(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::linkStatus)) return {.error = fault};
    return real_.linkStatus(path);
  }
  platform::HostResult<platform::HostStatus> fileStatus(platform::HostHandle handle) override {
    if (const int fault = faults.enter(HostCall::fileStatus)) return {.error = fault};
    return real_.fileStatus(handle);
  }
  int mayWrite(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::mayWrite)) return fault;
    if (isReadOnly(path)) return EACCES;
    return real_.mayWrite(path);
  }
  platform::HostResult<std::string> linkTarget(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::linkTarget)) return {.error = fault};
    return real_.linkTarget(path);
  }
  platform::HostResult<std::vector<std::string>> readFolder(const std::string& path,
                                                            platform::HostStatus* state) override {
    if (const int fault = faults.enter(HostCall::readFolder)) return {.error = fault};
    if (!unreadFolder_.empty() && withoutSlash(path) == unreadFolder_) {
      return {.error = unreadFolderError_};
    }
    return real_.readFolder(path, state);
  }
  int unlink(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::unlink)) return fault;
    return real_.unlink(path);
  }
  platform::HostResult<std::uint64_t> freeSpace(const std::string& path) override {
    if (const int fault = faults.enter(HostCall::freeSpace)) return {.error = fault};
    platform::HostResult<std::uint64_t> space = real_.freeSpace(path);
    if (space.ok()) space.value = std::min(space.value, room_);
    return space;
  }
  int lock(platform::HostHandle handle) override {
    if (const int fault = faults.enter(HostCall::lock)) return fault;
    return real_.lock(handle);
  }
  int lockHolder(std::uint64_t device, std::uint64_t inode) override {
    return real_.lockHolder(device, inode);
  }
  std::int64_t now() override { return real_.now(); }
  std::int64_t stampClockStep() override { return real_.stampClockStep(); }

 private:
  bool isReadOnly(const std::string& path) const {
    return std::find(readOnly_.begin(), readOnly_.end(), path) != readOnly_.end();
  }
  static std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
  }

  platform::HostFileSystem& real_;
  std::string unreadFolder_;
  int unreadFolderError_ = 0;
  int halveAfter_ = -1;
  std::vector<std::string> readOnly_;
  std::vector<std::pair<unsigned, int>> refusedOpens_;
  std::size_t readLimit_ = SIZE_MAX;
  bool handsOver_ = true;
  std::uint64_t room_ = UINT64_MAX;
};

}  // namespace vorn::test
