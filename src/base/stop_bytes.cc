// SPDX-License-Identifier: MIT
// Compiled once for each vector target (hwy/foreach_target.h includes this file again for each).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "base/stop_bytes.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/stop_bytes.h"
#include "base/vector_dispatch.h"

#if VORN_SSE2_BY_HAND
#include <emmintrin.h>

#include <bit>
#endif

HWY_BEFORE_NAMESPACE();
namespace vorn {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if VORN_HAS_VECTORS
// Vectors of `d` from `from` on, as long as one fits before `readableEnd`; the bytes from
// `start` up to `from` hold no stop. True with `from` at the first stop, or at `to` when there
// is none; false with `from` where the vectors stopped short of `to`.
template <class D>
HWY_INLINE bool findInVectors(D d, const StopBytes& stops, const std::uint8_t*& from,
                              const std::uint8_t* start, const std::uint8_t* to,
                              const std::uint8_t* readableBegin, const std::uint8_t* readableEnd) {
  const std::size_t lanes = hn::Lanes(d);
  // Each byte looked up by its two halves.
  const auto low = hn::LoadDup128(d, stops.lowHalves().data());
  const auto high = hn::LoadDup128(d, stops.highHalves().data());
  const auto nibble = hn::Set(d, 0x0F);
  const auto hits = [&](const std::uint8_t* p) {
    const auto bytes = hn::LoadU(d, p);
    const auto found = hn::And(hn::TableLookupBytes(low, hn::And(bytes, nibble)),
                               hn::TableLookupBytes(high, hn::ShiftRight<4>(bytes)));
    return hn::Ne(found, hn::Zero(d));
  };
  for (; static_cast<std::size_t>(to - from) >= lanes; from += lanes) {
    const auto found = hits(from);
    if (!hn::AllFalse(d, found)) {
      from += hn::FindKnownFirstTrue(d, found);
      return true;
    }
  }
  if (from == to) return true;
  if (static_cast<std::size_t>(readableEnd - from) >= lanes) {
    // A whole vector from `from` may be read: only its stops before `to` count.
    const std::intptr_t first = hn::FindFirstTrue(d, hits(from));
    from = first >= 0 && first < to - from ? from + first : to;
    return true;
  }
  if (static_cast<std::size_t>(readableEnd - readableBegin) < lanes) return false;
  // The last vector that may be read, ending after `to`; of the bytes before `from` in it
  // only those before `start` need leaving out.
  const std::uint8_t* const load = readableEnd - lanes;
  auto found = hits(load);
  if (load < start)
    found = hn::AndNot(hn::FirstN(d, static_cast<std::size_t>(start - load)), found);
  const std::intptr_t first = hn::FindFirstTrue(d, found);
  from = first >= 0 && first < to - load ? load + first : to;
  return true;
}
#endif

const std::uint8_t* findStop(const StopBytes& stops, const std::uint8_t* from,
                             const std::uint8_t* to, const std::uint8_t* readableBegin,
                             const std::uint8_t* readableEnd) {
#if VORN_HAS_VECTORS
  constexpr hn::CappedTag<std::uint8_t, kWidestVector> d;
  const std::uint8_t* const start = from;
  if (findInVectors(d, stops, from, start, to, readableBegin, readableEnd)) return from;
  // Where a whole vector would reach past what may be read, one of 16 bytes may still fit.
  if constexpr (hn::MaxLanes(d) > 16) {
    if (findInVectors(hn::CappedTag<std::uint8_t, 16>(), stops, from, start, to, readableBegin,
                      readableEnd)) {
      return from;
    }
  }
#elif VORN_SSE2_BY_HAND
  // A Highway without a target for the SSE2 of every x86-64 processor (1.0) has only the
  // byte-at-a-time search below SSSE3: there the same search by hand, 16 bytes a step.
  const auto& b = stops.bytes();
  const auto spread = [](std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  const __m128i w0 = spread(b[0]), w1 = spread(b[1]), w2 = spread(b[2]), w3 = spread(b[3]),
                w4 = spread(b[4]), w5 = spread(b[5]), w6 = spread(b[6]), w7 = spread(b[7]);
  const auto hits = [&](const std::uint8_t* p) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, w0), _mm_cmpeq_epi8(bytes, w1)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, w2), _mm_cmpeq_epi8(bytes, w3))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, w4), _mm_cmpeq_epi8(bytes, w5)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, w6), _mm_cmpeq_epi8(bytes, w7))));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
  };
  for (; to - from >= 16; from += 16) {
    if (const unsigned found = hits(from)) return from + std::countr_zero(found);
  }
  if (from != to && readableEnd - readableBegin >= 16) {
    const std::uint8_t* const load = std::min(from, readableEnd - 16);
    const unsigned found = (hits(load) >> static_cast<unsigned>(from - load)) &
                           ((1u << static_cast<unsigned>(to - from)) - 1);
    return found != 0 ? from + std::countr_zero(found) : to;
  }
#else
  (void)readableBegin;
  (void)readableEnd;
#endif
  while (from != to && !stops.contains(*from)) ++from;
  return from;
}

}  // namespace HWY_NAMESPACE
}  // namespace vorn
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vorn {

StopBytes::Find StopBytes::findFor(VectorTarget target) {
  static constexpr Find kVersions[] = VORN_VECTOR_VERSIONS(findStop);
  return kVersions[vectorVersionIndex(target)];
}

}  // namespace vorn
#endif
