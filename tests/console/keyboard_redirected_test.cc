// SPDX-License-Identifier: MIT
// Prompts and keys when standard input, standard output or both are not the console.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_error.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/pc_keys.h"
#include "support/scripted_keys.h"
#include "support/string_sink.h"

namespace vorn {
namespace {

using platform::CellPosition;
using test::ScriptedKeys;
using test::StringSink;
namespace pc = test::pc;

// Runs the keyboard against scripted keys, a display in memory and an output that collects its
// bytes, with input, output or both redirected. With input redirected, bytes count as keys and the
// end of the data matters: an error inside a line, a normal end at a single key. With output
// redirected, prompts and accepted lines go to the sink, while the typing is echoed on the screen
// if the input is still the console.
const PromptDescription archivePrompt{"Archivo a descomprimir: ", PromptForm::plain};
const PromptDescription keepQuestion{"Conserva este archivo. (s/n)", PromptForm::question};

// Standard input redirected: every byte is one key of that character code.
class RedirectedInputTest : public ::testing::Test {
 protected:
  platform::HeadlessDisplay display;
  // The null sink means standard output is the console. The members are in order of use: the
  // screen refers to the display, and the keyboard to the screen and the bytes, so each must be
  // built first and destroyed last.
  Screen screen{display, nullptr};
  ScriptedKeys bytes;
  Keyboard keyboard{screen, bytes, true};
};

TEST_F(RedirectedInputTest, ACarriageReturnAcceptsTheLineAndALineFeedDoesNothing) {
  // The comma makes two items where one is asked for, so the first line is refused and asked
  // again. The line feed after it arrives at the start of the second answer and must not become
  // part of it.
  bytes.type("a,b\r\nxyz\r\n");
  EXPECT_TRUE(keyboard.inputRedirected());
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"xyz"});
  // The screen is still the console, so it shows the typing.
  EXPECT_EQ(display.trimmedRow(1), "Archivo a descomprimir: a,b");
  EXPECT_EQ(display.trimmedRow(2), "");
  EXPECT_EQ(display.trimmedRow(3), "Redo from start");
  EXPECT_EQ(display.trimmedRow(4), "Archivo a descomprimir: xyz");
  EXPECT_EQ(bytes.remaining(), 1u);  // the last line feed waits for the next read
}

TEST_F(RedirectedInputTest, ANulByteIsNoKey) {
  // The length is given because a string built from the literal alone would stop at the NUL.
  bytes.type(std::string("a\0b\r", 4));
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"ab"});
}

TEST_F(RedirectedInputTest, TheByteOfCtrlCIsABreak) {
  bytes.type("ab\x03x\r");
  EXPECT_THROW(keyboard.promptLine(archivePrompt), RunStop);
}

TEST_F(RedirectedInputTest, TheEndOfTheInputInsideALineIsInputPastEndOfFile) {
  // The first line ends with a carriage return and is good; the data runs out within the second.
  bytes.type("one\rtwo");
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"one"});
  try {
    keyboard.promptLine(archivePrompt);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::inputPastEndOfFile);
    EXPECT_STREQ(error.what(), "Input past end of file");
  }
  EXPECT_EQ(display.trimmedRow(2), "Archivo a descomprimir: two");
  // The prompt takes 24 columns and "two" three more, so the cursor stays at 28 with no line end
  // written.
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(2), Column(28)}));
}

TEST_F(RedirectedInputTest, ReadKeyReturnsEachByteAndEndsNormallyAtTheEnd) {
  bytes.type("s\n");
  EXPECT_EQ(keyboard.readKey(), "s");
  EXPECT_EQ(keyboard.readKey(), "\n");
  try {
    keyboard.readKey();
    ADD_FAILURE() << "a key came";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.way(), RunStop::Way::normalEnd);
  }
}

TEST_F(RedirectedInputTest, AnInputThatFailsIsReportedAtTheQuestionAsAtAPrompt) {
  // A failed read differs from the end of the data: readKey must raise an error here, where a
  // plain end would stop the run normally.
  bytes.type("s").failAfterLast();
  EXPECT_EQ(keyboard.readKey(), "s");
  try {
    keyboard.readKey();
    ADD_FAILURE() << "the run went on";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::inputPastEndOfFile);
  } catch (const RunStop&) {
    ADD_FAILURE() << "a failed read ended the run as a normal end";
  }
  ScriptedKeys failing;
  failing.type("ab").failAfterLast();
  Keyboard prompt{screen, failing, true};
  try {
    prompt.promptLine(archivePrompt);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code(), ErrorCode::inputPastEndOfFile);
  }
}

