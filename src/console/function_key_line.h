// SPDX-License-Identifier: MIT
#pragma once
// The function-key line of the bottom row.

#include "base/text.h"

namespace vorn {

// The row's `width` codes: a field of 8 columns for each of width/8 keys, the key's number at
// the field's start, blanks after it and after the last field. No key carries a text.
Text functionKeyLine(int width);

}  // namespace vorn
