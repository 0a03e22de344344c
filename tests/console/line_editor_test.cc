// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "console/line_editor_fixture.h"
#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/pc_keys.h"
#include "support/scripted_keys.h"

namespace vorn {
namespace {

using platform::CellPosition;
using platform::Key;
using test::ScriptedKeys;
namespace pc = test::pc;

// The tests drive the editor in two ways: begin() followed by single step() calls, to look at the
// line between keys, or readLine(), which returns the text on Enter and throws on a break key or
// when the keys run out. A table covers the single editing keys, and the tests after it cover
// groups of waiting keys, the limit of 255 bytes, the ways a read can end, redirected bytes and
// silent input. The line's bytes and cursor are checked apart from the screen, since trailing
// blanks count in the text but do not show in a trimmed row.
class LineEditorTest : public test::LineEditorFixture {};

using test::trimmed;

// One row of the table: the strokes are carried out on an empty line behind the prompt, and the
// other fields give the state afterwards. The text is compared byte for byte, trailing spaces
// included, while the row is compared trimmed. That is why "Tab at the start" has eight spaces as
// its text and an empty row.
struct EditCase {
  const char* name;
  std::vector<test::Stroke> strokes;
  std::string text;
  // An index into the bytes counted from 0, equal to the text's length when the cursor stands
  // behind the last byte.
  std::size_t cursor;
  bool insertMode;
  std::string row;  // what row 5 shows after the prompt "> "
  // Last and with a default, so that only the rows for beeping keys have to give it.
  int bells = 0;
};

// Words start at 0, 3 and 6, and the length is 8, with a space and a full stop as two kinds of
// separator. It must stand above the table, which calls c_str() on it while being initialized.
const std::string letters = "ab cd.ef";

// Tab goes to the next multiple of 8, so from cursor 3 it types five spaces. In overwrite mode it
// replaces what it passes: from cursor 1 in "abcdefghij" seven spaces cover "b" to "h", and "ij"
// stays. Insert mode outlives Backspace, Del, Tab, the function keys and the beeping keys, but
// Right, the word moves, Home, the erasing keys Ctrl-U and Ctrl-E, and Ctrl-J end it. A key that
// gets a new meaning needs its row here changed along with the editor.
const EditCase editCases[] = {
    {"letters", {"abc"}, "abc", 3, false, "abc"},
    {"Left", {"abc", pc::left, pc::left}, "abc", 1, false, "abc"},
    {"Ctrl-] is Left", {"abc", pc::ctrl(']')}, "abc", 2, false, "abc"},
    {"Left at the start", {pc::left}, "", 0, false, ""},
    {"overwrite replaces", {"abc", pc::left, pc::left, "x"}, "axc", 2, false, "axc"},
    {"overwrite runs past the end", {"abc", pc::home, "wxyz"}, "wxyz", 4, false, "wxyz"},
    {"insert", {"abc", pc::left, pc::left, pc::insert, "xy"}, "axybc", 3, true, "axybc"},
    {"Ctrl-R is Ins", {pc::ctrl('R')}, "", 0, true, ""},
    {"Ins twice", {pc::insert, pc::insert}, "", 0, false, ""},
    {"Esc erases", {"abc", pc::escape}, "", 0, false, ""},
    {"Ctrl-U erases and ends insert mode", {"abc", pc::insert, pc::ctrl('U')}, "", 0, false, ""},
    {"Backspace", {"abc", pc::backspace}, "ab", 2, false, "ab"},
    {"Ctrl-H in the middle", {"abc", pc::left, pc::ctrl('H')}, "ac", 1, false, "ac"},
    {"Backspace at the start deletes the first byte",
     {"abc", pc::home, pc::backspace},
     "bc",
     0,
     false,
     "bc"},
    {"Backspace on the empty text", {pc::backspace}, "", 0, false, ""},
    {"Backspace keeps insert mode", {"abc", pc::insert, pc::backspace}, "ab", 2, true, "ab"},
    {"Del", {"abc", pc::home, pc::del}, "bc", 0, false, "bc"},
    {"Del at the end", {"abc", pc::del}, "abc", 3, false, "abc"},
    {"Del keeps insert mode", {"abc", pc::left, pc::insert, pc::del}, "ab", 2, true, "ab"},
    {"Right", {"abc", pc::home, pc::right}, "abc", 1, false, "abc"},
    {"Ctrl-backslash is Right", {"abc", pc::home, pc::ctrl('\\')}, "abc", 1, false, "abc"},
    {"Right at the end types a space", {"abc", pc::right}, "abc ", 4, false, "abc"},
    {"Right at the end in insert mode", {"abc", pc::insert, pc::right}, "abc ", 4, false, "abc"},
    {"Right ends insert mode",
     {"abc", pc::home, pc::insert, pc::right, "x"},
     "axc",
     2,
     false,
     "axc"},
    {"Ctrl-Left from the end", {letters.c_str(), pc::ctrlLeft}, letters, 6, false, letters},
    {"Ctrl-Left twice", {letters.c_str(), pc::ctrlLeft, pc::ctrlLeft}, letters, 3, false, letters},
    {"Ctrl-B three times",
     {letters.c_str(), pc::ctrl('B'), pc::ctrl('B'), pc::ctrl('B')},
     letters,
     0,
     false,
     letters},
    {"Ctrl-Left inside a word",
     {"abc def", pc::left, pc::ctrlLeft},
     "abc def",
     4,
     false,
     "abc def"},
    {"Ctrl-Left over separators at the start",
     {"  ab", pc::ctrlLeft, pc::ctrlLeft},
     "  ab",
     0,
     false,
     "  ab"},
    {"accented letters separate words", {"a\xA4o", pc::ctrlLeft}, "a\xA4o", 2, false, "a\xA4o"},
    {"Ctrl-Left ends insert mode", {"abc", pc::insert, pc::ctrlLeft}, "abc", 0, false, "abc"},
    {"Ctrl-Right", {letters.c_str(), pc::home, pc::ctrlRight}, letters, 3, false, letters},
    {"Ctrl-F twice",
     {letters.c_str(), pc::home, pc::ctrl('F'), pc::ctrl('F')},
     letters,
     6,
     false,
     letters},
    {"Ctrl-Right to the end",
     {letters.c_str(), pc::home, pc::ctrlRight, pc::ctrlRight, pc::ctrlRight},
     letters,
     8,
     false,
     letters},
    {"Ctrl-Right inside a word",
     {"abc def", pc::home, pc::right, pc::ctrlRight},
     "abc def",
     4,
     false,
     "abc def"},
    {"Home", {"abc", pc::home}, "abc", 0, false, "abc"},
    {"Ctrl-K ends insert mode", {"abc", pc::insert, pc::ctrl('K')}, "abc", 0, false, "abc"},
    {"End", {"abc", pc::home, pc::end}, "abc", 3, false, "abc"},
    {"Ctrl-N", {"abc", pc::home, pc::ctrl('N')}, "abc", 3, false, "abc"},
    {"Ctrl-End", {"abcdef", pc::home, pc::right, pc::right, pc::ctrlEnd}, "ab", 2, false, "ab"},
    {"Ctrl-E ends insert mode", {"abc", pc::left, pc::insert, pc::ctrl('E')}, "ab", 2, false, "ab"},
    {"Tab at the start", {pc::tab}, std::string(8, ' '), 8, false, ""},
    {"Tab at cursor 3", {"abc", pc::tab}, "abc     ", 8, false, "abc"},
    {"Ctrl-I at cursor 8", {"abcdefgh", pc::ctrl('I')}, "abcdefgh        ", 16, false, "abcdefgh"},
    {"Tab inserts",
     {"abcd", pc::home, pc::insert, pc::tab},
     "        abcd",
     8,
     true,
     "        abcd"},
    {"Tab overwrites",
     {"abcdefghij", pc::home, pc::right, pc::tab},
     "a       ij",
     8,
     false,
     "a       ij"},
    {"Ctrl-J ends insert mode", {"abc", pc::insert, pc::ctrl('J')}, "abc", 3, false, "abc"},
    {"Ctrl-Enter", {"abc", pc::left, pc::insert, pc::ctrlEnter}, "abc", 2, false, "abc"},
    {"Up beeps", {"abc", pc::insert, pc::up}, "abc", 3, true, "abc", 1},
    {"Shift-Tab beeps", {"abc", pc::shiftTab}, "abc", 3, false, "abc", 1},
    {"Ctrl-G beeps", {"abc", pc::ctrl('G')}, "abc", 3, false, "abc", 1},
    {"Ctrl-L beeps", {"abc", pc::ctrl('L')}, "abc", 3, false, "abc", 1},
    {"Ctrl-Home beeps", {"abc", pc::ctrlHome}, "abc", 3, false, "abc", 1},
    {"PgDn beeps", {"abc", pc::pageDown}, "abc", 3, false, "abc", 1},
    {"Alt-X beeps", {"abc", pc::altX}, "abc", 3, false, "abc", 1},
    {"F1 does nothing", {"abc", pc::insert, pc::f1}, "abc", 3, true, "abc"},
    {"F12 does nothing", {"abc", pc::f12}, "abc", 3, false, "abc"},
    {"keypad 5 is ignored", {"abc", pc::keypad5}, "abc", 3, false, "abc"},
    {"control codes show as glyphs",
     {pc::ctrl('A'), pc::ctrl('Z')},
     "\x01\x1A",
     2,
     false,
     "\x01\x1A"},
    {"Ctrl-Backspace types 127", {pc::ctrlBackspace}, "\x7F", 1, false, "\x7F"},
    {"Alt with the keypad types its code", {Key{130, 0}}, "\x82", 1, false, "\x82"},
};

// Each case builds its own display, screen, keys and editor, so bells, cursor and insert mode
// cannot carry over from the row before. The fixture's own members stay unused here.
TEST_F(LineEditorTest, EachKeyEditsTheLineAsItsRowSays) {
  for (const EditCase& c : editCases) {
    // Puts the name of the table row into each failure message, as the checks below share their
    // lines between all cases.
    SCOPED_TRACE(c.name);
    platform::HeadlessDisplay caseDisplay;
    Screen caseScreen(caseDisplay, nullptr);
    ScriptedKeys caseKeys;
    caseKeys.script(c.strokes);
    LineEditor caseEditor(caseScreen, caseKeys, Echo::screen, false);
    caseScreen.moveCursor(Row(5), Column(1));
    caseScreen.putText("> ");
    // Called once the prompt is written, because the line starts where the cursor stands at this
    // moment.
    caseEditor.begin();
    while (caseKeys.remaining() > 0) caseEditor.step();

    EXPECT_EQ(caseEditor.line().bytes, c.text);
    EXPECT_EQ(caseEditor.line().cursor, c.cursor);
    EXPECT_EQ(caseEditor.line().insertMode, c.insertMode);
    // The loop above stops only when the keys run out, so a table row must not contain a key that
    // ends the line.
    EXPECT_FALSE(caseEditor.line().done);
    // The expected row is trimmed as well: with an empty text, "> " has to become ">" to match.
    EXPECT_EQ(caseDisplay.trimmedRow(5), trimmed("> " + c.row));
    // Cursor 0 is column 3. The largest cursor in the table is 16, in column 19, so no case
    // reaches the right edge and row 5 holds for all of them.
    EXPECT_EQ(caseScreen.screenCursor(),
              (CellPosition{Row(5), Column(3 + static_cast<int>(c.cursor))}));
    EXPECT_EQ(caseDisplay.bells(), c.bells);
  }
}

// Keys that are already waiting are taken together in one step, up to 16 of them. The first part
// shows that no byte is lost between groups, the second where the groups end.
TEST_F(LineEditorTest, WaitingPrintableKeysAreTypedInGroupsOfSixteen) {
  keys.typeAhead("abcdefghijklmnopqrst");
  run();  // runs every key, so start again with a fresh script
  EXPECT_EQ(editor.line().bytes, "abcdefghijklmnopqrst");

  ScriptedKeys ahead;
  // A second editor with its own keys on the same screen, stepped by hand, since run() would hide
  // the borders between steps.
  LineEditor grouped(screen, ahead, Echo::screen, false);
  ahead.typeAhead("abcdefghijklmnopqrst");
  grouped.begin();
  grouped.step();
  // 20 letters wait: the first step takes "a" to "p", the second the remaining four.
  EXPECT_EQ(grouped.line().bytes, "abcdefghijklmnop");
  grouped.step();
  EXPECT_EQ(grouped.line().bytes, "abcdefghijklmnopqrst");
}

TEST_F(LineEditorTest, AKeyThatIsNotPrintableEndsTheGroupAndIsCarriedOutAfterIt) {
  keys.typeAhead("ab").pressAhead(pc::left).typeAhead("x");
  screen.moveCursor(Row(5), Column(1));
  editor.begin();
  // This one step types "ab" and then carries out Left. The key that ended the group has already
  // been read, so it must not be dropped or put off.
  editor.step();
  EXPECT_EQ(editor.line().bytes, "ab");
  EXPECT_EQ(editor.line().cursor, 1u);
  editor.step();
  // The "x" replaces "b", which shows that the cursor really stood at 1.
  EXPECT_EQ(editor.line().bytes, "ax");
}

// Keys from type() arrive one at a time, so the first 255 are taken singly and only the last one
// is refused.
TEST_F(LineEditorTest, TheTwoHundredFiftySixthCharacterIsRefusedWithABeep) {
  keys.type(std::string(256, 'x'));
  run();
  EXPECT_EQ(editor.line().bytes, std::string(255, 'x'));
  EXPECT_EQ(editor.line().cursor, 255u);
  EXPECT_EQ(display.bells(), 1);
}

// 250 + 7 = 257 is more than 255, so none of the seven letters is typed, although five would fit.
// The refusal costs one beep for the group and not one for each letter.
TEST_F(LineEditorTest, AGroupThatWouldPassTheLimitIsRefusedAsAWholeWithOneBeep) {
  // The End key keeps the last x out of the group.
  keys.type(std::string(250, 'x')).press(pc::end).typeAhead("abcdefg").press(pc::home);
  run();
  EXPECT_EQ(editor.line().bytes, std::string(250, 'x'));
  EXPECT_EQ(editor.line().cursor, 0u);  // the key after the group still counts
  EXPECT_EQ(display.bells(), 1);
}

// The counterpart of the group above: "a" to "e" fill the line up to 255, then "f" and "g" are
// refused with a beep each.
TEST_F(LineEditorTest, TheSameKeysTypedOneByOneFillTheLine) {
  keys.type(std::string(250, 'x')).type("abcdefg");
  run();
  EXPECT_EQ(editor.line().bytes, std::string(250, 'x') + "abcde");
  EXPECT_EQ(display.bells(), 2);
}

// From cursor 250 the next tab stop is 256, one more than the line can hold, so Tab types nothing
// at all rather than five spaces. The five "y" then fill the line, and Right at the end is refused
// because it would type a space.
TEST_F(LineEditorTest, TabAndRightAtTheEndObeyTheLimit) {
  keys.type(std::string(250, 'x')).press(pc::tab).type("yyyyy").press(pc::right);
  run();
  EXPECT_EQ(editor.line().bytes, std::string(250, 'x') + "yyyyy");
  EXPECT_EQ(display.bells(), 2);
}

// Enter takes the whole text wherever the cursor stands, here at index 1. Without a prompt the
// line starts in column 1, so the cursor ends in column 2.
TEST_F(LineEditorTest, EnterTakesTheLineAndPutsTheCursorBackWhereItWas) {
  keys.script({"abcdef", pc::home, pc::right, pc::insert, pc::enter, "never read"});
  Text line = editor.readLine();
  EXPECT_EQ(line, "abcdef");
  EXPECT_TRUE(editor.line().done);
  EXPECT_FALSE(editor.line().insertMode);
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(2)}));
  EXPECT_EQ(display.trimmedRow(1), "abcdef");
  // The ten letters of "never read" are still waiting: the read stops at Enter and leaves later
  // keys to the next reader.
  EXPECT_EQ(keys.remaining(), 10u);
}

