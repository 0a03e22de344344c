// SPDX-License-Identifier: MIT
#pragma once
// The host's file system by host path, as thin as the host gives it: each call one request of
// the host, its result an error number (0 when it was done). The DOS view of it (names,
// aliases, paths, attributes, DOS errors) is the drive's.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

// The result of a host call: its value when `error` is 0, else the host's error number.
template <typename T>
struct HostResult {
  T value{};
  int error = 0;
  bool ok() const { return error == 0; }
};

using HostHandle = int;

enum class HostKind : std::uint8_t { file, folder, link, characterDevice, other };

// What the host says of an entry or an open file.
struct HostStatus {
  HostKind kind = HostKind::other;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970
  std::int64_t changed = 0;   // the status change time, nanoseconds since 1970
  bool operator==(const HostStatus&) const = default;
};

// How a path is opened.
namespace host_open {
inline constexpr unsigned read = 0x01;
inline constexpr unsigned write = 0x02;
inline constexpr unsigned create = 0x04;       // made when missing, never cut
inline constexpr unsigned noFollow = 0x08;     // a link in the last component's place fails (ELOOP)
inline constexpr unsigned nonBlocking = 0x10;  // a FIFO without its other end fails (ENXIO)
inline constexpr unsigned folder = 0x20;       // only a folder opens
}  // namespace host_open

class HostFileSystem {
 public:
  // Reads and writes of a device or a pipe go at its own position.
  static constexpr std::uint64_t kStream = UINT64_MAX;

  virtual ~HostFileSystem() = default;

  // The absolute host path of the folder that stands for the current one.
  virtual HostResult<std::string> workingFolder() = 0;

  virtual HostResult<HostHandle> open(const std::string& path, unsigned how) = 0;
  // The handle is gone afterwards, also when an error is reported.
  virtual int close(HostHandle handle) = 0;
  // Up to into.size() bytes at `offset` (kStream: at the stream's position); fewer only at the
  // end, or when a fault met after some bytes is held for the next read.
  virtual HostResult<std::size_t> read(HostHandle handle, std::uint64_t offset,
                                       std::span<std::uint8_t> into) = 0;
  // `size` bytes at `offset` where the host already holds them, valid until the next call on
  // the handle; empty when it holds no such bytes.
  virtual std::span<const std::uint8_t> heldBytes(HostHandle, std::uint64_t, std::size_t) {
    return {};
  }
  // Forgets what was read ahead of the handle's reads: the file may have changed.
  virtual void dropReadAhead(HostHandle) {}
  // One host write at `offset` (kStream: at the stream's position); the count may be short.
  virtual HostResult<std::size_t> write(HostHandle handle, std::uint64_t offset,
                                        std::span<const std::uint8_t> bytes) = 0;
  virtual int truncate(HostHandle handle, std::uint64_t length) = 0;
  // Moves a stream's own position (`whence` 0 start, 1 current, 2 end).
  virtual HostResult<std::uint64_t> seek(HostHandle handle, std::int64_t offset, int whence) = 0;

  // Through links (`stat`), of the link itself (`linkStatus`), of an open file (`fileStatus`).
  virtual HostResult<HostStatus> status(const std::string& path) = 0;
  virtual HostResult<HostStatus> linkStatus(const std::string& path) = 0;
  virtual HostResult<HostStatus> fileStatus(HostHandle handle) = 0;
  // 0 when this process may write the entry.
  virtual int mayWrite(const std::string& path) = 0;
  virtual HostResult<std::string> linkTarget(const std::string& path) = 0;
  // The names of a folder's entries (not "." and ".."), in the host's order; `state`, when
  // given, gets the folder's status as it was opened, before the first entry was read.
  virtual HostResult<std::vector<std::string>> readFolder(const std::string& path,
                                                          HostStatus* state = nullptr) = 0;
  virtual int unlink(const std::string& path) = 0;
  // The bytes free to this process on the file system holding `path`.
  virtual HostResult<std::uint64_t> freeSpace(const std::string& path) = 0;

  // An exclusive advisory lock on the open file, without waiting: EWOULDBLOCK when another
  // holds it. It goes with the handle.
  virtual int lock(HostHandle handle) = 0;
  // The process holding a lock on the file; 0 when the host cannot tell.
  virtual int lockHolder(std::uint64_t device, std::uint64_t inode) = 0;

  // The time now and the step of the clock that stamps changes, in nanoseconds.
  virtual std::int64_t now() = 0;
  virtual std::int64_t stampClockStep() = 0;
};

}  // namespace vorn::platform
