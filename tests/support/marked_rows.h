// SPDX-License-Identifier: MIT
#pragma once
// A display whose every row shows "row N" before the program starts, so that a test sees
// which rows the program kept, moved or blanked.

#include <string>

#include "platform/display.h"

namespace vorn::test {

inline std::string rowMark(int row) {
  return "row " + std::to_string(row);
}

inline void markRows(platform::Display& display) {
  for (int row = 1; row <= display.height(); ++row)
    display.putCells(Row(row), Column(1), platform::codesOf(rowMark(row)), 7);
}

}  // namespace vorn::test
