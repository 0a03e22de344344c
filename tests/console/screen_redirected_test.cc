// SPDX-License-Identifier: MIT
// Standard output redirected: bytes go to the output, the screen is left alone, and the line
// editor's echo still reaches the screen.
#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/string_sink.h"

namespace vorn {
namespace {

using platform::HeadlessDisplay;
using test::StringSink;

// One row of the table below: a text, the bytes it must turn into and the column counted
// afterwards.
struct RedirectedCase {
  const char* name;
  std::string text;   // given to putText from column 1
  std::string bytes;  // what the output receives
  // The count is not bound to the width of the screen, so values such as 82 and 89 are valid.
  int column;         // cursorColumn() afterwards
};

// GoogleTest finds this function through the namespace of the type and uses it to print a
// parameter; without it the raw bytes of the struct would be shown.
void PrintTo(const RedirectedCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedCases : public ::testing::TestWithParam<RedirectedCase> {};

// The display gets a known text, cursor and look before the Screen is built, so that a stray
// write, move or hiding of the cursor would show. With redirection even the first putText leaves
// the cursor visible.
TEST_P(RedirectedCases, WriteTheBytesAndCountTheColumn) {
  const RedirectedCase& c = GetParam();
  HeadlessDisplay display(80, 25, {Row(7), Column(3)}, CursorLook::halfBlock);
  // The length 4 leaves out the zero at the end of the literal, which would otherwise become a
  // cell of its own.
  display.putCells(Row(7), Column(1), {reinterpret_cast<const std::uint8_t*>("seen"), 4}, 7);
  // The Screen holds on to the address of this sink, so the sink is declared first and is
  // destroyed last.
  StringSink output;
  Screen screen(display, &output);
  ASSERT_TRUE(screen.outputRedirected());
  screen.putText(c.text);
  EXPECT_EQ(output.bytes(), c.bytes);
  EXPECT_EQ(screen.cursorColumn(), c.column);
  // The screen and its cursor are not touched.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(display.trimmedRow(row), row == 7 ? "seen" : "");
  EXPECT_EQ(display.cursor(), (CellPosition{Row(7), Column(3)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(7), Column(3)}));
  // A bell code in the text goes out as a byte and does not sound.
  EXPECT_EQ(display.bells(), 0);
}

// Codes 13 and 10 each become "\r\n", so a pair gives two line ends. Codes 11 and 12 go out
// unchanged but set the count back to column 1; other control codes count one column each, so "a"
// and five of them end at 7. Tabs from columns 1, 8, 9 and 80 lead to 9, 17, 17 and 89, which for
// 8 and 80 is one stop farther than on the screen. The form feed literal is split because "de"
// would be read as more hex digits.
INSTANTIATE_TEST_SUITE_P(
    Screen, RedirectedCases,
    ::testing::Values(RedirectedCase{"FullRowThenLineEnd", std::string(80, 'a') + "\r",
                                     std::string(80, 'a') + "\r\n", 1},
                      RedirectedCase{"NoWrapAtTheEighty", std::string(81, 'a'),
                                     std::string(81, 'a'), 82},
                      RedirectedCase{"LineFeedBecomesCrLf", "ab\ncd", "ab\r\ncd", 3},
                      RedirectedCase{"CrLfBecomesTwoLineEnds", "ab\r\n", "ab\r\n\r\n", 1},
                      RedirectedCase{"TabFromColumn1", "\t", "\t", 9},
                      RedirectedCase{"TabFromColumn8", "1234567\t", "1234567\t", 17},
                      RedirectedCase{"TabFromColumn9", "12345678\t", "12345678\t", 17},
                      RedirectedCase{"TabFromColumn80", std::string(79, 'x') + "\t",
                                     std::string(79, 'x') + "\t", 89},
                      RedirectedCase{"FormFeedInsideATitle",
                                     "abc\x0c"
                                     "de",
                                     "abc\x0c"
                                     "de",
                                     3},
                      RedirectedCase{"Code11GoesBackToColumn1", "abc\x0b", "abc\x0b", 1},
                      RedirectedCase{"OtherControlCodesUnchanged", "a\x07\x08\x1b\x1c\x1f",
                                     "a\x07\x08\x1b\x1c\x1f", 7},
                      RedirectedCase{"EmptyText", "", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The column of the output and the cursor of the screen are separate. After "abc", a line end and
// "d" the count is 2; clearing and moving act on the screen, leave that count at 2 and send
// nothing to the output.
TEST(ScreenRedirected, NewRowIsCrLfAndScreenOperationsStillActOnTheScreen) {
  HeadlessDisplay display;
  StringSink output;
  Screen screen(display, &output);
  screen.putText("abc");
  screen.newRow();
  screen.putChar('d');
  EXPECT_EQ(output.bytes(), "abc\r\nd");
  EXPECT_EQ(screen.cursorColumn(), 2);
  screen.clearScreen();
  screen.moveCursor(Row(4), Column(6));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(6)}));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(6)}));
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_EQ(output.bytes(), "abc\r\nd");
}

