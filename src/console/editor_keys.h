// SPDX-License-Identifier: MIT
#pragma once
// What a keystroke does in the line editor.

#include "platform/key_source.h"

namespace vorn {

enum class EditAction {
  accept,         // Enter, Ctrl-M
  erase,          // Esc, Ctrl-U
  backspace,      // Backspace, Ctrl-H
  deleteChar,     // Del
  left,           // Left, Ctrl-]
  right,          // Right, Ctrl-backslash
  wordLeft,       // Ctrl-Left, Ctrl-B
  wordRight,      // Ctrl-Right, Ctrl-F
  home,           // Home, Ctrl-K
  end,            // End, Ctrl-N
  cutToEnd,       // Ctrl-End, Ctrl-E
  tab,            // Tab, Ctrl-I
  toggleInsert,   // Ins, Ctrl-R
  toggleKeyLine,  // Ctrl-T
  breakLine,      // Ctrl-C, Ctrl-Break
  lineFeed,       // Ctrl-J, Ctrl-Enter: nothing, but insert mode goes off
  refuse,         // a key the editor answers with a beep
  nothing,        // F1..F12: no key carries a text
  ignore,         // a key with no character code and no meaning here
  type,           // the key's character code is typed into the line
};

// `bytesOnly`: the key is a byte of redirected input, known only by its character code.
EditAction editActionOf(platform::Key key, bool bytesOnly);

// Enter, Esc, the cursor moves, Ctrl-End, Ctrl-C and Ctrl-J end insert mode before acting.
bool endsInsertMode(EditAction action);

}  // namespace vorn
