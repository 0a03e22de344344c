#include "textfile/line_end_reading.h"

#include <algorithm>
#include <cstdint>

#include "base/pc_codes.h"
#include "textfile/channel_table.h"

namespace vorn {

void readLineEnds(ChannelRecord& record, std::size_t rawCount) {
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
    record.bufferFill = static_cast<std::uint16_t>(rawCount);
    return;
  }

  // First the size the widened bytes take, as many raw bytes as fit; then the widening, from
  // the back so that no byte is overwritten before it is moved.
  const std::size_t widenFrom = index;
  const bool crBefore = record.afterCarriageReturn;
  bool afterCr = crBefore;
  std::size_t filled = index;
  for (; index < rawCount; ++index) {
    const std::size_t size = bytes[index] == kLineFeed && !afterCr ? 2 : 1;
    if (filled + size > room) break;
    filled += size;
    afterCr = bytes[index] == kCarriageReturn;
  }
  const std::size_t taken = index;
  record.heldCount = static_cast<std::uint16_t>(rawCount - taken);
  std::copy(bytes + taken, bytes + rawCount, record.held.begin());
  record.afterCarriageReturn = afterCr;

  std::size_t to = filled;
  for (std::size_t from = taken; from > widenFrom;) {
    --from;
    const std::uint8_t byte = bytes[from];
    const bool bare =
        byte == kLineFeed && !(from > widenFrom ? bytes[from - 1] == kCarriageReturn : crBefore);
    bytes[--to] = byte;
    if (bare) bytes[--to] = kCarriageReturn;
  }
  record.bufferFill = static_cast<std::uint16_t>(filled);
}

}  // namespace vorn
