// SPDX-License-Identifier: MIT
#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/posix/lock_holders.h"

namespace vorn::platform {
namespace {

// Offsets, sizes, inode numbers and times in 64 bits on every host, 32-bit ones too (the build
// asks for them): a forward file past 2 GiB is a disk file, read and positioned to its end,
// and stamps after 2038 are told apart.
static_assert(sizeof(off_t) == sizeof(std::uint64_t) && sizeof(ino_t) == sizeof(std::uint64_t),
              "build with _FILE_OFFSET_BITS=64");
static_assert(sizeof(time_t) == sizeof(std::int64_t), "build with _TIME_BITS=64");

constexpr std::int64_t kSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kSecond + time.tv_nsec;
}

HostStatus statusOf(const struct stat& status) {
  HostKind kind = S_ISREG(status.st_mode)   ? HostKind::file
                  : S_ISDIR(status.st_mode) ? HostKind::folder
                  : S_ISLNK(status.st_mode) ? HostKind::link
                  : S_ISCHR(status.st_mode) ? HostKind::characterDevice
                                            : HostKind::other;
  return {.kind = kind,
          .device = static_cast<std::uint64_t>(status.st_dev),
          .inode = static_cast<std::uint64_t>(status.st_ino),
          .size = static_cast<std::uint64_t>(status.st_size),
          .modified = nanoseconds(status.st_mtim),
          .changed = nanoseconds(status.st_ctim)};
}

HostResult<HostStatus> statusResult(int result, const struct stat& status) {
  if (result != 0) return {.error = errno};
  return {statusOf(status)};
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string workingFolder)
    : workingFolder_(std::move(workingFolder)) {}

PosixFileSystem::PosixFileSystem(SignalWatch& signals) : signals_(&signals) {}

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [handle, readAhead] : open_) ::close(handle);
}

void PosixFileSystem::endIfSignalled() {
  if (signals_ != nullptr) signals_->endIfSignalled();
}

HostResult<std::string> PosixFileSystem::workingFolder() {
  if (!workingFolder_.empty()) return {workingFolder_};
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {.error = errno};
    buffer.resize(buffer.size() * 2);
  }
  return {std::string(buffer.data())};
}

HostResult<HostHandle> PosixFileSystem::open(const std::string& path, unsigned how) {
  const bool reads = (how & host_open::read) != 0;
  const bool writes = (how & host_open::write) != 0;
  int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if ((how & host_open::create) != 0) flags |= O_CREAT;
  if ((how & host_open::noFollow) != 0) flags |= O_NOFOLLOW;
  if ((how & host_open::nonBlocking) != 0) flags |= O_NONBLOCK;
  if ((how & host_open::folder) != 0) flags |= O_DIRECTORY;
  // A FIFO's open blocks until its other end is opened: an ending signal interrupts it.
  for (;;) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0) {
      open_[descriptor];
      return {descriptor};
    }
    if (errno != EINTR) return {.value = -1, .error = errno};
    endIfSignalled();
  }
}

int PosixFileSystem::close(HostHandle handle) {
  open_.erase(handle);
  return ::close(handle) == 0 ? 0 : errno;
}

HostResult<std::size_t> PosixFileSystem::read(HostHandle handle, std::uint64_t offset,
                                              std::span<std::uint8_t> into) {
  if (offset == kStream) {
    for (;;) {
      endIfSignalled();
      const ssize_t got = ::read(handle, into.data(), into.size());
      if (got >= 0) return {static_cast<std::size_t>(got)};
      if (errno != EINTR) return {.error = errno};
    }
  }
  ReadAhead& ahead = open_[handle];
  if (!ahead.block) ahead.block.reset(new ReadAhead::Block);
  // Most reads lie whole in what was read ahead.
  if (offset >= ahead.start && offset - ahead.start + into.size() <= ahead.length) {
    std::memcpy(into.data(), ahead.block->bytes.data() + (offset - ahead.start), into.size());
    return {into.size()};
  }
  std::size_t done = 0;
  bool atEnd = false;
  while (done < into.size()) {
    const std::uint64_t position = offset + done;
    if (position >= ahead.start && position < ahead.start + ahead.length) {
      const std::size_t from = static_cast<std::size_t>(position - ahead.start);
      const std::size_t count = std::min(ahead.length - from, into.size() - done);
      std::memcpy(into.data() + done, ahead.block->bytes.data() + from, count);
      done += count;
      continue;
    }
    // A disk file gives less than was asked only where it ends.
    if (atEnd) break;
    endIfSignalled();
    const ssize_t got =
        ::pread(handle, ahead.block->bytes.data(), kReadAhead, static_cast<off_t>(position));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;  // the fault comes again with the next read
      return {.error = errno};
    }
    if (got == 0) break;
    ahead.start = position;
    ahead.length = static_cast<std::size_t>(got);
    atEnd = ahead.length < kReadAhead;
  }
  return {done};
}

