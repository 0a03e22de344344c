// SPDX-License-Identifier: MIT
#pragma once
// The few ECMA-48 (and DEC private) sequences the terminal display sends.

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace vorn::platform::ecma48 {

// CUP: cursor to row, column (from 1).
inline void cursorTo(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1 || column != 1) {
    out += std::to_string(row);
    if (column != 1) out += ';' + std::to_string(column);
  }
  out += 'H';
}

// DECSTBM: rows top..bottom scroll; the cursor goes home.
inline void scrollRegion(std::string& out, int top, int bottom) {
  out += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
}
// DECSTBM without parameters: the whole screen scrolls again; the cursor goes home.
inline constexpr const char* kWholeScreenScrolls = "\x1b[r";
// IND: down one row, scrolling the region at its bottom.
inline constexpr const char* kIndex =
    "\x1b"
    "D";
// EL: erase from the cursor to the end of the row, in the current background.
inline constexpr const char* kEraseToRowEnd = "\x1b[K";
// ED: erase the whole screen; the cursor stays.
inline constexpr const char* kEraseScreen = "\x1b[2J";
// DECAWM off: a character in the last column stays there, nothing wraps or scrolls.
inline constexpr const char* kAutoWrapOff = "\x1b[?7l";
// DECAWM on: the terminal's usual wrapping, given back to the commands.
inline constexpr const char* kAutoWrapOn = "\x1b[?7h";
// DECTCEM: the cursor hidden / shown.
inline constexpr const char* kHideCursor = "\x1b[?25l";
inline constexpr const char* kShowCursor = "\x1b[?25h";
// DECSCUSR: blinking underline, blinking block, and the terminal's own default shape.
inline constexpr const char* kUnderlineCursor = "\x1b[3 q";
inline constexpr const char* kBlockCursor = "\x1b[1 q";
inline constexpr const char* kDefaultCursor = "\x1b[0 q";
// BEL
inline constexpr const char* kBell = "\a";

// SGR for a PC attribute: 0x07 (light grey on black) is the terminal's own colours; other
// attributes get the PC colours (the PC numbers blue 1 and red 4, ANSI the other way round).
inline void attribute(std::string& out, std::uint8_t attribute) {
  if (attribute == kNormalAttribute) {
    out += "\x1b[0m";
    return;
  }
  static constexpr char kAnsiOf[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  out += "\x1b[0";
  if (attribute & 0x08) out += ";1";
  if (attribute & 0x80) out += ";5";
  out += ";3";
  out += kAnsiOf[attribute & 0x07];
  out += ";4";
  out += kAnsiOf[(attribute >> 4) & 0x07];
  out += 'm';
}

}  // namespace vorn::platform::ecma48
