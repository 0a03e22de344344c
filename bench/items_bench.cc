// SPDX-License-Identifier: MIT
// Items and lines read per second from a forward file of about 50 MB, beside a plain read of
// the same file in 512-byte blocks and a byte-by-byte read through a channel; and the walk
// that skips every message, in place and item by item.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/stop_bytes.h"
#include "base/vector_targets.h"
#include "support/posix_drive.h"
#include "textfile/channel_table.h"
#include "textfile/item_reader.h"
#include "textfile/item_skip.h"
#include "textfile/plain_lines.h"

namespace vorn {
namespace {

// A forward file: header and title items, body lines, a terminator, message after message.
class GeneratedForwardFile {
 public:
  GeneratedForwardFile() {
    char folder[] = "/tmp/vornbenchXXXXXX";
    if (::mkdtemp(folder) == nullptr) throw std::runtime_error("no folder under /tmp");
    folder_ = folder;
    std::ofstream out(folder_ + "/fwd", std::ios::binary);
    const std::string body =
        "Buenas tardes a todos los colegas de la red, aqui va el boletin semanal\r\n";
    for (int message = 0; size_ < 50'000'000; ++message) {
      std::string text = "SB ALL @ WW < EA4XX $" + std::to_string(100000 + message) + "\r\n" +
                         "Boletin numero " + std::to_string(message) + ", con noticias\r\n";
      for (int line = 0; line < 20; ++line) text += body;
      text += "/EX\r\n";
      out << text;
      size_ += text.size();
      lines_ += 23;
    }
  }
  ~GeneratedForwardFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }
  std::int64_t size() const { return static_cast<std::int64_t>(size_); }

 private:
  std::string folder_;
  std::size_t size_ = 0;
  std::size_t lines_ = 0;
};

const GeneratedForwardFile& forwardFile() {
  static GeneratedForwardFile file;
  return file;
}

constexpr SkipWord kTerminator("/EX");

void plainBlocks(benchmark::State& state) {
  test::PosixDrive files(forwardFile().folder());
  std::string path = "C:\\" + files.currentFolder('C').value() + "\\FWD";
  std::vector<std::uint8_t> block(512);
  for (auto _ : state) {
    platform::Outcome<platform::FileHandle> handle =
        files.openFile(path, platform::FileAccess::read);
    std::size_t total = 0;
    for (;;) {
      platform::Outcome<std::size_t> got = files.readFile(handle.value, block);
      if (got.value == 0) break;
      total += got.value;
    }
    files.closeFile(handle.value);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * forwardFile().size());
}

// Runs `readAll` on the forward file open on channel 1; it gives the count of units read.
template <typename ReadAll>
void onChannel(benchmark::State& state, ReadAll readAll) {
  test::PosixDrive files(forwardFile().folder());
  ChannelTable channels(files);
  std::int64_t units = 0;
  for (auto _ : state) {
    channels.openChannel("fwd", 1, OpenMode::input);
    units += readAll(channels);
    channels.closeChannel(1);
  }
  state.SetBytesProcessed(state.iterations() * forwardFile().size());
  state.SetItemsProcessed(units);
}

void channelBytes(benchmark::State& state) {
  onChannel(state, [](ChannelTable& channels) {
    ChannelRecord& record = *channels.findChannel(1);
    std::int64_t count = 0;
    while (channels.readByte(record, Place::current()) != kEndOfFile) ++count;
    return count;
  });
}

void channelLines(benchmark::State& state) {
  onChannel(state, [](ChannelTable& channels) {
    std::int64_t count = 0;
    while (!channels.atEnd(1)) {
      benchmark::DoNotOptimize(readLine(channels, 1));
      ++count;
    }
    return count;
  });
}

void channelItems(benchmark::State& state) {
  onChannel(state, [](ChannelTable& channels) {
    std::int64_t count = 0;
    while (!channels.atEnd(1)) {
      benchmark::DoNotOptimize(readItems(channels, 1, 1));
      ++count;
    }
    return count;
  });
}

// Every message passed over in place, up to its terminator; items counted are messages.
void skipInPlace(benchmark::State& state) {
  onChannel(state, [](ChannelTable& channels) {
    std::int64_t messages = 0;
    while (!channels.atEnd(1)) {
      skipItemsThrough(channels, 1, kTerminator, Place::current(), Place::current());
      ++messages;
    }
    return messages;
  });
}

// The same walk with the item reader: every item read and compared.
void skipItemByItem(benchmark::State& state) {
  onChannel(state, [](ChannelTable& channels) {
    std::int64_t messages = 0;
    while (!channels.atEnd(1)) {
      Text item = " ";
      while (!channels.atEnd(1) && !(item.size() == 3 && upperCase(item) == "/EX")) {
        item = readItem(channels, 1);
      }
      ++messages;
    }
    return messages;
  });
}

// One scan over a buffer of body lines, from a start inside its first line: the vector step
// alone, with the buffer in the first-level cache.
void plainLines(benchmark::State& state, PlainLineScan scan, bool runs) {
  if (!runs) {
    state.SkipWithError("this processor lacks the instructions");
    return;
  }
  alignas(64) std::array<std::uint8_t, kChannelBufferSize> buffer{};
  const std::string body =
      "Buenas tardes a todos los colegas de la red, aqui va el boletin semanal\r\n";
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = body[(i + 50) % body.size()];
  const std::uint8_t* const end = buffer.data() + buffer.size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer.data());
    const PlainLines lines = scan(buffer.data() + 17, end, end, kTerminator);
    benchmark::DoNotOptimize(lines.passed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size() - 17));
}

