// SPDX-License-Identifier: MIT
#include "textfile/output_statement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/screen.h"
#include "drive/dos_drive.h"
#include "platform/headless_display.h"
#include "platform/posix/posix_file_system.h"
#include "support/faulty_host.h"
#include "support/run_error_matchers.h"
#include "support/string_sink.h"
#include "support/temp_folder.h"
#include "textfile/channel_table.h"

namespace vorn {
namespace {

using platform::HeadlessDisplay;
using test::errorText;

// The output statement on a headless screen, with channels on files in a fresh folder.
struct Machine {
  // Builds a screen of the given width and 25 rows. With a sink in redirected, the text of the
  // output statement goes there and the display stays blank; with null it shows on the display.
  // The screen is cleared first, so a test that does not move the cursor finds its text on row 1.
  explicit Machine(int width = 80, platform::ByteSink* redirected = nullptr)
      : display(width, 25), screen(display, redirected), output(channels, screen) {
    screen.clearScreen();
  }
  // A DOS path to a file of the test's folder.
  Text path(std::string_view name) const { return folder.dosPath() + "\\" + std::string(name); }

  // The order of the members matters: each of host, files, channels, screen and output is built
  // from members declared above it. The folder comes first so that it is destroyed last, after the
  // channels on its files.
  test::TempFolder folder;
  platform::PosixFileSystem realHost;
  test::FaultyHost host{realHost};
  drive::DosDrive files{host};
  ChannelTable channels{files};
  HeadlessDisplay display;
  Screen screen;
  OutputStatement output;
};

// One run of texts on an 80-column screen, starting at row 5. A cursor at Column(81) means that
// the row is full and the wrap is still pending: the move to the next row happens only when more
// is written.
struct WidthCase {
  const char* name;
  int startColumn;
  std::vector<Text> texts;  // screenText of each but the last, then screenLine of the last
  bool endWithLine;
  CellPosition cursor;                            // the console's cursor afterwards
  std::vector<std::pair<int, std::string>> rows;  // rows 5 and on, blanks at the end cut
};

// Found by googletest through the argument's namespace, so a failing case is reported by its name
// and not as a dump of its bytes.
void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << c.name;
}

class WidthCases : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WidthCases, StartANewRowOnlyWhenTheTextDoesNotFit) {
  const WidthCase& c = GetParam();
  Machine machine;
  machine.screen.moveCursor(Row(5), Column(c.startColumn));
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    // Only the last text can go through screenLine; with endWithLine false it goes through
    // screenText like the others, and the cursor stays behind it.
    if (c.endWithLine && i + 1 == c.texts.size()) {
      machine.output.screenLine(c.texts[i]);
    } else {
      machine.output.screenText(c.texts[i]);
    }
  }
  EXPECT_EQ(machine.screen.screenCursor(), c.cursor);
  for (const auto& [row, text] : c.rows) {
    EXPECT_EQ(machine.display.trimmedRow(row), text) << "row " << row;
  }
}

const Text kTen = "0123456789";