// An empty line is a normal result, unlike the end of the input, which throws.
TEST_F(LineEditorTest, EnterAloneGivesTheEmptyLine) {
  keys.press(pc::enter);
  EXPECT_EQ(editor.readLine(), "");
}

TEST_F(LineEditorTest, CtrlCMovesToTheEndOfTheTextAndStops) {
  // Both keys have to stop the read in the same way.
  for (Key breakKey : {pc::ctrl('C'), pc::ctrlBreak}) {
    platform::HeadlessDisplay caseDisplay;
    Screen caseScreen(caseDisplay, nullptr);
    ScriptedKeys caseKeys;
    // Home puts the cursor at the start before the break, so that the move to the end of the text
    // can be seen.
    caseKeys.script({"abc", pc::home, pc::insert, breakKey, "x"});
    LineEditor caseEditor(caseScreen, caseKeys, Echo::screen, false);
    caseScreen.putText("> ");
    try {
      caseEditor.readLine();
      // Reached only if readLine() returns, which would otherwise let the test pass without a
      // check.
      ADD_FAILURE() << "the line was accepted";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.way(), RunStop::Way::breakKey);
    }
    // What the end writes next stands right after the typed text.
    caseScreen.writeSystemOutput("*Break*");
    EXPECT_EQ(caseDisplay.trimmedRow(1), "> abc*Break*");
    // Only the "x" behind the break key is left unread.
    EXPECT_EQ(caseKeys.remaining(), 1u);
  }
}

