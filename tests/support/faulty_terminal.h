// SPDX-License-Identifier: MIT
#pragma once
// A terminal whose output can be lost: each flush passes what was written to the terminal
// behind it, except the one a test chose, whose bytes never arrive (a write to the terminal
// that failed). Reads, size and modes are the terminal's own.

#include <string>
#include <string_view>

#include "platform/terminal_port.h"

namespace vorn::test {

class FaultyTerminal final : public platform::TerminalPort {
 public:
  explicit FaultyTerminal(platform::TerminalPort& real) : real_(real) {}

  // After `skip` more flushes, the next one loses its bytes.
  void loseFlush(int skip) { loseAfter_ = skip; }
  int flushes() const { return flushes_; }

  void write(std::string_view bytes) override { pending_.append(bytes); }
  void flush() override {
    ++flushes_;
    if (loseAfter_ >= 0 && loseAfter_-- == 0) {
      pending_.clear();
      return;
    }
    real_.write(pending_);
    pending_.clear();
    real_.flush();
  }
  platform::ReadOutcome read(std::string& into, int timeoutMs) override {
    return real_.read(into, timeoutMs);
  }
  platform::TerminalSize size() override { return real_.size(); }
  bool takeResized() override { return real_.takeResized(); }
  void enterRawMode() override { real_.enterRawMode(); }
  void restoreMode() override { real_.restoreMode(); }

 private:
  platform::TerminalPort& real_;
  std::string pending_;
  int loseAfter_ = -1;
  int flushes_ = 0;
};

}  // namespace vorn::test
