// SPDX-License-Identifier: MIT
#pragma once
// The PC's control codes, as the screen and text files give them meaning, and its tab stop.

#include <cstdint>

namespace vorn {

inline constexpr std::uint8_t kNul = 0x00;
inline constexpr std::uint8_t kBell = 0x07;
inline constexpr std::uint8_t kBackspace = 0x08;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kHome = 0x0B;      // the cursor to row 1, column 1
inline constexpr std::uint8_t kFormFeed = 0x0C;  // clears the screen
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kEndOfFileMark = 0x1A;  // ^Z: the first one ends a disk file
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kCursorRight = 0x1C;
inline constexpr std::uint8_t kCursorLeft = 0x1D;
inline constexpr std::uint8_t kCursorUp = 0x1E;
inline constexpr std::uint8_t kCursorDown = 0x1F;
inline constexpr std::uint8_t kSpace = 0x20;
inline constexpr std::uint8_t kQuote = 0x22;
inline constexpr std::uint8_t kComma = 0x2C;

// A tab moves to the column after the next multiple of this many.
inline constexpr int kTabStop = 8;

}  // namespace vorn
