// SPDX-License-Identifier: MIT
// Extraction and review: the name prompt, the append, the viewer's command line, the keep
// question, the delete or cut back, and the title log line.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/pc_keys.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using test::archiveLine;
using test::reportRow;
using test::ScreenShot;
using test::TestMachine;
namespace pc = test::pc;

// The end of an extracted block: the starred line, then a line that holds one space. The space
// counts, because the tests compare whole files byte by byte.
const std::string kBannerLines =
    "********************** FIN del TXT ***********************\r\n \r\n";

// The block one copy of a message with a one-line body adds to its extract file.
std::string block(const std::string& title, const std::string& body) {
  // The header line is not part of it: an extract begins with the title. For "Primero" and "uno"
  // the file gets "Primero", "uno", "/EX" and the two banner lines.
  return title + "\r\n" + body + "\r\n/EX\r\n" + kBannerLines;
}

// One message as the forward file holds it. Unlike block() it starts with the header line and has
// no banner, so the two together show what extraction leaves out and what it adds.
std::string message(const std::string& title, const std::string& body) {
  return "SB ALL @ WW < N0CALL\r\n" + title + "\r\n" + body + "\r\n/EX\r\n";
}

// The screen while the program waits for the first key typed after `typed` keys.
const ScreenShot& screenAtKey(const TestMachine& machine, std::size_t typed) {
  // Index 0 is the wait before the first key. at() throws when the run never waited that far, so a
  // run that ends early shows up as a failure and not as a read past the end.
  return machine.screensAtKeys().at(typed);
}

// One answer to the keep question, typed without its carriage return, and whether the extract file
// must be gone afterwards.
struct KeepCase {
  const char* name;
  std::string answer;
  bool deleted;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
  *out << c.name;
}

class KeepQuestion : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepQuestion, OnlyTheLetterNDeletes) {
  const KeepCase& c = GetParam();
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // Three answers in a row: the archive, s with the name carta, and then the answer under test.
  machine.keys.type(archiveLine()).type("scarta\r").type(c.answer + "\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.exists("out/carta.txt"), !c.deleted);
  // The log tells the two outcomes apart as well. A kept title is followed by a second carriage
  // return, "\r\r\n"; a deleted one has the mark and a plain line end.
  EXPECT_EQ(machine.file("out/fwd.id"), c.deleted ? "Primero <-- Eliminado\r\n" : "Primero\r\r\n");
  // The answer must stand on the row as it was typed, spaces and quotes included, even where the
  // program ignores them. The row is compared over its full 80 columns, so the expected text is
  // padded with spaces to that width.
  std::string question = "    Conserva este archivo. (s/n)? " + c.answer;
  question.resize(80, ' ');
  EXPECT_EQ(machine.display.rowText(10), question);
}

// Spaces around the letter and quotes around it do not count, but a space inside the quotes does:
// "n " in quotes is not n, and the file stays. Longer answers that begin with n, such as no and
// nn, also keep it, and so does an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Extraction, KeepQuestion,
    ::testing::Values(KeepCase{"LowerN", "n", true}, KeepCase{"UpperN", "N", true},
                      KeepCase{"NWithSpacesAround", "  n  ", true},
                      KeepCase{"QuotedN", "\"n\"", true}, KeepCase{"Empty", "", false},
                      KeepCase{"No", "no", false}, KeepCase{"LowerS", "s", false},
                      KeepCase{"UpperS", "S", false}, KeepCase{"TwoNs", "nn", false},
                      KeepCase{"QuotedNWithSpace", "\"n \"", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extraction, PromptsStandWhereTheOperatorLooks) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  machine.keys.type(archiveLine()).type("scarta\rs\r");

  EXPECT_EQ(machine.run(), 0);

  // The archive line and the s have been typed by then, so the program is waiting for the first
  // letter of the name.
  std::size_t atName = archiveLine().size() + 1;
  const ScreenShot& name = screenAtKey(machine, atName);
  EXPECT_EQ(name.row(14), "Extraigo ? {s/n/Esc=Fin}");
  EXPECT_EQ(name.row(15), "Nombre para el Archivo Destino");
  // The prompt has 30 characters and one space follows it, so typing starts in column 32.
  EXPECT_EQ(name.cursor, (platform::CellPosition{Row(15), Column(32)}));

  // Six keys later, the five letters of carta and the carriage return, the keep question is
  // waiting.
  const ScreenShot& keep = screenAtKey(machine, atName + 6);
  // All 25 rows are checked so that nothing of the earlier prompts remains on the screen around
  // the question.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(keep.row(row), row == 10 ? "    Conserva este archivo. (s/n)?" : "") << row;
  }
  // Four spaces, the 29 characters of the question and one space make 34, so the answer starts in
  // column 35.
  EXPECT_EQ(keep.cursor, (platform::CellPosition{Row(10), Column(35)}));
}

