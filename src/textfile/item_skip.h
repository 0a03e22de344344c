// SPDX-License-Identifier: MIT
#pragma once
// Passing over items nobody keeps, up to a word.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace vorn {

class ChannelTable;

// The word a skip goes up to, in capitals, not empty and not ending in a space; with the bytes
// that, besides CR and LF, keep a line from being passed whole: NUL, ^Z, the quote, TAB and
// the word's first letter in either case.
class SkipWord {
 public:
  constexpr explicit SkipWord(std::string_view word)
      : word_(word),
        lineBreakers_{
            0x00, 0x1A, 0x22, 0x09, byteOf(word.front()), lowerCase(byteOf(word.front()))} {
    const auto mark = [this](std::uint8_t byte, std::uint8_t bit) {
      lowHalves_[byte & 0x0F] |= bit;
      highHalves_[byte >> 4] |= bit;
    };
    mark(0x0D, 0x80);
    mark(0x0A, 0x40);
    for (std::size_t i = 0; i < lineBreakers_.size(); ++i) {
      mark(lineBreakers_[i], static_cast<std::uint8_t>(1u << i));
    }
  }

  constexpr std::string_view text() const { return word_; }
  constexpr const std::array<std::uint8_t, 6>& lineBreakers() const { return lineBreakers_; }

  // Each byte's class, as the bits its low half and its high half have in common: bit 7 CR,
  // bit 6 LF, one of the low six a line breaker.
  static constexpr std::uint8_t kBreakerBits = 0x3F;
  constexpr const std::array<std::uint8_t, 16>& lowHalfClasses() const { return lowHalves_; }
  constexpr const std::array<std::uint8_t, 16>& highHalfClasses() const { return highHalves_; }

 private:
  static constexpr std::uint8_t byteOf(char c) { return static_cast<std::uint8_t>(c); }
  static constexpr std::uint8_t lowerCase(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
  }

  std::string_view word_;
  std::array<std::uint8_t, 6> lineBreakers_;
  std::array<std::uint8_t, 16> lowHalves_{};
  std::array<std::uint8_t, 16> highHalves_{};
};

// Reads items one after another as readItem does, keeping none, until the channel is at its
// end or an item's value in capitals is `word`; but a quote that opens an item closes at the
// end of its line when no closing quote comes first. The end is tested as atEnd does, before
// each item and after the last one. The end test raises at `testAt`, the reading of an item at
// `readAt`.
void skipItemsThrough(ChannelTable& channels, int channel, const SkipWord& word, Place testAt,
                      Place readAt);

}  // namespace vorn
