// SPDX-License-Identifier: MIT
#include "textfile/plain_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "base/pc_codes.h"

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorn {
namespace {

// A byte at a time: the measure the vector scans are held to, and the scan where they are
// missing.
PlainLines passPlainLinesPortable(const std::uint8_t* at, const std::uint8_t* end,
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

// One chunk's CR, LF and breaker positions as bit masks, `width` bits wide; false when the
// lines stop in it, with `lines` then final.
template <typename Mask>
inline bool takeChunk(const std::uint8_t* chunk, unsigned width, Mask cr, Mask lf, Mask breakers,
                      Mask& carry, PlainLines& lines) {
  constexpr unsigned kBits = sizeof(Mask) * 8;
  const Mask all = width == kBits ? ~Mask{0} : (Mask{1} << width) - 1;
  cr &= all;
  lf &= all;
  const Mask bad = (breakers | (lf ^ ((cr << 1) | carry))) & all;
  if (bad != 0) {
    const auto first = static_cast<unsigned>(std::countr_zero(bad));
    const Mask before = lf & ((Mask{1} << first) - 1);
    if (before != 0) lines.passed = chunk + (kBits - std::countl_zero(before));
    lines.blocked = chunk + first;
    return false;
  }
  if (lf != 0) lines.passed = chunk + (kBits - std::countl_zero(lf));
  carry = cr >> (width - 1);
  return true;
}

#if defined(__SSE2__)
PlainLines passPlainLinesSse2(const std::uint8_t* at, const std::uint8_t* end,
                              const std::uint8_t* readable, const SkipWord& word) {
  const auto& b = word.lineBreakers();
  const auto spread = [](std::uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  const __m128i cr = spread(kCarriageReturn), lf = spread(kLineFeed);
  const __m128i b0 = spread(b[0]), b1 = spread(b[1]), b2 = spread(b[2]), b3 = spread(b[3]),
                b4 = spread(b[4]), b5 = spread(b[5]);
  PlainLines lines{at, at};
  std::uint32_t carry = 0;
  const std::uint8_t* chunk = at;
  for (; chunk < end; chunk += 16) {
    // Near the end of the buffer the last 16 bytes of it are looked at instead.
    const std::uint8_t* load = chunk;
    if (readable - chunk < 16) load = readable - 16;
    const auto skipped = static_cast<unsigned>(chunk - load);
    const auto width = static_cast<unsigned>(std::min<std::ptrdiff_t>(16, end - chunk));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(load));
    const __m128i breakers = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, b0), _mm_cmpeq_epi8(bytes, b1)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, b2), _mm_cmpeq_epi8(bytes, b3))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, b4), _mm_cmpeq_epi8(bytes, b5)));
    if (!takeChunk(
            chunk, width,
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))) >> skipped,
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))) >> skipped,
            static_cast<std::uint32_t>(_mm_movemask_epi8(breakers)) >> skipped, carry, lines)) {
      return lines;
    }
  }
  lines.blocked = end;
  lines.cleanToEnd = true;
  return lines;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORN_SKIP_AVX2 1
// The CR, LF and breaker positions of the 32 bytes at `load`, each byte classed by a table
// lookup of its two halves.
struct ChunkMasks {
  std::uint32_t cr, lf, breakers;
};
struct ByteClasses {
  __m256i low, high, nibble, breakerBits, belowTopBit;
};
__attribute__((target("avx2"), always_inline)) inline ChunkMasks masksAvx2(
    const std::uint8_t* load, const ByteClasses& classes) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(load));
  const __m256i low = _mm256_shuffle_epi8(classes.low, _mm256_and_si256(bytes, classes.nibble));
  const __m256i high = _mm256_shuffle_epi8(
      classes.high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), classes.nibble));
  const __m256i found = _mm256_and_si256(low, high);
  // Any breaker bit carries the sum into the top bit.
  const __m256i breakers =
      _mm256_adds_epu8(_mm256_and_si256(found, classes.breakerBits), classes.belowTopBit);
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(found)),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_add_epi8(found, found))),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(breakers))};
}

