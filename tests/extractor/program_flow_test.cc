// SPDX-License-Identifier: MIT
// The spine of the run: the settings file in its forms, the opening screen, the unpacking
// command line, and the failures before the first message.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drive/dos_drive.h"
#include "support/pc_keys.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using test::archiveLine;
using test::reportRow;
using test::TestMachine;
namespace pc = test::pc;

// Runs the whole program from its settings file to its exit status and checks the command lines it
// built, the screen rows, the files left behind and the lines for standard error. A test lays out
// folders and vorn.ini, with prepare() or by hand, queues the keys and then calls run(). The run
// takes its steps in a fixed order: settings, folder locks, listing, archive prompt, unpacking,
// forward file, title log. Tests that stop it at one step also check that later steps left no
// trace. Command lines exist twice: commandLines() has the DOS text, commands.hostLines() the text
// for the host shell.
const std::string kMessage = "SB ALL @ WW < N0CALL\r\nPrimero\r\nuno\r\n/EX\r\n";

// Replaces every occurrence of `from`. The search resumes behind the inserted text, so a `to` that
// itself contains `from` is not expanded again. `from` must not be empty: an empty pattern matches
// at any position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Folders "src" (with the archive) and "out" in the current folder, `settings` as vorn.ini.
void prepare(TestMachine& machine, const std::string& settings) {
  // The folders are made in the test's own folder because the settings given here are mostly
  // relative, such as "src\". The settings text is written as it stands, so a test can choose its
  // line ends, commas and quotes.
  machine.folder.makeFolder("src");
  machine.folder.makeFolder("out");
  machine.folder.write("src/arch.zip", "PK");
  machine.writeSettings(settings);
  machine.setForwardFile(kMessage);
}

// The rows of a failure report that starts on `row`, as the operator sees them.
void expectReport(const TestMachine& machine, int row, const std::string& message) {
  // A report takes three rows: the message with its address masked, an empty row and the return
  // prompt. A caller passes the row of the message, not that of the empty row before it.
  EXPECT_EQ(test::maskAddress(machine.row(row)), reportRow(message));
  EXPECT_EQ(machine.row(row + 1), "");
  EXPECT_EQ(machine.row(row + 2), "Hit any key to return to system");
}

TEST(ProgramFlow, TheOpeningScreenRowByRow) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(kMessage);
  machine.keys.type(archiveLine()).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  // The first wait for a key is at the archive prompt, so this screen is complete and shows
  // nothing typed yet.
  const test::ScreenShot& opening = machine.screensAtKeys().at(0);
  std::string out = machine.dosFolder("out");
  // The bytes \xa0 and \xa1 are the accented a and i of the DOS code pages, not Latin-1 or UTF-8.
  // The archive's name is padded to eight places before its extension.
  std::vector<std::string> expected = {
      "***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***",
      "",
      "",
      machine.folder.dosPath(),
      "arch    .zip",
      " N Bytes free",
      "",
      "Se crear\xa0n los archivos " + out + "FDW.TXT; con la Salida",
      "y el " + out + "FWD.ID con los t\xa1tulos elegidos.",
      "Archivo a descomprimir:",
  };
  std::vector<std::string> rows = opening.rows;
  // Free space differs from one machine to the next, so the number is masked before the rows are
  // compared.
  rows.at(5) = test::maskFreeSpace(rows.at(5));
  // One row more than the text has is kept, and a blank one is added to `expected` below, so
  // anything printed under the prompt shows up. This line must come before that push_back, since
  // it takes its size from `expected`.
  rows.resize(expected.size() + 1);
  expected.push_back("");
  EXPECT_EQ(rows, expected);
  // The prompt is 23 characters and a blank, which puts the cursor in column 25. The blank cannot
  // be seen in the row text, where end blanks are cut.
  EXPECT_EQ(opening.cursor, (platform::CellPosition{Row(10), Column(25)}));
}

// One form of vorn.ini and the two command lines it must lead to: the unpacker's, then the
// viewer's. Both may use {dir} as well, since the test's folder is known only once the machine
// exists.
struct SettingsCase {
  const char* name;
  std::string settings;  // {dir}: the host folder of the test
  std::string unpacking;
  std::string viewing;
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsForms : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsForms, GiveTheCommandLines) {
  const SettingsCase& c = GetParam();
  TestMachine machine;
  const std::string dir = machine.folder.hostPath();
  prepare(machine, replaced(c.settings, "{dir}", dir));
  // The s extracts the one message in the file, which is what makes the viewer run and gives the
  // second command line.
  machine.keys.type(archiveLine()).type("scarta\r\r");

  EXPECT_EQ(machine.run(), 0);

  // The order matters: the unpacker runs before there is a message to view.
  EXPECT_EQ(machine.commandLines(), (std::vector<std::string>{replaced(c.unpacking, "{dir}", dir),
                                                              replaced(c.viewing, "{dir}", dir)}));
  EXPECT_EQ(machine.file("out/fwd.id"), "Primero\r\r\n");
}

const std::string kUnpacking = "C:\\UTIL\\pkunzip src\\arch.zip src\\";
const std::string kViewing = "LIST out\\carta.txt";

