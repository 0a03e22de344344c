// SPDX-License-Identifier: MIT
#include "platform/unseen_display.h"

#include <gtest/gtest.h>

#include "platform/headless_display.h"

namespace vorn::platform {
namespace {

// Writes a run of text and a single cell to the display and finds both places still blank, while
// size, cursor position and cursor look read back as given.
TEST(UnseenDisplay, KeepsItsSizeAndCursorAndNoCells) {
  UnseenDisplay display(80, 25);
  EXPECT_EQ(display.width(), 80);
  EXPECT_EQ(display.height(), 25);
  display.putCells(Row(3), Column(1), codesOf("texto"), 0x07);
  display.putCell(Row(4), Column(4), {'x', 0x70});
  EXPECT_EQ(display.cell(Row(3), Column(1)), Cell{});
  EXPECT_EQ(display.cell(Row(4), Column(4)), Cell{});
  display.setCursor({Row(10), Column(20)}, CursorLook::halfBlock);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(10), Column(20)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
}

// The system's own output moves the cursor as it does on a grid that is seen.
TEST(UnseenDisplay, SystemBytesMoveTheCursorAsOnAGrid) {
  const std::string outputs[] = {"abc", "abc\r\ndef", "\b\bxy\a", std::string(200, 'w'),
                                 std::string(30, '\n') + "end"};
  for (const std::string& bytes : outputs) {
    UnseenDisplay unseen(80, 25);
    HeadlessDisplay grid(80, 25);
    // Starting three columns from the right edge on the row above the last makes the outputs meet
    // the edges: "abc" fills columns 78 to 80 exactly, and 200 letters take 3 on row 24 and 80 on
    // row 25, with 117 still to place.
    unseen.setCursor({Row(24), Column(78)}, CursorLook::underline);
    grid.setCursor({Row(24), Column(78)}, CursorLook::underline);
    unseen.writeSystemBytes(bytes);
    grid.writeSystemBytes(bytes);
    // PrintToString escapes the control bytes, so a failure names its output legibly.
    EXPECT_EQ(unseen.cursor(), grid.cursor()) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace vorn::platform
