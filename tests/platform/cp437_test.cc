// SPDX-License-Identifier: MIT
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorn::platform {
namespace {

// Decodes one UTF-8 character; the test's own decoder, independent of the table's encoder.
char32_t decodeOne(std::string_view bytes) {
  // Plain char may be signed, and a lead byte such as 0xE2 would then be negative and pass for
  // ASCII. The index is unchecked: the input must be one whole, well-formed character.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (b(0) < 0x80) return b(0);
  // C3 A9 gives 0xC0 | 0x29, which is U+00E9.
  if (b(0) < 0xE0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  // Three bytes are the longest form read here: E2 94 80 gives 0x2000 | 0x500 | 0, which is
  // U+2500.
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}

struct GlyphCase {
  std::uint8_t code;
  const char* utf8;
};

TEST(Cp437, KnownGlyphs) {
  const GlyphCase cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x02, "\u263B"}, {0x07, "\u2022"}, {0x08, "\u25D8"},
      {0x0A, "\u25D9"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x20, " "},      {0x41, "A"},
      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x81, "\u00FC"}, {0x82, "\u00E9"},
      {0x9B, "\u00A2"}, {0xA0, "\u00E1"}, {0xA4, "\u00F1"}, {0xA5, "\u00D1"}, {0xB3, "\u2502"},
      {0xC4, "\u2500"}, {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDA, "\u250C"}, {0xDB, "\u2588"},
      {0xE1, "\u00DF"}, {0xE3, "\u03C0"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  // The cast prints the code as a number; a std::uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(cp437::glyph(c.code), c.utf8) << int(c.code);
}

TEST(Cp437, NoGlyphIsAControlCharacterAndAllDiffer) {
  std::set<std::string> seen;
  for (int code = 0; code < 256; ++code) {
    const auto glyph = cp437::glyph(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty());
    const char32_t point = decodeOne(glyph);
    // The second range covers DEL and the C1 controls; U+00A0, the glyph of 0xFF, lies just past
    // it.
    EXPECT_FALSE(point < 0x20 || (point >= 0x7F && point < 0xA0)) << code;
    EXPECT_EQ(glyph.size(), point < 0x80 ? 1u : point < 0x800 ? 2u : 3u) << code;
    // Code 0 shares the blank glyph with 0x20, so adding both to the set would fail.
    if (code != 0) {
      EXPECT_TRUE(seen.insert(std::string(glyph)).second) << code;
    }
  }
}

TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
  // Starts at 1, since the glyph of code 0 is a space and leads back to 0x20.
  for (int code = 1; code < 256; ++code) {
    const char32_t point = decodeOne(cp437::glyph(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(cp437::codeOf(point), code) << code;
  }
}

TEST(Cp437, CharactersWithoutACodeHaveNone) {
  for (char32_t point : {U'\u20AC', U'\u00E3', U'\u0100', U'\U0001F600', U'\u0000', U'\u0085'})
    EXPECT_EQ(cp437::codeOf(point), std::nullopt) << std::hex << static_cast<unsigned>(point);
  EXPECT_EQ(cp437::codeOf(U' '), 0x20);  // a space is the space, never the empty cell 0
}

}  // namespace
}  // namespace vorn::platform
