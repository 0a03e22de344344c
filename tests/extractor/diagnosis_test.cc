// SPDX-License-Identifier: MIT
// The line for standard error after an error stop: what failed, where the path came from,
// and the host's reason; the screen keeps its report.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>

#include <string>
#include <vector>

#include "support/posix_drive.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using test::archiveLine;
using test::TestMachine;

// Gives one message as four lines, each ended by CR LF: the header, the title, the body and /EX.
// For "Primero" and "uno" the lines are "SB ALL @ WW < N0CALL", "Primero", "uno" and "/EX".
// Results can be joined with + to make a forward file of several messages, as the tests below do.
std::string message(const std::string& title, const std::string& body) {
  return "SB ALL @ WW < N0CALL\r\n" + title + "\r\n" + body + "\r\n/EX\r\n";
}

TEST(Diagnosis, SettingsThatEndEarlyNameWhatIsMissing) {
  TestMachine machine;
  // The text holds a single line, the source folder, so value 1 is there and values 2 to 4 are the
  // three the report must list by name and number.
  machine.writeSettings(machine.dosFolder("src") + "\r\n");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: " + machine.folder.host("vorn.ini") +
                                     " holds 1 of the 4 values it needs; missing: the output "
                                     "folder (value 2), the viewer command (value 3), the "
                                     "unpacker folder (value 4)"});
}

// The folder, the setting it comes from and the run that holds it; a lock that fails for
// another reason gives that reason.
TEST(Diagnosis, AFolderInUseNamesItAndTheOtherRun) {
  // A fresh machine and a fresh lock serve each pass. otherRun is declared after machine, so it is
  // destroyed first, while the folder it locked still belongs to a live machine.
  for (const char* held : {"src", "out"}) {
    // The holder's process is what the host's own lock table tells.
    TestMachine machine(test::onRealFiles());
    machine.prepareFolders();
    test::PosixDrive otherRun;
    // The lock must really be held before the run starts, so a failure here ends the test at once
    // instead of letting the run go on and fail for an unrelated reason. The holder lives in this
    // same process, which is why the expected text carries getpid().
    ASSERT_EQ(otherRun.lockFolder(machine.dosFolder(held)), platform::DosError::none);
    EXPECT_EQ(machine.run(), 1);
    // The piece stops before its closing bracket because the expected text goes on with " in
    // vorn.ini)". held is turned into a string first, since == between two char pointers would
    // compare addresses and not letters.
    const std::string folder =
        std::string(held) == "src"
            ? "the source folder " + machine.folder.host("src/") + " (value 1"
            : "the output folder " + machine.folder.host("out/") + " (value 2";
    EXPECT_EQ(machine.diagnostics(),
              std::vector<std::string>{"vorn: another vorn run (process " +
                                       std::to_string(::getpid()) + ") is working in " + folder +
                                       " in vorn.ini); one run at a time works in a folder, and "
                                       "this one stopped before unpacking or writing anything"});
  }

  TestMachine machine;
  machine.prepareFolders();
  // No second run exists here: the lock call itself reports EWOULDBLOCK, so a holder is known to
  // be there but no process can be named. With 1 as the last argument the fault lands on the
  // output folder's lock; the call further down, without it, hits the source folder's.
  machine.host.faults.fail(test::HostCall::lock, EWOULDBLOCK, 1);
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: another vorn run is working in the output folder " +
                                     machine.folder.host("out/") +
                                     " (value 2 in vorn.ini); one run at a time works in a "
                                     "folder, and this one stopped before unpacking or writing "
                                     "anything"})
      << "a holder the host cannot tell";

  TestMachine failing;
  failing.prepareFolders();
  // EMFILE does not mean that the folder is in use, so the report must not speak of another run.
  // It gives the DOS wording, "Too many files", and then the host path with the host's own reason.
  failing.host.faults.fail(test::HostCall::lock, EMFILE);
  EXPECT_EQ(failing.run(), 1);
  EXPECT_EQ(failing.diagnostics(),
            std::vector<std::string>{"vorn: cannot lock the source folder (value 1 in vorn.ini): "
                                     "Too many files: " +
                                     failing.folder.host("src/") + ": Too many open files"});
}

// The archive typed is looked for again in the source folder, which then fails.
TEST(Diagnosis, ASourceFolderThatFailsWhenTheArchiveIsLookedForAgainNamesIt) {
  TestMachine machine;
  machine.prepareFolders();
  machine.keys.type(archiveLine());
  // While the prompt waits the folder changes, and its new reading fails.
  bool changed = false;
  // The flag keeps the change to the first wait, however often the hook is called. The fault is
  // set up here and not before run(), so that the reading of the folder done before the prompt
  // still succeeds and only the later one fails.
  machine.keys.onWait([&] {
    if (changed) return;
    changed = true;
    machine.folder.write("src/other.txt", "");
    machine.host.faults.fail(test::HostCall::readFolder, EIO);
  });
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: unpacking arch.zip: " + machine.folder.host("src/") +
                                     ": Input/output error"});
}

