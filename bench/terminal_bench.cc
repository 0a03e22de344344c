// SPDX-License-Identifier: MIT
// The bytes the terminal display sends, beside the visible characters the program drew.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "counting_terminal.h"
#include "platform/headless_display.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"

namespace vorn {
namespace {

void report(benchmark::State& state, double bytes, double visible) {
  state.counters["bytes_sent"] = bytes;
  state.counters["visible_chars"] = visible;
  state.counters["bytes_per_visible_char"] = bytes / visible;
}

// The first screen of a run: cleared, five short lines, then the wait for a key.
void BM_ClearedScreenWithFiveShortLines(benchmark::State& state) {
  std::size_t bytes = 0, visible = 0;
  for (auto _ : state) {
    bench::CountingTerminal terminal;
    platform::TerminalKeys keys(terminal);
    platform::TerminalDisplay display(terminal, keys);
    Screen screen(display, nullptr);
    const std::size_t atStart = terminal.sent;
    screen.clearScreen();
    visible = 0;
    for (int line = 1; line <= 5; ++line) {
      const std::string text = "Mensaje " + std::to_string(line) + " de 5: Extraigo ?";
      screen.putText(text);
      screen.newRow();
      visible += text.size();
    }
    screen.present();
    bytes = terminal.sent - atStart;
  }
  report(state, static_cast<double>(bytes), static_cast<double>(visible));
}
BENCHMARK(BM_ClearedScreenWithFiveShortLines);

// One message screen as the walk draws it.
void drawMessage(Screen& screen, int number) {
  screen.clearScreen();
  screen.moveCursor(Row(10), Column(20));
  const std::string header = "SB ALL @ WW < N" + std::to_string(number % 10) + "CALL $" +
                             std::to_string(100000 + number) + "_N" + std::to_string(number % 10) +
                             "CALL";
  for (const std::string& line :
       {header, std::string(), "Titulo: Mensaje de prueba numero " + std::to_string(number),
        std::string(), std::string("Extraigo ? {s/n/Esc=Fin}")}) {
    screen.putText(line);
    screen.newRow();
  }
}

// The next message screen after one already shown: the bytes sent, beside a short update that
// does the same: for each row that changes, one absolute cursor move ("ESC [ r ; c H") and the
// cells from its first changed one to its last.
void BM_NextMessageScreen(benchmark::State& state) {
  std::size_t bytes = 0, shortUpdate = 0;
  for (auto _ : state) {
    bench::CountingTerminal terminal;
    platform::TerminalKeys keys(terminal);
    platform::TerminalDisplay display(terminal, keys);
    Screen screen(display, nullptr);
    platform::HeadlessDisplay before, after;
    Screen beforeScreen(before, nullptr), afterScreen(after, nullptr);
    drawMessage(screen, 41);
    screen.present();
    drawMessage(beforeScreen, 41);
    drawMessage(afterScreen, 42);
    const std::size_t atStart = terminal.sent;
    drawMessage(screen, 42);
    screen.present();
    bytes = terminal.sent - atStart;
    shortUpdate = 0;
    for (int row = 1; row <= 25; ++row) {
      const std::string was = before.rowText(row), now = after.rowText(row);
      std::size_t first = was.size(), last = 0;
      for (std::size_t column = 0; column < was.size(); ++column) {
        if (was[column] != now[column]) {
          first = std::min(first, column);
          last = column;
        }
      }
      if (first == was.size()) continue;
      shortUpdate += ("\x1b[" + std::to_string(row) + ";" + std::to_string(first + 1) + "H").size();
      shortUpdate += last - first + 1;
    }
  }
  state.counters["bytes_sent"] = static_cast<double>(bytes);
  state.counters["short_update_bytes"] = static_cast<double>(shortUpdate);
  state.counters["bytes_per_short_update"] =
      static_cast<double>(bytes) / static_cast<double>(shortUpdate);
}
BENCHMARK(BM_NextMessageScreen);

// 1,000 lines that scroll the text area; range(0) is the number of lines between two waits.
void BM_ThousandScrolledLines(benchmark::State& state) {
  const int linesPerWait = static_cast<int>(state.range(0));
  std::size_t bytes = 0, visible = 0;
  for (auto _ : state) {
    bench::CountingTerminal terminal;
    platform::TerminalKeys keys(terminal);
    platform::TerminalDisplay display(terminal, keys);
    Screen screen(display, nullptr);
    screen.clearScreen();
    screen.present();
    const std::size_t atStart = terminal.sent;
    visible = 0;
    for (int line = 1; line <= 1000; ++line) {
      const std::string text = "scrolled line " + std::to_string(line);
      screen.putText(text);
      screen.newRow();
      visible += text.size();
      if (line % linesPerWait == 0) screen.present();
    }
    screen.present();
    bytes = terminal.sent - atStart;
  }
  report(state, static_cast<double>(bytes), static_cast<double>(visible));
}
BENCHMARK(BM_ThousandScrolledLines)->Arg(1)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace vorn
