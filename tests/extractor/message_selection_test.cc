// SPDX-License-Identifier: MIT
// The message walk on small forward files: where a skipped message ends, what the header and
// title items hold, what each key does, and the message screen.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/posix/charset_list.h"
#include "support/pc_keys.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using platform::Key;
using test::archiveLine;
using test::reportRow;
using test::ScreenShot;
using test::TestMachine;
namespace pc = test::pc;

// Drives complete runs of the extractor over small forward files held in strings, then compares
// what the operator saw with what landed in the output folder. Each test builds its own
// TestMachine, and prepare() makes the folders, sets the forward file and queues the archive name.
// Keys for the message screens must therefore be queued after prepare() and before run().
// offerOf() reduces a message screen to "H|T" and reports() picks out error rows, which lets a
// whole walk be stated as a list of strings. The later tests look at exact rows, the cursor and
// raw bytes instead.
constexpr char kQuestion[] = "Extraigo ? {s/n/Esc=Fin}";
// Header text starts in column 20. offerOf() strips this indent and the tests that compare whole
// rows put it back, so both sides depend on the same width.
const std::string kHeaderIndent(19, ' ');

// Header and title of a message screen whose header and title fit their rows, as "H|T".
std::string offerOf(const ScreenShot& shot) {
  // A header of 62 bytes or more starts on row 11, not here. This row would then be blank and the
  // result would begin with "|".
  std::string header = shot.row(10);
  header.erase(0, std::min(header.size(), kHeaderIndent.size()));
  std::string title = shot.row(12);
  const std::string label = "Titulo: ";
  // The label goes only when its closing blank is there too. With an empty title the row reads
  // "Titulo:" once its end blanks are cut, so the comparison fails and the label stays in the
  // result.
  if (title.compare(0, label.size(), label) == 0) title.erase(0, label.size());
  return header + "|" + title;
}

std::vector<std::string> offers(const TestMachine& machine) {
  std::vector<std::string> all;
  for (const ScreenShot& shot : machine.messageScreens()) all.push_back(offerOf(shot));
  return all;
}

// Rows of the final screen that hold an error report.
std::vector<std::string> reports(const TestMachine& machine) {
  std::vector<std::string> found;
  for (const std::string& row : machine.rows()) {
    // The match is on the module text and not on a message, so a report of an error that no test
    // foresaw is found as well.
    if (row.find(" in module VORN14") != std::string::npos) found.push_back(row);
  }
  return found;
}

// The run up to the first message, on the usual folders, with `forward` as the unpacked file.
void prepare(TestMachine& machine, std::string forward) {
  machine.prepareFolders();
  machine.setForwardFile(std::move(forward));
  // These keys answer the archive prompt. Queued here, they leave the keys a caller adds
  // afterwards to the message questions.
  machine.keys.type(archiveLine());
}

// One walk: the forward file, the keys and the screens it must give. Where fewer screens come than
// there are keys, as with "nn" against one offer, the spare key stays unread and the test does not
// count it.
struct WalkCase {
  const char* name;
  std::string forward;
  std::string keys;  // one per message screen
  std::vector<std::string> offers;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of its type. Without it, a struct that has no stream operator is printed as raw
// bytes.
void PrintTo(const WalkCase& c, std::ostream* out) {
  *out << c.name;
}

// Adds nothing to its base. It carries the parameter type and the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P share.
class SkipWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SkipWalk, OffersTheMessagesTheItemRulesFind) {
  const WalkCase& c = GetParam();
  TestMachine machine;
  prepare(machine, c.forward);
  machine.keys.type(c.keys);

  // The status is 0 even where the file stops inside a body or right after a title: a skip that
  // meets the end of the file ends the walk normally.
  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(offers(machine), c.offers);
  EXPECT_EQ(reports(machine), std::vector<std::string>{});
  EXPECT_EQ(machine.file("out/fwd.id"), "");
}

