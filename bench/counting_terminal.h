// SPDX-License-Identifier: MIT
#pragma once
// A terminal for the display benchmarks: it counts what it is sent and says its cursor is on
// row 25.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal_port.h"

namespace vorn::bench {

class CountingTerminal final : public platform::TerminalPort {
 public:
  void write(std::string_view bytes) override {
    sent += bytes.size();
    if (bytes.find("\x1b[6n") != std::string_view::npos) answer = "\x1b[25;1R";
  }
  void flush() override {}
  platform::ReadOutcome read(std::string& into, int) override {
    if (answer.empty()) return platform::ReadOutcome::timedOut;
    into += std::exchange(answer, {});
    return platform::ReadOutcome::bytes;
  }
  platform::TerminalSize size() override { return {}; }
  bool takeResized() override { return false; }
  void enterRawMode() override {}
  void restoreMode() override {}

  std::size_t sent = 0;
  std::string answer;
};

}  // namespace vorn::bench
