// SPDX-License-Identifier: MIT
#include "platform/posix/stream_keys.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn::platform {

// Turns the bytes of a descriptor into keys: keyWaiting and waitKey take from a buffer and call
// fill only once it is used up.
StreamKeys::StreamKeys(int fd, SignalWatch& signals) : fd_(fd), signals_(signals) {}

void StreamKeys::fill(int timeoutMs) {
  if (ended_) return;
  if (signals_.waitReadable(fd_, timeoutMs) != SignalWatch::Wait::ready) return;
  char bytes[4096];
  const ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n > 0) {
    // Dropping the used bytes first keeps the buffer from growing with the input.
    buffer_.erase(0, next_);
    next_ = 0;
    buffer_.append(bytes, static_cast<std::size_t>(n));
  } else if (n == 0) {
    ended_ = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    ended_ = true;
    failed_ = true;
    failure_ = errno;
  }
}

std::string StreamKeys::lastFailure() const {
  return failure_ == 0 ? std::string() : std::string(std::strerror(failure_));
}

bool StreamKeys::keyWaiting() {
  if (next_ == buffer_.size()) fill(0);
  return next_ < buffer_.size();
}

std::optional<Key> StreamKeys::waitKey() {
  while (next_ == buffer_.size()) {
    if (ended_) return std::nullopt;
    fill(-1);
  }
  return Key{static_cast<std::uint8_t>(buffer_[next_++]), 0};
}

}  // namespace vorn::platform
