// SPDX-License-Identifier: MIT
#pragma once
// The controlling terminal of the run: standard output when that is a terminal, otherwise
// /dev/tty when it can be opened.

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/signals.h"
#include "platform/terminal_port.h"

namespace vorn::platform {

class Terminal final : public TerminalPort {
 public:
  // The run's terminal; nullptr when the process has none.
  static std::unique_ptr<Terminal> open(SignalWatch& signals);
  // A terminal read from `inputFd` and written to `outputFd` (tests pass a pseudo-terminal);
  // the descriptors in `owned` are closed at the end.
  Terminal(int inputFd, int outputFd, std::vector<int> owned, SignalWatch& signals);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;
  ReadOutcome read(std::string& into, int timeoutMs) override;
  TerminalSize size() override;
  bool takeResized() override;
  void enterRawMode() override;
  // Only tcsetattr on the mode kept at the first enterRawMode: safe in a signal handler.
  void restoreMode() override;

 private:
  int inputFd_;
  int outputFd_;
  std::vector<int> owned_;
  SignalWatch& signals_;
  std::string pending_;
  termios normal_{};
  bool haveNormal_ = false;
  volatile int raw_ = 0;
};

}  // namespace vorn::platform