// Text goes to the output while echoChar, stepBack and setCursorLook work on the screen. stepBack
// moves from column 4 to 3 without erasing the c.
TEST(ScreenRedirected, TheEchoGoesToTheScreen) {
  HeadlessDisplay display;
  StringSink output;
  Screen screen(display, &output);
  screen.putText("Archivo a descomprimir: ");
  screen.clearScreen();
  for (char byte : std::string("abc")) screen.echoChar(static_cast<std::uint8_t>(byte));
  screen.stepBack();
  screen.setCursorLook(CursorLook::underline);
  EXPECT_EQ(display.trimmedRow(1), "abc");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(3)}));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(3)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::underline);
  // A line end needs both calls: the echo moves the screen to row 2, and newRow sends "\r\n" to
  // the output without moving the screen again.
  screen.echoChar(13);  // the line end shown on the screen as well
  screen.newRow();
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(2), Column(1)}));
  EXPECT_EQ(output.bytes(), "Archivo a descomprimir: \r\n");
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// With no output given, an echoed tab acts as on the screen: from column 2 it leads to column 9,
// where the b is placed.
TEST(ScreenRedirected, EchoWithoutRedirectionIsPutChar) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  screen.echoChar('a');
  screen.echoChar(9);
  screen.echoChar('b');
  EXPECT_EQ(display.trimmedRow(1), "a       b");
  EXPECT_EQ(screen.cursorColumn(), 10);
}

// System output is passed on byte for byte. Through putText each "\r\n" would have become two line
// ends.
TEST(ScreenRedirected, SystemOutputGoesToTheOutput) {
  HeadlessDisplay display;
  StringSink output;
  Screen screen(display, &output);
  screen.moveCursor(Row(3), Column(3));
  screen.writeSystemOutput("\r\nFile not found in module VORN14  \r\n");
  EXPECT_EQ(output.bytes(), "\r\nFile not found in module VORN14  \r\n");
  EXPECT_EQ(display.trimmedRow(4), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(3), Column(3)}));
}

// Flushing matters wherever something else may happen before more output comes: present,
// releaseScreen and closeConsole each push out what has gathered. The sink's flushed text
// accumulates, so it grows from "a" to "abc".
TEST(ScreenRedirected, OutputIsFlushedBeforeAWaitACommandAndTheEnd) {
  HeadlessDisplay display;
  StringSink output;
  Screen screen(display, &output);
  screen.putText("a");
  screen.present();
  EXPECT_EQ(output.flushed(), "a");
  screen.putText("b");
  screen.releaseScreen();
  EXPECT_EQ(output.flushed(), "ab");
  screen.retakeScreen();
  screen.putText("c");
  screen.closeConsole();
  EXPECT_EQ(output.flushed(), "abc");
  EXPECT_EQ(display.presents(), 1);
}

}  // namespace
}  // namespace vorn
