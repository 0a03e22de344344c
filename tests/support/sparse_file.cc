// SPDX-License-Identifier: MIT
#include "support/sparse_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace vorn::test {
namespace {

// Creates and reads files at explicit offsets, so a piece can lie far past the one before it
// without the gap being written. A Descriptor owns each open file and closes it at the end of its
// scope, also when a short write or a failed read throws.
constexpr std::uint64_t kProbe = 1024 * 1024;

class Descriptor {
 public:
  Descriptor(const std::string& path, int flags) : fd_(::open(path.c_str(), flags, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot open " + path);
  }
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void writeAt(int fd, std::uint64_t offset, const std::string& bytes) {
  const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  // A failed call returns -1, which differs from the size as well, so one comparison covers both
  // cases.
  if (put != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("short sparse write");
}

}  // namespace

bool keepsHoles(const std::string& folder) {
  const std::string probe = folder + "/.hole-probe";
  bool kept = false;
  {
    Descriptor file(probe, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC);
    // One byte at the last position gives the file its full 1 MiB length with nothing written
    // before it.
    writeAt(file.get(), kProbe - 1, "x");
    struct stat status;
    // Blocks count 512 bytes each: 8 blocks are 4096 bytes, well under the 512 KiB limit, while a
    // fully stored probe exceeds it.
    kept = ::fstat(file.get(), &status) == 0 &&
           static_cast<std::uint64_t>(status.st_blocks) * 512 < kProbe / 2;
  }
  ::unlink(probe.c_str());
  return kept;
}

void writeSparse(const std::string& path,
                 const std::vector<std::pair<std::uint64_t, std::string>>& pieces) {
  Descriptor file(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
  for (const auto& [offset, bytes] : pieces) writeAt(file.get(), offset, bytes);
}

std::string readAt(const std::string& path, std::uint64_t offset, std::size_t count) {
  Descriptor file(path, O_RDONLY | O_CLOEXEC);
  std::string bytes(count, '\0');
  const ssize_t got = ::pread(file.get(), bytes.data(), count, static_cast<off_t>(offset));
  if (got < 0) throw std::runtime_error("cannot read " + path);
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

}  // namespace vorn::test
