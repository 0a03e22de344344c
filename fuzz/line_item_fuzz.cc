// SPDX-License-Identifier: MIT
// Any file walked as the message loop walks it: blank lines passed, then a header and a title
// read as line items, then body lines or items. Each read ends with a value or a run-time error
// and takes the file further; a line item holds no line end, no NUL, no leading blank and no
// trailing space. The same file without commas and quotes reads the same by line items and by
// items.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_error.h"
#include "fuzz_input.h"
#include "support/memory_files.h"
#include "textfile/channel_table.h"
#include "textfile/item_reader.h"

using namespace vorn;

namespace {

const Place at = Place::current();

void openFixture(ChannelTable& channels) {
  try {
    channels.openChannel("f", 1, OpenMode::input, at);
  } catch (const RunError&) {
    std::abort();  // the file was just written
  }
}

void checkLineItem(const Text& value) {
  for (char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') std::abort();
  }
  if (!value.empty() && (value.front() == ' ' || value.front() == '\t')) std::abort();
  if (!value.empty() && value.back() == ' ') std::abort();
}

// A failed read is the end of the file, and nothing else at these lengths.
void checkFailure(ChannelTable& channels, const RunError& error) {
  if (error.code() != ErrorCode::inputPastEndOfFile) std::abort();
  if (!channels.atEnd(1, at)) std::abort();
}

void walk(const std::string& bytes, std::uint8_t plan) {
  test::MemoryFiles files;
  files.put("C:\\FUZZ\\F", bytes);
  ChannelTable channels(files);
  openFixture(channels);
  std::size_t reads = 0;
  for (unsigned step = 0; !channels.atEnd(1, at); ++step) {
    if (++reads > bytes.size() + 1) std::abort();
    try {
      if (!passBlankLines(channels, 1, at)) {
        if (!channels.atEnd(1, at)) std::abort();
        break;
      }
      if (channels.atEnd(1, at)) std::abort();  // a byte was left for the header
      Text header, title;
      readLineItem(channels, 1, header, at);
      checkLineItem(header);
      readLineItem(channels, 1, title, at);
      checkLineItem(title);
      if ((plan >> (step % 8)) & 1) {
        if (!channels.atEnd(1, at)) readLine(channels, 1, at);
      } else if (!channels.atEnd(1, at)) {
        readItem(channels, 1, at);
      }
    } catch (const RunError& error) {
      checkFailure(channels, error);
    }
  }
  channels.closeAll(at);
}

void twins(std::string bytes) {
  for (char& c : bytes) {
    if (c == ',' || c == '"') c = 'c';
  }
  test::MemoryFiles files;
  files.put("C:\\FUZZ\\F", bytes);
  ChannelTable byLines(files);
  ChannelTable byItems(files);
  openFixture(byLines);
  openFixture(byItems);
  for (std::size_t reads = 0; !byLines.atEnd(1, at); ++reads) {
    if (reads > bytes.size() + 1) std::abort();
    Text lineItem, item;
    int lineError = 0, itemError = 0;
    try {
      readLineItem(byLines, 1, lineItem, at);
    } catch (const RunError& error) {
      lineError = static_cast<int>(error.code());
    }
    try {
      item = readItem(byItems, 1, at);
    } catch (const RunError& error) {
      itemError = static_cast<int>(error.code());
    }
    if (lineError != itemError || lineItem != item) std::abort();
    if (byLines.atEnd(1, at) != byItems.atEnd(1, at)) std::abort();
    if (lineError != 0) break;
  }
  byLines.closeAll(at);
  byItems.closeAll(at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t plan = input.byte();
  const std::string bytes = input.rest();
  walk(bytes, plan);
  twins(bytes);
  return 0;
}
