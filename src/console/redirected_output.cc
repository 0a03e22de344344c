#include "console/redirected_output.h"

#include <algorithm>
#include <climits>

#include "base/pc_codes.h"

namespace vorn {

void RedirectedOutput::put(std::uint8_t code) {
  if (code == kCarriageReturn || code == kLineFeed) {
    sink_.write("\r\n");
  } else {
    const char byte = static_cast<char>(code);
    sink_.write({&byte, 1});
  }
  // The count saturates instead of overflowing on an endless line.
  switch (code) {
    case kTab:
      column_ = (std::min(column_, INT_MAX - kTabStop - 1) + kTabStop) / kTabStop * kTabStop + 1;
      break;
    case kLineFeed:
    case kHome:
    case kFormFeed:
    case kCarriageReturn:
      column_ = 1;
      break;
    default:
      if (column_ < INT_MAX) ++column_;
  }
}

}  // namespace vorn
