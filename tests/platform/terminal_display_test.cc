// SPDX-License-Identifier: MIT
#include "platform/terminal_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/fake_terminal.h"
#include "support/vt_screen.h"

namespace vorn::platform {
namespace {

using test::FakeTerminal;
using test::VtScreen;

// Checks the escape sequences TerminalDisplay sends and the screen they produce. Drawing calls
// change the display's own copy of the cells, present() sends the differences to the scripted
// FakeTerminal, and sent() takes those bytes and feeds them to a VtScreen. Tests then look at the
// bytes, the resulting rows or both. Because sent() also empties the terminal's record, calling it
// after the setup leaves just the step under test for the next call. The counting here includes
// overlapping matches.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// A display on a scripted 80x25 terminal whose cursor stands at `start`, and a terminal that
// shows what the display sent.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  explicit TerminalDisplayTest(CellPosition start = {Row(5), Column(1)}) {
    // The answer and vt's cursor are set to the same position, so the display's idea of the cursor
    // and the screen agree from the start.
    terminal.answerCursorQueries(start.row, start.column);
    vt.feed("\x1b[" + std::to_string(start.row) + ";" + std::to_string(start.column) + "H");
  }
  TerminalDisplay& display() {
    // Building the display on first use lets a test resize the terminal or change its scripted
    // answers beforehand.
    if (!display_) {
      display_.emplace(terminal, keys);
      // Takes away the bytes sent during construction, such as the cursor query, so that exact
      // comparisons see only what the test caused.
      sent();
    }
    return *display_;
  }
  // What reached the terminal since the last call, also shown on `vt`.
  std::string sent() {
    std::string bytes = terminal.takeWritten();
    vt.feed(bytes);
    return bytes;
  }

  FakeTerminal terminal;
  TerminalKeys keys{terminal};
  VtScreen vt;
  // Declared last so that it is destroyed first, while the terminal and keys it was given still
  // exist.
  std::optional<TerminalDisplay> display_;
};

TEST_F(TerminalDisplayTest, TakesTheScreenAsItFindsIt) {
  vt.setRow(1, "C:\\> earlier text");
  // Replaces the answer scripted by the fixture; vt's cursor is moved to match.
  terminal.answerCursorQueries(2, 1);
  vt.feed("\x1b[2H");
  // A local display is used because display() would take the construction bytes that the next
  // check looks at.
  TerminalDisplay display(terminal, keys);
  EXPECT_EQ(terminal.written(), "\x1b[6n");  // nothing cleared, nothing drawn
  EXPECT_TRUE(terminal.raw());
  EXPECT_EQ(display.width(), 80);
  EXPECT_EQ(display.height(), 25);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(2), Column(1)}));
  display.setCursor({Row(2), Column(1)}, CursorLook::hidden);
  display.present();
  vt.feed(terminal.takeWritten());
  EXPECT_EQ(vt.row(1), "C:\\> earlier text");
}

TEST_F(TerminalDisplayTest, SizeIsTheTerminalsAtStart) {
  // Rows come first here: {30, 100} gives height 30 and width 100.
  terminal.resize({30, 100});
  TerminalDisplay display(terminal, keys);
  EXPECT_EQ(display.width(), 100);
  EXPECT_EQ(display.height(), 30);
}

TEST_F(TerminalDisplayTest, SilentTerminalPutsTheCursorOnTheBottomRow) {
  // With no pieces the cursor query goes unanswered, and the display falls back to column 1 of the
  // bottom row.
  terminal.answerCursorQueriesInPieces({});
  TerminalDisplay display(terminal, keys);
  EXPECT_EQ(display.cursor(), (CellPosition{Row(25), Column(1)}));
}

