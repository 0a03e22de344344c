// SPDX-License-Identifier: MIT
// How the line editor's text and cursor land on the screen: what is written again after an
// edit, the cursor's look while waiting, the wrap at the right edge and the scrolling.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_editor_fixture.h"
#include "support/pc_keys.h"

namespace vorn {
namespace {

using platform::CellPosition;
namespace pc = test::pc;

// Each test scripts keys, lets run() carry them out on the headless display, and then compares
// whole rows and the cursor with what the edit should leave. Rows and columns count from 1, and
// the default prompt "> " fills columns 1 and 2, so the byte at index i stands in column 3 + i
// until 78 bytes have filled the row. Some tests go on with editor.step() after run(), which
// continues the same line, whereas a second run() would write the prompt again and begin anew.
// Callbacks for onWait are set before run(), because run() uses up the scripted keys.
class LineEditorScreenTest : public test::LineEditorFixture {};

TEST_F(LineEditorScreenTest, OnlyTheTextFromTheFirstChangedByteIsWrittenAgain) {
  keys.type("abcdef");
  run();
  // Marks in the cells of "a" and "b": an edit at index 3 must not write them again.
  display.putCell(Row(5), Column(3), {'A', 0x07});
  display.putCell(Row(5), Column(4), {'B', 0x07});
  // The cursor goes from 6 to 3, and Del removes "d", so only "ef" and the blank behind it need
  // writing.
  keys.script({pc::left, pc::left, pc::left, pc::del});
  while (keys.remaining() > 0) editor.step();
  EXPECT_EQ(editor.line().bytes, "abcef");
  EXPECT_EQ(display.trimmedRow(5), "> ABcef");
}

// The marks stand in for "a" (index 0, column 3) and "e" (index 4, column 7). A mark that survives
// shows that its cell was not written.
TEST_F(LineEditorScreenTest, LeftOnlyStepsBackAndHomeWritesFromTheOldCursorOn) {
  keys.script({"abcdef", pc::left, pc::left});
  run();
  display.putCell(Row(5), Column(3), {'A', 0x07});
  display.putCell(Row(5), Column(7), {'E', 0x07});
  // From cursor 4 to 3. Both marks stay, so the step back wrote no text.
  keys.press(pc::left);
  editor.step();
  EXPECT_EQ(display.trimmedRow(5), "> AbcdEf");
  // From cursor 3 Home writes "def" again and steps back to the start.
  keys.press(pc::home);
  editor.step();
  // The mark on "e" lay within the rewritten "def" and is gone, while the one on "a" lay before
  // the old cursor and stays.
  EXPECT_EQ(display.trimmedRow(5), "> Abcdef");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(3)}));
}

TEST_F(LineEditorScreenTest, ACursorUnderlineInOverwriteModeAndAHalfBlockInInsertModeWhileWaiting) {
  struct Seen {
    CellPosition at;
    platform::CursorLook look;
    int presents;
  };
  std::vector<Seen> seen;
  // This runs before each key is handed over, so entry n shows the display as the first n keys
  // left it.
  keys.onWait([&] {
    seen.push_back({display.cursor(), display.cursorLook(), display.presents()});
  });
  keys.script({"a", pc::insert, "b", pc::enter});
  run();
  using platform::CursorLook;
  // Fatal, because the checks below index the vector up to 3.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].at, (CellPosition{Row(5), Column(3)}));
  EXPECT_EQ(seen[0].look, CursorLook::underline);
  EXPECT_EQ(seen[1].at, (CellPosition{Row(5), Column(4)}));
  EXPECT_EQ(seen[1].look, CursorLook::underline);
  EXPECT_EQ(seen[2].at, (CellPosition{Row(5), Column(4)}));
  EXPECT_EQ(seen[2].look, CursorLook::halfBlock);
  EXPECT_EQ(seen[3].at, (CellPosition{Row(5), Column(5)}));
  EXPECT_EQ(seen[3].look, CursorLook::halfBlock);
  // The display is brought up to date before each wait.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].presents, seen[i - 1].presents);
  // The half block belongs to the wait alone, so nothing of it is left once Enter has ended the
  // line.
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
}

TEST_F(LineEditorScreenTest, APromptEndingInTheLastColumnStartsTheTypingOnTheNextRow) {
  keys.type("abc");
  run(std::string(80, 'p'));
  EXPECT_EQ(display.trimmedRow(5), std::string(80, 'p'));
  EXPECT_EQ(display.trimmedRow(6), "abc");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(6), Column(4)}));
}

