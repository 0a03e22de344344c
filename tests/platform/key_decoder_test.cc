// SPDX-License-Identifier: MIT
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorn::platform {
namespace {

using Inputs = std::vector<DecodedInput>;

// The expected value for one keystroke: character code first, then scan code, with the position
// left at its default. Character 0 stands for a key without an ASCII character, told by its scan
// code alone, such as the arrows.
DecodedInput key(std::uint8_t character, std::uint8_t scanCode) {
  return {DecodedInput::Kind::key, {character, scanCode}, {}};
}
// Row comes before column, in the order the terminal sends them: ESC [ 12 ; 40 R is row 12, column
// 40.
DecodedInput report(int row, int column) {
  return {DecodedInput::Kind::cursorReport, {}, {Row(row), Column(column)}};
}

// Bytes fed in one read, then the escape timeout.
Inputs decodeAll(std::string_view bytes, bool reportAwaited = false) {
  KeyDecoder decoder;
  // Has to come before the bytes are fed, since it decides whether ESC [ 1 ; 2 R is read as a
  // report or as a key.
  if (reportAwaited) decoder.awaitCursorReport();
  Inputs out;
  decoder.feed(bytes, out);
  // Settles whatever is still held: a lone ESC becomes the Esc key, and an unfinished ESC [ 1 ; 5
  // gives nothing.
  decoder.timeOut(out);
  return out;
}

// One row of the table. The bytes are a std::string so that they can hold a zero byte, as Ctrl2
// does. An empty key list means that the bytes must give no input at all.
struct Case {
  const char* name;
  std::string bytes;
  Inputs keys;
};

// The case's name and the bytes it feeds, escapes and all.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name << ": " << testing::PrintToString(c.bytes);
}

// Has no state of its own; each row of kCases runs as a separate test, so one failing row doesn't
// hide the others.
class DecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecoderTable, GivesThePcKeys) {
  const Case& c = GetParam();
  EXPECT_EQ(decodeAll(c.bytes), c.keys);
  // The same bytes one at a time, as a slow line might bring them.
  KeyDecoder decoder;
  Inputs out;
  // The view points at the loop's own copy of the byte, which is gone after the call, so the
  // decoder has to store what it holds. No timeout falls between the bytes, or a sequence would be
  // broken up.
  for (char byte : c.bytes) decoder.feed(std::string_view(&byte, 1), out);
  decoder.timeOut(out);
  EXPECT_EQ(out, c.keys) << "fed byte by byte";
}

