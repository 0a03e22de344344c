#include "console/redirected_output.h"

#include <algorithm>
#include <climits>

namespace vorn {
namespace {

// The codes whose column is not simply one more.
bool movesColumn(std::uint8_t code) {
  return code >= 9 && code <= 13;
}

}  // namespace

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

void RedirectedOutput::putText(std::string_view text) {
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && !movesColumn(static_cast<std::uint8_t>(text[plain]))) ++plain;
    if (plain > 0) {
      sink_.write(text.substr(0, plain));
      column_ =
          static_cast<int>(std::min<long long>(INT_MAX, column_ + static_cast<long long>(plain)));
      text.remove_prefix(plain);
    }
    if (!text.empty()) {
      put(static_cast<std::uint8_t>(text.front()));
      text.remove_prefix(1);
    }
  }
}

}  // namespace vorn
