// SPDX-License-Identifier: MIT
#include "platform/shell_quoting.h"

namespace vorn::platform {

std::string shellQuoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  for (char c : text) {
    if (c == '\'') {
      // Close the quote, an escaped quote, open it again.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace vorn::platform