// In a sequence such as ESC [ 1 ; 5 D the number after the semicolon is 1 plus a sum of modifiers:
// 1 for Shift, 2 for Alt, 4 for Ctrl, 8 for Meta. So 5 is Ctrl, and 6, Ctrl with Shift, gives the
// same key as Ctrl. Meta counts as Alt, and Shift leaves an arrow as it is. Some literals are cut
// in two because a hex escape takes in every hex digit after it: without the cut, ESC and the
// digit 1 would be read as one escape.
const Case kCases[] = {
    // cursor and editing keys, CSI and SS3 forms
    {"Up", "\x1b[A", {key(0, 0x48)}},
    {"Down", "\x1b[B", {key(0, 0x50)}},
    {"Right", "\x1b[C", {key(0, 0x4D)}},
    {"Left", "\x1b[D", {key(0, 0x4B)}},
    {"LeftSs3", "\x1bOD", {key(0, 0x4B)}},
    {"UpSs3", "\x1bOA", {key(0, 0x48)}},
    {"Home", "\x1b[H", {key(0, 0x47)}},
    {"HomeSs3", "\x1bOH", {key(0, 0x47)}},
    {"HomeTilde", "\x1b[1~", {key(0, 0x47)}},
    {"HomeRxvt", "\x1b[7~", {key(0, 0x47)}},
    {"End", "\x1b[F", {key(0, 0x4F)}},
    {"EndTilde", "\x1b[4~", {key(0, 0x4F)}},
    {"EndSs3", "\x1bOF", {key(0, 0x4F)}},
    {"Insert", "\x1b[2~", {key(0, 0x52)}},
    {"Delete", "\x1b[3~", {key(0, 0x53)}},
    {"PageUp", "\x1b[5~", {key(0, 0x49)}},
    {"PageDown", "\x1b[6~", {key(0, 0x51)}},
    {"Keypad5", "\x1b[E", {key(0, 0x4C)}},
    {"KeypadEnter", "\x1bOM", {key(13, 0x1C)}},
    // modifiers from the xterm parameter
    {"CtrlLeft", "\x1b[1;5D", {key(0, 0x73)}},
    {"CtrlRight", "\x1b[1;5C", {key(0, 0x74)}},
    {"CtrlHome", "\x1b[1;5H", {key(0, 0x77)}},
    {"CtrlEnd", "\x1b[1;5F", {key(0, 0x75)}},
    {"CtrlPageUp", "\x1b[5;5~", {key(0, 0x84)}},
    {"CtrlPageDown", "\x1b[6;5~", {key(0, 0x76)}},
    {"CtrlShiftLeft", "\x1b[1;6D", {key(0, 0x73)}},
    {"ShiftLeft", "\x1b[1;2D", {key(0, 0x4B)}},
    {"AltLeft", "\x1b[1;3D", {key(0, 0x9B)}},
    {"MetaUp", "\x1b[1;9A", {key(0, 0x98)}},
    {"CtrlUp", "\x1b[1;5A", {key(0, 0x8D)}},
    {"CtrlDelete", "\x1b[3;5~", {key(0, 0x93)}},
    {"CtrlLeftSs3Digit", "\x1bO5D", {key(0, 0x73)}},
    // function keys
    {"F1", "\x1bOP", {key(0, 0x3B)}},
    {"F1Csi", "\x1b[11~", {key(0, 0x3B)}},
    {"F2", "\x1bOQ", {key(0, 0x3C)}},
    {"F3", "\x1bOR", {key(0, 0x3D)}},
    {"F4", "\x1bOS", {key(0, 0x3E)}},
    {"F5", "\x1b[15~", {key(0, 0x3F)}},
    {"F6", "\x1b[17~", {key(0, 0x40)}},
    {"F9", "\x1b[20~", {key(0, 0x43)}},
    {"F10", "\x1b[21~", {key(0, 0x44)}},
    {"F11", "\x1b[23~", {key(0, 0x85)}},
    {"F12", "\x1b[24~", {key(0, 0x86)}},
    {"F1Console", "\x1b[[A", {key(0, 0x3B)}},
    {"F5Console", "\x1b[[E", {key(0, 0x3F)}},
    {"ShiftF1", "\x1b[1;2P", {key(0, 0x54)}},
    {"CtrlF1", "\x1b[1;5P", {key(0, 0x5E)}},
    {"AltF1", "\x1b[1;3P", {key(0, 0x68)}},
    {"ShiftF3", "\x1b[1;2R", {key(0, 0x56)}},
    {"CtrlF3", "\x1b[1;5R", {key(0, 0x60)}},
    {"ShiftF5", "\x1b[15;2~", {key(0, 0x58)}},
    {"CtrlF10", "\x1b[21;5~", {key(0, 0x67)}},
    {"AltF10", "\x1b[21;3~", {key(0, 0x71)}},
    {"ShiftF11", "\x1b[23;2~", {key(0, 0x87)}},
    {"ShiftF12", "\x1b[24;2~", {key(0, 0x88)}},
    {"CtrlF11", "\x1b[23;5~", {key(0, 0x89)}},
    {"CtrlF12", "\x1b[24;5~", {key(0, 0x8A)}},
    {"AltF11", "\x1b[23;3~", {key(0, 0x8B)}},
    {"AltF12", "\x1b[24;3~", {key(0, 0x8C)}},
    // tab, enter, backspace, escape
    {"Tab", "\t", {key(9, 0x0F)}},
    {"ShiftTab", "\x1b[Z", {key(0, 0x0F)}},
    {"Enter", "\r", {key(13, 0x1C)}},
    {"CtrlJ", "\n", {key(10, 0x24)}},
    {"BackspaceDel", "\x7f", {key(8, 0x0E)}},
    {"BackspaceCtrlH", "\b", {key(8, 0x0E)}},
    {"EscAlone", "\x1b", {key(27, 0x01)}},
    {"EscTwice", "\x1b\x1b", {key(27, 0x01), key(27, 0x01)}},
    {"EscThenUp", "\x1b\x1b[A", {key(27, 0x01), key(0, 0x48)}},
    // control letters and the other control bytes
    {"CtrlA", "\x01", {key(1, 0x1E)}},
    {"CtrlC", "\x03", {key(3, 0x2E)}},
    {"CtrlU", "\x15", {key(21, 0x16)}},
    {"CtrlZ", "\x1a", {key(26, 0x2C)}},
    {"Ctrl2", std::string(1, '\0'), {key(0, 0x03)}},
    {"CtrlBackslash", "\x1c", {key(28, 0x2B)}},
    {"CtrlRightBracket", "\x1d", {key(29, 0x1B)}},
    {"CtrlCaret", "\x1e", {key(30, 0x07)}},
    {"CtrlUnderscore", "\x1f", {key(31, 0x0C)}},
    // printable ASCII
    {"Letters", "aZ", {key('a', 0x1E), key('Z', 0x2C)}},
    {"DigitsAndSigns",
     "1!,/ ",
     {key('1', 0x02), key('!', 0x02), key(',', 0x33), key('/', 0x35), key(' ', 0x39)}},
    // Alt from an ESC prefix
    {"AltX", "\x1bx", {key(0, 0x2D)}},
    {"AltShiftX", "\x1bX", {key(0, 0x2D)}},
    {"AltQ", "\x1bq", {key(0, 0x10)}},
    {"AltM", "\x1bm", {key(0, 0x32)}},
    {"Alt1",
     "\x1b"
     "1",
     {key(0, 0x78)}},
    {"Alt0",
     "\x1b"
     "0",
     {key(0, 0x81)}},
    {"AltMinus", "\x1b-", {key(0, 0x82)}},
    {"AltEquals", "\x1b=", {key(0, 0x83)}},
    {"AltBackspace", "\x1b\x7f", {key(0, 0x0E)}},
    {"AltBracketAlone", "\x1b[", {key(0, 0x1A)}},
    {"AltOAlone", "\x1bO", {key(0, 0x18)}},
    // UTF-8 to code page 437
    {"AccentedLetters", "\xc3\xa9\xc3\xb1\xc3\x91", {key(0x82, 0), key(0xA4, 0), key(0xA5, 0)}},
    {"BoxDrawing", "\xe2\x94\x80\xe2\x95\x94", {key(0xC4, 0), key(0xC9, 0)}},
    {"Smiley", "\xe2\x98\xba", {key(0x01, 0)}},
    {"NoCodeIsDropped",
     "a\xe2\x82\xac"
     "b",
     {key('a', 0x1E), key('b', 0x30)}},
    {"EmojiIsDropped",
     "\xf0\x9f\x98\x80"
     "c",
     {key('c', 0x2E)}},
    {"StrayContinuationDropped",
     "\x80"
     "a",
     {key('a', 0x1E)}},
    {"OverlongDropped",
     "\xc0\xaf\xe0\x80\xaf"
     "a",
     {key('a', 0x1E)}},
    {"CutUtf8ThenAscii",
     "\xc3"
     "a",
     {key('a', 0x1E)}},
    {"CutUtf8AtTheEnd", "a\xe2\x94", {key('a', 0x1E)}},
    // what is no key
    {"ReportWithoutQueryIsNoKey", "\x1b[12;40R", {}},
    {"UnknownCsiDropped", "\x1b[99~x", {key('x', 0x2D)}},
    {"PrivateCsiDropped", "\x1b[?1;2cx", {key('x', 0x2D)}},
    {"BrokenCsiKeepsWhatFollows", "\x1b[1\x03", {key(3, 0x2E)}},
    {"UnfinishedCsiDropped", "\x1b[1;5", {}},
    {"KeysInARow",
     "ab\x1b[Dc\r",
     {key('a', 0x1E), key('b', 0x30), key(0, 0x4B), key('c', 0x2E), key(13, 0x1C)}},
};

