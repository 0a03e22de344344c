// SPDX-License-Identifier: MIT
#pragma once
// How the terminal shows a character of a text read in another character set than code page
// 437: the bytes sent for it, in the terminal's own character set, and the columns it takes.

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn::platform {

struct CharacterShape {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
  // 1, or 2 for a wide character; 0 for one that joins the character before it (a combining
  // accent).
  int columns = 1;
  std::string_view text() const { return {bytes.data(), length}; }
};

class TerminalCharacters {
 public:
  virtual ~TerminalCharacters() = default;
  // Never a control character: one the terminal cannot show is "?" (or the nearest plain
  // letter its character set has).
  virtual CharacterShape shape(char32_t point) const = 0;
};

}  // namespace vorn::platform
