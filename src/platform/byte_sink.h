// SPDX-License-Identifier: MIT
#pragma once
// Where redirected standard output goes: raw bytes, buffered until flushed.

#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// Why the host stopped taking the output.
struct SinkFailure {
  bool full = false;   // no room: a full disk, a quota, a file-size limit
  std::string reason;  // the host's own words
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;

  // Once the host has refused bytes, the first failure; every byte given after it is dropped.
  const std::optional<SinkFailure>& failure() const { return failure_; }

 protected:
  // Keeps the first failure only: a later one is a consequence of it.
  void fail(SinkFailure failure) {
    if (!failure_) failure_ = std::move(failure);
  }

 private:
  std::optional<SinkFailure> failure_;
};

}  // namespace vorn::platform
