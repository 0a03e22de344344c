// SPDX-License-Identifier: MIT
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fake_terminal.h"

namespace vorn::platform {
namespace {

using test::FakeTerminal;

// Checks how TerminalKeys turns terminal bytes into keys, each a character code with a PC scan
// code. The FakeTerminal is scripted with what its reads will give: typed bytes, pauses, cursor
// reports, an interruption or a hang-up. The tests then call waitKey(), keyWaiting() or
// askCursorPosition() and compare the results. Collecting stops early when waitKey() gives
// nothing, so a missing key shows up as a shorter list.
std::vector<Key> drain(TerminalKeys& keys, std::size_t count) {
  std::vector<Key> out;
  while (out.size() < count) {
    const auto key = keys.waitKey();
    if (!key) break;
    out.push_back(*key);
  }
  return out;
}

TEST(TerminalKeys, KeysTypedAheadComeInOrderAcrossReads) {
  FakeTerminal terminal;
  terminal.type("ab");
  terminal.type("\x1b[D\r");
  TerminalKeys keys(terminal);
  // The left arrow has no character, so it comes as code 0 with scan code 0x4B.
  EXPECT_EQ(drain(keys, 4), (std::vector<Key>{{'a', 0x1E}, {'b', 0x30}, {0, 0x4B}, {13, 0x1C}}));
}

TEST(TerminalKeys, SequenceSplitAcrossReads) {
  FakeTerminal terminal;
  terminal.type("\x1b[1;");
  terminal.type("5D");
  TerminalKeys keys(terminal);
  EXPECT_EQ(keys.waitKey(), (Key{0, 0x73}));
}

TEST(TerminalKeys, EscAloneAfterTheTimeout) {
  FakeTerminal terminal;
  terminal.type("\x1b");
  // Esc is also the first byte of longer sequences; the silence after it is what makes it a key by
  // itself.
  terminal.pause();
  terminal.type("x");
  TerminalKeys keys(terminal);
  EXPECT_EQ(drain(keys, 2), (std::vector<Key>{{27, 0x01}, {'x', 0x2D}}));
}

TEST(TerminalKeys, KeyWaitingNeverWaitsForAKey) {
  FakeTerminal terminal;
  TerminalKeys keys(terminal);
  EXPECT_FALSE(keys.keyWaiting());  // an unscripted read without a time limit would end
  terminal.type("q");
  EXPECT_TRUE(keys.keyWaiting());
  EXPECT_TRUE(keys.keyWaiting());  // asking again takes nothing
  EXPECT_EQ(keys.waitKey(), (Key{'q', 0x10}));
  EXPECT_FALSE(keys.keyWaiting());
}

TEST(TerminalKeys, KeyWaitingResolvesAnEscAlone) {
  FakeTerminal terminal;
  terminal.type("\x1b");
  terminal.pause();
  TerminalKeys keys(terminal);
  // The first byte alone does not settle it, so the short wait for the rest of a sequence happens
  // inside this call.
  EXPECT_TRUE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), (Key{27, 0x01}));
}

TEST(TerminalKeys, CursorReportInPiecesAfterTypedKeys) {
  FakeTerminal terminal;
  terminal.type("ab");
  terminal.answerCursorQueriesInPieces({"\x1b[1", "2;3", "4R", "c"});
  TerminalKeys keys(terminal);
  EXPECT_EQ(keys.askCursorPosition(), (CellPosition{Row(12), Column(34)}));
  EXPECT_EQ(terminal.written(), "\x1b[6n");
  // The report is cut out of the input, while the keys typed before and after it keep their order.
  EXPECT_EQ(drain(keys, 3), (std::vector<Key>{{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}}));
}

TEST(TerminalKeys, EscTypedJustBeforeTheReportStaysEsc) {
  FakeTerminal terminal;
  terminal.type("\x1b");
  terminal.answerCursorQueries(3, 7);
  TerminalKeys keys(terminal);
  // The input holds two Esc bytes in a row: the first is the key, the second begins the report.
  EXPECT_EQ(keys.askCursorPosition(), (CellPosition{Row(3), Column(7)}));
  terminal.pause();
  EXPECT_EQ(keys.waitKey(), (Key{27, 0x01}));
}

TEST(TerminalKeys, NoAnswerGivesNothingAndALateAnswerIsNoKey) {
  FakeTerminal terminal;
  TerminalKeys keys(terminal);
  // The question stays open after this. The report and Shift-F3 can be the same bytes, so one such
  // sequence is taken as the late answer, and only the next one is a key.
  EXPECT_EQ(keys.askCursorPosition(), std::nullopt);
  terminal.type("\x1b[1;2R");  // late: not Shift-F3
  terminal.type("x");
  EXPECT_EQ(keys.waitKey(), (Key{'x', 0x2D}));
  terminal.type("\x1b[1;2R");  // the answer has come: from now on it is Shift-F3
  EXPECT_EQ(keys.waitKey(), (Key{0, 0x56}));
}

TEST(TerminalKeys, InterruptedWaitDoesTheActionAndGoesOn) {
  FakeTerminal terminal;
  terminal.interrupt();
  terminal.type("z");
  TerminalKeys keys(terminal);
  int redraws = 0;
  keys.setInterruptAction([&] { ++redraws; });
  // The interruption runs the action once and does not end the wait, so the caller just sees the
  // key.
  EXPECT_EQ(keys.waitKey(), (Key{'z', 0x2C}));
  EXPECT_EQ(redraws, 1);
}

TEST(TerminalKeys, EndOfTheTerminalEndsTheKeysAfterWhatCame) {
  FakeTerminal terminal;
  terminal.type("k\x1b");
  terminal.hangUp();
  TerminalKeys keys(terminal);
  // With the terminal gone nothing can follow the Esc, so it is given as a key before the end is
  // reported.
  EXPECT_EQ(drain(keys, 5), (std::vector<Key>{{'k', 0x25}, {27, 0x01}}));
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  EXPECT_FALSE(keys.keyWaiting());
}

TEST(TerminalKeys, DiscardWaitingDropsTypedKeysOnly) {
  FakeTerminal terminal;
  terminal.type("abc");
  TerminalKeys keys(terminal);
  EXPECT_TRUE(keys.keyWaiting());
  terminal.type("de");
  // "abc" was there when keyWaiting() looked, and "de" came later; both must be dropped.
  keys.discardWaiting();
  EXPECT_FALSE(keys.keyWaiting());
  terminal.type("f");
  EXPECT_EQ(keys.waitKey(), (Key{'f', 0x21}));
}

}  // namespace
}  // namespace vorn::platform
