// SPDX-License-Identifier: MIT
// The time of putText per character on the headless grid.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen.h"
#include "platform/headless_display.h"

namespace vorn {
namespace {

void runPutText(benchmark::State& state, const std::string& text) {
  platform::HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  for (auto _ : state) {
    screen.putText(text);
    benchmark::DoNotOptimize(display.cell(Row(1), Column(1)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetLabel("items: characters");
}

// A title that fits on its row, then the line end, as the message dialogue writes it.
void BM_PutTextShortLines(benchmark::State& state) {
  runPutText(state, "Extraigo ? {s/n/Esc=Fin} 0123456789 abcdefghijklmnopqrstuvwxyz\r");
}

// Long texts that wrap over several rows and scroll the text area.
void BM_PutTextWrapping(benchmark::State& state) {
  runPutText(state, std::string(300, 'x'));
}

// Control codes spread through the text, each acted on by itself.
void BM_PutTextWithControlCodes(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "abc\tdefgh\x1b\x08";
  runPutText(state, text + "\r");
}

// One putChar per byte, for comparison with the run placed in one step.
void BM_PutCharShortLines(benchmark::State& state) {
  const std::string text = "Extraigo ? {s/n/Esc=Fin} 0123456789 abcdefghijklmnopqrstuvwxyz\r";
  platform::HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  for (auto _ : state) {
    for (char byte : text) screen.putChar(static_cast<std::uint8_t>(byte));
    benchmark::DoNotOptimize(display.cell(Row(1), Column(1)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_PutTextShortLines);
BENCHMARK(BM_PutTextWrapping);
BENCHMARK(BM_PutTextWithControlCodes);
BENCHMARK(BM_PutCharShortLines);

}  // namespace
}  // namespace vorn
