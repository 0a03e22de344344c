// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "base/run_error.h"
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

// Runs the keyboard with both input and output on the console. Scripted keys go in through
// ScriptedKeys, and the answers, the rows of the display in memory, the cursor and the bells are
// checked afterwards. The first part covers promptLine: editing, lines that are refused and asked
// again, errors raised while an answer is stored, and breaks. The second covers readKey, which
// takes one key and shows nothing. An onWait callback looks at the screen in the middle of a run,
// at the moment a key is asked for.
const PromptDescription archivePrompt{"Archivo a descomprimir: ", PromptForm::plain};
const PromptDescription namePrompt{"Nombre para el Archivo Destino ", PromptForm::plain};
const PromptDescription keepQuestion{"Conserva este archivo. (s/n)", PromptForm::question};

class KeyboardTest : public ::testing::Test {
 protected:
  // The body runs after the members below have been built, so the screen can be used here.
  // Starting on row 3 gives the row numbers the tests expect.
  KeyboardTest() { screen.moveCursor(Row(3), Column(1)); }

  platform::HeadlessDisplay display;
  Screen screen{display, nullptr};
  ScriptedKeys keys;
  Keyboard keyboard{screen, keys, false};
};

TEST_F(KeyboardTest, TypingAbcAndEnterGivesAbcAndALineEnd) {
  keys.type("abc").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"abc"});
  EXPECT_EQ(display.trimmedRow(3), "Archivo a descomprimir: abc");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(1)}));
  // The script ends with Enter, so a read past its end would mean the keyboard asked for a key
  // after the line was accepted.
  EXPECT_EQ(keys.readsPastEnd(), 0);
}

TEST_F(KeyboardTest, AQuestionPromptAddsAQuestionMarkAndASpace) {
  std::vector<CellPosition> waits;
  keys.onWait([&] { waits.push_back(display.cursor()); });
  keys.type("s").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(keepQuestion), std::vector<Text>{"s"});
  EXPECT_EQ(display.trimmedRow(3), "Conserva este archivo. (s/n)? s");
  ASSERT_FALSE(waits.empty());
  // The prompt has 28 characters and the question form adds two, so typing starts in column 31.
  EXPECT_EQ(waits.front(), (CellPosition{Row(3), Column(31)}));
}

TEST_F(KeyboardTest, AnEmptyPromptShowsNothing) {
  keys.type("x").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(PromptDescription{}), std::vector<Text>{"x"});
  EXPECT_EQ(display.trimmedRow(3), "x");
}

TEST_F(KeyboardTest, EnterAloneGivesTheEmptyText) {
  keys.press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{""});
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(1)}));
}

TEST_F(KeyboardTest, ALineThatDoesNotSplitIsAskedAgainOnTheNextRow) {
  int assigned = 0;
  std::vector<Text> got;
  keys.type("a,b").press(pc::enter).type("CARTA").press(pc::enter);
  // The callback stores the answer. It is called only with a line that splits into the right
  // number of items, so "a,b" does not reach it and the count stays at one.
  keyboard.promptLine(namePrompt, [&](std::vector<Text>&& items) {
    ++assigned;
    got = items;
  });
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(got, std::vector<Text>{"CARTA"});
  EXPECT_EQ(display.trimmedRow(3), "Nombre para el Archivo Destino a,b");
  // Enter ends row 3, and a further line end leaves row 4 empty before the message; the prompt
  // comes again on the row below it.
  EXPECT_EQ(display.trimmedRow(4), "");
  EXPECT_EQ(display.trimmedRow(5), "Redo from start");
  EXPECT_EQ(display.trimmedRow(6), "Nombre para el Archivo Destino CARTA");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(7), Column(1)}));
}

TEST_F(KeyboardTest, TextAfterAClosingQuoteIsAskedAgain) {
  keys.type("\"ab\"x").press(pc::enter).type("y").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"y"});
  EXPECT_EQ(display.trimmedRow(5), "Redo from start");
}

