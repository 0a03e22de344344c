// SPDX-License-Identifier: MIT
#pragma once
// The process's standard handles: whether each is the terminal, and standard output as a
// byte sink for when it is redirected.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/posix/signals.h"

namespace vorn::platform {

struct StandardHandles {
  bool inputRedirected = false;   // standard input is not a terminal
  bool outputRedirected = false;  // standard output is not a terminal
};

StandardHandles probeStandardHandles();

// Bytes to a file descriptor, held until flush() or until some kilobytes have gathered; the
// destructor flushes. A full pipe is waited on, where an ending signal can reach the wait.
class StandardOutput final : public ByteSink {
 public:
  StandardOutput(int fd, SignalWatch& signals);
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  void write(std::string_view bytes) override;
  // A write the host refuses (a full disk, a file-size limit, a closed pipe while SIGPIPE is
  // ignored, a fault) is the sink's failure, and every byte after it is dropped.
  void flush() override;

 private:
  void writeOut(std::string_view bytes);

  int fd_;
  SignalWatch& signals_;
  // Asked once: what standard output is does not change while the run writes to it.
  std::optional<bool> regularFile_;
  std::array<char, 32 * 1024> pending_;
  std::size_t used_ = 0;
};

}  // namespace vorn::platform
