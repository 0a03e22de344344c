// SPDX-License-Identifier: MIT
// Any run of display operations, then a wait: the terminal shows what the headless grid holds,
// cell for cell, with the cursor where the grid has it, and nothing stray sent. (Every shorter
// run is an input of its own, so each wait along the way is looked at too.)

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/cp437.h"
#include "platform/headless_display.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "support/fake_terminal.h"
#include "support/vt_screen.h"

using namespace vorn;
using namespace vorn::platform;

namespace {

// Aborts instead of using assert, so the checks stay active when NDEBUG is defined.
void check(bool holds) {
  if (!holds) std::abort();
}

// The grid holds code page 437 bytes and the terminal is sent glyphs, so a row is converted before
// the two can be compared.
std::string glyphRow(const HeadlessDisplay& grid, int row) {
  std::string text;
  // Where char is signed, codes from 0x80 up are negative; the cast brings them back to 128 to
  // 255.
  for (char code : grid.trimmedRow(row)) text += cp437::glyph(static_cast<std::uint8_t>(code));
  // Trims again in case a code other than a space is drawn as one. For a row of spaces only, npos
  // + 1 wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void compare(const TerminalDisplay& display, const HeadlessDisplay& grid,
             const test::VtScreen& vt) {
  check(vt.strays().empty());
  for (int row = 1; row <= 25; ++row) check(vt.row(row) == glyphRow(grid, row));
  // With a hidden cursor only its visibility is compared, not its position.
  if (display.cursorLook() == CursorLook::hidden) {
    check(!vt.cursorVisible());
  } else {
    check(vt.cursorVisible());
    check(vt.cursorRow() == display.cursor().row && vt.cursorColumn() == display.cursor().column);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  test::FakeTerminal terminal;
  test::VtScreen vt;
  HeadlessDisplay grid(80, 25);
  // Braced initializers are evaluated left to right, so the row is taken from the input before the
  // column and an input replays the same way.
  const CellPosition start{Row(input.pick(1, 25)), Column(input.pick(1, 80))};
  // The queued answer, the escape sequence fed to the screen and the grid's setCursor below all
  // name the same start, so the three begin in agreement.
  terminal.answerCursorQueries(start.row, start.column);
  vt.feed("\x1b[" + std::to_string(start.row) + ";" + std::to_string(start.column) + "H");
  TerminalKeys keys(terminal);
  TerminalDisplay display(terminal, keys);
  vt.feed(terminal.takeWritten());
  grid.setCursor(start, CursorLook::underline);

  while (!input.empty()) {
    // A wait now and then, as a program makes them.
    const int pick = input.pick(0, 15);
    // 15 alone becomes 7, the wait; 0 to 14 wrap onto 0 to 6, so 0, 7 and 14 all put a single
    // cell.
    const int choice = pick == 15 ? 7 : pick % 7;
    if (choice == 0) {
      const Cell cell{input.byte(), 0x07};
      const Row row(input.pick(1, 25));
      const Column column(input.pick(1, 80));
      display.putCell(row, column, cell);
      grid.putCell(row, column, cell);
    } else if (choice == 1) {
      const Row row(input.pick(1, 25));
      const Column column(input.pick(1, 80));
      // Keeps the run inside the row: column 80 leaves room for one cell, column 1 for 80.
      std::vector<std::uint8_t> codes(static_cast<std::size_t>(input.pick(1, 81 - column)));
      for (auto& code : codes) code = input.byte();
      display.putCells(row, column, codes, 0x07);
      grid.putCells(row, column, codes, 0x07);
    } else if (choice == 2) {
      const Row top(input.pick(1, 25));
      // Picked from top on, so the region holds at least one row.
      const Row bottom(input.pick(top, 25));
      display.scrollUp(top, bottom, 0x07);
      grid.scrollUp(top, bottom, 0x07);
    } else if (choice == 3) {
      const Row top(input.pick(1, 25));
      const Column left(input.pick(1, 80));
      const Row bottom(input.pick(top, 25));
      const Column right(input.pick(left, 80));
      display.blank(top, left, bottom, right, 0x07);
      grid.blank(top, left, bottom, right, 0x07);
    } else if (choice == 4) {
      const CellPosition at{Row(input.pick(1, 25)), Column(input.pick(1, 80))};
      const auto look = static_cast<CursorLook>(input.pick(0, 2));
      display.setCursor(at, look);
      grid.setCursor(at, look);
    } else if (choice == 5) {
      const std::string bytes = input.take(static_cast<std::size_t>(input.pick(1, 100)));
      display.writeSystemBytes(bytes);
      grid.writeSystemBytes(bytes);
    } else if (choice == 6) {
      // The grid gets no matching call: a bell must leave cells and cursor as they were.
      display.bell();
    } else {
      display.present();
    }
    // Compared after each step, even with no wait since the last change, so the display's own
    // cursor has to keep up before anything is drawn.
    check(display.cursor() == grid.cursor());
  }
  // Draws what has changed since the last wait; the feed must come after it and before the
  // comparison.
  display.present();
  vt.feed(terminal.takeWritten());
  compare(display, grid, vt);
  return 0;
}
