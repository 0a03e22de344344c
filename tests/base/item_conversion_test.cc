// SPDX-License-Identifier: MIT
#include "base/item_conversion.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Checks two readers of comma-separated items. convertItem takes one item from a text and moves
// the caller's position past it, so a second call can go on in the same text; splitTypedLine
// splits a whole typed line and gives its items only when their number is the one asked for.
TEST(ConvertItem, PositionsAfterTheValue) {
  std::size_t position = 0;
  // A quoted item leaves the position just after its closing quote, here 8, before the blank and
  // the comma at 9. An unquoted one runs on over its trailing blanks: in "ab  ,cd" to the comma at
  // 4.
  EXPECT_EQ(convertItem(" \t\n\"a,b\" , c ", position), "a,b");
  EXPECT_EQ(position, 8u);
  position = 10;
  EXPECT_EQ(convertItem(" \t\n\"a,b\" , c ", position), "c");
  EXPECT_EQ(position, 13u);
  position = 0;
  EXPECT_EQ(convertItem("ab  ,cd", position), "ab");
  EXPECT_EQ(position, 4u);
}

TEST(SplitTypedLine, KeyboardAnswers) {
  struct Case {
    const char* line;
    std::size_t count;
    std::optional<std::vector<Text>> items;
  };
  // No items come back for a wrong count or for text after a closing quote. A missing closing
  // quote is accepted.
  const Case cases[] = {
      {"", 1, std::vector<Text>{""}},
      {"carta", 1, std::vector<Text>{"carta"}},
      {"  carta  ", 1, std::vector<Text>{"carta"}},
      {"\tcarta", 1, std::vector<Text>{"carta"}},
      {"a,b", 1, std::nullopt},
      {"\"a,b\"", 1, std::vector<Text>{"a,b"}},
      {"\"ab\"x", 1, std::nullopt},
      {"\"ab\"  ", 1, std::vector<Text>{"ab"}},
      {"\"ab", 1, std::vector<Text>{"ab"}},
      {"\" a \"", 1, std::vector<Text>{" a "}},
      {"a,b", 2, std::vector<Text>{"a", "b"}},
      {"a, b", 2, std::vector<Text>{"a", "b"}},
      {"  abc  ", 1, std::vector<Text>{"abc"}},
      {"\"a\" , b ", 2, std::vector<Text>{"a", "b"}},
      {"a", 2, std::nullopt},
      {"a,b,c", 2, std::nullopt},
      {",", 2, std::vector<Text>{"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitTypedLine(c.line, c.count), c.items) << c.line;
}

}  // namespace
}  // namespace vorn
