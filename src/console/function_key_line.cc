// SPDX-License-Identifier: MIT
#include "console/function_key_line.h"

#include <string>

namespace vorn {

// Builds the row by overwriting blanks: width 80 gives ten fields, the last starting at index 72;
// a negative width gives an empty text.
Text functionKeyLine(int width) {
  Text line(static_cast<std::size_t>(width > 0 ? width : 0), ' ');
  for (int key = 1; key <= width / 8; ++key) {
    const std::string number = std::to_string(key);
    line.replace(static_cast<std::size_t>((key - 1) * 8), number.size(), number);
  }
  return line;
}

}  // namespace vorn
