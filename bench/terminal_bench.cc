// The bytes the terminal display sends, beside the visible characters the program drew.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"

namespace vorn {
namespace {

// A terminal that counts what it is sent and says its cursor is on row 25.
class CountingTerminal final : public platform::TerminalPort {
 public:
  void write(std::string_view bytes) override {
    sent += bytes.size();
    if (bytes.find("\x1b[6n") != std::string_view::npos) answer = "\x1b[25;1R";
  }
  void flush() override {}
  platform::ReadOutcome read(std::string& into, int) override {
    if (answer.empty()) return platform::ReadOutcome::timedOut;
    into += std::exchange(answer, {});
    return platform::ReadOutcome::bytes;
  }
  platform::TerminalSize size() override { return {}; }
  bool takeResized() override { return false; }
  void enterRawMode() override {}
  void restoreMode() override {}

  std::size_t sent = 0;
  std::string answer;
};

void report(benchmark::State& state, double bytes, double visible) {
  state.counters["bytes_sent"] = bytes;
  state.counters["visible_chars"] = visible;
  state.counters["bytes_per_visible_char"] = bytes / visible;
}

// The first screen of a run: cleared, five short lines, then the wait for a key.
void BM_ClearedScreenWithFiveShortLines(benchmark::State& state) {
  std::size_t bytes = 0, visible = 0;
  for (auto _ : state) {
    CountingTerminal terminal;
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

// 1,000 lines that scroll the text area; range(0) is the number of lines between two waits.
void BM_ThousandScrolledLines(benchmark::State& state) {
  const int linesPerWait = static_cast<int>(state.range(0));
  std::size_t bytes = 0, visible = 0;
  for (auto _ : state) {
    CountingTerminal terminal;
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
