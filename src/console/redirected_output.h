// SPDX-License-Identifier: MIT
#pragma once
// The console's characters on a redirected standard output, and the column counted on it.

#include <cstdint>
#include <string_view>

#include "base/run_error.h"
#include "platform/byte_sink.h"

namespace vorn {

// Whether the error is the one a failing standard output raised.
bool isStandardOutputFailure(const RunError& error);

// Each operation raises the output's failure, once, when the host has refused its bytes:
// "Disk full" when there was no room, else "Device I/O error", with the host's reason.
// Afterwards what is written is dropped without a word, so that the error stop's own report
// cannot fail again.
class RedirectedOutput {
 public:
  explicit RedirectedOutput(platform::ByteSink& sink) : sink_(sink) {}

  // CR and LF each become CR LF; every other byte is written unchanged.
  void put(std::uint8_t code);
  // Each byte as put, the bytes between line ends and column codes passed on as one run.
  void putText(std::string_view text);
  // Bytes that are not console characters (the system's own output): unchanged, not counted.
  void writeRaw(std::string_view bytes) {
    sink_.write(bytes);
    checkSink();
  }
  void flush() {
    sink_.flush();
    checkSink();
  }

  // Starts at 1, one more per byte, ((column + 8) rounded down to a multiple of 8) + 1 after a
  // TAB, back to 1 after CR, LF, 11 and 12.
  int column() const { return column_; }

 private:
  void checkSink() {
    if (sink_.failure() && !failureRaised_) [[unlikely]]
      raiseFailure();
  }
  [[noreturn]] void raiseFailure();

  platform::ByteSink& sink_;
  int column_ = 1;
  bool failureRaised_ = false;
};

}  // namespace vorn
