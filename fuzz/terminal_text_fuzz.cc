// SPDX-License-Identifier: MIT
// Any run of display operations with pieces of UTF-8 texts among them (wide letters, accents,
// letters cut by a piece's end, control codes): drawn with waits along the way, the terminal
// ends up showing what one wait at the end draws, nothing stray is sent, and the cells keep
// the codes the headless grid holds.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/headless_display.h"
#include "platform/posix/charset_list.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "support/fake_terminal.h"
#include "support/utf8_characters.h"
#include "support/vt_screen.h"

using namespace vorn;
using namespace vorn::platform;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// Pieces a text is made of: letters of one to four bytes, a wide one, an accent, a control
// code, a byte that begins no letter.
constexpr std::string_view kPieces[] = {"a",        " ",           "\xC3\xB1", "\xE4\xB8\xAD",
                                        "\xCC\x81", "\x1B",        "\x7F",     "\xF0\x9F\x98\x80",
                                        "\xB1",     "\xE2\x94\x80"};

// A terminal and the display drawing on it.
struct Screen {
  explicit Screen(const test::Utf8Characters& characters) : display(terminal, keys, &characters) {
    vt.feed(terminal.takeWritten());
  }
  static test::FakeTerminal& answered(test::FakeTerminal& terminal) {
    terminal.answerCursorQueries(1, 1);
    return terminal;
  }
  void wait() {
    display.present();
    vt.feed(terminal.takeWritten());
  }
  test::FakeTerminal terminal;
  TerminalKeys keys{answered(terminal)};
  test::VtScreen vt;
  TerminalDisplay display;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  std::string refused;
  static const auto utf8 = CharsetList::fromSetting("UTF-8", refused);
  const test::Utf8Characters characters;
  Screen waiting(characters), once(characters);
  HeadlessDisplay grid(80, 25);
  const auto both = [&](auto&& operation) {
    operation(waiting.display);
    operation(once.display);
    operation(grid);
  };

  while (!input.empty()) {
    const int choice = input.pick(0, 7);
    const Row row(input.pick(1, 25));
    const Column column(input.pick(1, 80));
    if (choice <= 2) {
      std::string text;
      for (int count = input.pick(1, 40); count > 0; --count)
        text += kPieces[input.pick(0, std::size(kPieces) - 1)];
      const TextReading reading = utf8->read(text);
      const auto from = static_cast<std::size_t>(input.pick(0, static_cast<int>(text.size()) - 1));
      const std::string piece = text.substr(from, static_cast<std::size_t>(81 - column));
      both([&](Display& display) {
        display.putTextCells(row, column, codesOf(piece), 0x07, reading, from);
      });
    } else if (choice == 3) {
      const Cell cell{input.byte(), 0x07};
      both([&](Display& display) { display.putCell(row, column, cell); });
    } else if (choice == 4) {
      const Row bottom(input.pick(row, 25));
      both([&](Display& display) { display.scrollUp(row, bottom, 0x07); });
    } else if (choice == 5) {
      const Row bottom(input.pick(row, 25));
      const Column right(input.pick(column, 80));
      both([&](Display& display) { display.blank(row, column, bottom, right, 0x07); });
    } else {
      waiting.wait();
    }
  }
  waiting.wait();
  once.wait();
  check(waiting.vt.strays().empty() && once.vt.strays().empty());
  for (int r = 1; r <= 25; ++r) {
    check(waiting.vt.row(r) == once.vt.row(r));
    for (int c = 1; c <= 80; ++c)
      check(waiting.display.cell(Row(r), Column(c)).code == grid.cell(Row(r), Column(c)).code);
  }
  return 0;
}
