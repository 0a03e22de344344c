// SPDX-License-Identifier: MIT
#include "console/function_key_line.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Checks the function key line: each key number starts a field of eight columns, and the line is
// exactly as long as the width.
TEST(FunctionKeyLine, TenFieldsOfEightColumnsAtWidth80) {
  const Text line = functionKeyLine(80);
  ASSERT_EQ(line.size(), 80u);
  EXPECT_EQ(line,
            "1       2       3       4       5       6       7       8       9       10      ");
}

TEST(FunctionKeyLine, FollowsOtherWidths) {
  EXPECT_EQ(functionKeyLine(20), "1       2           ");
  // Seven columns hold no whole field, so the line is blank.
  EXPECT_EQ(functionKeyLine(7), "       ");
}

}  // namespace
}  // namespace vorn