INSTANTIATE_TEST_SUITE_P(
    ProgramFlow, SettingsForms,
    ::testing::Values(
        SettingsCase{"FourLines", "src\\\r\nout\\\r\nLIST\r\nC:\\UTIL\\\r\n", kUnpacking, kViewing},
        SettingsCase{"OneLineWithCommas", "src\\,out\\,LIST,C:\\UTIL\\\r\n", kUnpacking, kViewing},
        SettingsCase{"MixedWithoutLastLineEnd", "src\\,out\\\r\nLIST\r\nC:\\UTIL\\", kUnpacking,
                     kViewing},
        SettingsCase{"BlanksAroundValues", "  src\\  ,\tout\\ \r\n  LIST  \r\nC:\\UTIL\\   \r\n",
                     kUnpacking, kViewing},
        SettingsCase{"WhatFollowsTheFourthIsNotRead",
                     "src\\\r\nout\\\r\nLIST\r\nC:\\UTIL\\\r\nmas,\"sin cerrar\r\n", kUnpacking,
                     kViewing},
        SettingsCase{"QuotedValueWithAComma", "src\\\r\nout\\\r\n\"LIST /A,B\"\r\nC:\\UTIL\\\r\n",
                     kUnpacking, "LIST /A,B out\\carta.txt"},
        SettingsCase{"UnquotedValueWithACommaIsTwoValues",
                     "src\\\r\nout\\\r\nLIST /A,B\r\nC:\\UTIL\\\r\n",
                     "Bpkunzip src\\arch.zip src\\", "LIST /A out\\carta.txt"},
        SettingsCase{"EmptyUnzipFolder", "src\\\r\nout\\\r\nLIST\r\n\r\n",
                     "pkunzip src\\arch.zip src\\", kViewing},
        SettingsCase{"LinuxFolders", "{dir}/src/\r\n{dir}/out/\r\nless\r\n/usr/local/bin/\r\n",
                     "/usr/local/bin/pkunzip {dir}/src/arch.zip {dir}/src/",
                     "less {dir}/out/carta.txt"},
        SettingsCase{"RelativeLinuxFolders", "src/\r\nout/\r\nless -R\r\n\r\n",
                     "pkunzip src/arch.zip src/", "less -R out/carta.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The example of a DOS installation, joined exactly as the settings give it.
TEST(ProgramFlow, DosStyleSettingsAreJoinedUnchanged) {
  TestMachine machine;
  machine.folder.makeFolder("FWD");
  machine.folder.makeFolder("SALIDA");
  machine.folder.write("FWD/ABC.ZIP", "PK");
  machine.writeSettings("FWD\\", "SALIDA\\", "C:\\UTIL\\VER", "C:\\UTIL\\");
  // The forward file has to appear in the folder that value 1 names, which here is not "src".
  machine.unpackInto = "FWD";
  machine.setForwardFile(kMessage);
  // All the keys in one string: the archive name and Enter, s for the only message, then the file
  // name. Both names are typed in upper case to show that the command lines keep them so, with
  // ".txt" added to the second.
  machine.keys.type("ABC.ZIP\rsCARTA\r\r");

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.commandLines(),
            (std::vector<std::string>{"C:\\UTIL\\pkunzip FWD\\ABC.ZIP FWD\\",
                                      "C:\\UTIL\\VER SALIDA\\CARTA.txt"}));
  const test::ScreenShot& opening = machine.screensAtKeys().at(0);
  EXPECT_EQ(opening.row(8), "Se crear\xa0n los archivos SALIDA\\FDW.TXT; con la Salida");
  EXPECT_EQ(opening.row(9), "y el SALIDA\\FWD.ID con los t\xa1tulos elegidos.");
  EXPECT_TRUE(machine.exists("SALIDA/CARTA.txt"));
  EXPECT_EQ(machine.file("SALIDA/fwd.id"), "Primero\r\r\n");
  // The opening screen names FDW.TXT, yet an extraction goes into the file whose name was typed
  // and no FDW.TXT is made.
  EXPECT_FALSE(machine.exists("SALIDA/FDW.TXT"));
}

struct ArchiveCase {
  const char* name;
  // What is typed at the prompt, each Enter included, so one case can answer the prompt twice.
  std::string typed;
  std::string unpacking;
};

void PrintTo(const ArchiveCase& c, std::ostream* out) {
  *out << c.name << ": " << testing::PrintToString(c.typed);
}

class ArchivePrompt : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchivePrompt, TheNameGoesIntoTheLineAsTheItemRulesGiveIt) {
  TestMachine machine;
  prepare(machine, "src\\\r\nout\\\r\nLIST\r\nC:\\UTIL\\\r\n");
  // Esc leaves the first message, so the unpacking line is the only command the run gives.
  machine.keys.type(GetParam().typed).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.commandLines(), std::vector<std::string>{GetParam().unpacking});
}