TEST(Extraction, TheViewerSeesTheWholeFileUnderItsCommandLine) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  machine.keys.type(archiveLine()).type("scarta\rs\r");
  std::vector<std::string> seen;
  // Runs at the moment the viewer would be showing the file. What it reads must already be the
  // whole block, so the file has to be written out before the viewer starts.
  machine.viewer = [&](const std::string&) { seen.push_back(machine.file("out/carta.txt")); };

  EXPECT_EQ(machine.run(), 0);

  ASSERT_EQ(machine.commandLines().size(), 2u);
  EXPECT_EQ(machine.commandLines()[1], "VER " + machine.dosFolder("out") + "carta.txt");
  EXPECT_EQ(seen, std::vector<std::string>{block("Primero", "uno")});
}

struct ViewerStatusCase {
  const char* name;
  int status;
  // Goes straight after the status number in the report, so it begins with its own space.
  std::string meaning;
};

void PrintTo(const ViewerStatusCase& c, std::ostream* out) {
  *out << c.name;
}

class ViewerTheShellCannotRun : public ::testing::TestWithParam<ViewerStatusCase> {};

// The file was never shown: nothing is asked about it, and it stays as written.
TEST_P(ViewerTheShellCannotRun, EndsTheRunWithTheExtractFileComplete) {
  const ViewerStatusCase& c = GetParam();
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // 1 picks the viewer, the second command of the run; the unpacking, number 0, is left to
  // succeed. The s for the keep question is typed below all the same, so that a question wrongly
  // asked would find an answer.
  machine.commands.exitWith(1, c.status);
  machine.keys.type(archiveLine()).type("scarta\rs\r");

  EXPECT_EQ(machine.run(), 1);

  EXPECT_EQ(machine.file("out/carta.txt"), block("Primero", "uno"));
  // The title is logged only after the keep question is settled, and here it is never asked.
  EXPECT_EQ(machine.file("out/fwd.id"), "");
  // rows() counts from 0, so element 9 is screen row 10, where the question would stand.
  EXPECT_NE(machine.rows()[9], "    Conserva este archivo. (s/n)?");
  bool reported = false;
  // The report's row is not fixed here, so every row is looked at. The address in it is masked
  // first, because it is not what the test is about.
  for (const std::string& row : machine.rows()) {
    reported = reported || test::maskAddress(row) == reportRow("Illegal function call");
  }
  EXPECT_TRUE(reported);
  const std::string out = machine.dosFolder("out");
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: the viewer could not be run: the command line \"VER " +
                                     out + "carta.txt\" ended with status " +
                                     std::to_string(c.status) + c.meaning +
                                     "; check the viewer command (value 3 in vorn.ini), \"VER\"; "
                                     "the extract file " +
                                     machine.folder.host("out/carta.txt") + " is complete"});
}

