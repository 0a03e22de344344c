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

namespace vorn {

class StopBytes {
 public:
  static constexpr std::size_t kMaxBytes = 5;

  // One to kMaxBytes bytes.
  constexpr StopBytes(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
      if (count_ < kMaxBytes) bytes_[count_++] = byte;
      table_[byte] = true;
    }
    // Unused places repeat the first byte, so the scan always compares all of them.
    for (std::size_t i = count_; i < kMaxBytes; ++i) bytes_[i] = bytes_[0];
  }

  constexpr bool contains(std::uint8_t byte) const { return table_[byte]; }

  // The first byte in [from, to) that is in the set, or `to`.
  const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to) const {
#if defined(__SSE2__)
    if (to - from >= 16) {
      const __m128i b0 = _mm_set1_epi8(static_cast<char>(bytes_[0]));
      const __m128i b1 = _mm_set1_epi8(static_cast<char>(bytes_[1]));
      const __m128i b2 = _mm_set1_epi8(static_cast<char>(bytes_[2]));
      const __m128i b3 = _mm_set1_epi8(static_cast<char>(bytes_[3]));
      const __m128i b4 = _mm_set1_epi8(static_cast<char>(bytes_[4]));
      for (; to - from >= 16; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, b0), _mm_cmpeq_epi8(chunk, b1));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, b2));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, b3));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, b4));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
          return from + __builtin_ctz(static_cast<unsigned>(mask));
        }
      }
    }
#endif
    while (from != to && !table_[*from]) ++from;
    return from;
  }

 private:
  std::array<std::uint8_t, kMaxBytes> bytes_{};
  std::size_t count_ = 0;
  std::array<bool, 256> table_{};
};

}  // namespace vorn
