// SPDX-License-Identifier: MIT
// The terminal display against the headless grid: the same operations, in random order, must
// leave a terminal that shows the grid's glyphs, cell for cell, after every wait.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"
#include "platform/headless_display.h"
#include "platform/terminal_display.h"
#include "support/fake_terminal.h"
#include "support/vt_screen.h"

namespace vorn::platform {
namespace {

// Runs one random series of operations on a TerminalDisplay and a HeadlessDisplay and checks that
// they stay equal. The logical cursors are compared after each step; after a step that sends
// output, the bytes go through VtScreen and its 25 rows are compared with the grid's glyphs, which
// glyphRow() renders without trailing spaces. Both sides must get the same arguments, so random
// values are drawn once, before either call.
std::string glyphRow(const HeadlessDisplay& grid, int row) {
  std::string text;
  for (int column = 1; column <= grid.width(); ++column)
    text += cp437::glyph(grid.cell(Row(row), Column(column)).code);
  // For a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class Equivalence : public ::testing::TestWithParam<unsigned> {};

TEST_P(Equivalence, TerminalShowsTheGridAfterEveryWait) {
  // The test parameter is the seed, so a failing series can be run again by its parameter.
  std::mt19937 random(GetParam());
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  test::FakeTerminal terminal;
  test::VtScreen vt;
  HeadlessDisplay grid(80, 25);
  // What stood on the terminal before: the grid holds it too, the terminal display does not.
  for (int row = 1; row <= 8; ++row) {
    // The text is at most 9 + 60 = 69 characters long, so it stays within the 80 columns.
    std::string text = "earlier " + std::to_string(row) + std::string(pick(0, 60), '#');
    vt.setRow(row, text);
    for (std::size_t i = 0; i < text.size(); ++i)
      grid.putCell(Row(row), Column(static_cast<int>(i) + 1),
                   {static_cast<std::uint8_t>(text[i]), 0x07});
  }
  const CellPosition start{Row(9), Column(1)};
  // The scripted answer must agree with where vt's cursor is put, or the display would start from
  // another position than the screen.
  terminal.answerCursorQueries(start.row, start.column);
  vt.feed("\x1b[9H");  // where the earlier output left the cursor
  TerminalKeys keys(terminal);
  TerminalDisplay display(terminal, keys);
  vt.feed(terminal.takeWritten());
  grid.setCursor(start, CursorLook::underline);

  const std::string systemBytes = "ab \r\n\b\x01\x1b\xdb";
  for (int step = 0; step < 400; ++step) {
    const int choice = pick(0, 99);
    if (choice < 25) {
      const Cell cell{static_cast<std::uint8_t>(pick(0, 255)), 0x07};
      const int row = pick(1, 25), column = pick(1, 80);
      display.putCell(Row(row), Column(column), cell);
      grid.putCell(Row(row), Column(column), cell);
    } else if (choice < 45) {
      const int row = pick(1, 25), column = pick(1, 80);
      // The run ends at column 80 at the latest: from column 75 it has at most 81 - 75 = 6 codes.
      std::vector<std::uint8_t> codes(static_cast<std::size_t>(pick(1, 81 - column)));
      for (auto& code : codes) code = static_cast<std::uint8_t>(pick(0, 255));
      display.putCells(Row(row), Column(column), codes, 0x07);
      grid.putCells(Row(row), Column(column), codes, 0x07);
    } else if (choice < 65) {
      int top = 1, bottom = 24;
      if (choice >= 60) bottom = 25;
      // The comma sequences the two picks, so bottom is drawn from the new top and the region is
      // never upside down.
      if (choice == 64) top = pick(1, 24), bottom = pick(top, 25);
      display.scrollUp(Row(top), Row(bottom), 0x07);
      grid.scrollUp(Row(top), Row(bottom), 0x07);
    } else if (choice < 72) {
      const int top = pick(1, 25), left = pick(1, 80);
      const int bottom = pick(top, 25), right = pick(left, 80);
      display.blank(Row(top), Column(left), Row(bottom), Column(right), 0x07);
      grid.blank(Row(top), Column(left), Row(bottom), Column(right), 0x07);
    } else if (choice < 80) {
      const CellPosition at{Row(pick(1, 25)), Column(pick(1, 80))};
      const auto look = static_cast<CursorLook>(pick(0, 2));
      display.setCursor(at, look);
      grid.setCursor(at, look);
    } else if (choice < 85) {
      std::string bytes;
      // The count is drawn once, in the initializer. Up to 120 bytes can pass the end of an
      // 80-column row, so wrapping is covered too.
      for (int i = pick(1, 120); i > 0; --i)
        bytes += systemBytes[static_cast<std::size_t>(pick(0, int(systemBytes.size()) - 1))];
      display.writeSystemBytes(bytes);
      grid.writeSystemBytes(bytes);
    } else {
      display.present();
    }
    ASSERT_EQ(display.cursor(), grid.cursor()) << "step " << step;
    const bool waited = choice >= 85, systemOutput = choice >= 80;  // both reach the terminal
    // Cell changes may still be pending after the other operations, so the screen is compared only
    // once they have been sent.
    if (!waited && !systemOutput) continue;
    vt.feed(terminal.takeWritten());
    ASSERT_EQ(vt.strays(), std::vector<std::string>{}) << "step " << step;
    for (int row = 1; row <= 25; ++row)
      ASSERT_EQ(vt.row(row), glyphRow(grid, row)) << "row " << row << ", step " << step;
    // The position is compared only for a visible cursor; a hidden one may be left where drawing
    // ended.
    if (display.cursorLook() != CursorLook::hidden) {
      ASSERT_TRUE(vt.cursorVisible());
      ASSERT_EQ(vt.cursorRow(), display.cursor().row);
      ASSERT_EQ(vt.cursorColumn(), display.cursor().column);
    } else {
      ASSERT_FALSE(vt.cursorVisible());
    }
  }
}

// Range excludes its end, so the seeds are 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, Equivalence, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace vorn::platform