// 127 and 126 are the statuses a POSIX shell gives when it finds no such command and when it finds
// one that it cannot run.
INSTANTIATE_TEST_SUITE_P(
    Extraction, ViewerTheShellCannotRun,
    ::testing::Values(ViewerStatusCase{"NotFound", 127, " (the shell found no such command)"},
                      ViewerStatusCase{"NotRunnable", 126,
                                       " (the shell found the command but could not run it)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pager exits non-zero for its own reasons: the keep question follows as ever.
TEST(Extraction, AnyOtherStatusOfTheViewerIsItsOwnBusiness) {
  // 125 is the nearest value below the two that the shell keeps for itself. 128 + 13 is what a
  // shell gives for a command ended by signal 13, SIGPIPE, which can happen to a pager whose input
  // is piped.
  for (int status : {1, 2, 125, 128 + 13}) {
    TestMachine machine;
    machine.prepareFolders();
    machine.setForwardFile(message("Primero", "uno"));
    machine.commands.exitWith(1, status);
    machine.keys.type(archiveLine()).type("scarta\rs\r");

    EXPECT_EQ(machine.run(), 0) << status;

    EXPECT_EQ(machine.file("out/fwd.id"), "Primero\r\r\n") << status;
    EXPECT_TRUE(machine.diagnostics().empty()) << status;
  }
}

// DOS names ignore case: the block goes into the file of that name, and the viewer and the
// cut back find that same file.
TEST(Extraction, ANameInAnotherCaseIsShownAndCutBackAsTheFileItWasAppendedTo) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno") + message("Segundo", "dos"));
  // The first message is kept in venta, and the second goes to VENTA and is answered n, so both
  // the append and the cut back have to find the file by its other spelling.
  machine.keys.type(archiveLine()).type("sventa\rs\r").type("sVENTA\rn\r");
  std::vector<std::string> seen;
  machine.viewer = [&](const std::string&) { seen.push_back(machine.file("out/venta.txt")); };

  EXPECT_EQ(machine.run(), 0);

  // The host's command line has the path in single quotes, which keep the shell from reading
  // anything in it as its own.
  const std::string venta = "'" + machine.folder.host("out/venta.txt") + "'";
  ASSERT_EQ(machine.commands.hostLines().size(), 3u);
  EXPECT_EQ(machine.commands.hostLines()[1], "VER " + venta);
  EXPECT_EQ(machine.commands.hostLines()[2], "VER " + venta);
  // The DOS command line keeps the spelling typed for the second message, while the host line
  // above names the file that exists.
  EXPECT_EQ(machine.commandLines()[2], "VER " + machine.dosFolder("out") + "VENTA.txt");
  // The second view shows both blocks. After the n only the first is left, so the cut is made at
  // the length the file had before the append.
  EXPECT_EQ(seen.back(), block("Primero", "uno") + block("Segundo", "dos"));
  EXPECT_EQ(machine.file("out/venta.txt"), block("Primero", "uno"));
  // This test folder tells letter cases apart, so a second file would be seen if one had been
  // made.
  EXPECT_FALSE(machine.exists("out/VENTA.txt"));
}

// The file an empty name creates begins with a dot, as hidden files do; it is deleted all the
// same.
TEST(Extraction, AnEmptyNameAnsweredNDeletesTheFileItCreated) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The s is followed at once by the carriage return, an empty name. With the ending added the
  // file is called ".txt"; the n then asks for its delete.
  machine.keys.type(archiveLine()).type("s\rn\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_FALSE(machine.exists("out/.txt"));
  EXPECT_EQ(machine.file("out/fwd.id"), "Primero <-- Eliminado\r\n");
}

TEST(Extraction, TheSameNameTwiceAppendsBothBlocksInOrder) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno") + message("Segundo", "dos"));
  // The second keep question gets an empty answer, which keeps the file as s does.
  machine.keys.type(archiveLine()).type("scarta\rs\r").type("scarta\r\r");
  std::vector<std::string> seen;
  machine.viewer = [&](const std::string&) { seen.push_back(machine.file("out/carta.txt")); };

  EXPECT_EQ(machine.run(), 0);

  std::string both = block("Primero", "uno") + block("Segundo", "dos");
  EXPECT_EQ(machine.file("out/carta.txt"), both);
  // The viewer runs once for each extraction and sees the file as it then stands: one block, then
  // both. The outer brackets are needed because the commas inside the braces would otherwise split
  // the macro's arguments.
  EXPECT_EQ(seen, (std::vector<std::string>{block("Primero", "uno"), both}));
  EXPECT_EQ(machine.file("out/fwd.id"), "Primero\r\r\nSegundo\r\r\n");
}

TEST(Extraction, TwoNamesGiveTwoLogLinesInTheOrderOfExtraction) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno") + message("Salto", "x") +
                         message("Tercero", "tres"));
  // The names run against the alphabet, zeta before alfa, so a log sorted by name would not pass.
  // The message in the middle is refused with n at the first question and leaves no line, unlike
  // the third, which is extracted and then deleted.
  machine.keys.type(archiveLine()).type("szeta\rs\r").type("n").type("salfa\rn\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.file("out/zeta.txt"), block("Primero", "uno"));
  EXPECT_FALSE(machine.exists("out/alfa.txt"));
  EXPECT_EQ(machine.file("out/fwd.id"), "Primero\r\r\nTercero <-- Eliminado\r\n");
}

