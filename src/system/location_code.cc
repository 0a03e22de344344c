// SPDX-License-Identifier: MIT
#include "system/location_code.h"

#include <cstdio>
#include <string_view>

namespace vorn {

LocationCode locationCodeOf(const Place& place) {
  // FNV-1a over the file, line and column: a stable 32-bit digest of the calling place. The
  // build gives file names relative to the source root, so the address is the same wherever
  // the tree was built.
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : std::string_view(place.file_name())) mix(static_cast<std::uint8_t>(c));
  for (std::uint32_t value : {place.line(), place.column()}) {
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(value >> shift));
  }
  return {static_cast<std::uint16_t>(hash >> 16), static_cast<std::uint16_t>(hash)};
}

Text formatLocationCode(LocationCode code) {
  char digits[10];
  std::snprintf(digits, sizeof digits, "%04X:%04X", code.segment, code.offset);
  return digits;
}

}  // namespace vorn
