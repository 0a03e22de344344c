#include "console/redirected_output.h"

#include <algorithm>
#include <climits>

namespace vorn {

void RedirectedOutput::put(std::uint8_t code) {
  if (code == '\r' || code == '\n') {
    sink_.write("\r\n");
  } else {
    const char byte = static_cast<char>(code);
    sink_.write({&byte, 1});
  }
  // The count saturates instead of overflowing on an endless line.
  switch (code) {
    case 9:
      column_ = (std::min(column_, INT_MAX - 9) + 8) / 8 * 8 + 1;
      break;
    case 10:
    case 11:
    case 12:
    case 13:
      column_ = 1;
      break;
    default:
      if (column_ < INT_MAX) ++column_;
  }
}

}  // namespace vorn