// How a typed line splits is the typed-line table's; here, that the answer is its items.
TEST_F(KeyboardTest, TwoItemsSplitAtTheComma) {
  keys.type("a, b").press(pc::enter);
  // The last two values ask for a line end after the answer and for two items.
  PromptDescription two{"", PromptForm::plain, true, 2};
  EXPECT_EQ(keyboard.promptLine(two), (std::vector<Text>{"a", "b"}));
}

TEST_F(KeyboardTest, TheTwoHundredFiftySixthCharacterIsRefused) {
  // A line holds 255 characters. The next one is dropped with one bell, and Enter still accepts
  // what was typed before it.
  keys.type(std::string(256, 'n')).press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{std::string(255, 'n')});
  EXPECT_EQ(display.bells(), 1);
}

TEST_F(KeyboardTest, EditingKeysShapeTheAnswer) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    Text answer;
  };
  // Builds a script of the text, then the editing keys, then Enter. The cast keeps a character
  // above 127 from turning into a negative code.
  auto typed = [](std::string_view text, std::initializer_list<Key> after) {
    std::vector<Key> list;
    for (char c : text) list.push_back(test::charKey(static_cast<std::uint8_t>(c)));
    list.insert(list.end(), after);
    list.push_back(pc::enter);
    return list;
  };
  // At the start Backspace removes the character under the cursor, since none is before it. Right
  // at the end adds a blank. Tab from cursor 3 fills up to 8 characters, so d becomes the ninth.
  // Enter takes the whole line wherever the cursor stands.
  const Case cases[] = {
      {"Backspace at the start", typed("abc", {pc::home, pc::backspace}), "bc"},
      {"Right at the end", typed("ab", {pc::right, test::charKey('c')}), "ab c"},
      {"Tab at cursor 3", typed("abc", {pc::tab, test::charKey('d')}), "abc     d"},
      {"Enter in the middle", typed("abcdef", {pc::home}), "abcdef"},
  };
  // One keyboard serves all the cases, so a key left over from one would spoil the answer of the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Key key : c.keys) keys.press(key);
    EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{c.answer});
  }
}

TEST_F(KeyboardTest, EscAfterTypingClearsTheTextAndLeavesThePrompt) {
  keys.type("abcdef").press(pc::escape);
  std::vector<std::string> rows;
  keys.onWait([&] { rows.push_back(display.trimmedRow(3)); });
  keys.type("x").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"x"});
  ASSERT_GE(rows.size(), 8u);
  // Six letters and Esc are the waits 0 to 6, so entry 7 is the row as it stood after Esc and
  // before x. The blank that ends the prompt is trimmed.
  EXPECT_EQ(rows[7], "Archivo a descomprimir:");
}

TEST_F(KeyboardTest, APromptEndingInColumnEightyStartsTheTypingInColumnOne) {
  keys.type("abc").press(pc::enter);
  // 78 dashes, a colon and a blank fill the 80 columns exactly, so the cursor has to move to the
  // next row before the typing starts.
  PromptDescription wide{std::string(78, '-') + ": "};
  EXPECT_EQ(keyboard.promptLine(wide), std::vector<Text>{"abc"});
  EXPECT_EQ(display.trimmedRow(3), std::string(78, '-') + ":");
  EXPECT_EQ(display.trimmedRow(4), "abc");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(5), Column(1)}));
}

TEST_F(KeyboardTest, CtrlCAfterTypedTextStopsWithTheCursorAfterIt) {
  // Home puts the cursor on the first letter before the break. The keyboard must move it behind
  // the text again, or the break message would overwrite the answer.
  keys.type("CARTA").press(pc::home).press(pc::ctrl('C'));
  try {
    keyboard.promptLine(namePrompt);
    ADD_FAILURE() << "the line was accepted";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.way(), RunStop::Way::breakKey);
  }
  screen.writeSystemOutput("*Break*");
  EXPECT_EQ(display.trimmedRow(3), "Nombre para el Archivo Destino CARTA*Break*");
}

