// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "platform/headless_display.h"
#include "support/marked_rows.h"

namespace vorn {
namespace {

using platform::codesOf;
using platform::HeadlessDisplay;
using test::markRows;
using test::rowMark;

// One row of the table below: an action on a freshly marked screen and the state it must leave.
struct ScreenCase {
  const char* name;
  std::function<void(Screen&)> act;
  // Column 81 stands for a pending wrap: the row is full and the next row has not been started.
  CellPosition cursor;                            // the console's cursor afterwards
  // Rows left out of this list are not compared, so a case names just those that matter to it.
  std::vector<std::pair<int, std::string>> rows;  // rows as they then read, blanks at the end cut
  // This is compared in every case, so an unexpected beep fails a case that does not mention
  // bells.
  int bells = 0;
};

// Gives GoogleTest a readable name for the parameter, whose std::function has no useful printed
// form.
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenCases : public ::testing::TestWithParam<ScreenCase> {};

// The rows are marked before the action, so a case that does not clear the screen can tell a
// scroll from a cursor movement: after one scroll row 1 shows mark 2.
TEST_P(ScreenCases, LeaveTheCursorAndTheRows) {
  const ScreenCase& c = GetParam();
  HeadlessDisplay display(80, 25, {Row(1), Column(1)});
  markRows(display);
  Screen screen(display, nullptr);
  c.act(screen);
  EXPECT_EQ(screen.screenCursor(), c.cursor);
  // Without redirection the column counted for the program is the console's own, including 81 in
  // the pending wrap.
  EXPECT_EQ(screen.cursorColumn(), c.cursor.column);
  for (const auto& [row, text] : c.rows) EXPECT_EQ(display.trimmedRow(row), text) << "row " << row;
  EXPECT_EQ(display.bells(), c.bells);
  // Scrolling, clearing and tabs fill cells with blanks, and these must carry the normal attribute
  // too; comparing the text alone would not show a wrong one.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(display.cell(Row(row), Column(column)).attribute, 0x07) << row << "," << column;
    }
  }
}

// Written from column 1 this fills a row exactly and leaves the wrap pending. At namespace scope
// the lambdas below can use it without a capture.
const std::string k80(80, 'a');
// One short of a row, so the next character takes the last cell and the one after it must wrap.
const std::string k79(79, 'b');

