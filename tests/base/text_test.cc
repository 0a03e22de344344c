// SPDX-License-Identifier: MIT
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/run_error.h"

namespace vorn {
namespace {

// Checks the text helpers on ordinary values, at their limits and on arguments they refuse. For a
// refusal, codeOf runs the operation and returns the code of the RunError it throws; an operation
// that throws nothing is recorded as a failure, and other exceptions pass through.
ErrorCode codeOf(auto&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.code();
  }
  ADD_FAILURE() << "no run-time error";
  return ErrorCode{};
}

TEST(Text, JoinKeepsBytesAndRefusesOverLongResults) {
  EXPECT_EQ(joinText("C:\\FWD\\", "fwd"), "C:\\FWD\\fwd");
  // 32766 + 1 = 32767 bytes is the longest result allowed; one byte more raises the error.
  EXPECT_EQ(joinText(Text(32766, 'a'), "b").size(), 32767u);
  EXPECT_EQ(codeOf([] { joinText(Text(32767, 'a'), "b"); }), ErrorCode::illegalFunctionCall);
}

TEST(Text, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(upperCase("/ex abc z"), "/EX ABC Z");
  EXPECT_EQ(upperCase("\x82\xa0{`"), "\x82\xa0{`");  // accents and neighbours of a..z stay
}

TEST(Text, LeftPartAndItsErrors) {
  EXPECT_EQ(leftPart("/EXTRA", 3), "/EX");
  EXPECT_EQ(leftPart("/E", 3), "/E");
  EXPECT_EQ(leftPart("abc", 0), "");
  EXPECT_EQ(codeOf([] { leftPart("abc", -1); }), ErrorCode::illegalFunctionCall);
}

TEST(Text, CharCodeAndCharOf) {
  EXPECT_EQ(charCode("\x1b"
                     "x"),
            27);
  // The byte counts as unsigned: 0xff is 255, not -1.
  EXPECT_EQ(charCode("\xff"), 255);
  EXPECT_EQ(charOf(13), "\r");
  EXPECT_EQ(charOf(0), Text(1, '\0'));
  EXPECT_EQ(codeOf([] { charCode(""); }), ErrorCode::illegalFunctionCall);
  EXPECT_EQ(codeOf([] { charOf(256); }), ErrorCode::illegalFunctionCall);
  EXPECT_EQ(codeOf([] { charOf(-1); }), ErrorCode::illegalFunctionCall);
}

}  // namespace
}  // namespace vorn
