// SPDX-License-Identifier: MIT
#pragma once
// Code page 437 as the terminal shows it: each of the 256 codes has a glyph of its own, sent
// as UTF-8. The host's conversion tables map 0x01-0x1F and 0x7F to control codes instead of
// their glyphs, so the program keeps its own.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::platform::cp437 {

// The UTF-8 bytes of the glyph of `code`; code 0 shows as an empty cell (a space). Every glyph
// is one cell wide and none is a control character.
std::string_view glyph(std::uint8_t code);

// The code whose glyph is the character `codePoint`; nullopt when code page 437 has none.
// ASCII 0x20-0x7E give themselves.
std::optional<std::uint8_t> codeOf(char32_t codePoint);

}  // namespace vorn::platform::cp437