TEST_F(KeyboardTest, TheLineEndStartsFromTheRowWhereEnterWasPressed) {
  // The prompt takes two columns, so 78 of the 85 characters fit on row 3 and 7 go to row 4. After
  // Home the cursor is on row 3, and the line end takes it to row 4, on top of the rest of the
  // answer.
  keys.type(std::string(85, 'x')).press(pc::home).press(pc::enter);
  PromptDescription shortPrompt{"> "};
  EXPECT_EQ(keyboard.promptLine(shortPrompt), std::vector<Text>{std::string(85, 'x')});
  // Enter on the first row of a two-row answer: the line end leaves its second row behind.
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(1)}));
  EXPECT_EQ(display.trimmedRow(4), std::string(7, 'x'));
}

TEST_F(KeyboardTest, NoLineEndAfterLeavesTheCursorOnTheAnswersRow) {
  keys.type("abc").press(pc::enter);
  // The third value turns the line end off. Two columns of prompt and three of text leave the
  // cursor in column 6.
  PromptDescription noLineEnd{"? ", PromptForm::plain, false};
  EXPECT_EQ(keyboard.promptLine(noLineEnd), std::vector<Text>{"abc"});
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(3), Column(6)}));
}

TEST_F(KeyboardTest, AnErrorWhileStoringShowsItsMessageAndAsksAgain) {
  keys.type("abc").press(pc::enter).type("def").press(pc::enter);
  int calls = 0;
  std::vector<Text> stored;
  keyboard.promptLine(archivePrompt, [&](std::vector<Text>&& items) {
    // The error comes from the callback, after the line was split. promptLine catches it, shows
    // its message above the redo line and asks again, so the second call gets "def".
    if (++calls == 1) raise(ErrorCode::outOfStringSpace, Place::current());
    stored = items;
  });
  EXPECT_EQ(stored, std::vector<Text>{"def"});
  EXPECT_EQ(display.trimmedRow(3), "Archivo a descomprimir: abc");
  EXPECT_EQ(display.trimmedRow(4), "");
  EXPECT_EQ(display.trimmedRow(5), "Out of string space");
  EXPECT_EQ(display.trimmedRow(6), "Redo from start");
  EXPECT_EQ(display.trimmedRow(7), "Archivo a descomprimir: def");
}

TEST_F(KeyboardTest, MemoryRunningOutWhileStoringIsOutOfStringSpace) {
  keys.type("abc").press(pc::enter).type("def").press(pc::enter);
  int calls = 0;
  keyboard.promptLine(archivePrompt, [&](std::vector<Text>&&) {
    // A std::bad_alloc is no RunError, yet it must be handled in the same way, with the message
    // for string space, and must not leave promptLine.
    if (++calls == 1) throw std::bad_alloc();
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(display.trimmedRow(5), "Out of string space");
  EXPECT_EQ(display.trimmedRow(6), "Redo from start");
}

TEST_F(KeyboardTest, TheEndOfTheInputWhileALineIsTypedIsInputPastEndOfFile) {
  keys.type("ab").press(pc::home);
  try {
    keyboard.promptLine(archivePrompt);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_STREQ(error.what(), "Input past end of file");
  }
  // The script ends with the cursor at the start of the text. Before the error leaves promptLine
  // the cursor goes behind the text: 24 columns of prompt and two letters make 27.
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(3), Column(27)}));
}

// readKey

struct KeyCodeCase {
  const char* name;
  Key key;
  // The byte readKey must return, with 0 for a key that has no character.
  std::uint8_t code;
};

