// SPDX-License-Identifier: MIT
#include "textfile/line_end_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/pc_codes.h"
#include "textfile/channel_table.h"

namespace vorn {

std::uint16_t readLineEnds(ChannelRecord& record, std::size_t rawCount) {
  std::uint8_t* const bytes = record.buffer.data();
  const std::size_t room = record.bufferSize;
  std::size_t index = 0;
  if (record.lineEnds == LineEnds::undecided) {
    while (index < rawCount && bytes[index] != kCarriageReturn && bytes[index] != kLineFeed) {
      ++index;
    }
    if (index < rawCount) {
      record.lineEnds = bytes[index] == kCarriageReturn ? LineEnds::asStored : LineEnds::bareLf;
    }
  }
  if (record.lineEnds != LineEnds::bareLf) {
    return static_cast<std::uint16_t>(rawCount);
  }

  // First the size the widened bytes take, as many raw bytes as fit; then the widening, from
  // the back so that no byte is overwritten before it is moved. Runs between LFs move whole.
  const std::size_t widenFrom = index;
  const bool crBefore = record.afterCarriageReturn;
  std::size_t filled = index;
  while (index < rawCount) {
    const void* found = std::memchr(bytes + index, kLineFeed, rawCount - index);
    const std::size_t runEnd = found ? static_cast<const std::uint8_t*>(found) - bytes : rawCount;
    if (filled + (runEnd - index) > room) {
      index += room - filled;
      filled = room;
      break;
    }
    filled += runEnd - index;
    index = runEnd;
    if (!found) break;
    const bool bare = !(index > 0 ? bytes[index - 1] == kCarriageReturn : crBefore);
    const std::size_t size = bare ? 2 : 1;
    if (filled + size > room) break;
    filled += size;
    ++index;
  }
  const std::size_t taken = index;
  record.heldCount = static_cast<std::uint16_t>(rawCount - taken);
  std::copy(bytes + taken, bytes + rawCount, record.held.begin());
  record.afterCarriageReturn = taken > 0 ? bytes[taken - 1] == kCarriageReturn : crBefore;

  std::size_t to = filled;
  std::size_t from = taken;
  while (from > widenFrom) {
    const void* found = memrchr(bytes + widenFrom, kLineFeed, from - widenFrom);
    const std::size_t runStart =
        found ? static_cast<const std::uint8_t*>(found) - bytes + 1 : widenFrom;
    to -= from - runStart;
    std::memmove(bytes + to, bytes + runStart, from - runStart);
    from = runStart;
    if (!found) break;
    --from;
    bytes[--to] = kLineFeed;
    if (!(from > 0 ? bytes[from - 1] == kCarriageReturn : crBefore)) bytes[--to] = kCarriageReturn;
  }
  return static_cast<std::uint16_t>(filled);
}

}  // namespace vorn