// Rows 1 to 24 form the text area that scrolls; row 25 is reached by moveCursor and stands still
// when the others scroll. Some literals are split after a hex escape because a following letter
// such as b, c or d would be read as part of the number.
INSTANTIATE_TEST_SUITE_P(
    Screen, ScreenCases,
    ::testing::Values(
        ScreenCase{"FullRowThenLineEnd",
                   [](Screen& s) {
                     s.clearScreen();
                     s.putText(k80);
                     // The line end uses up the pending wrap: the cursor goes from column 81 of
                     // row 1 to row 2, not to row 3.
                     s.putChar(13);
                   },
                   {Row(2), Column(1)},
                   {{1, k80}, {2, ""}}},
        ScreenCase{"FullRowIsAPendingWrap",
                   [](Screen& s) {
                     s.clearScreen();
                     s.putText(k80);
                   },
                   {Row(1), Column(81)},
                   {{1, k80}, {2, ""}}},
        ScreenCase{"EightyFirstCharacter",
                   [](Screen& s) {
                     s.clearScreen();
                     // The wrap is carried out when the 81st character arrives, so Z stands in
                     // column 1 of row 2.
                     s.putText(k80 + "Z");
                   },
                   {Row(2), Column(2)},
                   {{1, k80}, {2, "Z"}}},
        ScreenCase{"WrapByteByByte",
                   [](Screen& s) {
                     s.clearScreen();
                     // Here x fills column 80 and y triggers the wrap, each in a call of its own,
                     // so the pending wrap must last between calls.
                     for (char byte : k79 + "xy") s.putChar(static_cast<std::uint8_t>(byte));
                   },
                   {Row(2), Column(2)},
                   {{1, k79 + "x"}, {2, "y"}}},
        ScreenCase{"LineEndOnRow24ScrollsTheTextArea",
                   [](Screen& s) {
                     s.moveCursor(Row(24), Column(5));
                     // There is no row below 24 in the text area, so rows 1 to 24 move up by one
                     // and the cursor stays on row 24.
                     s.newRow();
                   },
                   {Row(24), Column(1)},
                   {{1, rowMark(2)}, {23, rowMark(24)}, {24, ""}, {25, rowMark(25)}}},
        ScreenCase{"LineEndOnRow25ScrollsTheTextArea",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(1));
                     // A line end on row 25 leads back into the text area: it scrolls rows 1 to 24
                     // and continues on row 24, with row 25 unchanged.
                     s.putChar(13);
                   },
                   {Row(24), Column(1)},
                   {{1, rowMark(2)}, {23, rowMark(24)}, {24, ""}, {25, rowMark(25)}}},
        ScreenCase{"LineFeedIsALineEnd",
                   [](Screen& s) {
                     s.moveCursor(Row(3), Column(7));
                     // Code 10 also returns to column 1, and the mark already on row 4 is not
                     // erased.
                     s.putChar(10);
                   },
                   {Row(4), Column(1)},
                   {{1, rowMark(1)}, {4, rowMark(4)}}},
        ScreenCase{"CharacterAfterRow25Column80",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(80));
                     // X takes the last cell of row 25: six characters of the mark, 73 blanks and
                     // X make 80. Y then needs a new row, so the text area scrolls and Y lands on
                     // row 24.
                     s.putText("XY");
                   },
                   {Row(24), Column(2)},
                   {{1, rowMark(2)}, {23, rowMark(24)}, {24, "Y"},
                    {25, rowMark(25) + std::string(73, ' ') + "X"}}},
        ScreenCase{"TabFromColumn1",
                   [](Screen& s) {
                     s.moveCursor(Row(3), Column(1));
                     // A tab writes blanks over what it passes. The eight blanks from column 1
                     // wipe out "row 3", and the star goes to column 9.
                     s.putText("\t*");
                   },
                   {Row(3), Column(10)},
                   {{3, "        *"}}},
        ScreenCase{"TabFromColumn8",
                   [](Screen& s) {
                     s.clearScreen();
                     s.moveCursor(Row(3), Column(8));
                     // Column 9 is a tab stop, so from column 8 the tab is a single blank.
                     s.putText("\t*");
                   },
                   {Row(3), Column(10)},
                   {{3, "        *"}}},
        ScreenCase{"TabFromColumn9",
                   [](Screen& s) {
                     s.moveCursor(Row(3), Column(9));
                     // Standing on a stop, the tab goes on to the next one, 17. The mark ends
                     // before column 9 and is kept.
                     s.putChar(9);
                   },
                   {Row(3), Column(17)},
                   {{3, rowMark(3)}}},
        ScreenCase{"TabFromColumn80EndsInThePendingWrap",
                   [](Screen& s) {
                     s.clearScreen();
                     s.moveCursor(Row(3), Column(80));
                     // The only blank goes into column 80 and the cursor stops at 81; row 4 is not
                     // started.
                     s.putChar(9);
                   },
                   {Row(3), Column(81)},
                   {{3, ""}, {4, ""}}},
        ScreenCase{"TabInThePendingWrapStartsANewRow",
                   [](Screen& s) {
                     s.clearScreen();
                     // The wrap is carried out first and the tab is then counted from column 1 of
                     // row 2, so eight blanks precede the star.
                     s.putText(k80 + "\t*");
                   },
                   {Row(2), Column(10)},
                   {{1, k80}, {2, "        *"}}},
        ScreenCase{"FormFeedInsideATitleClears",
                   [](Screen& s) {
                     s.moveCursor(Row(10), Column(4));
                     // The clear takes effect in the middle of the text: "abc" is lost and "def"
                     // starts at the top left. Row 25 is blanked as well, since the key line is
                     // off.
                     s.putText("abc\x0c" "def");
                   },
                   {Row(1), Column(4)},
                   {{1, "def"}, {10, ""}, {24, ""}, {25, ""}}},
        ScreenCase{"BellOnlyBeeps",
                   [](Screen& s) {
                     s.clearScreen();
                     // The bell takes no cell, so b directly follows a.
                     s.putText("a\x07" "b");
                   },
                   {Row(1), Column(3)},
                   {{1, "ab"}},
                   1},
        ScreenCase{"BackspaceAndEscapeAreGlyphs",
                   [](Screen& s) {
                     s.clearScreen();
                     s.putText("a\x08" "b\x1b" "c");
                     // The length is needed because the text begins with a zero byte, which would
                     // end a plain literal at once. These seven and the five before them take one
                     // cell each, so the cursor is at column 13.
                     s.putText(std::string("\0\x01\x06\x0e\x1a\x7f\xff", 7));
                   },
                   {Row(1), Column(13)},
                   {{1, std::string("a\x08" "b\x1b" "c\0\x01\x06\x0e\x1a\x7f\xff", 12)}}},
        ScreenCase{"HomeCode11GoesToTheTopLeft",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(30));
                     // Code 11 moves without clearing, and it leads out of row 25 too. The X
                     // replaces just the first letter of "row 1".
                     s.putText("\x0b" "X");
                   },
                   {Row(1), Column(2)},
                   {{1, "Xow 1"}, {25, rowMark(25)}}},
        ScreenCase{"CursorRightWrapsInsideTheTextArea",
                   [](Screen& s) {
                     s.moveCursor(Row(5), Column(79));
                     // The first step reaches column 80, the second goes on to column 1 of row 6.
                     // A cursor step stops at column 80 and does not leave a pending wrap.
                     s.putText("\x1c\x1c");
                   },
                   {Row(6), Column(1)},
                   {}},
        ScreenCase{"CursorRightFromThePendingWrap",
                   [](Screen& s) {
                     s.clearScreen();
                     // From column 81 one step leads to the start of the next row, just where the
                     // pending wrap would have gone.
                     s.putText(k80 + "\x1c");
                   },
                   {Row(2), Column(1)},
                   {}},
        ScreenCase{"CursorRightStopsOnRow24",
                   [](Screen& s) {
                     s.moveCursor(Row(24), Column(80));
                     // The last cell of the text area is the end for cursor right; unlike a
                     // character or a line end, it does not scroll.
                     s.putChar(28);
                   },
                   {Row(24), Column(80)},
                   {{1, rowMark(1)}}},
        ScreenCase{"CursorRightStopsOnRow25",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(79));
                     // Row 25 is a line of its own: the first step reaches column 80 and the other
                     // two have no effect.
                     s.putText("\x1c\x1c\x1c");
                   },
                   {Row(25), Column(80)},
                   {}},
        ScreenCase{"CursorLeftWrapsInsideTheTextArea",
                   [](Screen& s) {
                     s.moveCursor(Row(5), Column(2));
                     // The way back mirrors cursor right: column 1 of row 5, then column 80 of row
                     // 4.
                     s.putText("\x1d\x1d");
                   },
                   {Row(4), Column(80)},
                   {}},
        ScreenCase{"CursorLeftStopsOnRow1",
                   [](Screen& s) {
                     s.moveCursor(Row(1), Column(1));
                     s.putChar(29);
                   },
                   {Row(1), Column(1)},
                   {}},
        ScreenCase{"CursorLeftStopsOnRow25",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(1));
                     // Cursor left does not cross from row 25 into the text area.
                     s.putChar(29);
                   },
                   {Row(25), Column(1)},
                   {}},
        ScreenCase{"CursorUpAndDownStayInTheTextArea",
                   [](Screen& s) {
                     s.moveCursor(Row(2), Column(9));
                     // The second step up is dropped on row 1, so the step down ends on row 2. The
                     // column is kept throughout.
                     s.putText("\x1e\x1e\x1f");
                   },
                   {Row(2), Column(9)},
                   {}},
        ScreenCase{"CursorDownStopsOnRow24",
                   [](Screen& s) {
                     s.moveCursor(Row(23), Column(9));
                     // The first step reaches row 24 and the second is dropped: it neither scrolls
                     // nor enters row 25.
                     s.putText("\x1f\x1f");
                   },
                   {Row(24), Column(9)},
                   {{24, rowMark(24)}}},
        ScreenCase{"CursorUpAndDownDoNothingOnRow25",
                   [](Screen& s) {
                     s.moveCursor(Row(25), Column(9));
                     s.putText("\x1e\x1f");
                   },
                   {Row(25), Column(9)},
                   {}},
        ScreenCase{"EmptyTextInThePendingWrap",
                   [](Screen& s) {
                     s.clearScreen();
                     s.putText(k80);
                     // A text without characters must not carry out the pending wrap, so row 2
                     // stays unstarted.
                     s.putText("");
                   },
                   {Row(1), Column(81)},
                   {{1, k80}, {2, ""}}},
        ScreenCase{"StepBackCrossesToTheRowAbove",
                   [](Screen& s) {
                     s.moveCursor(Row(6), Column(2));
                     s.stepBack();
                     // The first call reached column 1, so this one crosses to the last column of
                     // row 5.
                     s.stepBack();
                   },
                   {Row(5), Column(80)},
                   {}},
        ScreenCase{"StepBackFromThePendingWrap",
                   [](Screen& s) {
                     s.clearScreen();
                     s.putText(k80);
                     // Stepping back from column 81 lands on the last character written, in column
                     // 80 of the same row.
                     s.stepBack();
                   },
                   {Row(1), Column(80)},
                   {}},
        ScreenCase{"BeepChangesNothing",
                   [](Screen& s) {
                     s.moveCursor(Row(7), Column(7));
                     s.beep();
                   },
                   {Row(7), Column(7)},
                   {{7, rowMark(7)}},
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the operation and hands back the RunError it throws, so that a test can look at code, text
// and place. If nothing is thrown, the test is marked as failed and a placeholder error is
// returned so that the caller can go on. Exceptions of other types pass through.
RunError errorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "no run-time error";
  return RunError(ErrorCode{}, Place::current());
}