// Row 24 is the last one that scrolls, as row 25 belongs to the function key line. The first typed
// byte needs a new row, so "top" leaves the screen and the prompt moves up to row 23.
TEST_F(LineEditorScreenTest, APromptEndingAtTheEndOfTheTextAreaScrollsIt) {
  screen.moveCursor(Row(1), Column(1));
  screen.putText("top");
  keys.type("abc");
  run(std::string(80, 'p'), 24);
  EXPECT_EQ(display.trimmedRow(1), "");
  EXPECT_EQ(display.trimmedRow(23), std::string(80, 'p'));
  EXPECT_EQ(display.trimmedRow(24), "abc");
}

TEST_F(LineEditorScreenTest, ATextEndingInTheLastColumnShowsTheCursorOnTheNextRow) {
  std::vector<CellPosition> waits;
  keys.onWait([&] { waits.push_back(display.cursor()); });
  keys.type(std::string(78, 'x')).press(pc::enter);
  run();
  // The last wait is the one before Enter: 2 + 78 cells fill row 5, so the cursor shows at the
  // start of row 6 although no byte stands there.
  EXPECT_EQ(waits.back(), (CellPosition{Row(6), Column(1)}));
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(6), Column(1)}));
}

// No 79th byte is needed for the scroll, as showing the cursor behind the text already takes a new
// row.
TEST_F(LineEditorScreenTest, ATextEndingInTheLastColumnOfTheTextAreaScrollsIt) {
  keys.type(std::string(78, 'x'));
  run("> ", 24);
  EXPECT_EQ(display.trimmedRow(23), "> " + std::string(78, 'x'));
  EXPECT_EQ(display.trimmedRow(24), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(24), Column(1)}));
}

TEST_F(LineEditorScreenTest, ARightMoveIntoThePendingWrapWritesTheByteOnTheNextRow) {
  std::string text = std::string(78, 'x') + "yz";
  keys.type(text).press(pc::home);
  // 78 moves from index 0 reach "y", the first byte on row 6.
  for (int i = 0; i < 78; ++i) keys.press(pc::right);
  std::vector<CellPosition> waits;
  keys.onWait([&] { waits.push_back(display.cursor()); });
  keys.press(pc::left);
  run();
  EXPECT_EQ(waits.back(), (CellPosition{Row(6), Column(1)}));
  EXPECT_EQ(display.trimmedRow(6), "yz");
  // Left crosses back over the row edge: index 77 is the last "x", in column 3 + 77 = 80.
  EXPECT_EQ(editor.line().cursor, 77u);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(80)}));
}

TEST_F(LineEditorScreenTest, AShortenedTextIsBlankedBehindItAcrossRows) {
  // 80 bytes shrink to 78, which end exactly in column 80, so both cells used on row 6 must be
  // blanked.
  keys.type(std::string(78, 'x') + "yz").press(pc::home).press(pc::del).press(pc::del);
  run();
  EXPECT_EQ(display.trimmedRow(5), "> " + std::string(76, 'x') + "yz");
  EXPECT_EQ(display.trimmedRow(6), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(3)}));
}

TEST_F(LineEditorScreenTest, InsertingPushesTheTextOntoTheNextRow) {
  keys.type(std::string(78, 'x')).press(pc::home).press(pc::insert).type("ab");
  run();
  // The prompt, "ab" and 76 of the 78 "x" make 80 cells, and the other two move down.
  EXPECT_EQ(display.trimmedRow(5), "> ab" + std::string(76, 'x'));
  EXPECT_EQ(display.trimmedRow(6), "xx");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(5)}));
}

TEST_F(LineEditorScreenTest, CtrlTSwitchesTheFunctionKeyLine) {
  keys.script({"ab", pc::insert, pc::ctrl('T')});
  run();
  EXPECT_TRUE(screen.keyLineOn());
  EXPECT_EQ(display.rowText(25).substr(0, 10), "1       2 ");
  // Switching the key line leaves the edit as it was, with insert mode on and the cursor behind
  // "ab".
  EXPECT_TRUE(editor.line().insertMode);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(5)}));
  keys.press(pc::ctrl('T'));
  editor.step();
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_EQ(display.trimmedRow(25), "");
}

}  // namespace
}  // namespace vorn
