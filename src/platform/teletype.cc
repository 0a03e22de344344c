// SPDX-License-Identifier: MIT
#include "platform/teletype.h"

#include <cstdint>

#include "base/pc_codes.h"

namespace vorn::platform {
namespace {

// Plays bytes on a display through a local copy of its cursor, which control codes move and glyphs
// advance. On the last row the copy stays where it is and the screen scrolls under it.
void lineFeed(Display& display, CellPosition& cursor) {
  if (cursor.row < display.height()) {
    ++cursor.row;
  } else {
    display.scrollUp(Row(1), Row(display.height()), kNormalAttribute);
  }
}

}  // namespace

void writeTeletype(Display& display, std::string_view bytes) {
  CellPosition cursor = display.cursor();
  for (char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    switch (code) {
      case kCarriageReturn:
        cursor.column = 1;
        break;
      case kLineFeed:
        lineFeed(display, cursor);
        break;
      case kBackspace:
        // Moves only, without erasing, and stops at column 1.
        if (cursor.column > 1) --cursor.column;
        break;
      case kBell:
        // The display still has the old cursor here; it gets the current one before the bell
        // sounds.
        display.setCursor(cursor, display.cursorLook());
        display.bell();
        break;
      default:
        display.putCell(Row(cursor.row), Column(cursor.column), {code, kNormalAttribute});
        if (cursor.column < display.width()) {
          ++cursor.column;
        } else {
          cursor.column = 1;
          lineFeed(display, cursor);
        }
    }
  }
  display.setCursor(cursor, display.cursorLook());
}

}  // namespace vorn::platform