TEST(Extraction, AnEarlierFileGetsTheBlockAfterItsContent) {
  TestMachine machine;
  machine.prepareFolders();
  // Written before the run, so the extraction must open an existing file for append and not start
  // it anew.
  machine.folder.write("out/carta.txt", "de antes\r\n");
  machine.setForwardFile(message("Primero", "uno"));
  machine.keys.type(archiveLine()).type("scarta\r\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.file("out/carta.txt"), "de antes\r\n" + block("Primero", "uno"));
}

// n takes off the block this extraction added and nothing else: a file that was there before
// it (from an earlier run, or kept earlier in this one) is left as it was; only a file the
// extraction created is deleted.
struct TakenBackCase {
  const char* name;
  // No value and an empty string are different cases: without a file the extraction creates one
  // and n deletes it, while an empty file that was there must stay, empty again.
  std::optional<std::string> before;  // the extract file before the run
  bool keptFirst;                     // the first message kept in it, the second answered n
  std::string underBlock;             // what the viewer shows before the second block
  std::optional<std::string> left;    // after the run; nullopt: no file
};

void PrintTo(const TakenBackCase& c, std::ostream* out) {
  *out << c.name;
}

class TakenBack : public ::testing::TestWithParam<TakenBackCase> {};

TEST_P(TakenBack, NRemovesWhatThisExtractionAddedAndOnlyThat) {
  const TakenBackCase& c = GetParam();
  TestMachine machine;
  machine.prepareFolders();
  if (c.before) machine.folder.write("out/carta.txt", *c.before);
  machine.setForwardFile(message("Primero", "uno") + message("Segundo", "dos"));
  // The first message either is kept in carta or is skipped and adds nothing. The second is
  // extracted into carta in both cases and answered N, so only its block is at stake.
  machine.keys.type(archiveLine()).type(c.keptFirst ? "scarta\rs\r" : "n");
  machine.keys.type("scarta\rN\r");
  std::vector<std::string> seen;
  machine.viewer = [&](const std::string&) { seen.push_back(machine.file("out/carta.txt")); };

  EXPECT_EQ(machine.run(), 0);

  // The last view is the one of the second message; when the first was kept there is an earlier
  // view, which is not checked.
  EXPECT_EQ(seen.back(), c.underBlock + block("Segundo", "dos"));
  EXPECT_EQ(machine.exists("out/carta.txt"), c.left.has_value());
  // Reading the value when there is none is undefined, so the content is compared only where a
  // file is expected to be left.
  if (c.left) {
    EXPECT_EQ(machine.file("out/carta.txt"), *c.left);
  }
  // A message that was skipped leaves no line, so the log has two lines only when the first was
  // kept.
  EXPECT_EQ(machine.file("out/fwd.id"),
            c.keptFirst ? "Primero\r\r\nSegundo <-- Eliminado\r\n" : "Segundo <-- Eliminado\r\n");
  EXPECT_EQ(machine.diagnostics(), std::vector<std::string>{});
}

const std::string kBefore = "de antes\r\n";

// With "de antes" there before and the first message kept, the viewer shows that line and two
// blocks, and after N the line and the first block remain. The file from the earlier run is
// therefore cut to its length before the second append, not to its length at the start of the run.
INSTANTIATE_TEST_SUITE_P(
    Extraction, TakenBack,
    ::testing::Values(
        TakenBackCase{"ANewFile", std::nullopt, false, "", std::nullopt},
        TakenBackCase{"KeptEarlierInTheRun", std::nullopt, true, block("Primero", "uno"),
                      block("Primero", "uno")},
        TakenBackCase{"FromAnEarlierRun", kBefore, false, kBefore, kBefore},
        TakenBackCase{"FromAnEarlierRunAndKeptInThisOne", kBefore, true,
                      kBefore + block("Primero", "uno"), kBefore + block("Primero", "uno")},
        TakenBackCase{"AnEmptyFileFromBefore", "", false, "", ""},
        // The block was written over the ^Z that ended the file: the ^Z comes back.
        TakenBackCase{"OneEndingInCtrlZ", kBefore + "\x1a", false, kBefore, kBefore + "\x1a"}),
    [](const auto& info) { return std::string(info.param.name); });

// The viewer (an editor, say) changed the file or put another in its place: the block is no
// longer known to be where it was written, so nothing is cut, the run ends as a failed delete
// ends it, and no log line is written.
TEST(Extraction, AFileTheViewerChangedIsNotCutBack) {
  // One thing a viewer can do to the file: make does it, reason is what the report must say, and
  // left is the content that must still be there afterwards.
  struct Change {
    const char* name;
    std::function<void(TestMachine&)> make;
    std::string reason;
    std::string left;
  };
  // Exactly what the file holds once vorn has written to it. The second case puts these same bytes
  // into a new file, so comparing content alone would not tell that the file was replaced.
  const std::string both = kBefore + block("Primero", "uno");
  const Change changes[] = {
      {"edited in place",
       [](TestMachine& m) { m.folder.write("out/carta.txt", kBefore + "editado\r\n"); },
       "it was changed since vorn wrote it", kBefore + "editado\r\n"},
      {"saved as a new file",
       [&](TestMachine& m) {
         // A new file under the old name, as an editor's save by rename leaves it.
         m.folder.remove("out/carta.txt");
         // It has to be removed first: writing to the old name directly would be the first case, a
         // change in place.
         m.folder.write("out/carta.txt", both);
       },
       "another file took its place since vorn wrote it", both},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TestMachine machine;
    machine.prepareFolders();
    machine.folder.write("out/carta.txt", kBefore);
    machine.setForwardFile(message("Primero", "uno"));
    machine.keys.type(archiveLine()).type("scarta\rn\r");
    // The change falls between the append and the answer n, the one stretch in which another
    // program has the file.
    machine.viewer = [&](const std::string&) { change.make(machine); };

    EXPECT_EQ(machine.run(), 1);

    // The report stands two rows below the keep question of row 10.
    EXPECT_EQ(test::maskAddress(machine.row(12)), reportRow("Path/File access error"));
    EXPECT_EQ(machine.file("out/carta.txt"), change.left);
    // The log line follows a cut back that worked, so a refused one leaves the log empty even
    // though n was answered.
    EXPECT_EQ(machine.file("out/fwd.id"), "");
    EXPECT_EQ(machine.diagnostics(),
              std::vector<std::string>{
                  "vorn: cannot take the message back off the extract file after the viewer: "
                  "Path/File access error: " +
                  machine.folder.host("out/carta.txt") + ": " + change.reason});
  }
}

TEST(Extraction, TheNameIsUsedAsTypedWithItsLetterCase) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The spaces around the name are dropped and its letter case is kept. The last carriage return
  // is an empty answer to the keep question.
  machine.keys.type(archiveLine()).type("s  CaRtA  \r\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.commandLines().at(1), "VER " + machine.dosFolder("out") + "CaRtA.txt");
  EXPECT_EQ(machine.file("out/CaRtA.txt"), block("Primero", "uno"));
}

TEST(Extraction, ANameWithACommaIsAskedAgain) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The first name is not accepted and no file comes of it. The prompt comes back without a new s,
  // so "carta" is typed alone, and the final carriage return answers the keep question.
  machine.keys.type(archiveLine()).type("sa,b\rcarta\r\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_FALSE(machine.exists("out/a,b.txt"));
  EXPECT_EQ(machine.file("out/carta.txt"), block("Primero", "uno"));
  EXPECT_EQ(machine.file("out/fwd.id"), "Primero\r\r\n");
}

// The file is gone when the answer asks for its delete, or its cut back: either fails and no
// log line is written.
TEST(Extraction, AFileGoneBeforeTheDeleteEndsTheRunWithoutALogLine) {
  // The two passes take different ways after n. A file the extraction created is to be deleted,
  // and one that was there before is to be cut back, so the reports begin differently though both
  // end with the same host reason.
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "there before" : "created");
    TestMachine machine;
    machine.prepareFolders();
    if (before) machine.folder.write("out/carta.txt", kBefore);
    machine.setForwardFile(message("Primero", "uno"));
    machine.keys.type(archiveLine()).type("scarta\rn\r");
    // The file disappears while the viewer has it, after the block was written and before the
    // question is answered.
    machine.viewer = [&](const std::string&) { machine.folder.remove("out/carta.txt"); };

    EXPECT_EQ(machine.run(), 1);

    // The question and its answer stay on the screen, with the report two rows below and the
    // closing prompt two rows below that.
    EXPECT_EQ(machine.row(10), "    Conserva este archivo. (s/n)? n");
    EXPECT_EQ(test::maskAddress(machine.row(12)), reportRow("File not found"));
    EXPECT_EQ(machine.row(14), "Hit any key to return to system");
    EXPECT_EQ(machine.file("out/fwd.id"), "");
    EXPECT_EQ(machine.diagnostics(),
              std::vector<std::string>{
                  std::string(before ? "vorn: cannot take the message back off the extract file "
                                     : "vorn: cannot delete the extract file ") +
                  "after the viewer: File not found: " + machine.folder.host("out/carta.txt") +
                  ": No such file or directory"});
  }
}

