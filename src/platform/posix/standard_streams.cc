// SPDX-License-Identifier: MIT
#include "platform/posix/standard_streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn::platform {
// Reports which standard handles are redirected, and gathers output bytes in a fixed buffer that
// is sent through the signal watch. Full buffers, large pieces and flushes all end in writeOut,
// which sends nothing more once a failure is recorded.
StandardHandles probeStandardHandles() {
  return {!isatty(STDIN_FILENO), !isatty(STDOUT_FILENO)};
}

StandardOutput::StandardOutput(int fd, SignalWatch& signals) : fd_(fd), signals_(signals) {}

StandardOutput::~StandardOutput() {
  flush();
}

void StandardOutput::write(std::string_view bytes) {
  if (bytes.empty() || failure()) return;
  if (bytes.size() > pending_.size() - used_) {
    flush();
    // The flush has emptied the buffer, so a piece that would fill it or not fit can go straight
    // out without overtaking earlier bytes.
    if (bytes.size() >= pending_.size()) {
      writeOut(bytes);
      return;
    }
  }
  std::memcpy(pending_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void StandardOutput::flush() {
  if (used_ == 0) return;
  writeOut({pending_.data(), used_});
  used_ = 0;
}

void StandardOutput::writeOut(std::string_view bytes) {
  if (failure()) return;
  if (!regularFile_) {
    struct stat info {};
    regularFile_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  }
  int error = 0;
  // On a refusal writeAllTo leaves its reason in `error`.
  if (signals_.writeAllTo(fd_, *regularFile_, bytes, &error)) return;
  // No room in the ending (a reader that stopped reading) is no failure of the run's own.
  if (error == 0) return;
  fail({error == ENOSPC || error == EDQUOT || error == EFBIG, std::strerror(error)});
}

}  // namespace vorn::platform