TEST_F(TerminalDisplayTest, SendsOnlyTheCellsThatChanged) {
  // A hidden cursor needs no move or shape sequence after drawing, which lets the tests below
  // compare exact bytes.
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(3), Column(5), codesOf("Hello"), 0x07);
  display().present();
  const std::string first = sent();
  EXPECT_NE(first.find("\x1b[3;5H"), std::string::npos);
  EXPECT_NE(first.find("\x1b[?7l"), std::string::npos);
  EXPECT_EQ(occurrences(first, "Hello"), 1u);
  EXPECT_EQ(vt.row(3), "    Hello");

  display().present();
  EXPECT_EQ(sent(), "");

  display().putCells(Row(3), Column(5), codesOf("Help!"), 0x07);  // two cells differ
  display().present();
  // "Hello" and "Help!" share three letters, so sending starts at column 5 + 3 = 8. Auto-wrap is
  // already off from the first draw and is not sent again.
  EXPECT_EQ(sent(), "\x1b[3;8Hp!");
  EXPECT_EQ(vt.row(3), "    Help!");
}

TEST_F(TerminalDisplayTest, ShortGapsAreWrittenOverLongOnesJumped) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(2), Column(1), codesOf("abcdefghijklmnopqrstuvwxyz"), 0x07);
  display().present();
  sent();
  display().putCell(Row(2), Column(1), {'A', 0x07});
  display().putCell(Row(2), Column(4), {'D', 0x07});   // two unchanged cells between: written again
  display().putCell(Row(2), Column(20), {'T', 0x07});  // far: the cursor jumps
  display().present();
  // Repeating "bc" takes two bytes, fewer than a cursor move. Columns 5 to 19 would take fifteen,
  // more than the seven bytes of the jump. Column 1 is the default, so the first move names just
  // the row.
  EXPECT_EQ(sent(), "\x1b[2HAbcD\x1b[2;20HT");
  EXPECT_EQ(vt.row(2), "AbcDefghijklmnopqrsTuvwxyz");
}

TEST_F(TerminalDisplayTest, NoCodeReachesTheTerminalAsAControlByte) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  for (int code = 0; code < 256; ++code) {
    // Lays the codes out as a 16 by 16 block: code 27 lands on row 1 + 27 / 16 = 2, column 1 + 27
    // % 16 = 12.
    display().putCell(Row(1 + code / 16), Column(1 + code % 16),
                      {static_cast<std::uint8_t>(code), 0x07});
  }
  // The literal is split because a hex escape takes in as many hex digits as follow: "\x9b1" would
  // be read as one escape.
  const std::string escape =
      "\x1b[2J\x07\r\n\x9b"
      "1m\x08";
  display().putCells(Row(20), Column(1), codesOf(escape), 0x07);
  display().present();
  sent();
  EXPECT_EQ(vt.strays(), std::vector<std::string>{});
  for (int code = 0; code < 256; ++code) {
    std::string expected;
    for (int c = code - code % 16; c < code - code % 16 + 16; ++c)
      expected += cp437::glyph(static_cast<std::uint8_t>(c));
    // The expected row is the same for 16 codes in a run, so it is compared once, at the first of
    // them.
    if (code % 16 == 0) {
      std::string row = expected;
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(vt.row(1 + code / 16), row) << code;
    }
  }
  // Control bytes arrive as their code page 437 pictures, for example 0x1B as a left arrow and
  // 0x9B as a cent sign, so the terminal never starts a sequence.
  EXPECT_EQ(vt.row(20), "\u2190[2J\u2022\u266a\u25d9\u00a21m\u25d8");
  EXPECT_EQ(vt.bells(), 0);
}

TEST_F(TerminalDisplayTest, TextAreaScrollsWithTheTerminalsScrollRegion) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  for (int row = 1; row <= 25; ++row)
    display().putCells(Row(row), Column(1), codesOf("row " + std::to_string(row)), 0x07);
  display().present();
  sent();
  display().scrollUp(Row(1), Row(24), 0x07);
  display().putCells(Row(24), Column(1), codesOf("new"), 0x07);
  display().present();
  const std::string bytes = sent();
  // Sets the margins to rows 1 to 24, goes to the bottom margin, moves the text up one line with
  // ESC D and resets the margins. That is 7 + 5 + 2 + 3 = 17 bytes. Setting margins homes the
  // cursor, hence the new placement before "new".
  EXPECT_EQ(bytes.substr(0, 17),
            "\x1b[1;24r\x1b[24H\x1b"
            "D\x1b[r");
  EXPECT_NE(bytes.find("\x1b[24Hnew"), std::string::npos);  // placed again after the region
  EXPECT_EQ(vt.row(1), "row 2");
  EXPECT_EQ(vt.row(23), "row 24");
  EXPECT_EQ(vt.row(24), "new");
  EXPECT_EQ(vt.row(25), "row 25");
  EXPECT_EQ(bytes.find("row"), std::string::npos);  // the moved rows are not drawn again
}

