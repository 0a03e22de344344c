#pragma once
// The process's standard handles: whether each is the terminal, and standard output as a
// byte sink for when it is redirected.

#include <string>

#include "platform/byte_sink.h"

namespace vorn::platform {

struct StandardHandles {
  bool inputRedirected = false;   // standard input is not a terminal
  bool outputRedirected = false;  // standard output is not a terminal
};

StandardHandles probeStandardHandles();

// Bytes to a file descriptor (standard output by default), held until flush() or until some
// kilobytes have gathered; the destructor flushes.
class StandardOutput final : public ByteSink {
 public:
  explicit StandardOutput(int fd = 1);
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  void write(std::string_view bytes) override;
  // A write the host refuses (a closed pipe, a full disk) loses the bytes: the output has no
  // way to report it.
  void flush() override;

 private:
  int fd_;
  std::string pending_;
};

}  // namespace vorn::platform
