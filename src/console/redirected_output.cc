// SPDX-License-Identifier: MIT
#include "console/redirected_output.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/pc_codes.h"

namespace vorn {
namespace {

// The codes whose column is not simply one more: TAB, LF, 11, 12 and CR, one range.
static_assert(kLineFeed == kTab + 1 && kHome == kTab + 2 && kFormFeed == kTab + 3 &&
              kCarriageReturn == kTab + 4);
constexpr bool isColumnCode(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte - kTab) <= kCarriageReturn - kTab;
}

// The first column code in the text, or its size.
std::size_t plainLength(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(kTab));
    const __m128i span = _mm_set1_epi8(static_cast<char>(kCarriageReturn - kTab));
    const auto hits = [&](std::size_t from) {
      const __m128i shifted =
          _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from)), first);
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted)));
    };
    for (; at + 16 <= size; at += 16) {
      if (const unsigned mask = hits(at)) return at + static_cast<unsigned>(__builtin_ctz(mask));
    }
    // The last 16 bytes again: those already looked at hold no code.
    if (at == size) return size;
    const std::size_t last = size - 16;
    const unsigned mask = hits(last);
    return mask != 0 ? last + static_cast<unsigned>(__builtin_ctz(mask)) : size;
  }
#endif
  while (at != size && !isColumnCode(bytes[at])) ++at;
  return at;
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