TEST_F(TerminalDisplayTest, ManyScrollsBetweenTwoWaitsGoOutAsAtMostOneScreenful) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  for (int line = 1; line <= 1000; ++line) {
    display().scrollUp(Row(1), Row(24), 0x07);
    display().putCells(Row(24), Column(1), codesOf("line " + std::to_string(line)), 0x07);
  }
  display().present();
  const std::string bytes = sent();
  EXPECT_EQ(occurrences(bytes,
                        "\x1b"
                        "D"),
            24u);
  EXPECT_EQ(vt.row(1), "line 977");
  EXPECT_EQ(vt.row(24), "line 1000");
}

TEST_F(TerminalDisplayTest, TheLastCellOfTheLastRowIsWrittenWithoutScrolling) {
  vt.setRow(1, "top");
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCell(Row(25), Column(80), {'Z', 0x07});
  display().putCell(Row(25), Column(79), {'Y', 0x07});
  display().present();
  const std::string bytes = sent();
  // Auto-wrap has to be off before the corner cell is written; otherwise the character after it
  // could wrap and scroll the screen, losing "top" on row 1.
  EXPECT_LT(bytes.find("\x1b[?7l"), bytes.find('Z'));
  EXPECT_EQ(vt.row(25), std::string(78, ' ') + "YZ");
  EXPECT_EQ(vt.row(1), "top");
}

TEST_F(TerminalDisplayTest, ClearedScreenIsErasedNotWrittenSpaceBySpace) {
  // The display has not seen this text, so it must send the blanks even though it drew nothing
  // there itself.
  vt.setRow(3, "old text");
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().blank(Row(1), Column(1), Row(25), Column(80), 0x07);
  display().putCells(Row(1), Column(1), codesOf("title"), 0x07);
  display().present();
  const std::string bytes = sent();
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  // Writing the 25 * 80 = 2000 cells as spaces could not fit in this limit.
  EXPECT_LT(bytes.size(), 40u);
  EXPECT_EQ(vt.row(1), "title");
  EXPECT_EQ(vt.row(3), "");
}

TEST_F(TerminalDisplayTest, BlankRowEndIsErasedToTheEndOfTheRow) {
  vt.setRow(7, "a long row that the program blanks from column 3 on");
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(7), Column(1), codesOf("ab"), 0x07);
  display().blank(Row(7), Column(3), Row(7), Column(80), 0x07);
  display().present();
  // Attributes are reset before ESC[K, since many terminals erase with the current background
  // colour. The erase starts right after "ab", at column 3, and replaces 78 spaces.
  EXPECT_EQ(sent(), "\x1b[?25l\x1b[7H\x1b[0m\x1b[?7lab\x1b[K");
  EXPECT_EQ(vt.row(7), "ab");
}

TEST_F(TerminalDisplayTest, CursorLooksAndPositionAtTheWait) {
  display().setCursor({Row(10), Column(20)}, CursorLook::underline);
  display().present();
  std::string bytes = sent();
  EXPECT_NE(bytes.find("\x1b[10;20H"), std::string::npos);
  // In the cursor shape sequence 3 is a blinking underline and 1, used for the half block below, a
  // blinking block.
  EXPECT_NE(bytes.find("\x1b[3 q"), std::string::npos);
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorShape(), 3);
  EXPECT_EQ(vt.cursorRow(), 10);
  EXPECT_EQ(vt.cursorColumn(), 20);

  display().setCursor({Row(10), Column(21)}, CursorLook::halfBlock);
  display().present();
  // The cursor is already visible, so only its place and shape are sent.
  EXPECT_EQ(sent(), "\x1b[10;21H\x1b[1 q");
  EXPECT_EQ(vt.cursorShape(), 1);

  display().setCursor({Row(10), Column(21)}, CursorLook::hidden);
  display().present();
  EXPECT_EQ(sent(), "\x1b[?25l");
  EXPECT_FALSE(vt.cursorVisible());
}