struct BadNameCase {
  const char* name;
  // Only the name, without the s before it and the carriage return after it; the test adds both.
  std::string typed;
};

// PrintToString shows bytes outside ASCII as escapes, so the name with 0xA4 stays readable in a
// failure message.
void PrintTo(const BadNameCase& c, std::ostream* out) {
  *out << c.name << ": " << testing::PrintToString(c.typed);
}

class RefusedName : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(RefusedName, EndsTheRunAtTheOpen) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The second carriage return would answer a keep question, should a refused name ever get that
  // far.
  machine.keys.type(archiveLine()).type("s" + GetParam().typed + "\r\r");

  EXPECT_EQ(machine.run(), 1);

  // The name stays on the screen as typed, with the byte 0xA4 unchanged; the report comes two rows
  // below it.
  EXPECT_EQ(machine.row(15), "Nombre para el Archivo Destino " + GetParam().typed);
  EXPECT_EQ(test::maskAddress(machine.row(17)), reportRow("Bad file name"));
  // Only the unpacking has run: the name is refused when the file is opened, before there is
  // anything for the viewer to show.
  EXPECT_EQ(machine.commandLines().size(), 1u);
  EXPECT_EQ(machine.file("out/fwd.id"), "");
}

// "demasiado" has nine letters, one more than the eight a DOS name may have before its dot.
// "car.ta" would become car.ta.txt, with two dots, and the third name holds a byte from 0x80 up.
INSTANTIATE_TEST_SUITE_P(Extraction, RefusedName,
                         ::testing::Values(BadNameCase{"NineCharacters", "demasiado"},
                                           BadNameCase{"ADotOfItsOwn", "car.ta"},
                                           BadNameCase{"AccentedLetter", "a\xa4o"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn
