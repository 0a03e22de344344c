// SPDX-License-Identifier: MIT
// Compiled once for each vector target (hwy/foreach_target.h includes this file again for each).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "textfile/plain_lines.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/pc_codes.h"
#include "base/vector_dispatch.h"
#include "textfile/plain_lines.h"

#if VORN_SSE2_BY_HAND
#include <emmintrin.h>

#include <bit>
#endif

#ifndef VORN_TEXTFILE_PLAIN_LINES_SHARED
#define VORN_TEXTFILE_PLAIN_LINES_SHARED
namespace vorn {
namespace {

// Whether the first byte stops the lines: it has no byte before it in a scan, so an LF there is
// one without its CR.
inline bool stopsFirst(std::uint8_t byte, const SkipWord& word) {
  const std::uint8_t found = word.lowHalfClasses()[byte & 0x0F] & word.highHalfClasses()[byte >> 4];
  return (found & (SkipWord::kBreakerBits | 0x40)) != 0;
}

// The lines from `at` up to the first stop at `blocked`: every LF before it ends one.
inline PlainLines linesUpTo(const std::uint8_t* at, const std::uint8_t* blocked,
                            const std::uint8_t* end) {
  PlainLines lines{at, blocked, blocked == end};
  if (const void* lineFeed = memrchr(at, kLineFeed, static_cast<std::size_t>(blocked - at))) {
    lines.passed = static_cast<const std::uint8_t*>(lineFeed) + 1;
  }
  return lines;
}

}  // namespace
}  // namespace vorn
#endif

