// SPDX-License-Identifier: MIT
#include "platform/headless_display.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vorn::platform {
namespace {

TEST(HeadlessDisplay, StartsBlankWithTheGivenCursor) {
  HeadlessDisplay display(80, 25, {Row(7), Column(12)}, CursorLook::halfBlock);
  EXPECT_EQ(display.width(), 80);
  EXPECT_EQ(display.height(), 25);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(7), Column(12)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
  // Rows and columns count from 1, so this is the bottom right cell.
  EXPECT_EQ(display.cell(Row(25), Column(80)), (Cell{' ', 0x07}));
  EXPECT_EQ(display.rowText(1), std::string(80, ' '));
  // trimmedRow() drops the blanks at the end, while rowText() keeps the full width.
  EXPECT_EQ(display.trimmedRow(1), "");
}

TEST(HeadlessDisplay, CellsRunsAndRowText) {
  HeadlessDisplay display(10, 3);
  // The run fills columns 8, 9 and 10, the last one included.
  display.putCells(Row(2), Column(8), codesOf("abc"), 0x07);
  display.putCell(Row(2), Column(1), {0, 0x70});
  // The length is given because the text begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(display.rowText(2), std::string("\0      abc", 10));
  EXPECT_EQ(display.cell(Row(2), Column(1)), (Cell{0, 0x70}));
  // The run would need column 11 of 10, and it throws instead of wrapping.
  EXPECT_THROW(display.putCells(Row(1), Column(9), codesOf("abc"), 0x07), std::out_of_range);
  EXPECT_THROW(display.cell(Row(4), Column(1)), std::out_of_range);
  EXPECT_THROW(display.setCursor({Row(1), Column(11)}, CursorLook::hidden), std::out_of_range);
}

TEST(HeadlessDisplay, ScrollsAndBlanksRectangles) {
  HeadlessDisplay display(4, 4);
  // Each row is filled with its own digit, so a moved row can be told by its text.
  for (int row = 1; row <= 4; ++row)
    display.putCells(Row(row), Column(1), codesOf(std::string(4, '0' + row)), 7);
  // Both rows are included: the 1s are lost, row 3 is blanked, and row 4 lies outside and stays.
  display.scrollUp(Row(1), Row(3), 0x07);
  EXPECT_EQ(display.rowText(1), "2222");
  EXPECT_EQ(display.rowText(2), "3333");
  EXPECT_EQ(display.rowText(3), "    ");
  EXPECT_EQ(display.rowText(4), "4444");
  display.blank(Row(1), Column(2), Row(2), Column(3), 0x07);
  EXPECT_EQ(display.rowText(1), "2  2");
  EXPECT_EQ(display.rowText(2), "3  3");
}

TEST(HeadlessDisplay, SystemBytesActAsATeletype) {
  HeadlessDisplay display(5, 3, {Row(1), Column(4)});
  // The bell counts but takes no cell, so c lands in the first column of row 2.
  display.writeSystemBytes("ab\acd");  // b in the last column wraps at once
  EXPECT_EQ(display.rowText(1), "   ab");
  EXPECT_EQ(display.rowText(2), "cd   ");
  EXPECT_EQ(display.bells(), 1);
  // The cursor stands at column 3 after cd; the backspace moves it to 2 without erasing, and X
  // then replaces d.
  display.writeSystemBytes("\bX\r\nY");
  EXPECT_EQ(display.rowText(2), "cX   ");
  EXPECT_EQ(display.rowText(3), "Y    ");
  EXPECT_EQ(display.cursor(), (CellPosition{Row(3), Column(2)}));
  // The cursor is already on the last row, so the line feed pushes row 1 out at the top.
  display.writeSystemBytes("\r\n\x0c");  // the whole screen scrolls; other codes are glyphs
  EXPECT_EQ(display.rowText(1), "cX   ");
  EXPECT_EQ(display.rowText(2), "Y    ");
  EXPECT_EQ(display.rowText(3), "\x0c    ");
  EXPECT_EQ(display.cursor(), (CellPosition{Row(3), Column(2)}));
}

TEST(HeadlessDisplay, RecordsPresentReleaseAndShutDown) {
  HeadlessDisplay display;
  display.present();
  display.release();
  EXPECT_TRUE(display.released());
  display.retake();
  EXPECT_FALSE(display.released());
  display.shutDown();
  // Only present() counts here; release, retake and shutdown add nothing.
  EXPECT_EQ(display.presents(), 1);
  EXPECT_TRUE(display.isShutDown());
}

}  // namespace
}  // namespace vorn::platform
