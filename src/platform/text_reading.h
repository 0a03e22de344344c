// SPDX-License-Identifier: MIT
#pragma once
// What a text of the forward file is taken as: the characters its bytes make in the first of
// the run's character sets in which it is valid. Only the terminal's drawing uses it; the
// screen's cells, the transcript and every file keep the bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// One character of a text: where its bytes lie in the text and what it is.
struct TextCharacter {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  char32_t point = 0;
  friend bool operator==(const TextCharacter&, const TextCharacter&) = default;
};

struct TextReading {
  // The character set the text was taken as, as it is listed; empty for code page 437.
  std::string charset;
  // Empty: every byte is shown as its code page 437 glyph, like the rest of the screen (a
  // text in code page 437, or in plain ASCII, which is the same in every set).
  std::vector<TextCharacter> characters;
  bool asCodes() const { return characters.empty(); }
};

class TextReader {
 public:
  virtual ~TextReader() = default;
  virtual TextReading read(std::string_view text) const = 0;
};

}  // namespace vorn::platform
