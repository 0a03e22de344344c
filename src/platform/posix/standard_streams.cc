// SPDX-License-Identifier: MIT
#include "platform/posix/standard_streams.h"

#include <unistd.h>

#include <cstring>

namespace vorn::platform {
StandardHandles probeStandardHandles() {
  return {!isatty(STDIN_FILENO), !isatty(STDOUT_FILENO)};
}

StandardOutput::StandardOutput(int fd, SignalWatch& signals) : fd_(fd), signals_(signals) {}

StandardOutput::~StandardOutput() {
  flush();
}

void StandardOutput::write(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > pending_.size() - used_) {
    flush();
    if (bytes.size() >= pending_.size()) {
      signals_.writeAll(fd_, bytes);
      return;
    }
  }
  std::memcpy(pending_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void StandardOutput::flush() {
  if (used_ == 0) return;
  signals_.writeAll(fd_, {pending_.data(), used_});
  used_ = 0;
}

}  // namespace vorn::platform
