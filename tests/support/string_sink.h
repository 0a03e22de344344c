// SPDX-License-Identifier: MIT
#pragma once
// A redirected standard output that keeps every byte written to it.

#include <string>

#include "platform/byte_sink.h"

namespace vorn::test {

class StringSink final : public platform::ByteSink {
 public:
  void write(std::string_view bytes) override;
  void flush() override;

  // Everything written so far, flushed or not.
  const std::string& bytes() const { return bytes_; }
  // What had been written by the last flush.
  const std::string& flushed() const { return flushed_; }
  int flushes() const { return flushes_; }

 private:
  std::string bytes_;
  std::string flushed_;
  int flushes_ = 0;
};

}  // namespace vorn::test
