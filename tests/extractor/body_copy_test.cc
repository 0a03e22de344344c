// SPDX-License-Identifier: MIT
// The copy of a chosen message into its extract file: where the copy stops, what it writes,
// and the row of dots on the screen.

#include <gtest/gtest.h>

#include <string>

#include "support/pc_keys.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using test::archiveLine;
using test::TestMachine;
namespace pc = test::pc;

const std::string kBannerLines =
    "********************** FIN del TXT ***********************\r\n \r\n";

// What the screen showed while the viewer ran: the rows and the cursor.
struct AtViewer {
  std::vector<std::string> rows;
  platform::CellPosition cursor;
};

// One extraction into "carta" kept, then Esc at the next message if there is one.
struct CopyRun {
  explicit CopyRun(std::string forward) {
    machine.prepareFolders();
    machine.setForwardFile(std::move(forward));
    machine.keys.type(archiveLine()).type("scarta\rs\r").press(pc::escape);
    machine.viewer = [this](const std::string&) {
      atViewer.push_back({machine.rows(), machine.display.cursor()});
    };
    exitCode = machine.run();
  }
  // The row of dots: the row above the cursor while the viewer ran.
  std::string dots() const {
    return atViewer.empty() ? "(no viewer)" : atViewer[0].rows.at(atViewer[0].cursor.row - 2);
  }

  TestMachine machine;
  std::vector<AtViewer> atViewer;
  int exitCode = -1;
};

struct CopyCase {
  const char* name;
  std::string forward;
  std::string copied;  // what follows the title line in the extract file, before the banner
  std::string title;
  std::size_t messageScreens;
};

void PrintTo(const CopyCase& c, std::ostream* out) {
  *out << c.name;
}

class BodyCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BodyCopy, CopiesWholeLinesUpToAndWithTheTerminator) {
  const CopyCase& c = GetParam();
  CopyRun run(c.forward);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.machine.file("out/carta.txt"), c.title + "\r\n" + c.copied + kBannerLines);
  EXPECT_EQ(run.machine.file("out/fwd.id"), c.title + "\r\r\n");
  EXPECT_EQ(run.machine.messageScreens().size(), c.messageScreens);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = c.copied.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(run.dots(), std::string(lines, '.'));
}

// A first message with `body`, then a second one that a copy running on would take in.
std::string withNext(std::string body) {
  return "H1\r\nT1\r\n" + body + "H2\r\nT2\r\ndos\r\n/EX\r\n";
}
const std::string kNextCopied = "H2\r\nT2\r\ndos\r\n/EX\r\n";

