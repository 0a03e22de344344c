// SPDX-License-Identifier: MIT
// Where the display's own cursor stands, the bottom row at start, the function-key line and
// the handing over of the display.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/function_key_line.h"
#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/marked_rows.h"

namespace vorn {
namespace {

using platform::codesOf;
using platform::HeadlessDisplay;
using test::markRows;
using test::rowMark;

// Building a Screen only reads the display: the console's cursor is taken from the display's, and
// cells, cursor and look stay as they were. The mark "row 12" fills columns 1 to 6, so the found
// cursor at column 7 stands right behind it and the X completes "row 12X".
TEST(ScreenStart, TakesTheScreenAsFound) {
  HeadlessDisplay display(80, 25, {Row(12), Column(7)}, CursorLook::halfBlock);
  markRows(display);
  Screen screen(display, nullptr);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(12), Column(7)}));
  EXPECT_EQ(screen.screenWidth(), 80);
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_FALSE(screen.outputRedirected());
  EXPECT_EQ(display.trimmedRow(12), rowMark(12));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
  screen.putText("X");  // the first operation hides the cursor where it stands
  // The console's cursor is at column 8 by now, but a hidden display cursor is not carried along
  // by printable text.
  EXPECT_EQ(display.cursor(), (CellPosition{Row(12), Column(7)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
  EXPECT_EQ(display.trimmedRow(12), "row 12X");
}

// The console reports row 24 at once, while the scroll that makes this true waits for the first
// operation. That scroll covers rows 1 to 24 only: mark 2 moves to row 1, mark 24 to row 23, row
// 24 becomes blank and row 25 keeps its mark.
TEST(ScreenStart, OnTheBottomRowTheFirstOperationScrolls) {
  HeadlessDisplay display(80, 25, {Row(25), Column(10)});
  markRows(display);
  Screen screen(display, nullptr);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(24), Column(10)}));
  EXPECT_EQ(display.trimmedRow(1), rowMark(1));  // nothing moves before an operation
  screen.putText("X");
  EXPECT_EQ(display.trimmedRow(1), rowMark(2));
  EXPECT_EQ(display.trimmedRow(23), rowMark(24));
  // Nine blanks stand before the X because the column found at the start, 10, survives the scroll.
  EXPECT_EQ(display.trimmedRow(24), "         X");
  EXPECT_EQ(display.trimmedRow(25), rowMark(25));
  screen.putText("Y");  // only once
  EXPECT_EQ(display.trimmedRow(1), rowMark(2));
  EXPECT_EQ(display.trimmedRow(24), "         XY");
}

// Two scrolls add up here. The one owed from the start puts mark 2 on row 1, then the line end on
// row 24 scrolls again, so row 1 holds mark 3, mark 24 is on row 22, and rows 23 and 24 are blank.
TEST(ScreenStart, OnTheBottomRowALineEndScrollsOnceMore) {
  HeadlessDisplay display(80, 25, {Row(25), Column(1)});
  markRows(display);
  Screen screen(display, nullptr);
  screen.newRow();
  EXPECT_EQ(display.trimmedRow(1), rowMark(3));
  EXPECT_EQ(display.trimmedRow(22), rowMark(24));
  EXPECT_EQ(display.trimmedRow(23), "");
  EXPECT_EQ(display.trimmedRow(25), rowMark(25));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(24), Column(1)}));
}

// Two cursors are kept apart: the console's, where the next character goes, and the display's,
// which stays behind while it is hidden. Line ends and moveCursor bring the display's cursor to
// the console's; glyphs and stepBack do not.
TEST(ScreenDisplayCursor, PrintableCodesLeaveItAndLineEndsBringIt) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(1)}));
  screen.putText(std::string(85, 'a'));  // the wrap inside the write does not move it either
  // Of the 85 characters 80 fill row 1 and five go to row 2, which leaves the console's cursor at
  // column 6.
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(2), Column(6)}));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(1)}));
  screen.putChar('b');
  screen.stepBack();
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(1)}));
  screen.putChar(13);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(3), Column(1)}));
  screen.putText("abc");
  screen.newRow();
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(1)}));
  screen.moveCursor(Row(9), Column(33));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(9), Column(33)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
}

// The expected position is read back from the screen, so this checks that the two cursors agree
// after each code, not where the code leads. From column 23 none of these codes reaches column 81,
// where the two would differ.
TEST(ScreenDisplayCursor, EveryActedOnControlCodeBringsIt) {
  for (std::uint8_t code : {7, 9, 11, 12, 28, 29, 30, 31}) {
    HeadlessDisplay display;
    Screen screen(display, nullptr);
    screen.moveCursor(Row(5), Column(20));
    screen.putText("abc");
    screen.putChar(code);
    EXPECT_EQ(display.cursor(),
              (CellPosition{Row(screen.screenCursor().row), Column(screen.cursorColumn())}))
        << int{code};
  }
}

// A full row leaves the console's cursor at column 81, a place the display does not have. The six
// letters fill columns 75 to 80, the bell then brings the display's cursor, and it is held at
// column 80.
TEST(ScreenDisplayCursor, ThePendingWrapShowsInTheLastColumn) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.moveCursor(Row(3), Column(75));
  screen.putText("abcdef\x07");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(3), Column(81)}));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(3), Column(80)}));
}

// Setting a visible look first brings the display's cursor from column 4, where moveCursor left
// it, to column 7 behind "abc". From then on glyphs and stepBack move it too, unlike while it is
// hidden.
TEST(ScreenDisplayCursor, SetCursorLookPlacesAndShowsIt) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.moveCursor(Row(4), Column(4));
  screen.putText("abc");
  screen.setCursorLook(CursorLook::halfBlock);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(7)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
  screen.putChar('d');  // a shown cursor follows the output
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(8)}));
  screen.stepBack();
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(7)}));
  screen.setCursorLook(CursorLook::hidden);
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
}

// The key line is drawn on row 25 without touching either cursor: the console's stays at column 13
// and the display's at column 10, so the next text continues "abc". Switching the line off blanks
// row 25; the mark that stood there before is not brought back.
TEST(ScreenKeyLine, ToggleDrawsAndRemovesItWithoutMovingTheCursor) {
  HeadlessDisplay display;
  markRows(display);
  Screen screen(display, nullptr);
  screen.moveCursor(Row(10), Column(10));
  screen.putText("abc");
  screen.toggleKeyLine();
  EXPECT_TRUE(screen.keyLineOn());
  EXPECT_EQ(display.rowText(25), functionKeyLine(80));
  EXPECT_EQ(display.cell(Row(25), Column(73)), (platform::Cell{'1', 0x07}));
  EXPECT_EQ(display.cell(Row(25), Column(74)), (platform::Cell{'0', 0x07}));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(10), Column(13)}));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(10), Column(10)}));
  screen.putText("d");
  // The mark "row 10" ends in column 6 and the text began in column 10, hence the three blanks
  // between them.
  EXPECT_EQ(display.trimmedRow(10), "row 10   abcd");
  screen.toggleKeyLine();
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_EQ(display.trimmedRow(25), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(10), Column(14)}));
}

// Row 25 can be overwritten behind the Screen's back, so a clear must draw the whole key line
// again and not rely on what it drew earlier. With the line off, the same clear leaves row 25
// blank.
TEST(ScreenKeyLine, EveryClearDrawsItAgain) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  EXPECT_EQ(display.trimmedRow(25), "");
  screen.toggleKeyLine();
  for (int clear = 0; clear < 3; ++clear) {
    // This goes straight to the display, so the Screen is not told that its key line has been
    // damaged.
    display.putCells(Row(25), Column(1), codesOf("a command wrote here"), 7);
    screen.putChar(12);
    EXPECT_EQ(display.rowText(25), functionKeyLine(80)) << clear;
    EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(1)}));
  }
  screen.toggleKeyLine();
  display.putCells(Row(25), Column(1), codesOf("kept"), 7);
  screen.clearScreen();
  EXPECT_EQ(display.trimmedRow(25), "");
}

