// SPDX-License-Identifier: MIT
#pragma once
// The numbered texts of every message the program shows.

#include <cstdint>
#include <string_view>

namespace vorn {

namespace message {
inline constexpr std::uint16_t unprintableError = 0x10FF;
inline constexpr std::uint16_t redoFromStart = 0x8000;
inline constexpr std::uint16_t bytesFree = 0x8001;
inline constexpr std::uint16_t hitAnyKey = 0x8007;
inline constexpr std::uint16_t in = 0x8008;
inline constexpr std::uint16_t module = 0x800B;
inline constexpr std::uint16_t atAddress = 0x800C;
inline constexpr std::uint16_t breakText = 0x800D;
inline constexpr std::uint16_t requiresDos = 0x9800;
inline constexpr std::uint16_t initializationError = 0x9801;
inline constexpr std::uint16_t startUpOutOfMemory = 0x9802;
}  // namespace message

struct MessageEntry {
  std::uint16_t number;
  std::string_view text;
};

// A number below 256 is an error code and is looked up as 0x1000 plus the number; a number
// without an entry gives "Unprintable error". The view is NUL-terminated.
std::string_view messageText(std::uint16_t number);

}  // namespace vorn
