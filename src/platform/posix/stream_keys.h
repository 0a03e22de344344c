// SPDX-License-Identifier: MIT
#pragma once
// Keys from a redirected standard input: each byte is one key with that character code.

#include <optional>
#include <string>

#include "platform/key_source.h"
#include "platform/posix/signals.h"

namespace vorn::platform {

class StreamKeys final : public KeySource {
 public:
  StreamKeys(int fd, SignalWatch& signals);

  bool keyWaiting() override;
  // nullopt at the end of the input, and after a read the host refused.
  std::optional<Key> waitKey() override;
  bool readFailed() const override { return failed_; }
  std::string lastFailure() const override;
  // Bytes of a file or a pipe are not typed ahead: nothing is dropped.
  void discardWaiting() override {}

 private:
  // Reads what is there, waiting at most `timeoutMs`.
  void fill(int timeoutMs);

  int fd_;
  SignalWatch& signals_;
  std::string buffer_;
  std::size_t next_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  int failure_ = 0;  // the host's error number of the read that failed
};

}  // namespace vorn::platform