INSTANTIATE_TEST_SUITE_P(Keys, DecoderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // This becomes the end of the test's name, so the names in the table
                           // must be unique and made of letters, digits and underscores.
                           return info.param.name;
                         });

TEST(KeyDecoder, HoldsACutSequenceUntilItsRestArrives) {
  KeyDecoder decoder;
  Inputs out;
  // The x is complete and comes out at once. What follows it could still become one of several
  // keys, so it is held.
  decoder.feed("x\x1b[1;", out);
  EXPECT_EQ(out, Inputs{key('x', 0x2D)});
  EXPECT_TRUE(decoder.holding());
  // Completes ESC [ 1 ; 5 D, which is Ctrl-Left.
  decoder.feed("5D", out);
  // The extra parentheses keep the macro from taking the commas inside the braces as separators
  // between its arguments.
  EXPECT_EQ(out, (Inputs{key('x', 0x2D), key(0, 0x73)}));
  EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoder, EscIsOnlyEscWhenNothingFollowsInTime) {
  KeyDecoder decoder;
  Inputs out;
  decoder.feed("\x1b", out);
  // An ESC may be the key itself, the start of a sequence or an Alt prefix, so nothing is given
  // out until more bytes or the timeout decide.
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.holding());
  decoder.timeOut(out);
  EXPECT_EQ(out, Inputs{key(27, 0x01)});
  EXPECT_FALSE(decoder.holding());
  decoder.feed("x", out);  // after the timeout a letter is a letter, not Alt
  EXPECT_EQ(out.back(), key('x', 0x2D));
}