// Releasing must first bring the display's cursor to the console's, because the command's output
// starts there: behind the four characters of the prompt, at column 5. Retaking goes the other way
// and adopts the place where the command left the display's cursor, here row 2, column 1.
TEST(ScreenHandOver, ReleaseAndRetakeAroundACommand) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  screen.putText("C:\\>");
  screen.releaseScreen();
  EXPECT_TRUE(display.released());
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(5)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::underline);
  display.writeSystemBytes("unpacked\r\n");  // the command's own output
  screen.retakeScreen();
  EXPECT_FALSE(display.released());
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(2), Column(1)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
  EXPECT_EQ(display.trimmedRow(1), "C:\\>unpacked");
  screen.putText("x");
  EXPECT_EQ(display.trimmedRow(2), "x");
}

// Unlike at the start, a cursor found on row 25 when the screen is retaken stays there and no
// scroll is owed. The X therefore replaces the 5 of "row 25" in column 6, and only the following
// line end scrolls rows 1 to 24 once.
TEST(ScreenHandOver, ACommandThatLeavesTheCursorOnTheBottomRow) {
  HeadlessDisplay display;
  markRows(display);
  Screen screen(display, nullptr);
  screen.moveCursor(Row(3), Column(1));
  screen.releaseScreen();
  display.setCursor({Row(25), Column(6)}, CursorLook::underline);
  screen.retakeScreen();
  screen.putText("X");
  EXPECT_EQ(display.trimmedRow(25), "row 2X");
  screen.newRow();
  EXPECT_EQ(display.trimmedRow(23), "row 24");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(24), Column(1)}));
}

// Closing removes the key line without scrolling the text area, puts the display's cursor at the
// console's place and gives back the look found at the start, not a fixed one. Then the display is
// shut down.
TEST(ScreenHandOver, CloseConsoleBlanksTheBottomRowAndShowsTheStartLook) {
  HeadlessDisplay display(80, 25, {Row(3), Column(3)}, CursorLook::halfBlock);
  markRows(display);
  Screen screen(display, nullptr);
  screen.toggleKeyLine();
  screen.moveCursor(Row(20), Column(5));
  screen.putText("abc");
  screen.closeConsole();
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_EQ(display.trimmedRow(25), "");
  EXPECT_EQ(display.trimmedRow(24), rowMark(24));
  EXPECT_EQ(display.cursor(), (CellPosition{Row(20), Column(8)}));
  EXPECT_EQ(display.cursorLook(), CursorLook::halfBlock);
  EXPECT_TRUE(display.isShutDown());
}

TEST(ScreenHandOver, PresentBringsTheDisplayUpToDate) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.present();
  EXPECT_EQ(display.presents(), 1);
}

// System output starts at the display's cursor, which glyphs have left behind at row 2, column 1.
// The leading line end is what keeps "abc" from being overwritten. Afterwards both cursors stand
// at row 4, column 1.
TEST(ScreenSystemOutput, StartsAtTheDisplaysCursorAndMovesTheConsolesCursor) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.clearScreen();
  screen.putText("x");
  screen.newRow();
  screen.putText("abc");  // the display's cursor stays at row 2, column 1
  screen.writeSystemOutput("\r\nIllegal function call\r\n");
  EXPECT_EQ(display.trimmedRow(2), "abc");
  EXPECT_EQ(display.trimmedRow(3), "Illegal function call");
  EXPECT_EQ(display.cursor(), (CellPosition{Row(4), Column(1)}));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(1)}));
}

