// SPDX-License-Identifier: MIT
#include "textfile/item_skip.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/run_error.h"
#include "textfile/channel_table.h"
#include "textfile/item_rules.h"

#if defined(__SSE2__) || defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorn {
namespace {

using namespace item_rules;

// Stands for the gathered bytes of an item nobody keeps: counts them against the same limit
// and follows convertItem just far enough to tell whether the value, in capitals, is the word.
class WordMatch {
 public:
  WordMatch(std::string_view word, Place at) : word_(word), at_(at) {}
  void add(int byte) {
    count(1);
    if (state_ < State::failed) step(static_cast<char>(byte));
  }
  void add(std::string_view run) {
    count(run.size());
    for (std::size_t i = 0; i < run.size() && state_ < State::failed; ++i) step(run[i]);
  }
  bool matched() const {
    switch (state_) {
      case State::plain:
        return matchedSoFar_ >= word_.size();
      case State::quoted:
        return matchedSoFar_ == word_.size();
      case State::matched:
        return true;
      default:
        return false;
    }
  }

 private:
  // The order matters: every state from `failed` on is final.
  enum class State : std::uint8_t { leading, plain, quoted, failed, matched };

  void count(std::size_t bytes) {
    if (bytes > kMaxGathered - used_) raise(ErrorCode::illegalFunctionCall, at_);
    used_ += bytes;
  }
  bool fits(char c) const {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return matchedSoFar_ < word_.size() && upper == word_[matchedSoFar_];
  }
  void step(char c) {
    switch (state_) {
      case State::leading:
        if (isBlank(c)) return;
        if (c == kQuote) {
          state_ = State::quoted;
          return;
        }
        state_ = State::plain;
        [[fallthrough]];
      case State::plain:
        // The value ends at a comma and loses its trailing spaces.
        if (c == kComma) {
          state_ = matchedSoFar_ >= word_.size() ? State::matched : State::failed;
        } else if (fits(c)) {
          ++matchedSoFar_;
        } else if (matchedSoFar_ < word_.size() || c != kSpace) {
          state_ = State::failed;
        }
        return;
      case State::quoted:
        if (c == kQuote) {
          state_ = matchedSoFar_ == word_.size() ? State::matched : State::failed;
        } else if (fits(c)) {
          ++matchedSoFar_;
        } else {
          state_ = State::failed;
        }
        return;
      default:
        return;
    }
  }