// The edges follow from the columns left. At column 75 six are left, so ten bytes go to row 6; at
// column 71 ten are left, so they fit and leave the wrap pending. After eight bytes 72 are left:
// 73 bytes start a row, 72 fill this one, and the line end then moves down one row, not two. At
// column 1 no new row is started even for 300 bytes, which take three full rows and 60 columns of
// row 8. The tab moves from column 3 to column 9.
INSTANTIATE_TEST_SUITE_P(OutputStatement, WidthCases,
                         ::testing::Values(WidthCase{"TenBytesAtColumn75EndTheLineFirst",
                                                     75,
                                                     {kTen},
                                                     false,
                                                     {Row(6), Column(11)},
                                                     {{5, ""}, {6, kTen}}},
                                           WidthCase{"TenBytesAtColumn71EndInColumn80",
                                                     71,
                                                     {kTen},
                                                     false,
                                                     {Row(5), Column(81)},
                                                     {{5, std::string(70, ' ') + kTen}, {6, ""}}},
                                           WidthCase{
                                               "EightThen73StartsTheNextRow",
                                               1,
                                               {Text(8, 'a'), Text(73, 'b')},
                                               true,
                                               {Row(7), Column(1)},
                                               {{5, Text(8, 'a')}, {6, Text(73, 'b')}, {7, ""}}},
                                           WidthCase{"EightThen72FollowsOnTheRow",
                                                     1,
                                                     {Text(8, 'a'), Text(72, 'b')},
                                                     true,
                                                     {Row(6), Column(1)},
                                                     {{5, Text(8, 'a') + Text(72, 'b')}, {6, ""}}},
                                           WidthCase{"LongTextAtColumn1IsNotPreceded",
                                                     1,
                                                     {Text(300, 'c')},
                                                     false,
                                                     {Row(8), Column(61)},
                                                     {{5, Text(80, 'c')}, {8, Text(60, 'c')}}},
                                           WidthCase{"EmptyLineOnlyMovesToTheNextRow",
                                                     30,
                                                     {""},
                                                     true,
                                                     {Row(6), Column(1)},
                                                     {{5, ""}, {6, ""}}},
                                           WidthCase{"EmptyTextInThePendingWrapWritesNothing",
                                                     71,
                                                     {kTen, ""},
                                                     false,
                                                     {Row(5), Column(81)},
                                                     {{6, ""}}},
                                           WidthCase{"TextAfterThePendingWrap",
                                                     71,
                                                     {kTen, "x"},
                                                     false,
                                                     {Row(6), Column(2)},
                                                     {{5, std::string(70, ' ') + kTen}, {6, "x"}}},
                                           WidthCase{"ControlBytesReachTheScreen",
                                                     1,
                                                     {"ab\tc"},
                                                     true,
                                                     {Row(6), Column(1)},
                                                     {{5, "ab      c"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputStatementScreen, ATextOf256BytesAlwaysStartsARow) {
  // A screen wider than 256 columns is needed here, since on 80 columns a text of this length
  // would not fit anyway and the length rule could not be told from the width rule.
  Machine machine(300);
  machine.screen.moveCursor(Row(5), Column(2));
  machine.output.screenText(Text(255, 'a'));  // fits in the 299 columns left
  EXPECT_EQ(machine.screen.screenCursor(), (CellPosition{Row(5), Column(257)}));
  // Back to the same start, so that only the length differs. The 256 bytes would also fit in the
  // 299 columns left, yet they go to row 6, columns 1 to 256.
  machine.screen.moveCursor(Row(5), Column(2));
  machine.output.screenText(Text(256, 'b'));
  EXPECT_EQ(machine.screen.screenCursor(), (CellPosition{Row(6), Column(257)}));
}

TEST(OutputStatementScreen, RedirectedOutputCountsItsOwnColumn) {
  test::StringSink sink;
  Machine machine(80, &sink);
  machine.output.screenText(Text(70, 'a'));
  machine.output.screenText(kTen);  // ends exactly at column 80
  // The 80 columns are used up, so a line end is written before these two bytes. The ten bytes
  // before them got none, because 70 + 10 fits exactly.
  machine.output.screenText("xy");
  machine.output.screenLine("");
  machine.output.screenLine(" ");
  machine.output.screenText(Text(100, 'c'));  // from column 1: not preceded by a line end
  machine.output.screenText("");              // column 101, and still nothing to write
  // Writes one line end only: an empty text past column 80 does not bring a second one.
  machine.output.screenLine("");
  EXPECT_EQ(sink.bytes(), Text(70, 'a') + kTen + "\r\nxy\r\n \r\n" + Text(100, 'c') + "\r\n");
  EXPECT_EQ(machine.display.trimmedRow(1), "");
}

struct ChannelCase {
  const char* name;
  std::vector<Text> texts;  // channelText of each but the last, then channelLine of the last
  std::string file;         // the file's bytes after the channel is closed
};

void PrintTo(const ChannelCase& c, std::ostream* out) {
  *out << c.name;
}

class ChannelCases : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelCases, WriteTheBytesUnchangedAndCrLf) {
  const ChannelCase& c = GetParam();
  Machine machine;
  machine.channels.openChannel(machine.path("FWD.ID"), 3, OpenMode::output);
  // Six columns from the right edge, so that channel text wrongly counted as screen text would
  // show as a moved cursor or a new row.
  machine.screen.moveCursor(Row(5), Column(75));
  // Comparing i + 1 avoids the wrap of size() - 1 on an empty list, but back() below still needs
  // at least one text in each case.
  for (std::size_t i = 0; i + 1 < c.texts.size(); ++i) machine.output.channelText(3, c.texts[i]);
  machine.output.channelLine(3, c.texts.back());
  EXPECT_EQ(machine.screen.screenCursor(), (CellPosition{Row(5), Column(75)}));
  EXPECT_EQ(machine.display.trimmedRow(5), "");
  // A single byte must land in column 75 itself, which shows that the channel writes changed no
  // column count kept for the screen.
  machine.output.screenText("z");
  EXPECT_EQ(machine.display.trimmedRow(5), std::string(74, ' ') + "z");
  machine.channels.closeChannel(3);
  EXPECT_EQ(machine.folder.read("FWD.ID"), c.file);
}

const Text kTitle = "SP EA4ZZZ @ EALNET < EB7AAA $12345_EB7AAA  Reunion del lunes";

// The line end is added whatever the text ends with, so a title ending in CR gives CR CR LF. Two
// pieces of 70 bytes stay on one line of 140, as no width applies to a file. The control bytes
// need an explicit length, 5 and then 7 with CR LF, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    OutputStatement, ChannelCases,
    ::testing::Values(ChannelCase{"TitleWithCode13", {kTitle + "\r"}, kTitle + "\r\r\n"},
                      ChannelCase{"EmptyLine", {""}, "\r\n"},
                      ChannelCase{"OneSpace", {" "}, " \r\n"},
                      ChannelCase{
                          "ThreeHundredBytesAreOneLine", {Text(300, 'x')}, Text(300, 'x') + "\r\n"},
                      ChannelCase{"LongPiecesAreNeverBroken",
                                  {Text(70, 'a'), Text(70, 'b')},
                                  Text(70, 'a') + Text(70, 'b') + "\r\n"},
                      ChannelCase{"ControlBytesLandAsTheyAre",
                                  {std::string("a\n\x1a\0\t", 5)},
                                  std::string("a\n\x1a\0\t\r\n", 7)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputStatementChannel, AChannelLineLeavesTheScreenAlone) {
  Machine machine;
  machine.channels.openChannel(machine.path("CARTA.txt"), 2, OpenMode::append);
  machine.output.channelLine(2, "linea");
  machine.output.screenText(".");
  machine.output.screenText(".");
  machine.channels.closeChannel(2);
  EXPECT_EQ(machine.folder.read("CARTA.txt"), "linea\r\n");
  EXPECT_EQ(machine.display.trimmedRow(1), "..");
}

TEST(OutputStatementChannel, ADiskFileIsNotFlushedByTheLineEnd) {
  Machine machine;
  machine.channels.openChannel(machine.path("FWD.ID"), 3, OpenMode::output);
  machine.output.channelLine(3, "titulo");
  // Six bytes of text and two of line end are still in the buffer, and the host has seen no write.
  EXPECT_EQ(machine.channels.findChannel(3)->bufferPos(), 8);
  EXPECT_EQ(machine.host.faults.calls(test::HostCall::write), 0);
}

TEST(OutputStatementChannel, ADeviceIsFlushedByTheLineEnd) {
  Machine machine;
  machine.channels.openChannel("C:\\DEV\\NULL", 2, OpenMode::output);
  ASSERT_TRUE(machine.channels.findChannel(2)->isDevice);
  machine.output.channelText(2, "ab");
  // The position has to be above 0 here, or the 0 after the line end would not show that the line
  // end flushed the buffer.
  EXPECT_EQ(machine.channels.findChannel(2)->bufferPos(), 1);
  machine.output.channelLine(2, "c");
  EXPECT_EQ(machine.channels.findChannel(2)->bufferPos(), 0);
}

TEST(OutputStatementChannel, ChannelErrors) {
  Machine machine;
  machine.folder.write("vorn.ini", "a,b,c,d\r\n");
  machine.channels.openChannel(machine.path("vorn.ini"), 1, OpenMode::input);
  machine.channels.openChannel(machine.path("FWD.ID"), 3, OpenMode::output);
  // The empty text is tried too: the channel is checked even when there is nothing to write.
  for (const Text& text : {Text(), Text("x")}) {
    EXPECT_EQ(errorText([&] { machine.output.channelText(1, text); }), "Bad file mode");
    EXPECT_EQ(errorText([&] { machine.output.channelLine(1, text); }), "Bad file mode");
    // Channel 4 is not open here, and 0, 256 and -1 must give the same error instead of reaching
    // another channel.
    for (int channel : {4, 0, 256, -1}) {
      EXPECT_EQ(errorText([&] { machine.output.channelText(channel, text); }),
                "Bad file name or number")
          << channel;
      EXPECT_EQ(errorText([&] { machine.output.channelLine(channel, text); }),
                "Bad file name or number")
          << channel;
    }
  }
  // Nothing of the refused writes went anywhere.
  machine.output.screenText("s");
  EXPECT_EQ(machine.display.trimmedRow(1), "s");
  machine.output.channelText(3, "f");
  machine.channels.closeChannel(3);
  // The file holds just this one byte, so none of the refused texts slipped into the open output
  // channel.
  EXPECT_EQ(machine.folder.read("FWD.ID"), "f");
  EXPECT_EQ(machine.display.trimmedRow(1), "s");
}

TEST(OutputStatementChannel, WriteErrorsPassThrough) {
  Machine machine;
  machine.host.faults.fail(test::HostCall::write, ENOSPC, 0, -1);
  machine.channels.openChannel(machine.path("CARTA.txt"), 2, OpenMode::append);
  // The 600 bytes are more than the buffer takes, so the host write, and with it the error, comes
  // inside this call. A short line would stay in the buffer and meet no error until later.
  EXPECT_EQ(errorText([&] { machine.output.channelLine(2, Text(600, 'x')); }), "Disk full");
}

TEST(OutputStatementChannel, AChannelTextWithoutItsLineEndLeavesTheScreenAlone) {
  Machine machine;
  machine.channels.openChannel(machine.path("FWD.ID"), 3, OpenMode::output);
  machine.output.channelText(3, "medio");
  machine.output.screenText("x");
  machine.channels.closeChannel(3);
  // Closing writes out what the buffer holds and adds no line end of its own.
  EXPECT_EQ(machine.folder.read("FWD.ID"), "medio");
  EXPECT_EQ(machine.display.trimmedRow(1), "x");
}

}  // namespace
}  // namespace vorn
