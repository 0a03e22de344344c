// SPDX-License-Identifier: MIT
#pragma once
// The table behind the key decoder: which PC key each terminal key gives, plain and with
// Shift, Ctrl or Alt.

#include <optional>

#include "platform/key_source.h"

namespace vorn::platform {

// A cursor, editing or function key and the PC keys it gives.
struct NamedKey {
  Key plain, shift, ctrl, alt;
};

// The key of CSI [1;mod] final, of CSI number [;mod] ~, of SS3 [mod] final, and of the Linux
// console's CSI [ final; null for none.
const NamedKey* csiFinalKey(char final);
const NamedKey* csiNumberKey(int number);
const NamedKey* ss3Key(char final);
const NamedKey* consoleKey(char final);

// The PC key of the xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8); Alt wins
// over Ctrl, Ctrl over Shift.
Key withModifier(const NamedKey& key, int modifier);
// One byte below 0x80 other than ESC as a key of its own.
Key singleByteKey(unsigned char byte);
// ESC followed by `byte`: Alt with that key; nullopt when the pair is no Alt key.
std::optional<Key> altKey(unsigned char byte);

}  // namespace vorn::platform