// Each byte comes in a call of its own, so a line end split over several calls must still be
// recognised. From row 5 the first pair leads to row 6, and the whole run "\r\r\n\n" behind the
// text adds one more row for the console's cursor, giving row 7.
TEST(ScreenSystemOutput, ByteByByteCountsEachLineEndOnce) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.moveCursor(Row(5), Column(9));
  for (char byte : std::string("\r\n*Break*\r\r\n\n")) screen.writeSystemOutput({&byte, 1});
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(7), Column(1)}));
  EXPECT_EQ(display.trimmedRow(6), "*Break*");
}

// The console's cursor is held at row 24 even when the output runs on the bottom row. The scroll
// seen here includes row 25, whereas a line end of the console itself scrolls rows 1 to 24 and
// leaves row 25 alone.
TEST(ScreenSystemOutput, NeverScrollsTheConsolesCursorItself) {
  HeadlessDisplay display;
  markRows(display);
  Screen screen(display, nullptr);
  screen.moveCursor(Row(25), Column(1));
  screen.writeSystemOutput("\r\n");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(24), Column(1)}));
  EXPECT_EQ(display.trimmedRow(1), rowMark(2));  // the display's teletype scrolled all 25 rows
  EXPECT_EQ(display.trimmedRow(24), rowMark(25));
  EXPECT_EQ(display.trimmedRow(25), "");
  screen.writeSystemOutput("Hit any key to return to system\r\n");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(24), Column(1)}));
  EXPECT_EQ(display.trimmedRow(24), "Hit any key to return to system");
}

// A run of glyphs is placed in one step; the cells and both cursors must be those of one
// putChar per byte.
TEST(ScreenPutText, SameResultAsByteByByte) {
  // The seed is fixed and the sequence of std::mt19937 is laid down by the standard, so a failing
  // round can be repeated.
  std::mt19937 random(20240611);
  // The length is given because the string holds control codes and bytes above 127. Code 12 is not
  // among the 23 characters, so no clear wipes out differences that built up earlier in a round.
  const std::string alphabet =
      std::string("abcdefgh \x01\x08\x1b\xb3\xff\x07\t\n\r\x0b\x1c\x1d\x1e\x1f", 23);
  for (int round = 0; round < 200; ++round) {
    // Starting at row 24, column 70, eleven glyphs fill the row, so wraps and scrolls come early
    // in a round.
    HeadlessDisplay whole(80, 25, {Row(24), Column(70)});
    HeadlessDisplay bytewise(80, 25, {Row(24), Column(70)});
    Screen wholeScreen(whole, nullptr);
    Screen bytewiseScreen(bytewise, nullptr);
    // Odd rounds show the cursor, which then follows the output; even rounds leave it hidden,
    // where only certain codes bring it. Both ways must match.
    if (round % 2 == 1) {
      wholeScreen.setCursorLook(CursorLook::underline);
      bytewiseScreen.setCursorLook(CursorLook::underline);
    }
    // Six pieces go to the same pair of screens, so whatever one call leaves behind, such as a
    // pending wrap, is carried into the next.
    for (int piece = 0; piece < 6; ++piece) {
      std::string text;
      const int length = static_cast<int>(random() % 200);
      for (int i = 0; i < length; ++i) {
        // Mostly glyphs, so that long runs wrap and scroll.
        text.push_back(random() % 8 == 0 ? alphabet[random() % alphabet.size()]
                                         : static_cast<char>('A' + random() % 26));
      }
      wholeScreen.putText(text);
      // The cast keeps bytes such as 0xb3 and 0xff at their values from 0 to 255 where char is
      // signed.
      for (char byte : text) bytewiseScreen.putChar(static_cast<std::uint8_t>(byte));
    }
    ASSERT_EQ(wholeScreen.screenCursor(), bytewiseScreen.screenCursor()) << round;
    ASSERT_EQ(whole.cursor(), bytewise.cursor()) << round;
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(whole.rowText(row), bytewise.rowText(row));
  }
}

}  // namespace
}  // namespace vorn
