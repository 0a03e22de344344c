// SPDX-License-Identifier: MIT
#pragma once
// PC keystrokes by name, as the keyboard service gives them.

#include "platform/key_source.h"

namespace vorn::test::pc {

using platform::Key;
namespace scan = platform::scan;

// Ctrl with a letter or one of @ [ \ ] ^ _: the control code of that character.
constexpr Key ctrl(char c) {
  // Keeps the low five bits, so upper and lower case give the same code: 'C' (0x43) and 'c' (0x63)
  // both become 3. The scan code is 0, so ctrl('[') has character 27 as escape does but does not
  // carry scan::escape.
  return {static_cast<std::uint8_t>(c & 0x1F), 0};
}
constexpr Key extended(std::uint8_t code) {
  // Character 0 leaves the scan code to tell which key it is.
  return {0, code};
}

inline constexpr Key enter{13, scan::enter};
inline constexpr Key escape{27, scan::escape};
inline constexpr Key backspace{8, scan::backspace};
// Shares its scan code with backspace; only the character differs.
inline constexpr Key ctrlBackspace{127, scan::backspace};
inline constexpr Key tab{9, scan::tab};
// Has the scan code of tab but no character, so a test for character 9 does not match it.
inline constexpr Key shiftTab = extended(scan::tab);
inline constexpr Key ctrlEnter{10, scan::enter};
// Both bytes are 0, the same pair that ctrl('@') gives.
inline constexpr Key ctrlBreak{0, 0};
inline constexpr Key left = extended(scan::left);
inline constexpr Key right = extended(scan::right);
inline constexpr Key up = extended(scan::up);
inline constexpr Key down = extended(scan::down);
inline constexpr Key home = extended(scan::home);
inline constexpr Key end = extended(scan::end);
inline constexpr Key insert = extended(scan::insert);
inline constexpr Key del = extended(scan::del);
inline constexpr Key pageUp = extended(scan::pageUp);
inline constexpr Key pageDown = extended(scan::pageDown);
inline constexpr Key ctrlLeft = extended(scan::ctrlLeft);
inline constexpr Key ctrlRight = extended(scan::ctrlRight);
inline constexpr Key ctrlEnd = extended(scan::ctrlEnd);
inline constexpr Key ctrlHome = extended(scan::ctrlHome);
inline constexpr Key keypad5 = extended(scan::keypad5);
inline constexpr Key f1 = extended(scan::f1);
inline constexpr Key f12 = extended(scan::f12);
inline constexpr Key altX = extended(0x2D);

}  // namespace vorn::test::pc