__attribute__((target("avx2"))) PlainLines passPlainLinesAvx2(const std::uint8_t* at,
                                                              const std::uint8_t* end,
                                                              const std::uint8_t* readable,
                                                              const SkipWord& word) {
  const ByteClasses wanted{
      _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.lowHalfClasses().data()))),
      _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.highHalfClasses().data()))),
      _mm256_set1_epi8(0x0F), _mm256_set1_epi8(static_cast<char>(SkipWord::kBreakerBits)),
      _mm256_set1_epi8(0x7F)};
  PlainLines lines{at, at};
  std::uint32_t carry = 0;
  const std::uint8_t* chunk = at;
  std::uint64_t wideCarry = 0;
  for (; end - chunk >= 64; chunk += 64) {
    const ChunkMasks low = masksAvx2(chunk, wanted);
    const ChunkMasks high = masksAvx2(chunk + 32, wanted);
    const auto join = [](std::uint32_t a, std::uint32_t b) {
      return std::uint64_t{a} | std::uint64_t{b} << 32;
    };
    if (!takeChunk(chunk, 64, join(low.cr, high.cr), join(low.lf, high.lf),
                   join(low.breakers, high.breakers), wideCarry, lines)) {
      return lines;
    }
  }
  carry = static_cast<std::uint32_t>(wideCarry);
  for (; end - chunk >= 32; chunk += 32) {
    const ChunkMasks m = masksAvx2(chunk, wanted);
    if (!takeChunk(chunk, 32, m.cr, m.lf, m.breakers, carry, lines)) return lines;
  }
  if (chunk < end) {
    // The last 32 bytes of the buffer are looked at, the ones before the chunk ignored.
    const std::uint8_t* const load = std::min(chunk, readable - 32);
    const auto skipped = static_cast<unsigned>(chunk - load);
    const ChunkMasks m = masksAvx2(load, wanted);
    if (!takeChunk(chunk, static_cast<unsigned>(end - chunk), m.cr >> skipped, m.lf >> skipped,
                   m.breakers >> skipped, carry, lines)) {
      return lines;
    }
  }
  lines.blocked = end;
  lines.cleanToEnd = true;
  return lines;
}
#endif

#if defined(VORN_SKIP_AVX2)
#define VORN_SKIP_AVX512 1
// A table of 16 in each 16-byte lane, as the byte shuffle looks it up.
__attribute__((target("avx512bw"), always_inline)) inline __m512i everyLane(
    const std::array<std::uint8_t, 16>& table) {
  return _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

struct WideMasks {
  std::uint64_t cr, lf, breakers;
};
struct WideClasses {
  __m512i low, high, nibble, crBit, lfBit, breakerBits;
};
__attribute__((target("avx512bw"), always_inline)) inline WideMasks masksAvx512(
    __m512i bytes, const WideClasses& classes) {
  const __m512i found = _mm512_and_si512(
      _mm512_shuffle_epi8(classes.low, _mm512_and_si512(bytes, classes.nibble)),
      _mm512_shuffle_epi8(classes.high,
                          _mm512_and_si512(_mm512_srli_epi16(bytes, 4), classes.nibble)));
  return {_mm512_test_epi8_mask(found, classes.crBit), _mm512_test_epi8_mask(found, classes.lfBit),
          _mm512_test_epi8_mask(found, classes.breakerBits)};
}

__attribute__((target("avx512bw,bmi2"))) PlainLines passPlainLinesAvx512(const std::uint8_t* at,
                                                                         const std::uint8_t* end,
                                                                         const SkipWord& word) {
  const WideClasses classes{everyLane(word.lowHalfClasses()),
                            everyLane(word.highHalfClasses()),
                            _mm512_set1_epi8(0x0F),
                            _mm512_set1_epi8(static_cast<char>(0x80)),
                            _mm512_set1_epi8(0x40),
                            _mm512_set1_epi8(static_cast<char>(SkipWord::kBreakerBits))};
  PlainLines lines{at, at};
  std::uint64_t carry = 0;
  // The last LF passed so far: the chunk it is in and that chunk's LFs.
  const std::uint8_t* lastLineFeeds = nullptr;
  std::uint64_t lineFeeds = 0;
  const std::uint8_t* chunk = at;
  for (; end - chunk >= 64; chunk += 64) {
    const WideMasks m = masksAvx512(_mm512_loadu_si512(chunk), classes);
    if ((m.breakers | (m.lf ^ ((m.cr << 1) | carry))) != 0) break;
    if (m.lf != 0) {
      lastLineFeeds = chunk;
      lineFeeds = m.lf;
    }
    carry = m.cr >> 63;
  }
  if (lastLineFeeds != nullptr) lines.passed = lastLineFeeds + 64 - std::countl_zero(lineFeeds);
  if (chunk < end) {
    const auto width = static_cast<unsigned>(std::min<std::ptrdiff_t>(64, end - chunk));
    // A masked load reads nothing past the end.
    const __mmask64 inside = width == 64 ? ~__mmask64{0} : _bzhi_u64(~std::uint64_t{0}, width);
    const WideMasks m = masksAvx512(_mm512_maskz_loadu_epi8(inside, chunk), classes);
    if (!takeChunk(chunk, width, m.cr, m.lf, m.breakers, carry, lines)) return lines;
  }
  lines.blocked = end;
  lines.cleanToEnd = true;
  return lines;
}
#endif

#if defined(VORN_SKIP_AVX512)
struct PairedClasses {
  __m512i low, high, nibble, lineFeedBit, stopBits, byteBefore;
};
// The bytes that stop the lines, each byte's class set beside the class of the byte before
// it (the last of `previous` before the first): a breaker, an LF where the byte before is
// no CR, or a CR followed by something else.
__attribute__((target("avx512bw,avx512vbmi"), always_inline)) inline std::uint64_t pairedStops(
    __m512i bytes, __m512i& previous, const PairedClasses& c) {
  const __m512i found = _mm512_and_si512(
      _mm512_shuffle_epi8(c.low, _mm512_and_si512(bytes, c.nibble)),
      _mm512_shuffle_epi8(c.high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), c.nibble)));
  const __m512i before = _mm512_permutex2var_epi8(previous, c.byteBefore, found);
  previous = found;
  // The LF bit, flipped where the byte before is a CR (its bit 7 moved down one).
  const __m512i paired =
      _mm512_ternarylogic_epi32(found, _mm512_srli_epi16(before, 1), c.lineFeedBit, 0x78);
  return _mm512_test_epi8_mask(paired, c.stopBits);
}