TEST_F(TerminalDisplayTest, VisibleCursorIsHiddenWhileCellsAreDrawn) {
  display().setCursor({Row(4), Column(4)}, CursorLook::underline);
  display().present();
  sent();
  display().putCell(Row(9), Column(9), {'x', 0x07});
  display().present();
  const std::string bytes = sent();
  EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), 0u);
  // The cursor goes back to its own place before it is shown again, so it does not flash at the
  // drawn cell.
  EXPECT_NE(bytes.find("x\x1b[4;4H\x1b[?25h"), std::string::npos);
}

TEST_F(TerminalDisplayTest, BellIsBel) {
  // The bell goes out at once, without a present().
  display().bell();
  EXPECT_EQ(sent(), "\a");
  EXPECT_EQ(vt.bells(), 1);
}

TEST_F(TerminalDisplayTest, OtherAttributesGetThePcColours) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCell(Row(1), Column(1), {'w', 0x1F});  // bright white on blue
  display().present();
  sent();
  // The low half of 0x1F is 15, bright white, giving 1;37; the high half is 1, blue. PC and ANSI
  // colours swap red and blue, so PC blue 1 becomes ANSI 4, hence 44.
  EXPECT_EQ(vt.sgrAt(1, 1), "0;1;37;44");
}

TEST_F(TerminalDisplayTest, ReleaseHandsTheTerminalBackAndRetakeReadsTheCursor) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(3), Column(1), codesOf("before the command"), 0x07);
  display().setCursor({Row(4), Column(1)}, CursorLook::underline);
  // No present() comes before this: release() itself brings the cursor to its last set place and
  // look, and turns auto-wrap on for the command.
  display().release();
  std::string bytes = sent();
  EXPECT_FALSE(terminal.raw());
  EXPECT_NE(bytes.find("\x1b[?7h"), std::string::npos);
  EXPECT_EQ(vt.cursorRow(), 4);
  EXPECT_EQ(vt.cursorColumn(), 1);
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_EQ(vt.cursorShape(), 3);
  EXPECT_TRUE(vt.autoWrap());

  // The command writes two rows and leaves the cursor below them.
  vt.feed("from the command\r\nand more\r\n");
  display().present();  // nothing is sent while the command has the terminal
  EXPECT_EQ(sent(), "");
  // The command began on row 4 and ended two rows down, so the answer has to be row 6 for the
  // display to match vt.
  terminal.answerCursorQueries(6, 1);
  display().retake();
  bytes = sent();
  EXPECT_TRUE(terminal.raw());
  EXPECT_NE(bytes.find("\x1b[6n"), std::string::npos);
  EXPECT_FALSE(vt.cursorVisible());
  EXPECT_EQ(display().cursor(), (CellPosition{Row(6), Column(1)}));
  EXPECT_EQ(display().cursorLook(), CursorLook::hidden);

  // What the command wrote stays and moves with the program's scrolling; a cell the program
  // blanks is blanked even where its old copy already held a blank.
  display().putCells(Row(6), Column(1), codesOf("after"), 0x07);
  // Column 8 holds the last letter of "and more", which leaves "and mor". The display never wrote
  // that letter. The scroll then moves row 5 to row 4.
  display().blank(Row(5), Column(8), Row(5), Column(8), 0x07);
  display().scrollUp(Row(1), Row(24), 0x07);
  display().present();
  sent();
  EXPECT_EQ(vt.row(2), "before the command");
  EXPECT_EQ(vt.row(3), "from the command");
  EXPECT_EQ(vt.row(4), "and mor");
  EXPECT_EQ(vt.row(5), "after");
}

