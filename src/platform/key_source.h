// SPDX-License-Identifier: MIT
#pragma once
// PC keystrokes: a character code and a key (scan) code, as the PC keyboard service gives
// them. Keys without a character have character code 0; Ctrl-Break is the all-zero key.

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::platform {

struct Key {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Key codes of the PC keyboard that the program tells apart.
namespace scan {
inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t digit2 = 0x03;  // Ctrl-2 gives character 0 with this code
inline constexpr std::uint8_t minus = 0x0C;
inline constexpr std::uint8_t equals = 0x0D;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;  // Shift-Tab: character 0 with this code
inline constexpr std::uint8_t enter = 0x1C;
inline constexpr std::uint8_t f1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pageUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t keypad5 = 0x4C;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pageDown = 0x51;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t shiftF1 = 0x54;  // ..0x5D
inline constexpr std::uint8_t ctrlF1 = 0x5E;   // ..0x67
inline constexpr std::uint8_t altF1 = 0x68;    // ..0x71
inline constexpr std::uint8_t ctrlPrintScreen = 0x72;
inline constexpr std::uint8_t ctrlLeft = 0x73;
inline constexpr std::uint8_t ctrlRight = 0x74;
inline constexpr std::uint8_t ctrlEnd = 0x75;
inline constexpr std::uint8_t ctrlPageDown = 0x76;
inline constexpr std::uint8_t ctrlHome = 0x77;
inline constexpr std::uint8_t alt1 = 0x78;  // Alt-1..Alt-9, Alt-0 are 0x78..0x81
inline constexpr std::uint8_t altMinus = 0x82;
inline constexpr std::uint8_t altEquals = 0x83;
inline constexpr std::uint8_t ctrlPageUp = 0x84;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t f12 = 0x86;
inline constexpr std::uint8_t shiftF11 = 0x87;
inline constexpr std::uint8_t shiftF12 = 0x88;
inline constexpr std::uint8_t ctrlF11 = 0x89;
inline constexpr std::uint8_t ctrlF12 = 0x8A;
inline constexpr std::uint8_t altF11 = 0x8B;
inline constexpr std::uint8_t altF12 = 0x8C;
// Alt with a letter gives character 0 and the letter key's own code (Alt-Q 0x10 .. Alt-M 0x32).
}  // namespace scan

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Whether a key is waiting; never blocks.
  virtual bool keyWaiting() = 0;
  // The next key, waiting for it; nullopt when the input has ended for good.
  virtual std::optional<Key> waitKey() = 0;
  // Whether the input ended because the host could not read it, not at its end.
  virtual bool readFailed() const { return false; }
  // The host's own words for why the input could not be read; empty when it gave none.
  virtual std::string lastFailure() const { return {}; }
  // Drops every key typed ahead.
  virtual void discardWaiting() = 0;
};

}  // namespace vorn::platform
