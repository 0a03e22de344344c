// SPDX-License-Identifier: MIT
#include "base/stop_bytes.h"

#if defined(VORN_STOP_BYTES_WIDE)
#include <immintrin.h>

#include <bit>
#include <cstddef>

namespace vorn {

__attribute__((target("avx512bw,bmi2"))) const std::uint8_t* StopBytes::findWide(
    const std::uint8_t* from, const std::uint8_t* to) const {
  const __m512i low = _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowHalves_.data())));
  const __m512i high = _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(highHalves_.data())));
  const __m512i nibble = _mm512_set1_epi8(0x0F);
  for (; from < to; from += 64) {
    const auto left = static_cast<std::size_t>(to - from);
    // A masked load reads nothing past the end.
    const __mmask64 inside = left >= 64 ? ~__mmask64{0} : _bzhi_u64(~std::uint64_t{0}, left);
    const __m512i bytes = _mm512_maskz_loadu_epi8(inside, from);
    const __m512i found = _mm512_and_si512(
        _mm512_shuffle_epi8(low, _mm512_and_si512(bytes, nibble)),
        _mm512_shuffle_epi8(high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), nibble)));
    const std::uint64_t hits = _mm512_test_epi8_mask(found, found) & inside;
    if (hits != 0) return from + std::countr_zero(hits);
  }
  return to;
}

}  // namespace vorn
#endif
