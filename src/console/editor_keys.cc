// SPDX-License-Identifier: MIT
#include "console/editor_keys.h"

#include <array>

namespace vorn {

namespace {

using platform::Key;
namespace scan = platform::scan;

constexpr bool inRange(std::uint8_t value, std::uint8_t first, std::uint8_t last) {
  return value >= first && value <= last;
}

// Keys that give a character code, by that code.
constexpr std::array<EditAction, 32> controlActions = {
    EditAction::ignore,         // 0: decided by the key code
    EditAction::type,           // Ctrl-A
    EditAction::wordLeft,       // Ctrl-B
    EditAction::breakLine,      // Ctrl-C
    EditAction::type,           // Ctrl-D
    EditAction::cutToEnd,       // Ctrl-E
    EditAction::wordRight,      // Ctrl-F
    EditAction::refuse,         // Ctrl-G
    EditAction::backspace,      // Backspace, Ctrl-H
    EditAction::tab,            // Tab, Ctrl-I
    EditAction::lineFeed,       // Ctrl-J, Ctrl-Enter
    EditAction::home,           // Ctrl-K
    EditAction::refuse,         // Ctrl-L
    EditAction::accept,         // Enter, Ctrl-M
    EditAction::end,            // Ctrl-N
    EditAction::type,           // Ctrl-O
    EditAction::type,           // Ctrl-P
    EditAction::type,           // Ctrl-Q
    EditAction::toggleInsert,   // Ctrl-R
    EditAction::type,           // Ctrl-S
    EditAction::toggleKeyLine,  // Ctrl-T
    EditAction::erase,          // Ctrl-U
    EditAction::type,           // Ctrl-V
    EditAction::type,           // Ctrl-W
    EditAction::type,           // Ctrl-X
    EditAction::type,           // Ctrl-Y
    EditAction::type,           // Ctrl-Z
    EditAction::erase,          // Esc
    EditAction::right,          // Ctrl-backslash
    EditAction::left,           // Ctrl-]
    EditAction::refuse,         // Ctrl-^
    EditAction::refuse,         // Ctrl-_
};

// Keys without a character code, by their key code.
EditAction extendedAction(std::uint8_t code) {
  switch (code) {
    case 0:  // Ctrl-Break is the all-zero key
      return EditAction::breakLine;
    case scan::home:
      return EditAction::home;
    case scan::end:
      return EditAction::end;
    case scan::left:
      return EditAction::left;
    case scan::right:
      return EditAction::right;
    case scan::insert:
      return EditAction::toggleInsert;
    case scan::del:
      return EditAction::deleteChar;
    case scan::ctrlLeft:
      return EditAction::wordLeft;
    case scan::ctrlRight:
      return EditAction::wordRight;
    case scan::ctrlEnd:
      return EditAction::cutToEnd;
    case scan::f11:
    case scan::f12:
      return EditAction::nothing;
    case scan::up:
    case scan::down:
    case scan::pageUp:
    case scan::pageDown:
    case scan::ctrlHome:
    case scan::ctrlPageUp:
    case scan::ctrlPageDown:
    case scan::ctrlPrintScreen:
    case scan::tab:     // Shift-Tab
    case scan::digit2:  // Ctrl-2
      return EditAction::refuse;
    default:
      break;
  }
  if (inRange(code, scan::f1, scan::f10)) return EditAction::nothing;
  // Shift, Ctrl and Alt with F1..F10, then Shift, Ctrl and Alt with F11 and F12.
  if (inRange(code, scan::shiftF1, scan::altF1 + 9)) return EditAction::refuse;
  if (inRange(code, scan::shiftF11, scan::altF12)) return EditAction::refuse;
  // Alt with a digit, "-" or "=".
  if (inRange(code, scan::alt1, scan::altEquals)) return EditAction::refuse;
  // Alt with a letter: the rows Q..P, A..L and Z..M of the keyboard.
  if (inRange(code, 0x10, 0x19) || inRange(code, 0x1E, 0x26) || inRange(code, 0x2C, 0x32)) {
    return EditAction::refuse;
  }
  return EditAction::ignore;
}

}  // namespace

EditAction editActionOf(Key key, bool bytesOnly) {
  if (key.character >= 32) return EditAction::type;
  if (key.character != 0) return controlActions[key.character];
  // A NUL byte of redirected input is no key at all.
  return bytesOnly ? EditAction::ignore : extendedAction(key.scan);
}

bool endsInsertMode(EditAction action) {
  switch (action) {
    case EditAction::accept:
    case EditAction::erase:
    case EditAction::left:
    case EditAction::right:
    case EditAction::wordLeft:
    case EditAction::wordRight:
    case EditAction::home:
    case EditAction::end:
    case EditAction::cutToEnd:
    case EditAction::breakLine:
    case EditAction::lineFeed:
      return true;
    default:
      return false;
  }
}

}  // namespace vorn
