// SPDX-License-Identifier: MIT
#include "support/string_sink.h"

namespace vorn::test {

// Keeps written bytes in memory. The write is counted before it can be refused, so failFrom(2,
// ...) refuses from the third on.
void StringSink::write(std::string_view bytes) {
  const int number = writes_++;
  if (failFrom_ >= 0 && number >= failFrom_) fail(failure_);
  if (failure()) return;
  bytes_.append(bytes);
}

void StringSink::flush() {
  if (flushFails_) fail(failure_);
  flushed_ = bytes_;
  ++flushes_;
}

}  // namespace vorn::test
