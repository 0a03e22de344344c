// SPDX-License-Identifier: MIT
#include "platform/unseen_display.h"

#include "platform/teletype.h"

namespace vorn::platform {

// Hands the bytes to the teletype routine with this display as target.
void UnseenDisplay::writeSystemBytes(std::string_view bytes) {
  writeTeletype(*this, bytes);
}

}  // namespace vorn::platform
