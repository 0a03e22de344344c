// SPDX-License-Identifier: MIT
#include "platform/posix/charset_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::platform {
namespace {

// Checks how a setting string becomes an ordered list of character sets, and how that list reads a
// run of bytes. Successful settings are parsed through this helper, which reports the refused name
// as a test failure; the refusal test calls fromSetting itself. The readings are compared by set
// name, by whether they stay plain codes, and by where a character lies in the bytes.
CharsetList listOf(std::string_view setting) {
  std::string refused;
  auto list = CharsetList::fromSetting(setting, refused);
  EXPECT_TRUE(list.has_value()) << refused;
  return std::move(*list);
}

struct ReadCase {
  const char* setting;
  std::string text;
  const char* takenAs;  // "" for code page 437
};

class CharsetReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CharsetReadTest, ATextIsTakenAsTheFirstListedSetItIsValidIn) {
  const ReadCase& c = GetParam();
  const TextReading reading = listOf(c.setting).read(c.text);
  // The name comes back as the setting spells it, so "cp850" stays in lower case. Code page 437 is
  // the exception: it gives an empty name, whether it is listed as CP437 or as IBM437.
  EXPECT_EQ(reading.charset, c.takenAs);
  EXPECT_EQ(reading.asCodes(), std::string(c.takenAs).empty());
}

// When no listed set fits, the reading falls back to code page 437 even if the setting leaves it
// out: with "UTF-8,CP1252" the byte 0x81 is valid in neither, and the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsetReadTest,
    ::testing::Values(ReadCase{"", "Bolet\xC3\xADn n\xC3\xBAmero 5", "UTF-8"},
                      ReadCase{"", "Canci\xA2n en espa\xA4ol", ""},  // code page 437
                      ReadCase{"", "\xC9\xCD\xBB box", ""},          // box drawing
                      ReadCase{"", "plain ASCII \x1B[2J", ""},       // the same in every set
                      ReadCase{"", "cut off \xC3", ""},              // UTF-8 ending mid-letter
                      ReadCase{"", "surrogate \xED\xA0\x80", ""},
                      ReadCase{"", "C1 control \xC2\x85", ""},
                      ReadCase{"UTF-8,ISO-8859-1", "Bolet\xEDn", "ISO-8859-1"},
                      ReadCase{"UTF-8,ISO-8859-1", "a\xC3\xB1o", "UTF-8"},
                      ReadCase{"UTF-8,ISO-8859-1", "Canci\xA2n \x82",
                               ""},  // 0x82 is a control in Latin-1
                      ReadCase{"UTF-8,CP1252", "\x80 \x93ok\x94", "CP1252"},
                      ReadCase{"UTF-8,CP1252", "undefined \x81", ""},  // no letter of CP1252
                      ReadCase{"CP437", "a\xC3\xB1o", ""},             // UTF-8 turned off
                      ReadCase{"cp850", "espa\xA4ol", "cp850"},
                      ReadCase{"IBM437,UTF-8", "a\xC3\xB1o", ""}),  // code page 437 takes all
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CharsetList, ACharacterIsPlacedOnItsBytes) {
  // The literal is split before the b because b is a hexadecimal digit and would otherwise be
  // taken into the \xAD escape.
  const TextReading reading = listOf("UTF-8").read(
      "a\xC3\xB1\xE4\xB8\xAD"
      "b");
  // An entry starts with its byte offset and byte count: ñ takes bytes 1 and 2, so 中 starts at 3,
  // and b follows at 3 + 3 = 6.
  const std::vector<TextCharacter> expected = {
      {0, 1, U'a'}, {1, 2, U'ñ'}, {3, 3, U'中'}, {6, 1, U'b'}};
  EXPECT_EQ(reading.characters, expected);
  const TextReading gb = listOf("GB18030").read(
      "a\xD6\xD0"
      "b");
  // In GB18030 the same 中 takes two bytes, so b moves to offset 3.
  const std::vector<TextCharacter> gbExpected = {{0, 1, U'a'}, {1, 2, U'中'}, {3, 1, U'b'}};
  EXPECT_EQ(gb.characters, gbExpected);
}

TEST(CharsetList, TheDefaultIsUtf8ThenCodePage437) {
  EXPECT_EQ(CharsetList::kDefault, "UTF-8,CP437");
  EXPECT_EQ(listOf("").names(), (std::vector<std::string>{"UTF-8", "CP437"}));
  EXPECT_EQ(listOf("UTF-8,CP1252").names(), (std::vector<std::string>{"UTF-8", "CP1252"}));
}

TEST(CharsetList, ANameIconvDoesNotKnowOrAnEmptyNameIsRefused) {
  struct Refusal {
    const char* setting;
    const char* refused;
  };
  for (const Refusal& r : {Refusal{"UTF-8,LATIN-99", "LATIN-99"}, Refusal{"NOPE", "NOPE"},
                           Refusal{"UTF-8,,CP437", ""}, Refusal{"UTF-8,", ""}}) {
    // The start value differs from the expected names, so an empty name in the result shows that
    // fromSetting really set it.
    std::string refused = "unset";
    EXPECT_FALSE(CharsetList::fromSetting(r.setting, refused).has_value()) << r.setting;
    EXPECT_EQ(refused, r.refused) << r.setting;
  }
}

}  // namespace
}  // namespace vorn::platform