TEST(KeyDecoder, CursorReportOnlyWhileAwaited) {
  EXPECT_EQ(decodeAll("\x1b[12;40R", true), Inputs{report(12, 40)});
  // The same bytes are either a report from row 1, column 2 or Shift-F3; only the wait tells them
  // apart, as the next check shows.
  EXPECT_EQ(decodeAll("\x1b[1;2R", true), Inputs{report(1, 2)});
  EXPECT_EQ(decodeAll("\x1b[1;2R", false), Inputs{key(0, 0x56)});
}

TEST(KeyDecoder, ReportAfterTypedKeysAndInPiecesKeepsTheKeysInOrder) {
  KeyDecoder decoder;
  decoder.awaitCursorReport();
  Inputs out;
  // The reads are cut inside the sequences. ESC [ joins the D of the next read and gives Left,
  // which must not end the wait; the report is then put together from 2, 5; and 1R as row 25,
  // column 1, and the c after it is a plain key.
  decoder.feed("ab\x1b[", out);
  decoder.feed("D\x1b[2", out);
  decoder.feed("5;", out);
  decoder.feed("1Rc", out);
  EXPECT_EQ(out,
            (Inputs{key('a', 0x1E), key('b', 0x30), key(0, 0x4B), report(25, 1), key('c', 0x2E)}));
  out.clear();
  decoder.feed("\x1b[1;2R", out);  // the wait has ended: this is Shift-F3 again
  EXPECT_EQ(out, Inputs{key(0, 0x56)});
}

// Whatever bytes come, and however the reads cut them, the keys are the same as from one
// read, and nothing is held once the escape timeout has passed.
TEST(KeyDecoder, AnyBytesInAnyPiecesGiveTheSameKeys) {
  // ESC and the opening bracket are repeated to be drawn more often, so that many rounds contain
  // sequences and not just loose characters.
  const std::string alphabet = std::string("\x1b\x1b\x1b[[O;;0123456789~ABCDHFPQRSZMR") +
                               "az\x7f\x08\x0d\x03\x00\xc3\xb1\xe2\x82\xac\xff\x80";
  // The fixed seed gives the same bytes on each run with the same standard library, so a failing
  // round can be repeated.
  std::mt19937 random(20261231);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    for (int i = 0; i < length; ++i) {
      bytes.push_back(
          alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]);
    }
    // Even rounds wait for a report and odd ones don't, so both readings of a final R come up.
    const bool awaited = round % 2 == 0;
    const Inputs whole = decodeAll(bytes, awaited);

    KeyDecoder decoder;
    if (awaited) decoder.awaitCursorReport();
    Inputs pieces;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 5)(random);
      // substr() cuts the last piece at the end of the bytes, so size may reach past it. It would
      // throw for a start beyond the end, which the loop condition rules out.
      decoder.feed(std::string_view(bytes).substr(at, size), pieces);
      at += size;
    }
    // One timeout after the last piece, just as in decodeAll(). A timeout between pieces would
    // settle a held sequence early, and the two results could rightly differ.
    decoder.timeOut(pieces);
    // Stops at the first round that differs and prints its bytes escaped, since raw control bytes
    // would upset the terminal.
    ASSERT_EQ(pieces, whole) << testing::PrintToString(bytes);
    ASSERT_FALSE(decoder.holding()) << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoder, AnEndlessSequenceIsNotHeldForever) {
  KeyDecoder decoder;
  Inputs out;
  // The digits never reach a final byte, so the decoder has to give up by length and not wait for
  // an end.
  decoder.feed("\x1b[" + std::string(100000, '1'), out);
  decoder.feed("a", out);
  EXPECT_FALSE(decoder.holding());
  // The letter a could itself end such a sequence. That it arrives as a key shows that the digits
  // were no longer being collected.
  EXPECT_EQ(out.back(), key('a', 0x1E));
}

}  // namespace
}  // namespace vorn::platform
