// SPDX-License-Identifier: MIT
#include "support/string_sink.h"

namespace vorn::test {

void StringSink::write(std::string_view bytes) {
  bytes_.append(bytes);
}

void StringSink::flush() {
  flushed_ = bytes_;
  ++flushes_;
}

}  // namespace vorn::test