// A second message after the first one's body, so that a skip shows where it stopped.
std::string twoMessages(std::string firstBody) {
  // A skip that misses the end of `firstBody` reads on through H2, T2 and dos to the last /EX,
  // which uses up the file and gives one offer. With "uno\r\n/EX\r\n" it stops at the first /EX,
  // H2 is the next header and there are two offers.
  return "H1\r\nT1\r\n" + firstBody + "H2\r\nT2\r\ndos\r\n/EX\r\n";
}

const std::vector<std::string> kBoth = {"H1|T1", "H2|T2"};
const std::vector<std::string> kFirstOnly = {"H1|T1"};

// In TerminatorAmongItemsOfOneLine the skip reads a, then /EX, and stops in mid-line, so the rest
// of that line, b, is the next header and T2 its title. The strings with NULs pass their length,
// 36 and 39 bytes, because a plain literal would end at the first NUL; the number must change with
// the text. One of them is split after \x00 because the digit 1 would otherwise join the hex
// escape. In QuotedBodyLineEndsAtItsLineEnd a quote running over lines would swallow the first /EX
// and H2.
INSTANTIATE_TEST_SUITE_P(
    MessageSelection, SkipWalk,
    ::testing::Values(
        WalkCase{"UpperCaseTerminator", twoMessages("uno\r\n/EX\r\n"), "nn", kBoth},
        WalkCase{"LowerCaseTerminator", twoMessages("uno\r\n/ex\r\n"), "nn", kBoth},
        WalkCase{"MixedCaseTerminator", twoMessages("uno\r\n/eX\r\n"), "nn", kBoth},
        WalkCase{"SpacesBeforeTheTerminator", twoMessages("uno\r\n   /EX\r\n"), "nn", kBoth},
        WalkCase{"TabBeforeTheTerminator", twoMessages("uno\r\n\t/EX\r\n"), "nn", kBoth},
        WalkCase{"SpacesAfterTheTerminator", twoMessages("uno\r\n/EX  \r\n"), "nn", kBoth},
        WalkCase{"TerminatorWithoutBody", twoMessages("/EX\r\n"), "nn", kBoth},
        // Not a terminator for a skip: it runs on to the next message's terminator.
        WalkCase{"ExtraIsNoTerminator", twoMessages("uno\r\n/EXTRA\r\n"), "nn", kFirstOnly},
        WalkCase{"ExitIsNoTerminator", twoMessages("uno\r\n/Exit\r\n"), "nn", kFirstOnly},
        WalkCase{"TerminatorWithTextAfter", twoMessages("uno\r\n/EX fin\r\n"), "nn", kFirstOnly},
        WalkCase{"TabAfterTheTerminator", twoMessages("uno\r\n/EX\t\r\n"), "nn", kFirstOnly},
        WalkCase{"TerminatorAmongItemsOfOneLine",
                 "H1\r\nT1\r\na,/EX,b\r\nT2\r\ndos\r\n/EX\r\n",
                 "nn",
                 {"H1|T1", "b|T2"}},
        // Header and title run to the end of their lines, commas and quotes included.
        WalkCase{"HeaderWithAComma",
                 "SB ALL, @ WW\r\nTitulo\r\nuno\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                 "nn",
                 {"SB ALL, @ WW|Titulo", "H2|T2"}},
        WalkCase{"TitleWithAComma",
                 "H1\r\nUno, dos\r\nb\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                 "nn",
                 {"H1|Uno, dos", "H2|T2"}},
        WalkCase{"TitleWithBalancedQuotes",
                 "H1\r\n  \"Uno, dos\" y tres  \r\nb\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                 "nn",
                 {"H1|\"Uno, dos\" y tres", "H2|T2"}},
        WalkCase{"TitleWithAQuoteThatStaysOpen",
                 "H1\r\n\"Uno\r\nb\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                 "nn",
                 {"H1|\"Uno", "H2|T2"}},
        WalkCase{"HeaderWithAQuoteThatStaysOpen",
                 "\"SB ALL @ WW\r\nT1\r\nb\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                 "nn",
                 {"\"SB ALL @ WW|T1", "H2|T2"}},
        WalkCase{"TabsAndNulsInHeaderAndTitle",
                 std::string("\tH\x00"
                             "1  \r\n T\x00"
                             "1,\r\nb\r\n/EX\r\nH2\r\nT2\r\n/EX\r\n",
                             36),
                 "nn",
                 {"H1|T1,", "H2|T2"}},
        // Lines of spaces, TABs and NULs before a header belong to no message.
        WalkCase{"BlankLinesBeforeAndBetweenMessages",
                 std::string("\r\n  \t\r\nH1\r\nT1\r\n/EX\r\n\r\n\x00 \r\nH2\r\nT2\r\n/EX\r\n", 39),
                 "nn", kBoth},
        WalkCase{"BlankLinesAfterTheLastMessage", "H1\r\nT1\r\n/EX\r\n\r\n \t \r\n\r\n", "n",
                 kFirstOnly},
        WalkCase{"BlankLinesWithoutALastLineEnd", "H1\r\nT1\r\n/EX\r\n\r\n  ", "n", kFirstOnly},
        WalkCase{"BlankLinesUpToTheEndOfFileCharacter", "H1\r\nT1\r\n/EX\r\n\r\n\x1aH9\r\nT9\r\n",
                 "n", kFirstOnly},
        WalkCase{"BlankLinesOfAUnixFile", "H1\nT1\nb\n/EX\n\nH2\nT2\n/EX\n\n", "nn", kBoth},
        // A quote that opens a body item closes at the end of its line.
        WalkCase{"QuotedBodyLineEndsAtItsLineEnd",
                 "H1\r\nT1\r\n\"cita\r\n/EX\r\nH2\r\nT2\"\r\n/EX\r\nH3\r\nT3\r\n/EX\r\n",
                 "nnn",
                 {"H1|T1", "H2|T2\"", "H3|T3"}},
        WalkCase{"QuoteOpenedAfterACommaInProse",
                 twoMessages("at the State EOC,\" he said.\r\nMore\r\n/EX\r\n"), "nn", kBoth},
        WalkCase{"NoTerminator", "H1\r\nT1\r\nuno\r\ndos\r\n", "nn", kFirstOnly},
        WalkCase{"EndOfFileCharacterAfterTheLastMessage", "H1\r\nT1\r\nb\r\n/EX\r\n\x1a", "nn",
                 kFirstOnly},
        WalkCase{"BytesAfterTheEndOfFileCharacter", "H1\r\nT1\r\nb\r\n/EX\r\n\x1aH9\r\nT9\r\n",
                 "nn", kFirstOnly},
        WalkCase{"CarriageReturnsWithoutLineFeeds", "H1\rT1\runo\r/EX\rH2\rT2\rdos\r/EX\r", "nn",
                 kBoth},
        WalkCase{"LastTerminatorWithoutLineEnd", "H1\r\nT1\r\nb\r\n/EX", "nn", kFirstOnly},
        WalkCase{"EndsRightAfterTheTitle", "H1\r\nT1\r\n", "nn", kFirstOnly},
        WalkCase{"EndsRightAfterTheTitleWithoutLineEnd", "H1\r\nT1", "nn", kFirstOnly}),
    [](const auto& info) { return std::string(info.param.name); });