TEST(Diagnosis, AFullDiskNamesTheFileAndTheReason) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The s takes the message, and the rest up to the carriage return is the extract name. ".txt" is
  // added to it, which is why the report names carta.txt.
  machine.keys.type(archiveLine()).type("scarta\r");
  machine.folder.memory()->limitRoom(10);
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: cannot write " + machine.folder.host("out/carta.txt") +
                                     ": No space left on device"});
}

TEST(Diagnosis, AFaultReadingTheForwardFileNamesIt) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  machine.keys.type(archiveLine()).type("n");
  // The settings file takes the first read; the forward file's first read fails.
  machine.host.faults.fail(test::HostCall::read, EIO, 2);
  EXPECT_EQ(machine.run(), 1);
  // The same EIO that gave only the host's reason for the source folder in the test above comes
  // here with a DOS wording, "Device fault", in front of the path.
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: Device fault: " + machine.folder.host("src/fwd") +
                                     ": Input/output error"});
}

TEST(Diagnosis, AForwardFileThatEndsInsideAMessage) {
  TestMachine machine;
  machine.prepareFolders();
  // After one whole message come an empty line and a header, and then the file ends where the
  // title is due. The n typed below skips the first message, so that reading gets as far as the
  // second.
  machine.setForwardFile(message("Primero", "uno") + "\r\nSB ALL @ WW < N0CALL\r\n");
  machine.keys.type(archiveLine()).type("n");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: the forward file " + machine.folder.host("src/fwd") +
                                     " ends where the header or the title of a message was to "
                                     "be read"});
}

// A source folder that cannot be read shows "File not found" as one without archives does;
// its line says the folder could not be listed, and why, instead of that it holds no archive.
TEST(Diagnosis, ASourceFolderThatCannotBeReadIsNotCalledEmpty) {
  TestMachine machine;
  machine.prepareFolders();
  machine.host.failFolder(machine.folder.host("src"), EMFILE);
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(
      machine.diagnostics(),
      std::vector<std::string>{"vorn: cannot list the source folder " + machine.dosFolder("src") +
                               " (value 1 in vorn.ini): File not found: " +
                               machine.folder.host("src/*.zip") + ": Too many open files"});
}

TEST(Diagnosis, InputThatEndsInAnAnswerSaysSo) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // No carriage return follows "scar", so input runs out with the name half typed. A whole answer
  // would need the \r that the other tests send.
  machine.keys.type(archiveLine()).type("scar");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: Input past end of file: standard input ended in the middle of an answer"});
}

TEST(Diagnosis, InputThatEndsAtTheArchivePromptSaysSo) {
  TestMachine machine;
  machine.prepareFolders();
  // The same end of input at the earlier prompt: "arch" is a started but unfinished archive line,
  // and the report is worded as for the extract name.
  machine.keys.type("arch");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: Input past end of file: standard input ended in the middle of an answer"});
}

TEST(Diagnosis, AnAccentedExtractNameShowsAsTyped) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // The byte 0xA4 goes in as code page 437 has it, and the report shows the letter as the two
  // UTF-8 bytes C3 B1. The hex escape ends before the o because o is not a hex digit; a letter
  // from a to f there would be taken into the number.
  machine.keys.type(archiveLine()).type("sa\xa4o\r");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: the extract name \"a\xc3\xb1o\" breaks a DOS name rule: a name holds no "
                "byte from 0x80 up, so no accented letter (0xA4, \xc3\xb1 in code page 437)"});
}

TEST(Diagnosis, AnUnpackingLineOverTheLimitSaysWhatMakesIt) {
  TestMachine machine;
  machine.prepareFolders();
  // The unpacker folder alone is 3 + 110 + 1 = 114 bytes, which leaves 10 of the 124 for
  // everything else on the command line. The rest needs more than that, so the line goes over the
  // limit though the folder by itself does not.
  machine.writeSettings(machine.dosFolder("src"), machine.dosFolder("out"), "VER",
                        "C:\\" + std::string(110, 'U') + "\\");
  machine.keys.type(archiveLine());
  EXPECT_EQ(machine.run(), 1);
  // Element 0 is read below, so an empty list must end the test here.
  ASSERT_EQ(machine.diagnostics().size(), 1u);
  const std::string& line = machine.diagnostics()[0];
  const std::string start = "vorn: unpacking arch.zip: the command line is ";
  // Only the text around the byte count is compared. The count depends on the length of the folder
  // names of this machine, so a fixed number would tie the test to them.
  EXPECT_EQ(line.substr(0, start.size()), start);
  EXPECT_NE(line.find(" bytes, over the 124 a command line may have: C:\\UUU"), std::string::npos);
  EXPECT_NE(line.find("; it is made of the unpacker folder (value 4 in vorn.ini)"),
            std::string::npos);
}