// Rows 1 to 25 and columns 1 to 80 are accepted, both ends included, as long as the key line is
// off. A refused move throws and must leave the cursor where it was.
TEST(Screen, MoveCursorRanges) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.moveCursor(Row(10), Column(20));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(10), Column(20)}));
  screen.moveCursor(Row(25), Column(1));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(25), Column(1)}));
  // This is the position that each refused move below must leave alone.
  screen.moveCursor(Row(1), Column(80));
  const std::vector<std::pair<int, int>> refused = {{0, 5},  {26, 1},  {10, 0}, {10, 81},
                                                    {-1, 5}, {256, 1}, {1, -3}, {1, 256}};
  for (const auto& [row, column] : refused) {
    // The names are captured by copies of their own because C++17 does not let a lambda capture
    // structured bindings directly.
    const RunError error =
        errorOf([&, row = row, column = column] { screen.moveCursor(Row(row), Column(column)); });
    EXPECT_EQ(error.code(), ErrorCode::illegalFunctionCall) << row << "," << column;
    EXPECT_STREQ(error.what(), "Illegal function call");
    EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(80)}));
  }
}

// Moving to column 80 of the same row replaces the pending column 81. The b then overwrites the
// last a instead of wrapping to row 2, and the row is full again, so a new wrap is pending.
TEST(Screen, MoveCursorEndsThePendingWrap) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.putText(std::string(80, 'a'));
  screen.moveCursor(Row(1), Column(80));
  screen.putChar('b');
  EXPECT_EQ(display.trimmedRow(1), std::string(79, 'a') + "b");
  EXPECT_EQ(display.trimmedRow(2), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(81)}));
}