// No header means no message screen and no failure, yet the run still opens the title log and
// empties it: the line written beforehand is gone.
TEST(MessageSelection, AnEmptyForwardFileGivesNoPassAndAnEmptyTitleLog) {
  TestMachine machine;
  prepare(machine, "");
  // This has to follow prepare(), which makes the folder the file goes into.
  machine.folder.write("out/fwd.id", "Titulo de otra vez\r\r\n");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.messageScreens().size(), 0u);
  EXPECT_EQ(machine.row(10), "Archivo a descomprimir: arch.zip");
  EXPECT_EQ(reports(machine), std::vector<std::string>{});
  EXPECT_EQ(machine.file("out/fwd.id"), "");
}

// The forward file ends right after the title item: a skip or Esc ends the run normally, an
// extraction fails at its first body line with the title already in the extract file.
struct EndAfterTitleCase {
  const char* name;
  // Typed after the archive name. "scarta\r" is s for the question, then carta and Enter for the
  // file name.
  std::string keys;
  bool fails;
};

void PrintTo(const EndAfterTitleCase& c, std::ostream* out) {
  *out << c.name << ": keys " << testing::PrintToString(c.keys);
}

class EndAfterTitle : public ::testing::TestWithParam<EndAfterTitleCase> {};

TEST_P(EndAfterTitle, OnlyAnExtractionFails) {
  const EndAfterTitleCase& c = GetParam();
  TestMachine machine;
  prepare(machine, "H1\r\nT1\r\n");
  machine.keys.type(c.keys);

  EXPECT_EQ(machine.run(), c.fails ? 1 : 0);

  EXPECT_EQ(offers(machine), kFirstOnly);
  // Empty in the failing case as well: the extraction breaks off before its title reaches the log.
  EXPECT_EQ(machine.file("out/fwd.id"), "");
  if (c.fails) {
    // The name prompt stands on row 15, just below the question. The report comes after one empty
    // row, and the return prompt after one more.
    EXPECT_EQ(machine.row(15), "Nombre para el Archivo Destino carta");
    EXPECT_EQ(machine.row(16), "");
    EXPECT_EQ(test::maskAddress(machine.row(17)), reportRow("Input past end of file"));
    EXPECT_EQ(machine.row(18), "");
    EXPECT_EQ(machine.row(19), "Hit any key to return to system");
    // The title is written ahead of the body and stays there when the body read fails, so the run
    // leaves a file with one line in it.
    EXPECT_EQ(machine.file("out/carta.txt"), "T1\r\n");
  } else {
    EXPECT_EQ(reports(machine), std::vector<std::string>{});
    EXPECT_EQ(machine.row(10), kHeaderIndent + "H1");
    EXPECT_FALSE(machine.exists("out/carta.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(MessageSelection, EndAfterTitle,
                         ::testing::Values(EndAfterTitleCase{"Skip", "n", false},
                                           EndAfterTitleCase{"Escape", "\x1b", false},
                                           EndAfterTitleCase{"Extract", "scarta\r", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title read fails: the report follows what the screen showed before.
struct EndAfterHeaderCase {
  const char* name;
  std::string forward;
  // Screens shown before the failing title read: 0 when the very first header has no title behind
  // it.
  std::size_t messageScreens;
  std::string rowTen;
  // Row 12 is two below the archive prompt on row 10, and row 16 is two below the question on row
  // 14. The return prompt is expected two rows further down.
  int reportRow;
};

void PrintTo(const EndAfterHeaderCase& c, std::ostream* out) {
  *out << c.name << ": " << testing::PrintToString(c.forward);
}

class EndAfterHeader : public ::testing::TestWithParam<EndAfterHeaderCase> {};

TEST_P(EndAfterHeader, FailsBeforeTheScreenIsDrawn) {
  const EndAfterHeaderCase& c = GetParam();
  TestMachine machine;
  prepare(machine, c.forward);
  // Skips H1 where there is a first message. In the cases without a message screen there is no
  // question for it to answer.
  machine.keys.type("n");

  EXPECT_EQ(machine.run(), 1);

  EXPECT_EQ(machine.messageScreens().size(), c.messageScreens);
  EXPECT_EQ(machine.row(10), c.rowTen);
  EXPECT_EQ(test::maskAddress(machine.row(c.reportRow)), reportRow("Input past end of file"));
  EXPECT_EQ(machine.row(c.reportRow + 2), "Hit any key to return to system");
}

// In HeaderAfterBlankLines the empty line and the line of one blank are passed over, H2 becomes a
// header, and the read of its title meets the end of the file. Blank lines with nothing behind
// them end a walk normally, so it is the header that turns the end of the file into an error.
INSTANTIATE_TEST_SUITE_P(
    MessageSelection, EndAfterHeader,
    ::testing::Values(EndAfterHeaderCase{"FirstHeaderWithLineEnd", "H1\r\n", 0,
                                         "Archivo a descomprimir: arch.zip", 12},
                      EndAfterHeaderCase{"FirstHeaderWithoutLineEnd", "H1", 0,
                                         "Archivo a descomprimir: arch.zip", 12},
                      EndAfterHeaderCase{"HeaderAfterASkippedMessage", "H1\r\nT1\r\n/EX\r\nH2\r\n",
                                         1, kHeaderIndent + "H1", 16},
                      EndAfterHeaderCase{"HeaderAfterBlankLines", "H1\r\nT1\r\n/EX\r\n\r\n \r\nH2",
                                         1, kHeaderIndent + "H1", 16}),
    [](const auto& info) { return std::string(info.param.name); });

// Every key but s, S and Esc skips the message, and leaves nothing for the next question.
struct KeyCase {
  const char* name;
  Key key;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name << ": character " << int{c.key.character} << ", key code " << int{c.key.scan};
}

class SkipKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SkipKeys, SkipToTheNextMessage) {
  TestMachine machine;
  prepare(machine, twoMessages("uno\r\n/EX\r\n"));
  // The key under test answers the first question and Esc the second. Anything the key left behind
  // would answer the second question in place of Esc, and Esc would then still be in the queue
  // when remaining() is checked.
  machine.keys.press(GetParam().key).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(offers(machine), kBoth);
  EXPECT_EQ(machine.keys.remaining(), 0u);
  EXPECT_EQ(machine.commandLines().size(), 1u);  // the unpacker only: no viewer ran
  EXPECT_EQ(machine.file("out/fwd.id"), "");
  EXPECT_EQ(reports(machine), std::vector<std::string>{});
}

// Ctrl-Break, Ctrl-C and Ctrl-Z are in the list because they count as ordinary keys at this
// question: they skip the message and do not end the run.
INSTANTIATE_TEST_SUITE_P(
    MessageSelection, SkipKeys,
    ::testing::Values(KeyCase{"Enter", pc::enter}, KeyCase{"Space", test::charKey(' ')},
                      KeyCase{"LowerN", test::charKey('n')}, KeyCase{"UpperN", test::charKey('N')},
                      KeyCase{"Digit0", test::charKey('0')}, KeyCase{"Digit7", test::charKey('7')},
                      KeyCase{"LetterX", test::charKey('x')},
                      KeyCase{"AccentedE", test::charKey(0x82)}, KeyCase{"F1", pc::f1},
                      KeyCase{"ArrowDown", pc::down}, KeyCase{"Del", pc::del},
                      KeyCase{"CtrlBreak", pc::ctrlBreak}, KeyCase{"CtrlC", pc::ctrl('c')},
                      KeyCase{"CtrlZ", pc::ctrl('z')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageSelection, EscapeEndsTheRunWithNothingLogged) {
  TestMachine machine;
  prepare(machine, twoMessages("uno\r\n/EX\r\n"));
  // The second Esc must stay unread. One key left over shows that the run asked nothing more after
  // the first.
  machine.keys.press(pc::escape).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(offers(machine), kFirstOnly);
  EXPECT_EQ(machine.keys.remaining(), 1u);
  EXPECT_EQ(machine.file("out/fwd.id"), "");
  EXPECT_EQ(reports(machine), std::vector<std::string>{});
  // The last screen stays as it was.
  EXPECT_EQ(machine.row(10), kHeaderIndent + "H1");
  EXPECT_EQ(machine.row(14), kQuestion);
}

TEST(MessageSelection, LowerAndUpperSExtract) {
  // A fresh machine for each letter, so the log and extract file of one pass cannot satisfy the
  // checks of the other.
  for (char key : {'s', 'S'}) {
    TestMachine machine;
    prepare(machine, twoMessages("uno\r\n/EX\r\n"));
    machine.keys.press(test::charKey(static_cast<std::uint8_t>(key))).type("carta\r\r");
    machine.keys.press(pc::escape);

    EXPECT_EQ(machine.run(), 0);

    EXPECT_EQ(offers(machine), kBoth) << key;
    EXPECT_TRUE(machine.exists("out/carta.txt")) << key;
    EXPECT_EQ(machine.file("out/fwd.id"), "T1\r\r\n") << key;
  }
}

// The message screen: where header, title and question land for their lengths.
struct ScreenCase {
  const char* name;
  std::string header;
  std::string title;
  std::map<int, std::string> rows;  // from row 9 on, blanks at the end cut
  // The cursor waits in the first column of the row below the question, so it moves down with
  // every row that a long header or title adds.
  platform::CellPosition cursor;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class MessageScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MessageScreen, RowsAndCursorWhileTheKeyIsAwaited) {
  const ScreenCase& c = GetParam();
  TestMachine machine;
  prepare(machine, c.header + "\r\n" + c.title + "\r\n/EX\r\n");
  machine.keys.press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  // One screen is recorded for each key read: those of the archive line and then Esc. The last is
  // the message screen only if this count holds, hence an ASSERT before back() is used.
  ASSERT_EQ(machine.screensAtKeys().size(), archiveLine().size() + 1);
  const ScreenShot& shot = machine.screensAtKeys().back();
  // All 25 rows are compared and a row missing from the map must be blank, so text left from the
  // opening screen above row 10 is caught too.
  for (int row = 1; row <= 25; ++row) {
    auto expected = c.rows.find(row);
    EXPECT_EQ(shot.row(row), expected == c.rows.end() ? "" : expected->second) << "row " << row;
  }
  EXPECT_EQ(shot.cursor, c.cursor);
}

// The indent of 19 and 61 bytes fill a row of 80. With 62 the header would need 81, so it moves
// whole to row 11. The closing x shows that the last byte is kept, and the runs of a and b show
// where 100 bytes break: after 80.
const std::string k61(61, 'h');
const std::string k62 = std::string(61, 'h') + "x";
const std::string k100 = std::string(80, 'a') + std::string(20, 'b');

// The label takes 8 bytes, so a title of 72 fills row 12 and one of 73 goes whole to row 13,
// leaving the label alone. One empty row separates header, title and question, and each extra row
// pushes down all that follows: a header of 100 bytes uses rows 11 and 12, the title goes to 14,
// the question to 16 and the cursor to 17. A row filled exactly adds nothing: after a header of 61
// bytes the title is still on row 12.
INSTANTIATE_TEST_SUITE_P(
    MessageSelection, MessageScreen,
    ::testing::Values(
        ScreenCase{"Usual",
                   "SB ALL @ WW < N0CALL $1001_N0CALL",
                   "Primer mensaje",
                   {{10, kHeaderIndent + "SB ALL @ WW < N0CALL $1001_N0CALL"},
                    {12, "Titulo: Primer mensaje"},
                    {14, kQuestion}},
                   {Row(15), Column(1)}},
        ScreenCase{"EmptyTitle",
                   "H",
                   "",
                   {{10, kHeaderIndent + "H"}, {12, "Titulo:"}, {14, kQuestion}},
                   {Row(15), Column(1)}},
        ScreenCase{"HeaderOf61FillsRow10",
                   k61,
                   "T",
                   {{10, kHeaderIndent + k61}, {12, "Titulo: T"}, {14, kQuestion}},
                   {Row(15), Column(1)}},
        ScreenCase{"HeaderOf62StartsRow11",
                   k62,
                   "T",
                   {{11, k62}, {13, "Titulo: T"}, {15, kQuestion}},
                   {Row(16), Column(1)}},
        ScreenCase{
            "HeaderOf100Wraps",
            k100,
            "T",
            {{11, k100.substr(0, 80)}, {12, k100.substr(80)}, {14, "Titulo: T"}, {16, kQuestion}},
            {Row(17), Column(1)}},
        ScreenCase{
            "TitleOf72FollowsTheLabel",
            "H",
            std::string(72, 't'),
            {{10, kHeaderIndent + "H"}, {12, "Titulo: " + std::string(72, 't')}, {14, kQuestion}},
            {Row(15), Column(1)}},
        ScreenCase{"TitleOf73StartsTheNextRow",
                   "H",
                   std::string(73, 't'),
                   {{10, kHeaderIndent + "H"},
                    {12, "Titulo:"},
                    {13, std::string(73, 't')},
                    {15, kQuestion}},
                   {Row(16), Column(1)}},
        ScreenCase{"QuotesAndCommasShowAsTheyStand",
                   "SB ALL, \"WW",
                   "\"Vendo equipo, barato\"",
                   {{10, kHeaderIndent + "SB ALL, \"WW"},
                    {12, "Titulo: \"Vendo equipo, barato\""},
                    {14, kQuestion}},
                   {Row(15), Column(1)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Header and title are each taken as a text of their own, by the run's list of character sets;
// the screen's cells, the title log and the transcript keep their bytes.
TEST(MessageSelection, HeaderAndTitleAreEachShownAsTheTextTheyAre) {
  using Piece = platform::HeadlessDisplay::TextPiece;
  std::string refused;
  // The two texts need different entries of this list. In the header \xD1 would open a two-byte
  // UTF-8 sequence, which a second \xD1 cannot continue, so it is taken as ISO-8859-1. The title
  // is well-formed UTF-8.
  const auto charsets = platform::CharsetList::fromSetting("UTF-8,ISO-8859-1", refused);
  const std::string header = "SB ALL @ WW < EA4\xD1\xD1";        // Latin-1
  const std::string title = "Bolet\xC3\xADn n\xC3\xBAmero 5";    // UTF-8
  const std::string long62 = std::string(60, 'h') + "\xC3\xB1";  // 62 bytes: from row 11
  const std::string forward =
      header + "\r\n" + title + "\r\nuno\r\n/EX\r\n" + long62 + "\r\nplain\r\ndos\r\n/EX\r\n";
  TestMachine machine;
  // The machine gets a plain pointer. `charsets` is declared before `machine` and so outlives it.
  machine.machine.host.texts = &*charsets;
  prepare(machine, forward);
  machine.keys.press(test::charKey('s')).type("carta\r\r");
  machine.keys.press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  // Each piece gives row, column and length in bytes, then the character set. Column 20 follows
  // the indent and column 9 the 8-byte label. The ASCII title "plain" gives no piece. The long
  // header has 61 characters but counts as 62, which is why it stands on row 11.
  const std::vector<Piece> expected = {{10, 20, static_cast<int>(header.size()), "ISO-8859-1", 0},
                                       {12, 9, static_cast<int>(title.size()), "UTF-8", 0},
                                       {11, 1, 62, "UTF-8", 0}};
  EXPECT_EQ(machine.display.textPieces(), expected);
  EXPECT_EQ(offerOf(machine.messageScreens().front()), header + "|" + title);
  EXPECT_EQ(machine.file("out/fwd.id"), title + "\r\r\n");
  EXPECT_EQ(machine.file("out/carta.txt").substr(0, title.size()), title);
}

TEST(MessageSelection, RedirectedOutputTakesTheBytesOfHeaderAndTitle) {
  std::string refused;
  const auto charsets = platform::CharsetList::fromSetting("", refused);
  const std::string title = "a\xC3\xB1o";
  // The two machines differ in their character sets alone, so any difference after the prompt
  // would come from those.
  TestMachine with(test::redirectedOutput()), without(test::redirectedOutput());
  with.machine.host.texts = &*charsets;
  for (TestMachine* machine : {&with, &without}) {
    prepare(*machine, "H\xC3\xA9\r\n" + title + "\r\n/EX\r\n");
    machine->keys.press(pc::escape);
    EXPECT_EQ(machine->run(), 0);
  }
  EXPECT_NE(with.redirected().find("Titulo: " + title + "\r\n"), std::string::npos);
  // From the archive prompt on: before it stand the run's own folder and free space.
  const auto fromPrompt = [](const TestMachine& machine) {
    // If the prompt is missing, find() gives npos and substr() throws, so two streams without a
    // prompt cannot pass as equal.
    return machine.redirected().substr(machine.redirected().find("Archivo a descomprimir"));
  };
  EXPECT_EQ(fromPrompt(with), fromPrompt(without));
  EXPECT_TRUE(with.display.textPieces().empty());
}

}  // namespace
}  // namespace vorn
