// SPDX-License-Identifier: MIT
#pragma once
// The terminal as the display and the keys use it: bytes out, bytes in, its size, and its
// mode. The real one is Terminal; tests use a scripted one.

#include <string>
#include <string_view>

namespace vorn::platform {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

enum class ReadOutcome { bytes, timedOut, interrupted, ended };

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Output is held until flush().
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // Appends what has arrived to `into`, waiting at most `timeoutMs` (negative: no limit) for
  // it. `interrupted`: a signal that does not end the run came first; `ended`: the terminal
  // is gone.
  virtual ReadOutcome read(std::string& into, int timeoutMs) = 0;
  virtual TerminalSize size() = 0;
  // Whether the terminal was resized since the last call.
  virtual bool takeResized() = 0;

  // Raw mode: no echo, no line buffering, Ctrl-C, Ctrl-Z, Ctrl-S and CR arrive as bytes, and
  // output bytes go out untranslated.
  // The pair is symmetric; both switch after pending output and keep typed input.
  virtual void enterRawMode() = 0;
  virtual void restoreMode() = 0;
};

}  // namespace vorn::platform
