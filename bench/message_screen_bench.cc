// SPDX-License-Identifier: MIT
// The screen of one message on offer, written to redirected output as a batch run writes it,
// and drawn on a terminal with its title in each kind of character set: the cost of the output
// statements, the screen and the drawing for each message walked.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "console/screen.h"
#include "counting_terminal.h"
#include "platform/byte_sink.h"
#include "platform/posix/charset_list.h"
#include "platform/posix/locale_characters.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "platform/unseen_display.h"
#include "support/posix_drive.h"
#include "textfile/channel_table.h"
#include "textfile/output_statement.h"

namespace vorn {
namespace {

// Keeps the bytes of one screen, as standard output would until a flush.
class CountingSink final : public platform::ByteSink {
 public:
  void write(std::string_view bytes) override { written_ += bytes.size(); }
  void flush() override {}
  std::size_t written() const { return written_; }

 private:
  std::size_t written_ = 0;
};

void BM_MessageScreenRedirected(benchmark::State& state) {
  platform::UnseenDisplay display(80, 25);
  CountingSink sink;
  Screen screen(display, &sink);
  test::PosixDrive files;
  ChannelTable channels(files);
  OutputStatement out(channels, screen);
  const std::string header = "SB ALL @ WW < N1CALL $000001_N1CALL";
  const std::string title = "Mensaje de prueba numero 1";
  for (auto _ : state) {
    screen.clearScreen();
    screen.moveCursor(Row(10), Column(20));
    out.screenLine(header);
    out.screenLine("");
    out.screenText("Titulo: ");
    out.screenLine(title);
    out.screenLine("");
    out.screenLine("Extraigo ? {s/n/Esc=Fin}");
  }
  benchmark::DoNotOptimize(sink.written());
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items: message screens");
}
BENCHMARK(BM_MessageScreenRedirected);

// range(0): the title in plain ASCII, in code page 437, in UTF-8, in Latin-1; the header and
// the title each taken by the list UTF-8,ISO-8859-1 as the walk takes them, in a UTF-8 locale.
// Messages alternate between two numbers, so that each screen changes.
void BM_MessageScreenOnTerminal(benchmark::State& state) {
  static const char* const kTitles[] = {
      "Boletin numero 5, ano 2026", "Bolet\xA1n n\xA3mero 5, a\xA4o 2026",
      "Bolet\xC3\xADn n\xC3\xBAmero 5, a\xC3\xB1o 2026", "Bolet\xEDn n\xFAmero 5, a\xF1o 2026"};
  static const char* const kLabels[] = {"ASCII", "CP437", "UTF-8", "Latin-1"};
  std::string refused;
  const auto charsets = platform::CharsetList::fromSetting("UTF-8,ISO-8859-1", refused);
  const platform::LocaleCharacters characters("C.UTF-8");
  bench::CountingTerminal terminal;
  platform::TerminalKeys keys(terminal);
  platform::TerminalDisplay display(terminal, keys, &characters);
  Screen screen(display, nullptr);
  test::PosixDrive files;
  ChannelTable channels(files);
  OutputStatement out(channels, screen);
  const std::string title = kTitles[state.range(0)];
  int number = 0;
  for (auto _ : state) {
    const std::string header = "SB ALL @ WW < N1CALL $00000" + std::to_string(number % 2);
    const std::string numbered = title + std::to_string(number++ % 2);
    screen.clearScreen();
    screen.moveCursor(Row(10), Column(20));
    out.screenLine(header, charsets->read(header));
    out.screenLine("");
    out.screenText("Titulo: ");
    out.screenLine(numbered, charsets->read(numbered));
    out.screenLine("");
    out.screenLine("Extraigo ? {s/n/Esc=Fin}");
    screen.present();
  }
  benchmark::DoNotOptimize(terminal.sent);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::string("items: message screens, title in ") + kLabels[state.range(0)]);
}
BENCHMARK(BM_MessageScreenOnTerminal)->DenseRange(0, 3);

}  // namespace
}  // namespace vorn