// Standard output redirected.
class RedirectedOutputTest : public ::testing::Test {
 protected:
  platform::HeadlessDisplay display;
  StringSink output;
  Screen screen{display, &output};
  ScriptedKeys keys;
};

TEST_F(RedirectedOutputTest, ThePromptAndTheLineGoToTheOutputAndTheTypingToTheScreen) {
  Keyboard keyboard(screen, keys, false);
  std::vector<std::string> flushedAtWait;
  // The callback runs at each request for a key, so the first entry shows what had been flushed
  // before any typing.
  keys.onWait([&] { flushedAtWait.push_back(output.flushed()); });
  keys.type("abc").press(pc::home).type("x").press(pc::enter);
  // Home goes back to the first character and x replaces the a, as typing overwrites unless insert
  // mode is on.
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"xbc"});
  EXPECT_EQ(output.bytes(), "Archivo a descomprimir: xbc\r\n");
  // The screen shows the echo and its line end, not the prompt.
  EXPECT_EQ(display.trimmedRow(1), "xbc");
  EXPECT_EQ(screen.screenCursor(), (CellPosition{Row(2), Column(1)}));
  ASSERT_FALSE(flushedAtWait.empty());
  EXPECT_EQ(flushedAtWait.front(), "Archivo a descomprimir: ");
}

TEST_F(RedirectedOutputTest, TheRedoSequenceGoesToTheOutput) {
  Keyboard keyboard(screen, keys, false);
  keys.type("a,b").press(pc::enter).type("s").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine(keepQuestion), std::vector<Text>{"s"});
  // A refused line is still written with its line end, then come an empty line, the message and
  // the prompt again. The screen gets the two typed lines only, on rows 1 and 2.
  EXPECT_EQ(output.bytes(),
            "Conserva este archivo. (s/n)? a,b\r\n\r\nRedo from start\r\n"
            "Conserva este archivo. (s/n)? s\r\n");
  EXPECT_EQ(display.trimmedRow(1), "a,b");
  EXPECT_EQ(display.trimmedRow(2), "s");
}

TEST_F(RedirectedOutputTest, CtrlCDropsTheTypedLine) {
  Keyboard keyboard(screen, keys, false);
  keys.type("CARTA").press(pc::ctrl('C'));
  EXPECT_THROW(keyboard.promptLine(archivePrompt), RunStop);
  // A line reaches the output only once it is accepted, so after the break there is just the
  // prompt, without a line end.
  EXPECT_EQ(output.bytes(), "Archivo a descomprimir: ");
  EXPECT_EQ(display.trimmedRow(1), "CARTA");
}

TEST_F(RedirectedOutputTest, WithInputRedirectedTooTheTypingIsShownNowhere) {
  Keyboard keyboard(screen, keys, true);
  // The two backspaces take c and b from "abc", and x then makes "ax". The output receives that
  // result and no trace of the editing.
  keys.type("a,b\r\nabc\x08\x08x\r\n");
  EXPECT_EQ(keyboard.promptLine(archivePrompt), std::vector<Text>{"ax"});
  EXPECT_EQ(output.bytes(),
            "Archivo a descomprimir: a,b\r\n\r\nRedo from start\r\n"
            "Archivo a descomprimir: ax\r\n");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(display.trimmedRow(row), "") << row;
  EXPECT_EQ(display.bells(), 0);
}

TEST_F(RedirectedOutputTest, TheOutputIsFlushedBeforeASingleKeyWaitThatBlocksOnly) {
  Keyboard keyboard(screen, keys, true);
  std::vector<std::string> flushedAtWait;
  keys.onWait([&] { flushedAtWait.push_back(output.flushed()); });
  // The first and the last key have to be waited for, the two between are typed ahead. A flush
  // before a blocking wait lets the reader of the output see the question; for a key already there
  // it would be wasted.
  keys.type("n").typeAhead("ns").type("x");
  for (const char* question : {"one? ", "two? ", "three? ", "four? "}) {
    screen.putText(question);
    keyboard.readKey();
  }
  // The keys typed ahead are taken without a flush; the last key had to be waited for.
  EXPECT_EQ(flushedAtWait,
            (std::vector<std::string>{"one? ", "one? ", "one? ", "one? two? three? four? "}));
  EXPECT_EQ(output.flushes(), 2);
}

}  // namespace
}  // namespace vorn