TEST(Diagnosis, AnUnpackingLineTooLongToBeJoinedGivesTheMessage) {
  TestMachine machine;
  machine.prepareFolders();
  // At 32,760 bytes the setting is still under the 32,766 a read can take, so it is read whole,
  // and the failure comes only when the command line is put together. The report then has the bare
  // message, without the byte count and the list of parts that the test above expects.
  machine.writeSettings(machine.dosFolder("src"), machine.dosFolder("out"), "VER",
                        std::string(32760, 'U'));
  machine.keys.type(archiveLine());
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: unpacking arch.zip: Illegal function call"});
}

// An item or line over the limit: the file, the piece of which message, and the limit.
struct OverLongCase {
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  std::string forward;
  std::string keys;  // after the archive line
  std::string where;
};

// GoogleTest finds this by the argument's namespace. Printing the name alone keeps strings of
// 40,000 bytes out of the failure text.
void PrintTo(const OverLongCase& c, std::ostream* out) {
  *out << c.name;
}

class OverLongRead : public ::testing::TestWithParam<OverLongCase> {};

TEST_P(OverLongRead, NamesTheFileThePlaceAndTheLimit) {
  const OverLongCase& c = GetParam();
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(c.forward);
  // An empty keys string adds nothing after the archive line; the over-long title uses that, since
  // its run ends before any answer is needed.
  machine.keys.type(archiveLine()).type(c.keys);
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(
      machine.diagnostics(),
      std::vector<std::string>{
          "vorn: the forward file " + machine.folder.host("src/fwd") +
          " holds a line or item longer than the 32,766 bytes a read can take, in " + c.where});
}

// 40,000 bytes is well past the 32,766 a read can take, whichever line or item it is put in.
const std::string kLong(40000, 'x');

// The place named depends on how far reading got. For the second header, n first skips message 1,
// and the empty line before that header must not count as a message. The two body cases share one
// forward file and differ only in the answer, so that skipping and copying are both shown to stop
// at the limit and to name the same place.
INSTANTIATE_TEST_SUITE_P(
    Diagnosis, OverLongRead,
    ::testing::Values(
        OverLongCase{"HeaderOfTheSecondMessage",
                     message("Primero", "uno") + "\r\n" + kLong + "\r\nT\r\n/EX\r\n", "n",
                     "the header of message 2"},
        OverLongCase{"Title", "H1\r\n" + kLong + "\r\n/EX\r\n", "", "the title of message 1"},
        OverLongCase{"BodyBeingSkipped", message("Primero", kLong), "n", "the body of message 1"},
        OverLongCase{"BodyBeingCopied", message("Primero", kLong), "scarta\r",
                     "the body of message 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Diagnosis, AnOverLongSettingNamesItsValue) {
  TestMachine machine;
  machine.prepareFolders();
  // Value 1 is sound and the second line is too long, so value 2 is named. Values 3 and 4 are
  // absent as well, but the over-long item is reported and not the shortage.
  machine.writeSettings(machine.dosFolder("src") + "\r\n" + kLong + "\r\n");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: " + machine.folder.host("vorn.ini") +
                                     " holds a line or item longer than the 32,766 bytes a read "
                                     "can take, in the output folder (value 2)"});
}

TEST(Diagnosis, AnExtractNameWithADotSaysThatTxtIsAdded) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(message("Primero", "uno"));
  // With ".txt" added the name would be carta.doc.txt, which has two dots where a DOS name may
  // have one. The report quotes the name as typed, without the addition.
  machine.keys.type(archiveLine()).type("scarta.doc\r");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{"vorn: the extract name \"carta.doc\" breaks a DOS name "
                                     "rule: a name holds at most one dot; \".txt\" is added to "
                                     "the name typed, so it may hold no dot of its own"});
}

TEST(Diagnosis, NoSettingsFileSuggestsInit) {
  TestMachine machine;
  // Nothing has written vorn.ini on this machine: neither prepareFolders() nor writeSettings() is
  // called before the run.
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: cannot read the settings file: " + machine.folder.host("vorn.ini") +
                ": No such file or directory; vorn.ini is read from the "
                "current folder; vorn --init writes one there to start "
                "from"});
}

