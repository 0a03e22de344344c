// SPDX-License-Identifier: MIT
#include "base/run_error.h"

#include "base/message_table.h"

namespace vorn {

const char* RunError::what() const noexcept {
  // The enum's values fit in one byte, so messageText adds 0x1000; data() serves as a C string
  // because the texts are NUL-terminated.
  return messageText(static_cast<std::uint16_t>(code_)).data();
}

void raise(ErrorCode code, Place at) {
  throw RunError(code, at);
}

void raise(ErrorCode code, Place at, Text detail) {
  throw RunError(code, at, std::move(detail));
}

}  // namespace vorn
