// SPDX-License-Identifier: MIT
#pragma once
// A small set of bytes, and the first of them in a run of bytes: the scan that lets the
// readers pass plain bytes in bulk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORN_STOP_BYTES_WIDE 1
#endif

namespace vorn {

class StopBytes {
 public:
  static constexpr std::size_t kMaxBytes = 8;

  // One to kMaxBytes bytes.
  constexpr StopBytes(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
      if (count_ < kMaxBytes) bytes_[count_++] = byte;
      table_[byte] = true;
    }
    // Unused places repeat the first byte, so the scan always compares all of them.
    for (std::size_t i = count_; i < kMaxBytes; ++i) bytes_[i] = bytes_[0];
    for (std::size_t i = 0; i < spread_.size(); ++i) spread_[i] = bytes_[i / 16];
    for (std::size_t i = 0; i < count_; ++i) {
      lowHalves_[bytes_[i] & 0x0F] |= static_cast<std::uint8_t>(1u << i);
      highHalves_[bytes_[i] >> 4] |= static_cast<std::uint8_t>(1u << i);
    }
  }

  constexpr bool contains(std::uint8_t byte) const { return table_[byte]; }

  // The first byte in [from, to) that is in the set, or `to`. The bytes up to `readableEnd`
  // (at or after `to`) may be read, and so may the 16 before it: the scan looks at 16 bytes
  // at a time and ignores those outside the range.
  const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to,
                           const std::uint8_t* readableEnd) const {
#if defined(VORN_STOP_BYTES_WIDE)
    if (wideScanRunsHere()) return findWide(from, to);
#endif
    return findNarrow(from, to, readableEnd);
  }

  // The same 16 bytes a step, as find does where the 64-byte step is missing.
  const std::uint8_t* findNarrow(const std::uint8_t* from, const std::uint8_t* to,
                                 const std::uint8_t* readableEnd) const {
#if defined(__SSE2__)
    const auto wanted = [this](std::size_t i) {
      return _mm_load_si128(reinterpret_cast<const __m128i*>(spread_.data() + 16 * i));
    };
    const __m128i w0 = wanted(0), w1 = wanted(1), w2 = wanted(2), w3 = wanted(3);
    const __m128i w4 = wanted(4), w5 = wanted(5), w6 = wanted(6), w7 = wanted(7);
    while (from < to) {
      // Near the readable end the last 16 readable bytes are looked at instead.
      const std::uint8_t* load = from;
      unsigned skipped = 0;
      if (readableEnd - from < 16) {
        load = readableEnd - 16;
        skipped = static_cast<unsigned>(from - load);
      }
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(load));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, w0), _mm_cmpeq_epi8(chunk, w1)),
                       _mm_or_si128(_mm_cmpeq_epi8(chunk, w2), _mm_cmpeq_epi8(chunk, w3))),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, w4), _mm_cmpeq_epi8(chunk, w5)),
                       _mm_or_si128(_mm_cmpeq_epi8(chunk, w6), _mm_cmpeq_epi8(chunk, w7))));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)) >> skipped;
      const auto left = static_cast<std::size_t>(to - from);
      if (left < 16) mask &= (1u << left) - 1;
      if (mask != 0) return from + __builtin_ctz(mask);
      from += 16 - skipped;
    }
    return to;
#else
    (void)readableEnd;
    while (from != to && !table_[*from]) ++from;
    return from;
#endif
  }

  // The same reading nothing outside [from, to).
  const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to) const {
#if defined(VORN_STOP_BYTES_WIDE)
    if (wideScanRunsHere()) return findWide(from, to);
#endif
    const std::uint8_t* const wholeChunks = from + ((to - from) & ~std::ptrdiff_t{15});
    const std::uint8_t* at = findNarrow(from, wholeChunks, wholeChunks);
    if (at != wholeChunks) return at;
    while (at != to && !table_[*at]) ++at;
    return at;
  }

 private:
#if defined(VORN_STOP_BYTES_WIDE)
  static bool wideScanRunsHere() {
    static const bool runs = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
    return runs;
  }
  // 64 bytes a step, each byte classed by its two halves, reading nothing outside the range.
  const std::uint8_t* findWide(const std::uint8_t* from, const std::uint8_t* to) const;
#endif

  std::array<std::uint8_t, kMaxBytes> bytes_{};
  std::size_t count_ = 0;
  std::array<bool, 256> table_{};
  // Each byte 16 times over, as the scan compares it.
  alignas(16) std::array<std::uint8_t, 16 * kMaxBytes> spread_{};
  // Bit i set where the low, or the high, half of byte i is that index.
  std::array<std::uint8_t, 16> lowHalves_{};
  std::array<std::uint8_t, 16> highHalves_{};
};

}  // namespace vorn