// A buffer of text without a line end searched for three bytes it does not hold.
void stopBytes(benchmark::State& state, StopBytes::Find find, bool runs) {
  if (!runs) {
    state.SkipWithError("this processor lacks the instructions");
    return;
  }
  constexpr StopBytes kStops = {',', 0x00, 0x1A};
  alignas(64) std::array<std::uint8_t, kChannelBufferSize> buffer{};
  const std::string body = "Buenas tardes a todos los colegas de la red aqui va el boletin semanal";
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = body[i % body.size()];
  const std::uint8_t* const end = buffer.data() + buffer.size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer.data());
    benchmark::DoNotOptimize(find(kStops, buffer.data() + 17, end, buffer.data(), end));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size() - 17));
}

PlainLines passPlainLinesByteByByteAt(const std::uint8_t* at, const std::uint8_t* end,
                                      const std::uint8_t*, const SkipWord& word) {
  return passPlainLinesByteByByte(at, end, word);
}

const std::uint8_t* findByteByByte(const StopBytes& stops, const std::uint8_t* from,
                                   const std::uint8_t* to, const std::uint8_t*,
                                   const std::uint8_t*) {
  while (from != to && !stops.contains(*from)) ++from;
  return from;
}

// A row for each vector target compiled in, named after it, and one for the byte-at-a-time
// scans they are measured against.
const bool kScanRows = [] {
  for (VectorTarget target : compiledVectorTargets()) {
    const std::string name = vectorTargetName(target);
    benchmark::RegisterBenchmark(("plainLines/" + name).c_str(), plainLines, plainLineScan(target),
                                 runsHere(target));
    benchmark::RegisterBenchmark(("stopBytes/" + name).c_str(), stopBytes,
                                 StopBytes::findFor(target), runsHere(target));
  }
  benchmark::RegisterBenchmark("plainLines/byteByByte", plainLines, passPlainLinesByteByByteAt,
                               true);
  benchmark::RegisterBenchmark("stopBytes/byteByByte", stopBytes, findByteByByte, true);
  return true;
}();

BENCHMARK(plainBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(skipInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(skipItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(channelBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(channelLines)->Unit(benchmark::kMillisecond);
BENCHMARK(channelItems)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
