// SPDX-License-Identifier: MIT
// The width check of screen output, as the output statement and the listing use it.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/string_sink.h"

namespace vorn {
namespace {

using platform::HeadlessDisplay;

struct WidthCase {
  std::size_t before;  // bytes already on the row
  std::size_t length;
  bool ownRow;
};

constexpr WidthCase kWidthCases[] = {
    {0, 80, false},  {0, 300, false}, {1, 79, false},  {1, 80, true},
    {79, 1, false},  {79, 2, true},   {80, 0, false},  {80, 1, true},
    {10, 255, true}, {10, 256, true}, {10, 70, false}, {10, 71, true},
};

TEST(ScreenWidthCheck, OnTheScreen) {
  for (const WidthCase& c : kWidthCases) {
    HeadlessDisplay display;
    Screen screen(display, nullptr);
    screen.clearScreen();
    screen.putText(std::string(c.before, 'a'));
    EXPECT_EQ(screen.needsRowOfItsOwn(c.length), c.ownRow) << c.before << " + " << c.length;
  }
}

// Redirected, the column counted on the output decides; it is not bounded by the width.
TEST(ScreenWidthCheck, OnRedirectedOutput) {
  for (const WidthCase& c : kWidthCases) {
    HeadlessDisplay display;
    test::StringSink sink;
    Screen screen(display, &sink);
    screen.putText(std::string(c.before, 'a'));
    EXPECT_EQ(screen.needsRowOfItsOwn(c.length), c.ownRow) << c.before << " + " << c.length;
  }
  HeadlessDisplay display;
  test::StringSink sink;
  Screen screen(display, &sink);
  screen.putText(std::string(200, 'a'));
  EXPECT_TRUE(screen.needsRowOfItsOwn(1));
  screen.putChar('\r');
  EXPECT_FALSE(screen.needsRowOfItsOwn(300));
}

}  // namespace
}  // namespace vorn
