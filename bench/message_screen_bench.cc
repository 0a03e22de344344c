// SPDX-License-Identifier: MIT
// The screen of one message on offer, written to redirected output as a batch run writes it:
// the cost of the output statements and the screen for each message walked.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen.h"
#include "platform/byte_sink.h"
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
    out.writeLine(header);
    out.writeLine("");
    out.writeText("Titulo: ");
    out.writeLine(title);
    out.writeLine("");
    out.writeLine("Extraigo ? {s/n/Esc=Fin}");
  }
  benchmark::DoNotOptimize(sink.written());
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items: message screens");
}
BENCHMARK(BM_MessageScreenRedirected);

}  // namespace
}  // namespace vorn