std::span<const std::uint8_t> PosixFileSystem::heldBytes(HostHandle handle, std::uint64_t offset,
                                                         std::size_t size) {
  const auto it = open_.find(handle);
  if (it == open_.end() || !it->second.block) return {};
  const ReadAhead& ahead = it->second;
  if (offset < ahead.start || offset - ahead.start + size > ahead.length) return {};
  return {ahead.block->bytes.data() + (offset - ahead.start), size};
}

void PosixFileSystem::dropReadAhead(HostHandle handle) {
  // The block a read in place handed over stays where it is until the next read on its
  // handle; only what lies ahead of it is forgotten.
  if (const auto it = open_.find(handle); it != open_.end()) it->second.length = 0;
}

HostResult<std::size_t> PosixFileSystem::write(HostHandle handle, std::uint64_t offset,
                                               std::span<const std::uint8_t> bytes) {
  for (;;) {
    const ssize_t put = offset == kStream ? ::write(handle, bytes.data(), bytes.size())
                                          : ::pwrite(handle, bytes.data(), bytes.size(),
                                                     static_cast<off_t>(offset));
    if (put >= 0) return {static_cast<std::size_t>(put)};
    if (errno != EINTR) return {.error = errno};
    endIfSignalled();
  }
}

int PosixFileSystem::truncate(HostHandle handle, std::uint64_t length) {
  return ::ftruncate(handle, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

HostResult<std::uint64_t> PosixFileSystem::seek(HostHandle handle, std::int64_t offset,
                                                int whence) {
  const off_t position = ::lseek(handle, static_cast<off_t>(offset),
                                 whence == 0   ? SEEK_SET
                                 : whence == 1 ? SEEK_CUR
                                               : SEEK_END);
  if (position < 0) return {.error = errno};
  return {static_cast<std::uint64_t>(position)};
}

HostResult<HostStatus> PosixFileSystem::status(const std::string& path) {
  struct stat status;
  const int result = ::stat(path.c_str(), &status);
  return statusResult(result, status);
}

HostResult<HostStatus> PosixFileSystem::linkStatus(const std::string& path) {
  struct stat status;
  const int result = ::lstat(path.c_str(), &status);
  return statusResult(result, status);
}

HostResult<HostStatus> PosixFileSystem::fileStatus(HostHandle handle) {
  struct stat status;
  const int result = ::fstat(handle, &status);
  return statusResult(result, status);
}

int PosixFileSystem::mayWrite(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

HostResult<std::string> PosixFileSystem::linkTarget(const std::string& path) {
  std::vector<char> target(4096);
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0) return {.error = errno};
  return {std::string(target.data(), static_cast<std::size_t>(length))};
}

HostResult<std::vector<std::string>> PosixFileSystem::readFolder(const std::string& path,
                                                                 HostStatus* state) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return {.error = errno};
  if (state != nullptr) {
    struct stat status;
    if (::fstat(::dirfd(folder), &status) != 0) {
      const int statError = errno;
      ::closedir(folder);
      return {.error = statError};
    }
    *state = statusOf(status);
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int readError = errno;
  ::closedir(folder);
  if (readError != 0) return {.error = readError};
  return {std::move(names)};
}

int PosixFileSystem::unlink(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

HostResult<std::uint64_t> PosixFileSystem::freeSpace(const std::string& path) {
  struct statvfs space;
  if (::statvfs(path.c_str(), &space) != 0) return {.error = errno};
  const std::uint64_t unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  return {static_cast<std::uint64_t>(space.f_bavail) * unit};
}

int PosixFileSystem::lock(HostHandle handle) {
  while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return errno;
    endIfSignalled();
  }
  return 0;
}

int PosixFileSystem::lockHolder(std::uint64_t device, std::uint64_t inode) {
  return flockHolder(static_cast<dev_t>(device), static_cast<ino_t>(inode));
}

std::int64_t PosixFileSystem::now() {
  timespec time{0, 0};
  ::clock_gettime(CLOCK_REALTIME, &time);
  return nanoseconds(time);
}

std::int64_t PosixFileSystem::stampClockStep() {
  timespec tick{0, 0};
  if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) return 10'000'000;
  return nanoseconds(tick);
}

}  // namespace vorn::platform
