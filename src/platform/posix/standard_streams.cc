// SPDX-License-Identifier: MIT
#include "platform/posix/standard_streams.h"

#include <unistd.h>

namespace vorn::platform {
namespace {
constexpr std::size_t kFlushAt = 32 * 1024;
}

StandardHandles probeStandardHandles() {
  return {!isatty(STDIN_FILENO), !isatty(STDOUT_FILENO)};
}

StandardOutput::StandardOutput(int fd, SignalWatch& signals) : fd_(fd), signals_(signals) {}

StandardOutput::~StandardOutput() {
  flush();
}

void StandardOutput::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kFlushAt) flush();
}

void StandardOutput::flush() {
  signals_.writeAll(fd_, pending_);
  pending_.clear();
}

}  // namespace vorn::platform