// The name keeps its letter case and gets no extension added in the line. An unquoted comma makes
// two items where one is asked for, so "a,b" is turned down and the next line, arch.zip, is used.
// In quotes the same text is one item. An empty name is accepted and leaves the bare folder in the
// archive's place.
INSTANTIATE_TEST_SUITE_P(
    ProgramFlow, ArchivePrompt,
    ::testing::Values(
        ArchiveCase{"AsTyped", "Arch.Zip\r", "C:\\UTIL\\pkunzip src\\Arch.Zip src\\"},
        ArchiveCase{"Empty", "\r", "C:\\UTIL\\pkunzip src\\ src\\"},
        ArchiveCase{"SpacesAround", "   arch   \r", "C:\\UTIL\\pkunzip src\\arch src\\"},
        ArchiveCase{"QuotedWithAComma", "\"a,b\"\r", "C:\\UTIL\\pkunzip src\\a,b src\\"},
        ArchiveCase{"CommaIsAskedAgain", "a,b\rarch.zip\r",
                    "C:\\UTIL\\pkunzip src\\arch.zip src\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFlow, AMissingSettingsFileEndsTheRunOnTheClearedScreen) {
  TestMachine machine;
  // Text on the screen before the run starts. Row 5 must be blank afterwards, which shows that the
  // screen is cleared even though the settings file is missing.
  machine.display.putCells(Row(5), Column(1), std::vector<std::uint8_t>{'o', 'l', 'd'}, 0x07);

  EXPECT_EQ(machine.run(), 1);

  for (int row = 1; row <= 25; ++row) {
    // Rows 2 and 4 hold the report and the return prompt, which expectReport() checks below.
    if (row == 2 || row == 4) continue;
    EXPECT_EQ(machine.row(row), "") << row;
  }
  expectReport(machine, 2, "File not found");
  EXPECT_TRUE(machine.commandLines().empty());
}

// Another run working in the source or the output folder, or in the one folder that is both:
// this run ends on the cleared screen as at a missing settings file, before it lists, unpacks
// or writes anything.
TEST(ProgramFlow, AFolderAnotherRunWorksInEndsTheRunBeforeAnythingIsDone) {
  struct Case {
    const char* source;
    const char* output;
    const char* held;
  };
  // The last case has the test's own folder as output folder, with "src" inside it, and holds that
  // outer folder.
  for (const Case& c : {Case{"src", "out", "src"}, Case{"src", "out", "out"},
                        Case{"src", "src", "src"}, Case{"src", "", ""}}) {
    SCOPED_TRACE(std::string(c.source) + ", " + c.output + ", held " + c.held);
    TestMachine machine;
    machine.prepareFolders();
    machine.writeSettings(machine.dosFolder(c.source), machine.dosFolder(c.output), "VER", "");
    // An old title log in the output folder. It must read the same afterwards, since a run that
    // got as far as its log would have emptied it.
    machine.folder.write(std::string(c.output) + "/fwd.id", "earlier\r\n");
    machine.setForwardFile(kMessage);
    // With these keys queued, a run that got past the lock would go on to unpack, and the checks
    // below would see it.
    machine.keys.type(archiveLine()).press(pc::escape);
    // A second drive on the same host folder plays the other run. It holds its lock as long as it
    // lives, so it has to stay in scope until machine.run() has returned.
    drive::DosDrive otherRun(machine.folder.hostFileSystem());
    ASSERT_EQ(otherRun.lockFolder(machine.dosFolder(c.held)), platform::DosError::none);

    EXPECT_EQ(machine.run(), 1);

    // The locks are taken before the heading is printed, so the report has the cleared screen to
    // itself.
    EXPECT_EQ(machine.row(1), "");
    expectReport(machine, 2, "Permission denied");
    EXPECT_TRUE(machine.commandLines().empty());
    EXPECT_EQ(machine.file(std::string(c.output) + "/fwd.id"), "earlier\r\n");
    EXPECT_FALSE(machine.exists(std::string(c.source) + "/fwd"));
  }
}

// One folder for both is locked once; a folder that is not there is left to the step that
// uses it, which reports it as before.
TEST(ProgramFlow, OneFolderForSourceAndOutputIsOneLock) {
  TestMachine machine;
  machine.prepareFolders();
  machine.writeSettings(machine.dosFolder("src"), machine.dosFolder("src"), "VER", "");
  machine.setForwardFile(kMessage);
  machine.keys.type(archiveLine()).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  // Locking the same folder a second time would meet the run's own lock, so the two equal values
  // must come to a single call.
  EXPECT_EQ(machine.host.faults.calls(test::HostCall::lock), 1);
  EXPECT_TRUE(machine.exists("src/fwd.id"));
  drive::DosDrive otherRun(machine.folder.hostFileSystem());
  // run() has returned, but `machine` still exists and its services keep the lock, so a second
  // drive is refused. Destroying the machine first would change the outcome.
  EXPECT_EQ(otherRun.lockFolder(machine.dosFolder("src")), platform::DosError::lockViolation)
      << "held while the run's services are";
}

class ShortSettings : public ::testing::TestWithParam<std::string> {};

TEST_P(ShortSettings, FailAtTheItemThatIsNotThere) {
  TestMachine machine;
  prepare(machine, GetParam());

  EXPECT_EQ(machine.run(), 1);

  // Settings are read before the heading is printed, so nothing stands above the report.
  EXPECT_EQ(machine.row(1), "");
  expectReport(machine, 2, "Input past end of file");
  EXPECT_TRUE(machine.commandLines().empty());
}

// Each text gives fewer than four values. Blanks after the last comma are not a value, unlike the
// empty line of EmptyUnzipFolder, which is closed by a line end. The last text starts with the
// end-of-file character \x1a, so its four values are not seen at all.
INSTANTIATE_TEST_SUITE_P(ProgramFlow, ShortSettings,
                         ::testing::Values("src\\\r\nout\\\r\nLIST\r\n", "src\\,out\\,LIST",
                                           "src\\,out\\,LIST,   ", "", "\x1asrc\\,out\\,LIST,x"));

TEST(ProgramFlow, NoArchiveEndsTheRunAfterTheHeading) {
  TestMachine machine;
  prepare(machine, "src\\\r\nout\\\r\nLIST\r\n\r\n");
  machine.folder.remove("src/arch.zip");
  // The folder is not empty, but it holds no .zip file. The listing counts archives, so this file
  // does not keep it from failing.
  machine.folder.write("src/arch.txt", "");

  EXPECT_EQ(machine.run(), 1);

  EXPECT_EQ(machine.row(1), "***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***");
  EXPECT_EQ(machine.row(4), machine.folder.dosPath());
  EXPECT_EQ(machine.row(5), "");
  // Row 4 shows the folder, and the listing that would follow it fails. The error is reported
  // before the prompt, so no archive name is asked for.
  expectReport(machine, 6, "File not found");
  EXPECT_TRUE(machine.commandLines().empty());
  EXPECT_EQ(machine.keys.readsPastEnd(), 1);  // only the return prompt waited
}

TEST(ProgramFlow, NoForwardFileAfterTheUnpackingLeavesAnEarlierTitleLog) {
  TestMachine machine;
  prepare(machine, "src\\\r\nout\\\r\nLIST\r\n\r\n");
  machine.setForwardFile({});
  machine.unpackInto = "out";  // the unpacker puts it somewhere else
  machine.folder.write("out/fwd.id", "De otra vez\r\r\n");
  machine.keys.type(archiveLine());

  EXPECT_EQ(machine.run(), 1);

  EXPECT_EQ(machine.row(10), "Archivo a descomprimir: arch.zip");
  expectReport(machine, 12, "File not found");
  // The title log is emptied only once the forward file has been opened. A failure before that
  // leaves the earlier log as it was.
  EXPECT_EQ(machine.file("out/fwd.id"), "De otra vez\r\r\n");
}

TEST(ProgramFlow, AForwardFileFromAnEarlierUnpackingIsRead) {
  TestMachine machine;
  prepare(machine, "src\\\r\nout\\\r\nLIST\r\n\r\n");
  // The new forward file goes to the output folder, so the fwd in "src" stays the old one.
  machine.unpackInto = "out";
  machine.folder.write("src/fwd", "Viejo\r\nDe antes\r\n/EX\r\n");
  machine.keys.type(archiveLine()).press(pc::escape);

  // The unpacker ended with status 0, and then whatever fwd is in the source folder is read, old
  // or not. With any other status in these tests the same file is left unread, as FailingUnpacker
  // shows.
  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.row(10), std::string(19, ' ') + "Viejo");
  EXPECT_EQ(machine.row(12), "Titulo: De antes");
}

struct UnpackerStatusCase {
  const char* name;
  int status;
  std::string meaning;  // what the stderr line says after the status
  std::string advice;   // and after "no forward file is read"
};

void PrintTo(const UnpackerStatusCase& c, std::ostream* out) {
  *out << c.name;
}

class FailingUnpacker : public ::testing::TestWithParam<UnpackerStatusCase> {};

// Whatever fwd an earlier archive left is not this archive's: the run ends as if there were
// none, and the title log of an earlier run is left alone.
TEST_P(FailingUnpacker, EndsTheRunAsAMissingForwardFileDoes) {
  const UnpackerStatusCase& c = GetParam();
  TestMachine machine;
  machine.prepareFolders();
  // A complete, readable forward file. If the status were ignored, its message would be offered
  // and the run would succeed.
  machine.folder.write("src/fwd", "Viejo\r\nDe antes\r\n/EX\r\n");
  machine.folder.write("out/fwd.id", "De otra vez\r\r\n");
  // Sets the status of command 0, the unpacker, which is the only command of this run.
  machine.commands.exitWith(0, c.status);
  machine.keys.type(archiveLine()).press(pc::escape);

  EXPECT_EQ(machine.run(), 1);

  EXPECT_EQ(machine.row(10), "Archivo a descomprimir: arch.zip");
  expectReport(machine, 12, "File not found");
  EXPECT_TRUE(machine.messageScreens().empty());
  EXPECT_EQ(machine.file("out/fwd.id"), "De otra vez\r\r\n");
  // ASSERT, because the line expected below describes this one command.
  ASSERT_EQ(machine.commandLines().size(), 1u);
  const std::string src = machine.dosFolder("src");
  // The screen shows no more than the usual report; the reason goes to standard error in a single
  // line. That line quotes the DOS form of the command and then adds the meaning of the status and
  // the advice, either of which may be empty.
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: unpacking arch.zip failed: the command line \"pkunzip " + src + "arch.zip " +
                src + "\" ended with status " + std::to_string(c.status) + c.meaning +
                "; no forward file is read" + c.advice});
}