TEST(Diagnosis, ASettingsFileWithAByteOrderMarkSaysSo) {
  TestMachine machine;
  machine.prepareFolders();
  // The three bytes stand in front of the drive letter, so they count as part of the folder name.
  // Only the first of them, 0xEF, is named as the byte that breaks the rule. The report repeats
  // the folder with its bytes unchanged, which is why source goes into the expected text as it is.
  const std::string source = "\xEF\xBB\xBF" + machine.dosFolder("src");
  machine.writeSettings(source, machine.dosFolder("out"), "VER", "");
  EXPECT_EQ(machine.run(), 1);
  EXPECT_EQ(machine.diagnostics(),
            std::vector<std::string>{
                "vorn: cannot list the source folder " + source +
                " (value 1 in vorn.ini): Bad file name: a name holds no byte from 0x80 up, so "
                "no accented letter (0xEF, \xE2\x88\xA9 in code page 437); vorn.ini begins "
                "with a UTF-8 byte-order mark (the bytes EF BB BF), which is read as the start "
                "of the source folder: save vorn.ini without it"});
}

TEST(Diagnosis, AnAccentedSourceFolderSaysNothingOfAByteOrderMark) {
  TestMachine machine;
  machine.prepareFolders();
  // A byte from 0x80 up makes this folder bad too, but it stands at the end and not at the start
  // of the settings file, so the advice about the mark would mislead here.
  const std::string source = machine.dosFolder("src") + "\xA2\\";
  machine.writeSettings(source, machine.dosFolder("out"), "VER", "");
  EXPECT_EQ(machine.run(), 1);
  ASSERT_EQ(machine.diagnostics().size(), 1u);
  EXPECT_EQ(machine.diagnostics()[0].find("byte-order mark"), std::string::npos);
}

TEST(Diagnosis, AFolderOnADriveThatIsNotThereSaysSo) {
  // The same ending is expected for both folders. The second machine's setting has a small d, and
  // the note must still say D:.
  const std::string note = "; there is no drive D: here, only C:, which is the root folder /";
  TestMachine source;
  source.prepareFolders();
  source.writeSettings("D:\\FBB\\", source.dosFolder("out"), "VER", "");
  EXPECT_EQ(source.run(), 1);
  ASSERT_EQ(source.diagnostics().size(), 1u);
  EXPECT_EQ(source.diagnostics()[0],
            "vorn: cannot list the source folder D:\\FBB\\ (value 1 in vorn.ini): Device "
            "unavailable" +
                note);

  TestMachine output;
  output.prepareFolders();
  // The source folder is good here, so the run gets past it and needs a forward file and an
  // archive line before the output folder matters.
  output.writeSettings(output.dosFolder("src"), "d:\\salida\\", "VER", "");
  output.setForwardFile(message("Primero", "uno"));
  output.keys.type(archiveLine());
  EXPECT_EQ(output.run(), 1);
  ASSERT_EQ(output.diagnostics().size(), 1u);
  EXPECT_TRUE(output.diagnostics()[0].ends_with(note)) << output.diagnostics()[0];

  // A folder on drive C: that is missing says nothing of drives.
  TestMachine missing;
  missing.prepareFolders();
  missing.writeSettings(missing.dosFolder("src"), "C:\\NADA\\", "VER", "");
  missing.setForwardFile(message("Primero", "uno"));
  missing.keys.type(archiveLine());
  EXPECT_EQ(missing.run(), 1);
  ASSERT_EQ(missing.diagnostics().size(), 1u);
  EXPECT_NE(missing.diagnostics()[0].find("the output folder C:\\NADA\\ (value 2 in vorn.ini) "
                                          "does not exist"),
            std::string::npos)
      << missing.diagnostics()[0];
  // The whole report is searched, so the word may not turn up in any part of it: drive C: exists,
  // and only the folder on it does not.
  EXPECT_EQ(missing.diagnostics()[0].find("drive"), std::string::npos);
}

TEST(Diagnosis, ANormalEndAndABreakLeaveNone) {
  TestMachine ended;
  ended.prepareFolders();
  ended.setForwardFile(message("Primero", "uno"));
  // Esc at the question about the message is a normal way to end, so the status is 0.
  ended.keys.type(archiveLine()).type("\x1b");
  EXPECT_EQ(ended.run(), 0);
  EXPECT_TRUE(ended.diagnostics().empty());

  TestMachine broken;
  broken.prepareFolders();
  // Ctrl-C in a half-typed answer is a break and not an input error, unlike the same letters
  // followed by the end of input. 130 is the usual shell status for an interrupt, 128 plus signal
  // number 2.
  broken.keys.type("arch\x03");
  EXPECT_EQ(broken.run(), 130);
  EXPECT_TRUE(broken.diagnostics().empty());
}

}  // namespace
}  // namespace vorn
