// SPDX-License-Identifier: MIT
#pragma once
// A redirected standard output that keeps every byte written to it, or refuses them from a
// given write on.

#include <string>

#include "platform/byte_sink.h"

namespace vorn::test {

class StringSink final : public platform::ByteSink {
 public:
  void write(std::string_view bytes) override;
  void flush() override;

  // From the `write`-th write (counted from 0) on, the host refuses the bytes for `reason`;
  // `full`: for want of room.
  void failFrom(int write, std::string reason, bool full) {
    failFrom_ = write;
    failure_ = {full, std::move(reason)};
  }
  // From the next flush on, the host refuses the bytes, as it does a buffer written out.
  void failAtFlush(std::string reason, bool full) {
    flushFails_ = true;
    failure_ = {full, std::move(reason)};
  }
  // Writes so far, also those refused.
  int writes() const { return writes_; }

  // Everything written so far, flushed or not.
  const std::string& bytes() const { return bytes_; }
  // What had been written by the last flush.
  const std::string& flushed() const { return flushed_; }
  int flushes() const { return flushes_; }

 private:
  std::string bytes_;
  std::string flushed_;
  int flushes_ = 0;
  int writes_ = 0;
  int failFrom_ = -1;
  bool flushFails_ = false;
  platform::SinkFailure failure_;
};

}  // namespace vorn::test