// Only an unpacker the shell could not find or run points at the unpacker folder; one that ran
// and failed has given its own reason.
const std::string kCheckTheFolder = "; check the unpacker folder (value 4 in vorn.ini)";
const std::string kItsOwnReason = "; the unpacker ran, and its own message says why it failed";

// By shell convention 127 means a command not found and 126 one that could not be run; 143 is 128
// plus signal 15. The statuses 1, 2 and 50 come from the unpacker itself, so they get no meaning
// and the advice points to its own message. A signal gets a meaning but no advice.
INSTANTIATE_TEST_SUITE_P(
    ProgramFlow, FailingUnpacker,
    ::testing::Values(
        UnpackerStatusCase{"NotFound", 127, " (the shell found no such command)", kCheckTheFolder},
        UnpackerStatusCase{"NotRunnable", 126,
                           " (the shell found the command but could not run it)", kCheckTheFolder},
        UnpackerStatusCase{"NothingUnpacked", 1, "", kItsOwnReason},
        UnpackerStatusCase{"Usage", 2, "", kItsOwnReason},
        UnpackerStatusCase{"NoSpaceLeft", 50, "", kItsOwnReason},
        UnpackerStatusCase{"EndedBySignal", 143, " (the command was ended by signal 15)", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The unpacker folder is shell text: one with a blank in it is told to take quotes of its own,
// while one the operator quoted, or a failure that is not the shell's, gets no such hint.
TEST(ProgramFlow, AnUnpackerFolderWithABlankThatTheShellSplitSaysToQuoteIt) {
  struct Case {
    const char* unzipFolder;
    int status;
    bool hinted;
  };
  // The hint needs three things together: a blank in the folder, no quotes around it, and a status
  // of 126 or 127. Each case without the hint lacks just one of them. Status 1 means that the
  // unpacker was found and ran, so the blank was not the trouble.
  const Case cases[] = {
      {"/opt/My Tools/", 127, true},    {"/opt/My Tools/", 126, true}, {"/opt/My Tools/", 1, false},
      {"'/opt/My Tools/'", 127, false}, {"/opt/tools/", 127, false},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    machine.prepareFolders();
    machine.writeSettings(machine.dosFolder("src"), machine.dosFolder("out"), "VER", c.unzipFolder);
    machine.commands.exitWith(0, c.status);
    machine.keys.type(archiveLine());
    EXPECT_EQ(machine.run(), 1) << c.unzipFolder;
    ASSERT_EQ(machine.diagnostics().size(), 1u) << c.unzipFolder;
    const std::string hint = std::string("; the unpacker folder is shell text, so a folder with ") +
                             "a space in it needs quotes of its own in vorn.ini, as in '" +
                             c.unzipFolder + "'";
    const std::string& line = machine.diagnostics()[0];
    // The size is compared first because the subtraction is unsigned: with a line shorter than the
    // hint it would wrap round and compare() would throw.
    const bool endsWithHint = line.size() > hint.size() &&
                              line.compare(line.size() - hint.size(), hint.size(), hint) == 0;
    EXPECT_EQ(endsWithHint, c.hinted) << c.unzipFolder << " " << c.status << ": " << line;
  }
}

// The same report, address and all, as a forward file that is not there.
TEST(ProgramFlow, AFailingUnpackerGivesTheReportOfAMissingForwardFile) {
  TestMachine failed;
  failed.prepareFolders();
  failed.folder.write("src/fwd", "Viejo\r\nDe antes\r\n/EX\r\n");
  // Status 1 with a good fwd in place, set against a machine whose unpacker succeeds but leaves no
  // fwd.
  failed.commands.exitWith(0, 1);
  failed.keys.type(archiveLine());
  TestMachine missing;
  missing.prepareFolders();
  missing.keys.type(archiveLine());

  EXPECT_EQ(failed.run(), 1);
  EXPECT_EQ(missing.run(), 1);

  // From the archive prompt on: the rows above name each test's own folder.
  for (int row = 10; row <= 25; ++row) EXPECT_EQ(failed.row(row), missing.row(row)) << row;
  // Without this the comparison above would also pass on two blank screens.
  EXPECT_EQ(failed.row(12).substr(0, 15), "File not found ");
}

TEST(ProgramFlow, TheUnpackerIsHandedTheHostPathsQuoted) {
  TestMachine machine;
  machine.folder.makeFolder("My Fwd");
  machine.folder.makeFolder("out");
  machine.folder.write("My Fwd/arch.zip", "PK");
  machine.writeSettings("My Fwd\\", "out\\", "VER", "$TOOLS/");
  machine.setForwardFile(kMessage);
  // Has to match the first setting, or the forward file would land outside the folder that the run
  // reads from.
  machine.unpackInto = "My Fwd";
  machine.keys.type(archiveLine("ARCH.ZIP")).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  ASSERT_EQ(machine.commandLines().size(), 1u);
  // The DOS line has the name as it was typed and no quotes, though the folder contains a blank.
  // It is the text built from the settings, not what the shell receives.
  EXPECT_EQ(machine.commandLines()[0], "$TOOLS/pkunzip My Fwd\\ARCH.ZIP My Fwd\\");
  const std::string fwd = machine.folder.host("My Fwd");
  // For the shell the paths are turned into host paths in single quotes, and the typed ARCH.ZIP
  // has become the real name, arch.zip. The unpacker folder is left unquoted, so the shell can
  // still expand $TOOLS.
  EXPECT_EQ(machine.commands.hostLines()[0],
            "$TOOLS/pkunzip '" + fwd + "/arch.zip' '" + fwd + "/'");
}

// Dated long names, a name in mixed case and one with a leading blank, listed under aliases
// numbered by name; the listed names and the host names, typed, reach the archives they name.
void prepareListedArchives(TestMachine& machine) {
  machine.folder.makeFolder("src");
  machine.folder.makeFolder("out");
  // The files are made in the order 03, 01, 02, while the aliases ~1, ~2 and ~3 go to 01, 02 and
  // 03. Order of creation and order of numbering are kept apart on purpose of the check that names
  // decide.
  for (const char* name : {"bulletin 2026-03.zip", "bulletin 2026-01.zip", "bulletin 2026-02.zip",
                           "Plain.zip", " lead.zip"}) {
    machine.folder.write(std::string("src/") + name, "PK");
  }
  machine.writeSettings("src\\", "out\\", "VER", "");
  machine.setForwardFile(kMessage);
}

struct ListedCase {
  // Typed without its Enter, which archiveLine() supplies. The same text is expected unchanged in
  // the DOS command line.
  const char* typed;
  const char* archive;  // the host name handed over
};

void PrintTo(const ListedCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.typed);
}

class ListedArchive : public ::testing::TestWithParam<ListedCase> {};

TEST_P(ListedArchive, IsReachedByWhatTheListingShowedAndByItsHostName) {
  const ListedCase& c = GetParam();
  TestMachine machine;
  prepareListedArchives(machine);
  machine.keys.type(archiveLine(c.typed)).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  const test::ScreenShot& atPrompt = machine.screensAtKeys().at(0);
  // Each entry is 12 characters and 6 blanks, four to a row, so the fifth archive goes to row 6.
  // Plain.zip fits the short form and keeps its letter case; the other names get upper-case
  // aliases.
  EXPECT_EQ(atPrompt.row(5), "LEAD~1  .ZIP      Plain   .zip      BULLET~1.ZIP      BULLET~2.ZIP");
  EXPECT_EQ(atPrompt.row(6), "BULLET~3.ZIP");
  ASSERT_EQ(machine.commandLines().size(), 1u);
  EXPECT_EQ(machine.commandLines()[0], "pkunzip src\\" + std::string(c.typed) + " src\\");
  const std::string src = machine.folder.host("src");
  EXPECT_EQ(machine.commands.hostLines()[0],
            "pkunzip '" + src + "/" + c.archive + "' '" + src + "/'");
}

// An alias or a host name works with or without ".zip" and in any letter case: "bullet~3" reaches
// the third bulletin, and "lead~1.zip" the file whose name starts with a blank.
INSTANTIATE_TEST_SUITE_P(
    ProgramFlow, ListedArchive,
    ::testing::Values(ListedCase{"BULLET~2.ZIP", "bulletin 2026-02.zip"},
                      ListedCase{"bullet~3", "bulletin 2026-03.zip"},
                      ListedCase{"bulletin 2026-01.zip", "bulletin 2026-01.zip"},
                      ListedCase{"bulletin 2026-01", "bulletin 2026-01.zip"},
                      ListedCase{"plain", "Plain.zip"}, ListedCase{"Plain.zip", "Plain.zip"},
                      ListedCase{"lead~1.zip", " lead.zip"}));

// An archive removed while the prompt waits moves the aliases of those after it: each name
// typed still means the archive the listing showed under it, and one for the archive that
// went finds nothing, never another.
TEST(ProgramFlow, AnArchiveGoneWhileThePromptWaitsIsNotFoundAndNoOtherTakesItsAlias) {
  struct Typed {
    const char* typed;
    const char* archive;  // nullptr: gone
  };
  // With 02 removed, a fresh numbering would give ~2 to bulletin 03. The run must go by the
  // listing instead: ~2 finds nothing, ~3 still means 03 and ~1 still means 01.
  for (const Typed& t : {Typed{"BULLET~2.ZIP", nullptr}, Typed{"bulletin 2026-02", nullptr},
                         Typed{"BULLET~3.ZIP", "bulletin 2026-03.zip"},
                         Typed{"BULLET~1.ZIP", "bulletin 2026-01.zip"}}) {
    SCOPED_TRACE(t.typed);
    TestMachine machine;
    prepareListedArchives(machine);
    bool removed = false;
    // Called while the run waits for a key, so the listing is already on the screen when the file
    // goes. Later waits call it again, and the flag keeps the removal to a single time. It
    // captures by reference, so `machine` and `removed` must outlive the run.
    machine.keys.onWait([&] {
      if (!removed) machine.folder.remove("src/bulletin 2026-02.zip");
      removed = true;
    });
    machine.keys.type(archiveLine(t.typed)).press(pc::escape);

    const int status = machine.run();

    const std::string src = machine.folder.host("src");
    if (t.archive == nullptr) {
      EXPECT_EQ(status, 1);
      // Row 13 and not 12, because the listing takes two rows here and moves all that follows down
      // by one.
      expectReport(machine, 13, "File not found");
      EXPECT_TRUE(machine.commandLines().empty());
      EXPECT_EQ(machine.diagnostics(),
                std::vector<std::string>{"vorn: " + std::string(t.typed) +
                                         ", as listed, is the archive " + src +
                                         "/bulletin 2026-02.zip, which has gone from the source "
                                         "folder since the listing; nothing was unpacked"});
      EXPECT_FALSE(machine.exists("out/fwd.id"));
    } else {
      EXPECT_EQ(status, 0);
      ASSERT_EQ(machine.commands.hostLines().size(), 1u);
      EXPECT_EQ(machine.commands.hostLines()[0],
                "pkunzip '" + src + "/" + t.archive + "' '" + src + "/'");
    }
  }
}

TEST(ProgramFlow, AMissingOutputFolderFailsAtTheTitleLog) {
  TestMachine machine;
  // The folder "nada" does not exist. Locking passes over a missing folder, so the run goes on
  // through the unpacking and fails when it opens the title log.
  prepare(machine, "src\\\r\nnada\\\r\nLIST\r\n\r\n");
  machine.keys.type(archiveLine());

  EXPECT_EQ(machine.run(), 1);

  expectReport(machine, 12, "Path not found");
}

TEST(ProgramFlow, AnUnpackingLineOver124BytesIsRefusedBeforeItRuns) {
  for (std::size_t length : {124u, 125u}) {
    TestMachine machine;
    // "pkunzip src\arch.zip src\" is 25 bytes.
    std::string unzip = "C:\\" + std::string(length - 25 - 4, 'U') + "\\";
    // For 124 bytes the folder is "C:\", 95 times U and a backslash, 99 bytes in all; with the 25
    // of the rest that makes 124. One more U gives the line that is refused.
    prepare(machine, "src\\\r\nout\\\r\nLIST\r\n" + unzip + "\r\n");
    machine.keys.type(archiveLine()).press(pc::escape);

    EXPECT_EQ(machine.run(), length == 124 ? 0 : 1);

    if (length == 124) {
      EXPECT_EQ(machine.commandLines(),
                std::vector<std::string>{unzip + "pkunzip src\\arch.zip src\\"});
    } else {
      // The length is tested before the command is started, so no command is recorded at all.
      EXPECT_TRUE(machine.commandLines().empty());
      expectReport(machine, 12, "Illegal function call");
    }
  }
}

// Without its closing backslash a folder runs into the name after it.
TEST(ProgramFlow, AFolderWithoutItsBackslashIsJoinedUnchanged) {
  TestMachine machine;
  // The source value "src" is joined to each name as it stands: with the typed "1.zip" it gives
  // src1.zip, and with "fwd" it gives srcfwd. The two files written below carry those names and
  // lie beside each other in the test's folder.
  machine.writeSettings("src", "", "LIST", "");
  machine.folder.write("src1.zip", "PK");
  machine.folder.write("srcfwd", kMessage);
  machine.unpackInto = "";
  machine.keys.type("1.zip\r").press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  EXPECT_EQ(machine.commandLines(), std::vector<std::string>{"pkunzip src1.zip src"});
  EXPECT_EQ(machine.row(10), std::string(19, ' ') + "SB ALL @ WW < N0CALL");
  EXPECT_EQ(machine.file("fwd.id"), "");
}

// An output folder value that names a folder but lacks its closing separator: the files go
// beside that folder as they always have, and one line for standard error says so.
TEST(ProgramFlow, AnOutputFolderWithoutItsSeparatorIsNoticedWhereItNamesAFolder) {
  struct Case {
    const char* name;
    std::string value;        // value 2, "@" standing for the test's folder in DOS form
    std::string extractFile;  // where "cn" goes, from the test's folder
    bool noticed;
  };
  // A notice needs a value that names an existing folder and has no separator at its end. "nada"
  // names nothing, "nota" is a plain file, and "C:" is complete without a separator. In the
  // noticed cases the name runs on from the value, so "out" and "cn" give outcn.txt.
  const Case cases[] = {
      {"a relative folder", "out", "outcn.txt", true},
      {"a full DOS path", "@\\OUT", "OUTcn.txt", true},
      {"with its slash", "out/", "out/cn.txt", false},
      {"with its backslash", "out\\", "out/cn.txt", false},
      {"no such folder", "nada", "nadacn.txt", false},
      {"a file of that name", "nota", "notacn.txt", false},
      {"a drive alone, its current folder", "C:", "cn.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine machine;
    machine.prepareFolders();
    // Makes "nota" an existing file, so the case shows that existing is not enough to bring the
    // notice.
    machine.folder.write("nota", "x");
    const std::string value = replaced(c.value, "@", machine.folder.dosPath());
    machine.writeSettings(machine.dosFolder("src"), value, "VER", "");
    machine.setForwardFile(kMessage);
    machine.keys.type(archiveLine()).type("scn\r\r");

    EXPECT_EQ(machine.run(), 0);

    EXPECT_EQ(machine.file(c.extractFile),
              "Primero\r\nuno\r\n/EX\r\n"
              "********************** FIN del TXT ***********************\r\n \r\n");
    // Joining the names unchanged is no failure, so the line belongs to notices() and the status
    // stays 0.
    EXPECT_EQ(machine.diagnostics(), std::vector<std::string>{});
    if (!c.noticed) {
      EXPECT_EQ(machine.notices(), std::vector<std::string>{});
      continue;
    }
    const std::string host = machine.folder.host("out");
    EXPECT_EQ(machine.notices(),
              std::vector<std::string>{"vorn: the output folder \"" + value +
                                       "\" (value 2 in vorn.ini) is the folder " + host +
                                       " without a / at its end, and the file names are joined "
                                       "to it as they are: the files go beside that folder, as " +
                                       value + "NAME.txt and " + value +
                                       "fwd.id; a folder ends with /, as in " + value + "/"});
  }
}

// A clean-up job removes the output folder and makes it again while a question waits: the
// title log open since the start is no longer in it, and its next write (at the end of the
// run) stops the run instead of going into the removed file. An extract file opened after
// the wait goes into the new folder.
TEST(ProgramFlow, AnOutputFolderReplacedWhileTheRunWaitsStopsItAtTheNextWrite) {
  for (const bool extractAfter : {false, true}) {
    SCOPED_TRACE(extractAfter ? "an extraction after the change" : "the end after the change");
    TestMachine machine;
    machine.prepareFolders();
    // Two messages, so that a second question comes up after the first extraction.
    machine.setForwardFile(kMessage + kMessage);
    machine.keys.type(archiveLine()).type("scarta\r\r");
    if (extractAfter) {
      machine.keys.type("snueva\r\r");
    } else {
      machine.keys.press(pc::escape);
    }
    int questions = 0;
    machine.keys.onWait([&] {
      // The question stands one row above the cursor while its key is awaited. Waits at other
      // prompts fail this comparison and are not counted.
      if (machine.row(machine.display.cursor().row - 1) != "Extraigo ? {s/n/Esc=Fin}") return;
      // The change is made at the second question alone. By then carta.txt has been extracted and
      // the title log is open, and both go with the folder.
      if (++questions != 2) return;
      machine.folder.remove("out");
      machine.folder.makeFolder("out");
    });

    EXPECT_EQ(machine.run(), 1);

    EXPECT_EQ(machine.diagnostics(),
              std::vector<std::string>{"vorn: the output folder " + machine.dosFolder("out") +
                                       " (value 2 in vorn.ini) changed under the run, and "
                                       "nothing more is written into the file: " +
                                       machine.folder.host("out/fwd.id") +
                                       ": its folder was removed or replaced while vorn waited"});
    // The whole screen is searched, because the report lands on a different row with and without
    // the second extraction.
    std::vector<std::string> rows = machine.rows();
    for (std::string& row : rows) row = test::maskAddress(row);
    EXPECT_NE(std::find(rows.begin(), rows.end(), reportRow("Path not found")), rows.end());
    // The log is not made anew in the replacement folder, so the titles logged before the change
    // are not continued there.
    EXPECT_FALSE(machine.exists("out/fwd.id"));
    EXPECT_EQ(machine.exists("out/nueva.txt"), extractAfter);
  }
}

TEST(ProgramFlow, AnEarlierTitleLogIsEmptiedByARunWithoutExtraction) {
  TestMachine machine;
  machine.prepareFolders();
  machine.folder.write("out/fwd.id", "De otra vez\r\r\n");
  machine.setForwardFile(kMessage);
  machine.keys.type(archiveLine()).press(pc::escape);

  EXPECT_EQ(machine.run(), 0);

  // Opening the log for the run empties it, even though Esc then leaves the only message without
  // extracting it.
  EXPECT_EQ(machine.file("out/fwd.id"), "");
  EXPECT_EQ(machine.file("src/fwd"), kMessage);  // the unpacked files stay
}

TEST(ProgramFlow, AReportOnRedirectedOutputHasNoPrompt) {
  TestMachine machine(test::redirectedOutput());

  EXPECT_EQ(machine.run(), 1);

  // An empty line, the report and its line end are the entire output. On a screen a return prompt
  // would follow and wait for a key; here no key is asked for, as the count of reads shows.
  EXPECT_EQ(test::maskAddress(machine.redirected()), "\r\n" + reportRow("File not found") + "\r\n");
  EXPECT_EQ(machine.keys.readsPastEnd(), 0);
}

TEST(ProgramFlow, RedirectedOutputReceivesTheRunUpToItsFailure) {
  TestMachine machine(test::redirectedOutput());
  prepare(machine, "src\\\r\nout\\\r\nLIST\r\n\r\n");
  // Takes the place of the file that prepare() set. A header without a title makes the run fail
  // before a message screen is drawn, so the report follows the archive prompt directly.
  machine.setForwardFile("H1\r\n");
  machine.keys.type(archiveLine());

  EXPECT_EQ(machine.run(), 1);

  std::string out = "out\\";
  // The stream keeps what the screen rows hide: the listing line ends in the six blanks that
  // follow an entry. The typed archive name is echoed into it too.
  std::string expected =
      "***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***\r\n\r\n\r\n" +
      machine.folder.dosPath() + "\r\narch    .zip      \r\n N Bytes free\r\n\r\n" +
      "Se crear\xa0n los archivos " + out + "FDW.TXT; con la Salida\r\n" + "y el " + out +
      "FWD.ID con los t\xa1tulos elegidos.\r\n" + "Archivo a descomprimir: arch.zip\r\n" + "\r\n" +
      reportRow("Input past end of file") + "\r\n";
  // Both masks are needed in this comparison, since the text contains the free space of the host
  // and the address of the report.
  EXPECT_EQ(test::maskFreeSpace(test::maskAddress(machine.redirected())), expected);
}

}  // namespace
}  // namespace vorn
