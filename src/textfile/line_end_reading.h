// SPDX-License-Identifier: MIT
#pragma once
// Unix text files: an input file whose first line end is a bare LF reads each bare LF as
// CR LF, so the item and line rules meet the line ends they expect. A file whose first line
// end is a CR reads byte for byte.

#include <cstddef>
#include <cstdint>

namespace vorn {

class ChannelRecord;

// Takes the `rawCount` bytes just put at the start of the record's buffer as the next bytes
// of its file, leaves in the buffer what reading delivers and gives its count; raw bytes that
// no longer fit once widened are held in the record for the next fill.
std::uint16_t readLineEnds(ChannelRecord& record, std::size_t rawCount);

}  // namespace vorn
