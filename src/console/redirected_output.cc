// SPDX-License-Identifier: MIT
#include "console/redirected_output.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "base/pc_codes.h"
#include "base/stop_bytes.h"

namespace vorn {
namespace {

// The codes whose column is not simply one more.
constexpr StopBytes kColumnCodes = {kTab, kLineFeed, kHome, kFormFeed, kCarriageReturn};

// The first column code in the text, or its size.
std::size_t plainLength(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return static_cast<std::size_t>(kColumnCodes.find(bytes, bytes + text.size()) - bytes);
}

// Where the output's failure is raised: the one place that tells it from other errors.
Place outputFailurePlace() {
  return Place::current();
}

}  // namespace

bool isStandardOutputFailure(const RunError& error) {
  const Place failure = outputFailurePlace();
  return error.place().line() == failure.line() && error.place().column() == failure.column() &&
         std::string_view(error.place().file_name()) == failure.file_name();
}

void RedirectedOutput::raiseFailure() {
  failureRaised_ = true;
  const platform::SinkFailure& failure = *sink_.failure();
  raise(failure.full ? ErrorCode::diskFull : ErrorCode::deviceIoError, outputFailurePlace(),
        "standard output: " + failure.reason);
}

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
  checkSink();
}

void RedirectedOutput::putText(std::string_view text) {
  while (!text.empty()) {
    const std::size_t plain = plainLength(text);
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
  checkSink();
}

}  // namespace vorn
