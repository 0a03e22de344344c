// SPDX-License-Identifier: MIT
#pragma once
// Text: the program's one value type, a byte string in code page 437.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/place.h"

namespace vorn {

using Text = std::string;

inline constexpr std::size_t kMaxTextLength = 32767;

// End-to-end join; a result over kMaxTextLength bytes is "Illegal function call".
Text joinText(const Text& left, const Text& right, Place at = Place::current());

// a..z as A..Z; every other byte, accented letters included, unchanged.
inline char upperCaseByte(char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : byte;
}

// A copy with upperCaseByte applied to every byte.
Text upperCase(std::string_view text);

// The first `count` bytes (all of `text` when shorter); a negative count is "Illegal function
// call".
Text leftPart(const Text& text, long count, Place at = Place::current());

// The code 0..255 of the first byte; an empty text is "Illegal function call".
int charCode(const Text& text, Place at = Place::current());

// The one-byte text of `code`; a code outside 0..255 is "Illegal function call".
Text charOf(int code, Place at = Place::current());

}  // namespace vorn
