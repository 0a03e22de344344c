// SPDX-License-Identifier: MIT
#pragma once
// The PC's teletype output on any display: CR, LF, BS and BEL act, every other byte is shown
// as its glyph in attribute 0x07. After the last column the cursor goes at once to column 1
// of the next row, and a line feed on the last row scrolls the whole screen.

#include <string_view>

#include "platform/display.h"

namespace vorn::platform {

void writeTeletype(Display& display, std::string_view bytes);

}  // namespace vorn::platform
