// SPDX-License-Identifier: MIT
#include "system/run_command.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_display.h"
#include "platform/posix/posix_command_host.h"
#include "support/emulation.h"
#include "support/memory_files.h"
#include "support/posix_drive.h"
#include "support/recording_command_host.h"
#include "support/string_sink.h"
#include "support/temp_folder.h"

namespace vorn {
namespace {

using platform::CellPosition;
using platform::CursorLook;
using platform::HeadlessDisplay;
using platform::SpawnOutcome;
using test::RecordingCommandHost;
using test::StringSink;

// What the command found when it ran: the console as the program handed it over.
struct HandedOver {
  // The defaults are values the tests do not expect, so a command that never ran cannot pass as
  // one that found the console handed over.
  bool released = false;
  CellPosition cursor;
  CursorLook look = CursorLook::hidden;
  // Stays empty unless the test has a sink to copy from.
  std::string flushedOutput;
};

// A line of command text only: no path in it to resolve.
CommandLine commandOf(Text text) {
  // Holds only raw text parts, so runCommand has nothing to look up in the files it is given.
  CommandLine line;
  line.command(std::move(text));
  return line;
}

// Only RunError is caught. Any other exception leaves through here and fails the test, and an
// operation that finishes gives nullopt. The error is copied out, so its place can still be read
// after the handler has ended.
std::optional<RunError> errorOf(auto&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(RunCommand, LinesUpTo124BytesRunUnchanged) {
  // The edges of what must pass untouched: no text at all, backslashes, runs of spaces with both
  // kinds of quotes and bytes above 0x7F, and the longest accepted line of 124 bytes.
  const std::vector<Text> lines = {
      "",
      "C:\\UTIL\\pkunzip C:\\FWD\\ABC.ZIP C:\\FWD\\",
      "  less  \"a b\"  'c,d' \x82\xa0  ",
      Text(124, 'x'),
  };
  for (const Text& line : lines) {
    HeadlessDisplay display;
    Screen screen(display, nullptr);
    RecordingCommandHost host;
    test::MemoryFiles files;
    runCommand(screen, host, files, commandOf(line));
    // Comparing with a vector of one element also checks the count: even the empty line must reach
    // the host, and exactly once.
    EXPECT_EQ(host.commandLines(), std::vector<std::string>{line}) << line.size();
  }
}

TEST(RunCommand, OverLongLinesAreRefusedBeforeAnythingIsHandedOver) {
  // 125 is the first length refused, one more than the longest line accepted above.
  for (std::size_t length : {125u, 126u, 200u, 32767u}) {
    HeadlessDisplay display(80, 25, {Row(5), Column(7)});
    StringSink output;
    Screen screen(display, &output);
    // This text is still waiting when the command is refused. The flush count of 0 below shows
    // that the length is checked before the output is written out.
    screen.putText("waiting");
    const CursorLook lookBefore = display.cursorLook();
    RecordingCommandHost host;
    test::MemoryFiles files;
    // The error must carry the line of the runCommand call, which stands exactly two lines further
    // down. Keep these statements together, since a line added between them breaks the comparison.
    int line = __LINE__ + 2;
    std::optional<RunError> error =
        errorOf([&] { runCommand(screen, host, files, commandOf(Text(length, 'x'))); });
    ASSERT_TRUE(error.has_value()) << length;
    EXPECT_STREQ(error->what(), "Illegal function call");
    EXPECT_EQ(error->place().line(), static_cast<unsigned>(line));
    EXPECT_TRUE(host.commandLines().empty());
    EXPECT_EQ(output.flushes(), 0);
    EXPECT_EQ(display.cursorLook(), lookBefore);
  }
}

TEST(RunCommand, TheConsoleIsHandedOverForTheCommandAndTakenBackAfter) {
  HeadlessDisplay display(80, 25, {Row(1), Column(1)});
  Screen screen(display, nullptr);
  screen.moveCursor(Row(12), Column(30));
  screen.putText("before");
  RecordingCommandHost host;
  test::MemoryFiles files;
  HandedOver seen;
  // The callback runs inside runCommand, so it records the console as the command would find it.
  // By the time runCommand returns, the display has been taken back.
  host.setCommand([&](const std::string&) {
    seen = {display.released(), display.cursor(), display.cursorLook(), ""};
    display.setCursor({Row(25), Column(4)},
                      CursorLook::underline);  // the command leaves its cursor here
  });

  runCommand(screen, host, files, commandOf("VER"));

  EXPECT_TRUE(seen.released);
  // The six letters of "before" move the cursor from column 30 to 36, and the command must start
  // there.
  EXPECT_EQ(seen.cursor, (CellPosition{Row(12), Column(36)}));
  EXPECT_EQ(seen.look, CursorLook::underline);
  EXPECT_FALSE(display.released());
  // The two halves of the cursor are treated differently: its look returns to hidden, but its
  // position is taken over from where the command left it, row 25 and column 4.
  EXPECT_EQ(display.cursorLook(), CursorLook::hidden);
  EXPECT_EQ(screen.screenCursor().row, 25);
  EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST(RunCommand, RedirectedOutputIsWrittenOutBeforeTheCommand) {
  HeadlessDisplay display;
  StringSink output;
  Screen screen(display, &output);
  screen.putText("Archivo a descomprimir: ");
  RecordingCommandHost host;
  test::MemoryFiles files;
  HandedOver seen;
  host.setCommand([&](const std::string&) {
    // The flushed text is copied while the command runs, so a flush that came only afterwards
    // would leave this empty and fail the test.
    seen = {display.released(), display.cursor(), display.cursorLook(), output.flushed()};
  });

  runCommand(screen, host, files, commandOf("pkunzip A.ZIP"));

  EXPECT_TRUE(seen.released);
  EXPECT_EQ(seen.flushedOutput, "Archivo a descomprimir: ");
}

TEST(RunCommand, ARefusedInterpreterIsReportedAfterTheTakeBack) {
  struct Case {
    SpawnOutcome outcome;
    const char* message;
  };
  const Case cases[] = {
      {SpawnOutcome::cannotStart, "Illegal function call"},
      {SpawnOutcome::notEnoughMemory, "Out of memory"},
  };
  for (const Case& c : cases) {
    HeadlessDisplay display;
    Screen screen(display, nullptr);
    // This host answers with the given outcome, as if the interpreter had not started.
    RecordingCommandHost host(c.outcome);
    test::MemoryFiles files;
    // As above, the call must stay two lines below this one.
    int line = __LINE__ + 2;
    std::optional<RunError> error =
        errorOf([&] { runCommand(screen, host, files, commandOf("pkunzip A.ZIP")); });
    ASSERT_TRUE(error.has_value()) << c.message;
    EXPECT_STREQ(error->what(), c.message);
    EXPECT_EQ(error->place().line(), static_cast<unsigned>(line));
    // The host did get the line, so the error comes from its answer and not from a check made
    // before the hand-over.
    EXPECT_EQ(host.commandLines(), std::vector<std::string>{"pkunzip A.ZIP"});
    // An error that left runCommand before the take-back would leave the display released for the
    // rest of the program.
    EXPECT_FALSE(display.released()) << c.message;
    EXPECT_EQ(display.cursorLook(), CursorLook::hidden) << c.message;
  }
}

// Through the real interpreter, in a folder of its own.
class RunCommandOnTheHost : public ::testing::Test {
 protected:
  std::string read(const std::string& name) const { return folder.read(name); }

  // Members are built in the order they are declared: folder_ and files_ read folder, and screen_
  // uses display_, so each must stay below what it needs.
  test::TempFolder folder;
  const std::string folder_ = folder.hostPath() + "/";
  HeadlessDisplay display_;
  Screen screen_{display_, nullptr};
  test::PosixDrive files_{folder.hostPath()};
};

TEST_F(RunCommandOnTheHost, TheShellGetsQuotesAndSpacesUnchanged) {
  // The lower-case comspec names a path that does not exist, yet the command must run: only
  // COMSPEC in capitals chooses the interpreter. The strings must outlive the host's use of the
  // pointers taken from them, and a null pointer ends the list.
  std::vector<std::string> variables = {"PATH=/usr/bin:/bin", "comspec=/nowhere/command"};
  std::vector<char*> environment = {variables[0].data(), variables[1].data(), nullptr};
  platform::PosixCommandHost host(environment.data());

  runCommand(screen_, host, files_,
             commandOf("printf '[%s]' \"two  spaces\" 'a \"quote\"' > " + folder_ + "out"));

  // The shell's printf repeats its format for each argument, so two bracketed groups prove that
  // exactly two arguments arrived, with the inner spaces and quotes kept.
  EXPECT_EQ(read("out"), "[two  spaces][a \"quote\"]");
  EXPECT_FALSE(display_.released());
}

TEST_F(RunCommandOnTheHost, TheExitStatusIsGivenBackAsTheShellReportsIt) {
  std::vector<std::string> variables = {"PATH=/usr/bin:/bin"};
  std::vector<char*> environment = {variables[0].data(), nullptr};
  platform::PosixCommandHost host(environment.data());
  struct Case {
    std::string command;
    int status;
  };
  // In the last case the shell ends itself, so it is not there to report a status. The result is
  // made from the signal: 128 + 15 = 143 for SIGTERM.
  const Case cases[] = {
      {"true", 0},
      {"exit 3", 3},
      {"vorn_no_such_command_here", 127},
      {folder_, 126},  // a folder: found, but not something to run
      {"kill -TERM $$", 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runCommand(screen_, host, files_, commandOf(c.command)), c.status) << c.command;
  }
}

TEST_F(RunCommandOnTheHost, PathsReachTheCommandAsTheHostPathsTheyName) {
  std::vector<std::string> variables = {"PATH=/usr/bin:/bin"};
  std::vector<char*> environment = {variables[0].data(), nullptr};
  platform::PosixCommandHost host(environment.data());
  folder.write("venta.txt", "kept");
  CommandLine line;
  // Only path() parts are resolved. VENTA.txt must find venta.txt despite the case, and the second
  // name must reach the shell so that its backquotes, ampersand and parentheses stay plain
  // characters. The " > " is command text and remains a redirection.
  line.command("cat ").path("VENTA.txt").command(" > ").path("`id`&(1).txt");

  EXPECT_EQ(runCommand(screen_, host, files_, line), 0);

  EXPECT_EQ(read("`id`&(1).txt"), "kept");
}

TEST(RunCommand, TheStatusOfTheRecordedCommandIsGivenBack) {
  HeadlessDisplay display;
  Screen screen(display, nullptr);
  RecordingCommandHost host;
  test::MemoryFiles files;
  // Commands are counted from 0 here, so index 1 is the second one; the others end with 0.
  host.exitWith(1, 127);
  EXPECT_EQ(runCommand(screen, host, files, commandOf("first")), 0);
  EXPECT_EQ(runCommand(screen, host, files, commandOf("second")), 127);
  EXPECT_EQ(runCommand(screen, host, files, commandOf("third")), 0);
}

TEST(ShellMeaning, OnlyTheShellsOwnStatusesHaveOne) {
  EXPECT_EQ(shellMeaningOf(127), "the shell found no such command");
  EXPECT_EQ(shellMeaningOf(126), "the shell found the command but could not run it");
  EXPECT_EQ(shellMeaningOf(128 + 9), "the command was ended by signal 9");
  // 128 alone is no signal, as the signal number is what exceeds 128: 137 means signal 9. 125 lies
  // just below the shell's own two statuses.
  for (int status : {0, 1, 2, 125, 128}) EXPECT_EQ(shellMeaningOf(status), "") << status;
}

TEST_F(RunCommandOnTheHost, AComspecThatIsMissingIsAnIllegalFunctionCall) {
  if (!test::emulator().empty()) {
    GTEST_SKIP() << "under " << test::emulator() << ": " << test::kFailedExecUnseen;
  }
  // Nothing creates this file in the test's folder, so starting the interpreter has to fail.
  std::string variable = "COMSPEC=" + folder_ + "COMMAND.COM";
  std::vector<char*> environment = {variable.data(), nullptr};
  platform::PosixCommandHost host(environment.data());

  std::optional<RunError> error = errorOf(
      [&] { runCommand(screen_, host, files_, commandOf("echo ran > " + folder_ + "out")); });

  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "Illegal function call");
  EXPECT_FALSE(display_.released());
  // No output file means that no other shell was tried in place of the missing one.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "out"));
}

TEST_F(RunCommandOnTheHost, TheEmptyLineStartsTheInterpreterWithoutArguments) {
  // The temporary stream is closed at the end of this statement, so the script is complete before
  // it is run. It writes down how many arguments it was given.
  std::ofstream(folder_ + "shell") << "#!/bin/sh\necho \"$#\" > " + folder_ + "count\n";
  // A file made by a stream has no execute permission, and without it the script could not be
  // started as the interpreter.
  chmod((folder_ + "shell").c_str(), 0755);
  std::string variable = "COMSPEC=" + folder_ + "shell";
  std::vector<char*> environment = {variable.data(), nullptr};
  platform::PosixCommandHost host(environment.data());

  runCommand(screen_, host, files_, commandOf(""));

  // Passing "-c" with an empty text would have counted 2.
  EXPECT_EQ(read("count"), "0\n");
}

}  // namespace
}  // namespace vorn
