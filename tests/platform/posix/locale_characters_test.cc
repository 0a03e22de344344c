// SPDX-License-Identifier: MIT
#include "platform/posix/locale_characters.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

// Checks which bytes and how many columns a character gets on a terminal with a given locale name.
// The UTF-8 cases need the C.UTF-8 locale and are skipped on a host without it; the plain C locale
// is tested without that condition.
struct ShapeCase {
  char32_t point;
  const char* bytes;
  int columns;
};

TEST(LocaleCharacters, AUtf8TerminalShowsEachCharacterAsWideAsWcwidthSays) {
  const LocaleCharacters characters("C.UTF-8");
  if (!characters.utf8()) GTEST_SKIP() << "no C.UTF-8 locale here";
  // The combining accent U+0301 takes no column of its own. Control characters, and 0x110000, one
  // past the last code point, become a question mark one column wide.
  for (const ShapeCase& c :
       {ShapeCase{U'ñ', "ñ", 1}, ShapeCase{U'€', "€", 1}, ShapeCase{U'中', "中", 2},
        ShapeCase{U'\u0301', "\u0301", 0}, ShapeCase{U'\u0085', "?", 1}, ShapeCase{U'\x1B', "?", 1},
        ShapeCase{0x10FFFF + 1, "?", 1}}) {
    const CharacterShape shape = characters.shape(c.point);
    EXPECT_EQ(shape.text(), c.bytes) << static_cast<unsigned>(c.point);
    EXPECT_EQ(shape.columns, c.columns) << static_cast<unsigned>(c.point);
  }
}

TEST(LocaleCharacters, AnAsciiTerminalShowsPlainLettersAndAQuestionMarkForTheRest) {
  const LocaleCharacters characters("C");
  EXPECT_FALSE(characters.utf8());
  EXPECT_EQ(characters.shape(U'A').text(), "A");
  for (char32_t point : {U'ñ', U'中', U'€', U'\u009B'}) {
    const CharacterShape shape = characters.shape(point);
    EXPECT_EQ(shape.text(), "?") << static_cast<unsigned>(point);
    EXPECT_EQ(shape.columns, 1);
  }
}

TEST(LocaleCharacters, ALocaleThatIsNotInstalledCountsAsCOrAsCUtf8WhenItsNameSaysUtf8) {
  const LocaleCharacters characters("xx_YY.NOWHERE");
  EXPECT_FALSE(characters.utf8());
  EXPECT_EQ(characters.shape(U'é').text(), "?");
  // Names that say UTF-8 fall back to C.UTF-8, so the rest can hold only where that locale is
  // installed.
  if (!LocaleCharacters("C.UTF-8").utf8()) GTEST_SKIP() << "no C.UTF-8 locale here";
  for (const char* name : {"xx_YY.UTF-8", "xx_YY.utf8"}) {
    const LocaleCharacters utf8(name);
    EXPECT_TRUE(utf8.utf8()) << name;
    EXPECT_EQ(utf8.shape(U'é').text(), "é") << name;
  }
}

}  // namespace
}  // namespace vorn::platform
