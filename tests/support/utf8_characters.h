// SPDX-License-Identifier: MIT
#pragma once
// A terminal of UTF-8 with the widths VtScreen gives: a CJK ideograph two columns, a combining
// accent none.

#include "platform/terminal_characters.h"

namespace vorn::test {

// Turns a code point into its one to four UTF-8 bytes and the number of columns it occupies. It
// holds no state, so the result depends on the code point alone.
class Utf8Characters final : public platform::TerminalCharacters {
 public:
  platform::CharacterShape shape(char32_t point) const override {
    platform::CharacterShape shape;
    auto& b = shape.bytes;
    if (point < 0x80) {
      b[0] = static_cast<char>(point);
      shape.length = 1;
    } else if (point < 0x800) {
      // The lead byte carries the high bits and each following byte six more: U+00E9 becomes C3
      // A9.
      b[0] = static_cast<char>(0xC0 | point >> 6);
      b[1] = static_cast<char>(0x80 | (point & 0x3F));
      shape.length = 2;
    } else if (point < 0x10000) {
      b[0] = static_cast<char>(0xE0 | point >> 12);
      b[1] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
      b[2] = static_cast<char>(0x80 | (point & 0x3F));
      shape.length = 3;
    } else {
      b[0] = static_cast<char>(0xF0 | point >> 18);
      b[1] = static_cast<char>(0x80 | (point >> 12 & 0x3F));
      b[2] = static_cast<char>(0x80 | (point >> 6 & 0x3F));
      b[3] = static_cast<char>(0x80 | (point & 0x3F));
      shape.length = 4;
    }
    // These ranges must agree with those in VtScreen::feed, or the writer and the screen would
    // disagree about the cursor column.
    shape.columns = point >= 0x4E00 && point <= 0x9FFF ? 2
                    : point >= 0x300 && point <= 0x36F ? 0
                                                       : 1;
    return shape;
  }
};

}  // namespace vorn::test