// The script runs out after Home without an Enter. The cursor has to go from the start to column 4
// before the error leaves readLine().
TEST_F(LineEditorTest, TheEndOfTheInputIsInputPastEndOfFileWithTheCursorAtTheEnd) {
  keys.script({"abc", pc::home});
  try {
    editor.readLine();
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::inputPastEndOfFile);
    EXPECT_STREQ(error.what(), "Input past end of file");
  }
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(4)}));
  // The display's own cursor is checked too, so the move must have reached the display and not
  // just the screen's record of it.
  EXPECT_EQ(display.cursor(), (CellPosition{Row(1), Column(4)}));
}

// Three waiting letters are fewer than a full group of 16. The end found while looking for the
// fourth must not discard them.
TEST_F(LineEditorTest, TheEndOfTheInputInsideAGroupTypesTheGroupFirst) {
  keys.typeAhead("abc");
  try {
    editor.readLine();
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::inputPastEndOfFile);
  }
  // The line can still be read after the throw.
  EXPECT_EQ(editor.line().bytes, "abc");
}

TEST_F(LineEditorTest, RedirectedBytesAreKnownByTheirCodes) {
  ScriptedKeys bytes;
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  bytes.type(std::string("a\0b\nc\r", 6));
  LineEditor fromBytes(screen, bytes, Echo::screen, true);
  // The zero byte and the line feed add nothing to the text, and the carriage return ends it as
  // Enter does.
  EXPECT_EQ(fromBytes.readLine(), "abc");
}

TEST_F(LineEditorTest, NoEchoLeavesTheScreenAlone) {
  screen.putText("> ");
  ScriptedKeys typed;
  typed.type("abc").press(pc::home).press(pc::enter);
  // With the echo off, typing, Home and Enter still edit the line, but neither write a cell nor
  // move the cursor from column 3, where the prompt left it.
  LineEditor silent(screen, typed, Echo::nowhere, false);
  EXPECT_EQ(silent.readLine(), "abc");
  EXPECT_EQ(display.trimmedRow(1), ">");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(1), Column(3)}));
}

}  // namespace
}  // namespace vorn