HWY_BEFORE_NAMESPACE();
namespace vorn {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if VORN_HAS_VECTORS
PlainLines passPlainLinesVector(const std::uint8_t* at, const std::uint8_t* end,
                                const std::uint8_t* readable, const SkipWord& word) {
  if (at == end || stopsFirst(*at, word)) return linesUpTo(at, at, end);
  const hn::CappedTag<std::uint8_t, kWidestVector> d;
  const std::size_t lanes = hn::Lanes(d);
  const auto& b = word.lineBreakers();
  const auto cr = hn::Set(d, kCarriageReturn), lf = hn::Set(d, kLineFeed);
  const auto b0 = hn::Set(d, b[0]), b1 = hn::Set(d, b[1]), b2 = hn::Set(d, b[2]),
             b3 = hn::Set(d, b[3]), b4 = hn::Set(d, b[4]), b5 = hn::Set(d, b[5]);
  // The bytes at `p` that stop the lines: a breaker, an LF whose byte before is no CR, and the
  // byte after a CR that is no LF.
  const auto stops = [&](const std::uint8_t* p) {
    const auto bytes = hn::LoadU(d, p);
    const auto breakers = hn::Or(hn::Or(hn::Or(hn::Eq(bytes, b0), hn::Eq(bytes, b1)),
                                        hn::Or(hn::Eq(bytes, b2), hn::Eq(bytes, b3))),
                                 hn::Or(hn::Eq(bytes, b4), hn::Eq(bytes, b5)));
    return hn::Or(breakers, hn::Xor(hn::Eq(bytes, lf), hn::Eq(hn::LoadU(d, p - 1), cr)));
  };
  const std::uint8_t* chunk = at + 1;
  for (; static_cast<std::size_t>(end - chunk) >= 2 * lanes; chunk += 2 * lanes) {
    const auto low = stops(chunk), high = stops(chunk + lanes);
    if (!hn::AllFalse(d, hn::Or(low, high))) {
      return linesUpTo(at,
                       hn::AllFalse(d, low) ? chunk + lanes + hn::FindKnownFirstTrue(d, high)
                                            : chunk + hn::FindKnownFirstTrue(d, low),
                       end);
    }
  }
  for (; chunk < end && static_cast<std::size_t>(readable - chunk) >= lanes; chunk += lanes) {
    // Only the stops before the end count.
    const std::intptr_t first = hn::FindFirstTrue(d, stops(chunk));
    if (first >= 0 && first < end - chunk) return linesUpTo(at, chunk + first, end);
  }
  if (chunk < end) {
    // Near the end of the buffer its last vector of bytes is looked at instead, the bytes
    // before the chunk left out.
    const std::uint8_t* const load = readable - lanes;
    const auto inside = hn::AndNot(hn::FirstN(d, static_cast<std::size_t>(chunk - load)),
                                   hn::FirstN(d, static_cast<std::size_t>(end - load)));
    const auto found = hn::And(stops(load), inside);
    if (!hn::AllFalse(d, found)) return linesUpTo(at, load + hn::FindKnownFirstTrue(d, found), end);
  }
  return linesUpTo(at, end, end);
}
#elif VORN_SSE2_BY_HAND
// A Highway without a target for the SSE2 of every x86-64 processor (1.0) has only the
// byte-at-a-time scan below SSSE3: there the same scan by hand, 16 bytes a step, ten times as
// fast.
PlainLines passPlainLinesVector(const std::uint8_t* at, const std::uint8_t* end,
                                const std::uint8_t* readable, const SkipWord& word) {
  if (at == end || stopsFirst(*at, word)) return linesUpTo(at, at, end);
  const auto spread = [](std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  const auto& b = word.lineBreakers();
  const __m128i cr = spread(kCarriageReturn), lf = spread(kLineFeed);
  const __m128i b0 = spread(b[0]), b1 = spread(b[1]), b2 = spread(b[2]), b3 = spread(b[3]),
                b4 = spread(b[4]), b5 = spread(b[5]);
  const auto stops = [&](const std::uint8_t* p) {
    const auto load = [](const std::uint8_t* from) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    };
    const __m128i bytes = load(p);
    const __m128i breakers = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, b0), _mm_cmpeq_epi8(bytes, b1)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, b2), _mm_cmpeq_epi8(bytes, b3))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, b4), _mm_cmpeq_epi8(bytes, b5)));
    const __m128i unpaired =
        _mm_xor_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(load(p - 1), cr));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(breakers, unpaired)));
  };
  for (const std::uint8_t* chunk = at + 1; chunk < end; chunk += 16) {
    const std::uint8_t* const load = std::min(chunk, readable - 16);
    unsigned found = stops(load) >> static_cast<unsigned>(chunk - load);
    if (end - chunk < 16) found &= (1u << static_cast<unsigned>(end - chunk)) - 1;
    if (found != 0) return linesUpTo(at, chunk + std::countr_zero(found), end);
  }
  return linesUpTo(at, end, end);
}
#else
PlainLines passPlainLinesVector(const std::uint8_t* at, const std::uint8_t* end,
                                const std::uint8_t*, const SkipWord& word) {
  return passPlainLinesByteByByte(at, end, word);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace vorn
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vorn {

PlainLines passPlainLinesByteByByte(const std::uint8_t* at, const std::uint8_t* end,
                                    const SkipWord& word) {
  PlainLines lines{at, at};
  bool afterCarriageReturn = false;
  for (const std::uint8_t* byte = at; byte < end; ++byte) {
    const std::uint8_t found =
        word.lowHalfClasses()[*byte & 0x0F] & word.highHalfClasses()[*byte >> 4];
    const bool lineFeed = (found & 0x40) != 0;
    if ((found & SkipWord::kBreakerBits) != 0 || lineFeed != afterCarriageReturn) {
      lines.blocked = byte;
      return lines;
    }
    if (lineFeed) lines.passed = byte + 1;
    afterCarriageReturn = (found & 0x80) != 0;
  }
  lines.blocked = end;
  lines.cleanToEnd = true;
  return lines;
}

VectorTarget plainLineScanTarget(VectorTargetSet running) {
#if HWY_ARCH_X86
  // The AVX-512 targets (all wider than AVX2) give way to AVX2 for this scan: on a Zen 4
  // processor AVX3 took 25 to 36 ns per 495-byte buffer and AVX2 19 to 21 ns (vorn_bench,
  // plainLines, three runs). The AVX-512 versions stay compiled, tested and measured.
  if ((running & HWY_AVX2) != 0) running &= ~(HWY_AVX2 - 1);
#endif
  return running & -running;
}

PlainLineScan plainLineScan(VectorTarget target) {
  static constexpr PlainLineScan kVersions[] = VORN_VECTOR_VERSIONS(passPlainLinesVector);
  return kVersions[vectorVersionIndex(target)];
}

}  // namespace vorn
#endif