INSTANTIATE_TEST_SUITE_P(
    BodyCopy, BodyCopy,
    ::testing::Values(
        CopyCase{"UpperCaseTerminator", withNext("uno\r\n/EX\r\n"), "uno\r\n/EX\r\n", "T1", 2},
        CopyCase{"LowerCaseTerminator", withNext("uno\r\n/ex\r\n"), "uno\r\n/ex\r\n", "T1", 2},
        CopyCase{"ExtraEndsTheCopy", withNext("uno\r\n/EXTRA\r\n"), "uno\r\n/EXTRA\r\n", "T1", 2},
        CopyCase{"ExitEndsTheCopy", withNext("uno\r\n/Exit\r\n"), "uno\r\n/Exit\r\n", "T1", 2},
        CopyCase{"TrailingSpacesAreCopied", withNext("uno\r\n/EX  \r\n"), "uno\r\n/EX  \r\n", "T1",
                 2},
        CopyCase{"OneLineBodyThatIsTheTerminator", withNext("/EX\r\n"), "/EX\r\n", "T1", 2},
        CopyCase{"SpaceBeforeTheTerminatorRunsOn", withNext("uno\r\n /EX\r\n"),
                 "uno\r\n /EX\r\n" + kNextCopied, "T1", 1},
        CopyCase{"TabBeforeTheTerminatorRunsOn", withNext("uno\r\n\t/EX\r\n"),
                 "uno\r\n\t/EX\r\n" + kNextCopied, "T1", 1},
        CopyCase{"ItemsOfOneLineRunOn", withNext("a,/EX,b\r\n"), "a,/EX,b\r\n" + kNextCopied, "T1",
                 1},
        CopyCase{"ShortLineRunsOn", withNext("/E\r\n"), "/E\r\n" + kNextCopied, "T1", 1},
        CopyCase{"NoTerminator", "H1\r\nT1\r\nuno\r\ndos\r\n", "uno\r\ndos\r\n", "T1", 1},
        CopyCase{"LastLineWithoutLineEnd", "H1\r\nT1\r\nuno\r\nfin", "uno\r\nfin\r\n", "T1", 1},
        CopyCase{"LoneLineFeedStaysInTheLine", withNext("uno\ndos\r\n/EX\r\n"),
                 "uno\ndos\r\n/EX\r\n", "T1", 2},
        CopyCase{"CarriageReturnsWithoutLineFeeds", "H1\rT1\runo\r/EX\rH2\rT2\r/EX\r",
                 "uno\r\n/EX\r\n", "T1", 2},
        CopyCase{"EndOfFileCharacterAfterTheTerminator", "H1\r\nT1\r\nuno\r\n/EX\x1aH9\r\n",
                 "uno\r\n/EX\r\n", "T1", 1},
        CopyCase{"LeadingSpacesQuotesAndCommasAreCopied", withNext("  \"a\", b\t \r\n/EX\r\n"),
                 "  \"a\", b\t \r\n/EX\r\n", "T1", 2},
        CopyCase{"TitleWithACommaIsOneTitle", "H1\r\nUno, dos\r\nb\r\n/EX\r\n" + kNextCopied,
                 "b\r\n/EX\r\n", "Uno, dos", 2},
        CopyCase{"HeaderWithACommaKeepsItsTitle", "SB ALL, @ WW\r\nTitulo\r\nb\r\n/EX\r\n",
                 "b\r\n/EX\r\n", "Titulo", 1},
        CopyCase{"TitleWithAQuoteThatStaysOpenEndsAtItsLine",
                 "H1\r\n\"Uno\r\n/EX\"\r\nb\r\n/EX\r\n", "/EX\"\r\n", "\"Uno", 2},
        CopyCase{"BlankLinesAfterTheTerminatorAreNoMessage",
                 "H1\r\nT1\r\nuno\r\n/EX\r\n\r\n \t\r\n", "uno\r\n/EX\r\n", "T1", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BodyCopy, ThreeLinesAndTheTerminatorShowFourDotsUnderTheNamePrompt) {
  CopyRun run("H1\r\nT1\r\nuno\r\ndos\r\ntres\r\n/EX\r\n");

  ASSERT_EQ(run.atViewer.size(), 1u);
  const AtViewer& seen = run.atViewer[0];
  EXPECT_EQ(seen.rows[14], "Nombre para el Archivo Destino carta");
  EXPECT_EQ(seen.rows[15], "....");
  EXPECT_EQ(seen.cursor, (platform::CellPosition{Row(17), Column(1)}));
}

// After the 80th dot the next one starts a new row; the line end after the last dot never
// leaves an empty row.
TEST(BodyCopy, DotsWrapAfterTheEightiethColumn) {
  for (std::size_t lines : {79u, 80u, 84u, 160u}) {
    std::string forward = "H1\r\nT1\r\n";
    for (std::size_t i = 1; i < lines; ++i) forward += "linea " + std::to_string(i) + "\r\n";
    forward += "/EX\r\n";
    CopyRun run(forward);

    ASSERT_EQ(run.atViewer.size(), 1u) << lines;
    const AtViewer& seen = run.atViewer[0];
    std::size_t fullRows = lines / 80;
    std::size_t rest = lines % 80;
    for (std::size_t row = 0; row < fullRows; ++row) {
      EXPECT_EQ(seen.rows[15 + row], std::string(80, '.')) << lines;
    }
    EXPECT_EQ(seen.rows[15 + fullRows], std::string(rest, '.')) << lines;
    int cursorRow = 16 + static_cast<int>(fullRows) + (rest > 0 ? 1 : 0);
    EXPECT_EQ(seen.cursor, (platform::CellPosition{Row(cursorRow), Column(1)})) << lines;
  }
}

}  // namespace
}  // namespace vorn