// Keys that act in a typed line are plain characters here: Ctrl-C gives 3 and stops nothing, and
// Esc, Enter and Backspace give their codes. Extended keys all give the same 0, so a caller cannot
// tell them apart.
const KeyCodeCase keyCodeCases[] = {
    {"s", test::charKey('s'), 's'},
    {"S", test::charKey('S'), 'S'},
    {"Esc", pc::escape, 27},
    {"Enter", pc::enter, 13},
    {"Backspace", pc::backspace, 8},
    {"Tab", pc::tab, 9},
    {"Ctrl-A", pc::ctrl('A'), 1},
    {"Ctrl-C", pc::ctrl('C'), 3},
    {"Ctrl-Z", pc::ctrl('Z'), 26},
    {"Ctrl-Backspace", pc::ctrlBackspace, 127},
    {"Alt with the keypad", Key{200, 0}, 200},
    {"F1", pc::f1, 0},
    {"F12", pc::f12, 0},
    {"Left", pc::left, 0},
    {"Up", pc::up, 0},
    {"Home", pc::home, 0},
    {"End", pc::end, 0},
    {"PgUp", pc::pageUp, 0},
    {"Ins", pc::insert, 0},
    {"Del", pc::del, 0},
    {"Alt-X", pc::altX, 0},
    {"Alt-1", pc::extended(platform::scan::alt1), 0},
    {"Shift-F1", pc::extended(platform::scan::shiftF1), 0},
    {"Ctrl-F1", pc::extended(platform::scan::ctrlF1), 0},
    {"Alt-F1", pc::extended(platform::scan::altF1), 0},
    {"Ctrl-Break", pc::ctrlBreak, 0},
};

TEST_F(KeyboardTest, ReadKeyGivesTheCharacterCodeOrZero) {
  // The whole script is queued first and then read back in table order, which also shows that each
  // call takes exactly one key.
  for (const KeyCodeCase& c : keyCodeCases) keys.press(c.key);
  for (const KeyCodeCase& c : keyCodeCases) {
    // A code of 0 gives a text of one NUL byte, not an empty text, so the length is part of the
    // check.
    EXPECT_EQ(keyboard.readKey(), Text(1, static_cast<char>(c.code))) << c.name;
  }
  EXPECT_EQ(keys.readsPastEnd(), 0);
}

TEST_F(KeyboardTest, ReadKeyShowsNothingAndKeepsTheCursorHidden) {
  screen.putText("Extraigo ? {s/n/Esc=Fin}");
  screen.newRow();
  std::vector<platform::CursorLook> looks;
  // Counted after the question is written, so that only what the reads present is measured: one
  // for each of the two keys.
  int presentsBefore = display.presents();
  keys.onWait([&] { looks.push_back(display.cursorLook()); });
  keys.press(pc::ctrl('C')).press(pc::left);
  EXPECT_EQ(keyboard.readKey(), "\x03");
  EXPECT_EQ(keyboard.readKey(), Text(1, '\0'));
  EXPECT_EQ(looks, (std::vector<platform::CursorLook>(2, platform::CursorLook::hidden)));
  EXPECT_EQ(display.presents(), presentsBefore + 2);
  EXPECT_EQ(display.trimmedRow(4), "");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(4), Column(1)}));
  EXPECT_EQ(display.bells(), 0);
}

TEST_F(KeyboardTest, ReadKeyTakesKeysTypedAheadInOrder) {
  keys.typeAhead("sn");
  EXPECT_EQ(keyboard.readKey(), "s");
  EXPECT_EQ(keyboard.readKey(), "n");
}

TEST_F(KeyboardTest, TheEndOfTheInputInReadKeyIsANormalEnd) {
  // With no keys scripted the first read meets the end of the input. Unlike in promptLine, where
  // that is an error, a single key wait ends the run normally.
  try {
    keyboard.readKey();
    ADD_FAILURE() << "a key came";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.way(), RunStop::Way::normalEnd);
  }
}

}  // namespace
}  // namespace vorn
