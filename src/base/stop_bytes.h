// SPDX-License-Identifier: MIT
#pragma once
// A small set of bytes, and the first of them in a run of bytes: the scan that lets the
// readers pass plain bytes in bulk.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/vector_targets.h"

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
    for (std::size_t i = 0; i < count_; ++i) {
      lowHalves_[bytes_[i] & 0x0F] |= static_cast<std::uint8_t>(1u << i);
      highHalves_[bytes_[i] >> 4] |= static_cast<std::uint8_t>(1u << i);
    }
  }

  constexpr bool contains(std::uint8_t byte) const { return table_[byte]; }
  // The set's bytes, the first one again in the places of those it lacks.
  constexpr const std::array<std::uint8_t, kMaxBytes>& bytes() const { return bytes_; }
  // Bit i set where the low, or the high, half of byte i is that index: a byte is in the set
  // when the entries of its two halves have a bit in common.
  constexpr const std::array<std::uint8_t, 16>& lowHalves() const { return lowHalves_; }
  constexpr const std::array<std::uint8_t, 16>& highHalves() const { return highHalves_; }

  // The first byte in [from, to) that is in the set, or `to`. The bytes up to `readableEnd`
  // (at or after `to`) may be read, and so may the kWidestVector before it: the scan looks at
  // a vector of bytes at a time and ignores those outside the range.
  const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to,
                           const std::uint8_t* readableEnd) const {
    return widestFind()(*this, from, to, std::min(from, readableEnd - kWidestVector), readableEnd);
  }
  // The same reading nothing outside [from, to).
  const std::uint8_t* find(const std::uint8_t* from, const std::uint8_t* to) const {
    // Too few bytes for any vector: a byte at a time, where they are.
    if (to - from < 16) {
      while (from != to && !table_[*from]) ++from;
      return from;
    }
    return widestFind()(*this, from, to, from, to);
  }

  // The first byte in [from, to) that is in the set, or `to`, reading nothing outside
  // [readableBegin, readableEnd), with the search compiled for `target`.
  using Find = const std::uint8_t* (*)(const StopBytes& stops, const std::uint8_t* from,
                                       const std::uint8_t* to, const std::uint8_t* readableBegin,
                                       const std::uint8_t* readableEnd);
  static Find findFor(VectorTarget target);

 private:
  static Find widestFind() {
    static const Find find = findFor(widestVectorTarget());
    return find;
  }

  std::array<std::uint8_t, kMaxBytes> bytes_{};
  std::size_t count_ = 0;
  std::array<bool, 256> table_{};
  std::array<std::uint8_t, 16> lowHalves_{};
  std::array<std::uint8_t, 16> highHalves_{};
};

}  // namespace vorn
