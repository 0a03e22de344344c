// SPDX-License-Identifier: MIT
// Any file read by items and lines, in any mix: every read ends with a value or a run-time
// error, each takes the file further, the reads reach its end, and a line holds no line end.

#include <cstdint>
#include <cstdlib>

#include "base/run_error.h"
#include "fuzz_input.h"
#include "support/memory_files.h"
#include "textfile/channel_table.h"
#include "textfile/item_reader.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t plan = input.byte();
  const std::string bytes = input.rest();
  test::MemoryFiles files;
  files.put("C:\\FUZZ\\F", bytes);
  ChannelTable channels(files);
  const Place at = Place::current();
  try {
    channels.openChannel("f", 1, OpenMode::input, at);
  } catch (const RunError&) {
    std::abort();  // the file was just written
  }
  // Each read takes at least one byte or raises, so this many reads must reach the end.
  std::size_t reads = 0;
  for (unsigned step = 0; !channels.atEnd(1, at); ++step) {
    if (++reads > bytes.size() + 1) std::abort();
    try {
      switch ((plan >> (step % 4 * 2)) & 3) {
        case 0:
          readItem(channels, 1, at);
          break;
        case 1:
          readLine(channels, 1, at);
          break;
        case 2:
          readItems(channels, 1, 3, at);
          break;
        default: {
          // NULs count for nothing, and a CR stays in a line only right after a line feed.
          const Text line = readLine(channels, 1, at);
          for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\0') std::abort();
            if (line[i] == '\r' && (i == 0 || line[i - 1] != '\n')) std::abort();
          }
          break;
        }
      }
    } catch (const RunError& error) {
      if (error.code() != ErrorCode::inputPastEndOfFile) std::abort();
      if (!channels.atEnd(1, at)) std::abort();
    }
  }
  channels.closeAll(at);
  return 0;
}