TEST_F(TerminalDisplayTest, ResizeDrawsTheWholeCopyAgain) {
  vt.setRow(1, "earlier text the terminal has rearranged");
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(2), Column(1), codesOf("kept"), 0x07);
  display().putCells(Row(25), Column(1), codesOf("bottom"), 0x07);
  display().present();
  sent();
  // The size is the same as before, so it is the resize event, not a new size, that makes the next
  // present() redraw everything.
  terminal.resize({25, 80});
  VtScreen fresh;  // a terminal that lost everything in the resize
  display().present();
  const std::string bytes = sent();
  fresh.feed(bytes);
  EXPECT_EQ(fresh.row(2), "kept");
  EXPECT_EQ(fresh.row(25), "bottom");
  vt.feed(bytes);
  EXPECT_EQ(vt.row(1), "");  // never known to the copy: blank now
  EXPECT_EQ(vt.row(2), "kept");
  EXPECT_EQ(display().width(), 80);
}

TEST_F(TerminalDisplayTest, SmallerTerminalGetsNothingOutsideIt) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  terminal.resize({10, 40});
  // Sixteen letters from column 30 would reach column 45, but the terminal ends at 40, so eleven
  // fit, "0" to "a". The scroll then moves them from row 5 to row 4.
  display().putCells(Row(5), Column(30), codesOf("0123456789abcdef"), 0x07);
  display().putCells(Row(20), Column(1), codesOf("below"), 0x07);
  display().scrollUp(Row(1), Row(24), 0x07);
  display().present();
  VtScreen small(10, 40);
  small.feed(sent());
  EXPECT_EQ(small.row(4), std::string(29, ' ') + "0123456789a");
  EXPECT_EQ(small.strays(), std::vector<std::string>{});
  EXPECT_EQ(display().width(), 80);
  EXPECT_EQ(display().height(), 25);
}

TEST_F(TerminalDisplayTest, ShutDownLeavesTheScreenAndANormalTerminal) {
  display().setCursor({Row(1), Column(1)}, CursorLook::hidden);
  display().putCells(Row(12), Column(1), codesOf("last words"), 0x07);
  display().setCursor({Row(13), Column(1)}, CursorLook::halfBlock);
  // Cells still pending are drawn here without a present(), and after it drawing, present() and a
  // second shutDown() send nothing.
  display().shutDown();
  const std::string bytes = sent();
  EXPECT_FALSE(terminal.raw());
  EXPECT_EQ(vt.row(12), "last words");
  EXPECT_EQ(vt.cursorRow(), 13);
  EXPECT_TRUE(vt.cursorVisible());
  EXPECT_TRUE(vt.autoWrap());
  EXPECT_EQ(vt.cursorShape(), 0);  // the terminal's own cursor shape again
  display().putCells(Row(12), Column(1), codesOf("more"), 0x07);
  display().present();
  display().shutDown();
  EXPECT_EQ(sent(), "");
}

TEST_F(TerminalDisplayTest, SystemBytesAreATeletypeAtTheCursor) {
  vt.setRow(1, "first row");
  display().setCursor({Row(25), Column(1)}, CursorLook::hidden);
  // The move to row 25 has not been presented, so this call must bring the terminal's cursor there
  // first. Both line feeds then scroll: the text is written on row 25 and ends on row 24.
  display().writeSystemBytes("\r\nFile not found\a\r\n");
  sent();
  EXPECT_EQ(vt.bells(), 1);
  EXPECT_EQ(vt.row(23), "");
  EXPECT_EQ(vt.row(24), "File not found");
  EXPECT_EQ(vt.row(25), "");
  EXPECT_EQ(vt.strays(), std::vector<std::string>{});
  EXPECT_EQ(display().cursor(), (CellPosition{Row(25), Column(1)}));
  EXPECT_EQ(vt.row(1), "");  // the whole screen scrolled, twice
}

}  // namespace
}  // namespace vorn::platform