TEST(Screen, MoveCursorErrorReportsTheCallingPlace) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  // The place is taken on a line other than that of the call, so an error reporting the line of
  // the call itself would not pass.
  const Place here = Place::current();
  const RunError error = errorOf([&] { screen.moveCursor(Row(0), Column(0), here); });
  EXPECT_EQ(error.place().line(), here.line());
}

// While the key line is on, row 25 belongs to it and moveCursor accepts rows up to 24. Switching
// the line off opens row 25 again.
TEST(Screen, TheBottomRowIsRefusedWhileTheKeyLineIsOn) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  screen.toggleKeyLine();
  EXPECT_EQ(errorOf([&] { screen.moveCursor(Row(25), Column(1)); }).code(),
            ErrorCode::illegalFunctionCall);
  screen.moveCursor(Row(24), Column(1));
  screen.toggleKeyLine();
  screen.moveCursor(Row(25), Column(1));
  EXPECT_EQ(screen.screenCursor().row, 25);
}

// A text of a file: the display is told, piece by piece as the text is placed, which of the
// text's bytes each run of cells holds; the cells are the text's bytes as for any text.
TEST(Screen, ATextOfAFileTellsTheDisplayWhereEachPieceOfItStands) {
  using Piece = HeadlessDisplay::TextPiece;
  HeadlessDisplay display(80, 25, {Row(1), Column(1)});
  Screen screen(display, nullptr);
  platform::TextReading reading;
  reading.charset = "UTF-8";
  reading.characters = {{0, 1, U'a'}};  // only that it is not code page 437 counts here
  screen.moveCursor(Row(3), Column(75));
  // Bytes 0 to 3 fill columns 75 to 78. The tab, byte 4, blanks 79 and 80 and leaves the wrap
  // pending, so byte 5 starts row 4. The bell is byte 7, and the rest runs from byte 8 to byte 18.
  const std::string text = "a\xC3\xB1o\tde\a\xC3\xB1os y m\xC3\xA1s";
  screen.putText(text, reading);
  // A piece is row, column, number of cells, charset and offset of its first byte. The third
  // starts at column 3 because the bell took no cell, while its offset skips from 6 to 8.
  const std::vector<Piece> expected = {
      {3, 75, 4, "UTF-8", 0},   // "año" before the tab, whose spaces end the row
      {4, 1, 2, "UTF-8", 5},    // "de" before the bell
      {4, 3, 11, "UTF-8", 8}};  // the rest
  EXPECT_EQ(display.textPieces(), expected);
  std::string cells;
  for (int column = 75; column <= 78; ++column)
    cells += static_cast<char>(display.cell(Row(3), Column(column)).code);
  EXPECT_EQ(cells, "a\xC3\xB1o");
  EXPECT_EQ(display.trimmedRow(4), "de\xC3\xB1os y m\xC3\xA1s");
  EXPECT_EQ(display.bells(), 1);
}

// A default TextReading makes the display receive the cells alone: no piece is reported, and the
// byte 0xA2 is stored as it is.
TEST(Screen, ATextInCodePage437IsPlacedAsCodesOnly) {
  HeadlessDisplay display(80, 25, {Row(1), Column(1)});
  Screen screen(display, nullptr);
  screen.putText("Canci\xA2n", platform::TextReading{});
  EXPECT_TRUE(display.textPieces().empty());
  EXPECT_EQ(display.trimmedRow(1), "Canci\xA2n");
}

}  // namespace
}  // namespace vorn
