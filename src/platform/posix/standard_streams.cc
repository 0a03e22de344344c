#include "platform/posix/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace vorn::platform {
namespace {
constexpr std::size_t kFlushAt = 32 * 1024;
}

StandardHandles probeStandardHandles() {
  return {!isatty(STDIN_FILENO), !isatty(STDOUT_FILENO)};
}

StandardOutput::StandardOutput(int fd) : fd_(fd) {}

StandardOutput::~StandardOutput() {
  flush();
}

void StandardOutput::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kFlushAt) flush();
}

void StandardOutput::flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  pending_.clear();
}

}  // namespace vorn::platform