  std::string_view word_;
  Place at_;
  std::size_t used_ = 0;
  std::size_t matchedSoFar_ = 0;
  State state_ = State::leading;
};

// How a run of plain items was left: at the start of an item, or inside one whose leading
// spaces are taken.
enum class Left : std::uint8_t { atItemStart, inItem };

// From an item start, whole lines of plain items: every CR followed by an LF, every LF after a
// CR, and none of the word's line breakers. `passed` is just past the last such line (the start
// when there is none); no line is passed at or after `blocked`. The bytes up to `readable`, and
// the 32 before it, may be read.
struct PlainLines {
  const std::uint8_t* passed;
  const std::uint8_t* blocked;
  bool cleanToEnd = false;  // nothing but plain bytes and commas from `passed` to the end
};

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

PlainLines passPlainLines(const std::uint8_t* at, const std::uint8_t* end,
                          const std::uint8_t* readable, const SkipWord& word) {
#if defined(VORN_SKIP_AVX2)
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  if (hasAvx2) return passPlainLinesAvx2(at, end, readable, word);
#endif
#if defined(__SSE2__)
  return passPlainLinesSse2(at, end, readable, word);
#else
  return {at, at};
#endif
}

// Passes plain items: whole lines of them at once where the lines allow, else one at a time:
// spaces, a first byte that neither starts a quoted value, nor is blank or the word's first
// letter, bytes up to a comma or a CR, and an LF after the CR. Such an item is never the word;
// one that goes on past the buffer is finished by the item rules. Stops at the first other
// item, ready for the item rules to take it.
Left passPlainItems(ChannelTable& channels, ChannelRecord& record, const SkipWord& word,
                    Place readAt) {
  const char first = word.text().front();
  const std::uint8_t* const readable = record.buffer.data() + record.buffer.size();
  const std::uint8_t* end = record.buffer.data() + record.bufferFill;
  const std::uint8_t* at = record.buffer.data() + record.bufferPos;
  const std::uint8_t* linesBlocked = at;
  for (;;) {
    // The end test of the item: a byte in the buffer, and not ^Z.
    if (at == end || *at == kEndOfText) break;
    if (at >= linesBlocked) {
      const PlainLines lines = passPlainLines(at, end, readable, word);
      linesBlocked = lines.blocked;
      const std::uint8_t* next = lines.passed;
      // Up to the end of the buffer only plain items: those a comma ends are passed too.
      if (lines.cleanToEnd) {
        if (const void* comma = memrchr(next, kComma, static_cast<std::size_t>(end - next))) {
          next = static_cast<const std::uint8_t*>(comma) + 1;
        }
      }
      if (next != at) {
        at = next;
        continue;
      }
    }
    const std::uint8_t* const itemStart = at;
    while (at != end && *at == kSpace) ++at;
    const Left left = at == itemStart ? Left::atItemStart : Left::inItem;
    if (at == end) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.buffer.data());
      return left;
    }
    const std::uint8_t lead = *at;
    const char upperLead =
        lead >= 'a' && lead <= 'z' ? static_cast<char>(lead - 'a' + 'A') : static_cast<char>(lead);
    if (kUnquotedStops.contains(lead) || lead == kQuote || lead == kTab || upperLead == first) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.buffer.data());
      return left;
    }
    const std::uint8_t* const stop = kUnquotedStops.find(at + 1, end, readable);
    if (stop == end) {
      // The item goes on past the buffer: the item rules take it from the next byte, its
      // bytes so far counted.
      WordMatch rest(word.text(), readAt);
      rest.add(std::string_view(reinterpret_cast<const char*>(at), end - at));
      record.bufferPos = record.bufferFill;
      collectUnquoted(channels, record, rest, channels.readByte(record, readAt), readAt);
      end = record.buffer.data() + record.bufferFill;
      at = record.buffer.data() + record.bufferPos;
      linesBlocked = at;
      if (!record.moreData) break;
      continue;
    }
    if (*stop != kComma && *stop != kCarriageReturn) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.buffer.data());
      return left;
    }
    at = stop + 1;
    if (*stop == kCarriageReturn) {
      if (at != end && *at == kLineFeed) {
        ++at;
      } else {
        record.bufferPos = static_cast<std::uint16_t>(at - record.buffer.data());
        passLineFeed(channels, record, readAt);
        end = record.buffer.data() + record.bufferFill;
        at = record.buffer.data() + record.bufferPos;
        linesBlocked = at;
        if (!record.moreData) break;
      }
    }
  }
  record.bufferPos = static_cast<std::uint16_t>(at - record.buffer.data());
  return Left::atItemStart;
}

}  // namespace

void skipItemsThrough(ChannelTable& channels, int channel, const SkipWord& word, Place testAt,
                      Place readAt) {
  ChannelRecord* found = channels.findChannel(channel);
  if (found == nullptr) raise(ErrorCode::badFileNameOrNumber, testAt);
  if (found->mode != OpenMode::input) raise(ErrorCode::badFileMode, testAt);
  ChannelRecord& record = *found;
  // The end is tested before the word, also after the item that is the word.
  const auto atEnd = [&channels, &record, testAt] {
    if (!record.moreData || channels.readByte(record, testAt) == kEndOfFile) return true;
    channels.unreadByte(record);
    return false;
  };
  for (bool found = false; !found;) {
    if (atEnd()) return;
    // Plain items are passed where they stand; the item rules take the first other one.
    if (passPlainItems(channels, record, word, readAt) == Left::atItemStart && atEnd()) {
      return;
    }
    WordMatch item(word.text(), readAt);
    collectItem(channels, record, item, readAt);
    found = item.matched();
  }
  atEnd();
}

}  // namespace vorn
