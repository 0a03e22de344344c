#include "console/redirected_output.h"

#include <algorithm>
#include <climits>

#include "base/stop_bytes.h"

namespace vorn {
namespace {

// The codes whose column is not simply one more.
constexpr StopBytes kColumnCodes = {9, 10, 11, 12, 13};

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
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto plain =
        static_cast<std::size_t>(kColumnCodes.find(bytes, bytes + text.size()) - bytes);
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