__attribute__((target("avx512bw,avx512vbmi,bmi2"))) PlainLines passPlainLinesAvx512Vbmi(
    const std::uint8_t* at, const std::uint8_t* end, const SkipWord& word) {
  // From the previous chunk and this one, byte i - 1 for each byte i.
  alignas(64) static constexpr std::array<std::uint8_t, 64> kByteBefore = [] {
    std::array<std::uint8_t, 64> index{};
    index[0] = 63;
    for (std::size_t i = 1; i < index.size(); ++i) index[i] = static_cast<std::uint8_t>(63 + i);
    return index;
  }();
  const PairedClasses classes{everyLane(word.lowHalfClasses()),
                              everyLane(word.highHalfClasses()),
                              _mm512_set1_epi8(0x0F),
                              _mm512_set1_epi8(0x40),
                              _mm512_set1_epi8(static_cast<char>(0x40 | SkipWord::kBreakerBits)),
                              _mm512_load_si512(kByteBefore.data())};
  __m512i previous = _mm512_setzero_si512();
  const std::uint8_t* chunk = at;
  std::uint64_t stopped = 0;
  for (; end - chunk >= 64; chunk += 64) {
    stopped = pairedStops(_mm512_loadu_si512(chunk), previous, classes);
    if (stopped != 0) break;
  }
  // The chunk whose classes `previous` holds, and how many of its bytes come before the stop.
  const std::uint8_t* last = chunk;
  unsigned lastBytes = stopped != 0 ? static_cast<unsigned>(std::countr_zero(stopped)) : 0;
  if (stopped == 0 && chunk == end && chunk != at) {
    last = chunk - 64;
    lastBytes = 64;
  }
  if (stopped == 0 && chunk < end) {
    const auto width = static_cast<unsigned>(end - chunk);
    lastBytes = width;
    // A masked load reads nothing past the end.
    const __mmask64 inside = _bzhi_u64(~std::uint64_t{0}, width);
    stopped = pairedStops(_mm512_maskz_loadu_epi8(inside, chunk), previous, classes) & inside;
    if (stopped != 0) lastBytes = static_cast<unsigned>(std::countr_zero(stopped));
  }
  PlainLines lines{at, stopped != 0 ? chunk + std::countr_zero(stopped) : end, stopped == 0};
  // The last LF before the stop: in that last chunk, most often, or else before it.
  const std::uint64_t lineFeeds = _mm512_test_epi8_mask(previous, classes.lineFeedBit) &
                                  _bzhi_u64(~std::uint64_t{0}, lastBytes);
  if (lineFeeds != 0) {
    lines.passed = last + 64 - std::countl_zero(lineFeeds);
  } else if (const void* lineFeed = memrchr(at, kLineFeed, static_cast<std::size_t>(last - at))) {
    lines.passed = static_cast<const std::uint8_t*>(lineFeed) + 1;
  }
  return lines;
}
#endif

}  // namespace

bool runsHere(LineScanner scanner) {
  switch (scanner) {
    case LineScanner::portable:
      return true;
    case LineScanner::sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case LineScanner::avx2:
#if defined(VORN_SKIP_AVX2)
      return __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case LineScanner::avx512:
#if defined(VORN_SKIP_AVX512)
      return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
#else
      return false;
#endif
    case LineScanner::avx512vbmi:
#if defined(VORN_SKIP_AVX512)
      return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
             __builtin_cpu_supports("bmi2");
#else
      return false;
#endif
  }
  return false;
}

LineScanner fastestLineScanner() {
  for (LineScanner scanner :
       {LineScanner::avx512vbmi, LineScanner::avx512, LineScanner::avx2, LineScanner::sse2}) {
    if (runsHere(scanner)) return scanner;
  }
  return LineScanner::portable;
}

PlainLines passPlainLines(const std::uint8_t* at, const std::uint8_t* end,
                          [[maybe_unused]] const std::uint8_t* readable, const SkipWord& word,
                          LineScanner scanner) {
  switch (scanner) {
#if defined(VORN_SKIP_AVX512)
    case LineScanner::avx512vbmi:
      return passPlainLinesAvx512Vbmi(at, end, word);
    case LineScanner::avx512:
      return passPlainLinesAvx512(at, end, word);
#endif
#if defined(VORN_SKIP_AVX2)
    case LineScanner::avx2:
      return passPlainLinesAvx2(at, end, readable, word);
#endif
#if defined(__SSE2__)
    case LineScanner::sse2:
      return passPlainLinesSse2(at, end, readable, word);
#endif
    default:
      return passPlainLinesPortable(at, end, word);
  }
}

}  // namespace vorn
