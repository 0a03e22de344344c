// SPDX-License-Identifier: MIT
#include "system/program_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>

#include "drive/dos_drive.h"
#include "platform/headless_display.h"
#include "support/machine_folder.h"
#include "support/recording_command_host.h"
#include "support/scripted_keys.h"
#include "support/string_sink.h"
#include "support/test_machine.h"
#include "system/machine.h"

namespace vorn {
namespace {

using platform::CellPosition;
using platform::HeadlessDisplay;
using test::maskAddress;
using test::reportRow;

// One run's machine on a folder held in memory, the display's cursor where the test puts it.
struct EndFixture {
  // With redirect set the machine writes to the sink; otherwise it gets a null pointer and writes
  // to the display. The machine must stay the last member: the parts it is built from are declared
  // before it, so they are ready when it is made and outlive it.
  explicit EndFixture(CellPosition start = {Row(1), Column(1)}, bool redirect = false)
      : display(80, 25, start),
        machine({files, display, keys, commands, redirect ? &sink : nullptr, false,
                 std::chrono::milliseconds(0)}) {}

  test::MachineFolder folder{false, ""};
  drive::DosDrive files{folder.hostFileSystem()};
  HeadlessDisplay display;
  test::ScriptedKeys keys;
  test::RecordingCommandHost commands;
  test::StringSink sink;
  Machine machine;
};

// Runs a program that does nothing but fail with the given code, and returns the status of its
// end. The place is taken inside the lambda, so the report names this line whichever test calls.
int failWith(EndFixture& run, ErrorCode code) {
  return runToEnd(run.machine, [code] { raise(code, Place::current()); }).status;
}

TEST(ErrorStop, ReportFromColumnOneLeavesThatRowEmpty) {
  EndFixture run({Row(5), Column(1)});
  run.keys.type("x");
  // The report opens with a row end, which is why row 5, where the cursor stood in column 1, stays
  // empty. The report, an empty row and the prompt follow on rows 6 to 8, and the x typed above is
  // the key that ends the wait.
  EXPECT_EQ(failWith(run, ErrorCode::fileNotFound), 1);
  HeadlessDisplay& d = run.display;
  EXPECT_EQ(d.trimmedRow(5), "");
  EXPECT_EQ(maskAddress(d.trimmedRow(6)), reportRow("File not found"));
  EXPECT_EQ(d.trimmedRow(7), "");
  EXPECT_EQ(d.trimmedRow(8), "Hit any key to return to system");
  EXPECT_EQ(d.trimmedRow(9), "");
  EXPECT_EQ(d.cursor(), (CellPosition{Row(9), Column(1)}));
  EXPECT_EQ(run.keys.remaining(), 0u);
  EXPECT_TRUE(d.isShutDown());
}

TEST(ErrorStop, ReportAfterTheMiddleOfARowStartsOnTheNextRow) {
  EndFixture run({Row(3), Column(1)});
  run.keys.type("x");
  runToEnd(run.machine, [&run] {
    // Leaves the cursor in the middle of row 3. The row end that opens the report now only
    // finishes this row, so the report is on row 4 with no empty row before it.
    run.machine.output.screenText("Archivo a descomprimir: ");
    raise(ErrorCode::pathNotFound, Place::current());
  });
  EXPECT_EQ(run.display.trimmedRow(3), "Archivo a descomprimir:");
  EXPECT_EQ(maskAddress(run.display.trimmedRow(4)), reportRow("Path not found"));
  EXPECT_EQ(run.display.trimmedRow(6), "Hit any key to return to system");
}

TEST(ErrorStop, KeysTypedBeforeThePromptDoNotEndTheWait) {
  EndFixture run;
  run.keys.typeAhead("abc").type("z");
  failWith(run, ErrorCode::diskFull);
  // The keys typed ahead were dropped; the one pressed after the prompt ended the wait.
  EXPECT_EQ(run.keys.remaining(), 0u);
  // No read went past the end of the script, so the wait asked for no key after the z.
  EXPECT_EQ(run.keys.readsPastEnd(), 0);
}

TEST(ErrorStop, RedirectedOutputGetsTheReportAloneAndNoKeyIsAwaited) {
  EndFixture run({Row(1), Column(1)}, true);
  run.keys.type("x");
  EXPECT_EQ(failWith(run, ErrorCode::badFileName), 1);
  EXPECT_EQ(maskAddress(run.sink.bytes()), "\r\n" + reportRow("Bad file name") + "\r\n");
  // The x is still waiting: with redirected output the end shows no prompt and reads no key.
  EXPECT_EQ(run.keys.remaining(), 1u);
}

TEST(ErrorStop, TheSamePlaceGivesTheSameAddressAndAnotherPlaceAnother) {
  // Each place runs on a fixture of its own with redirected output, so the bytes hold the report
  // alone. Both lambdas raise the same error, which leaves the address as the only thing that can
  // differ.
  auto addressOf = [](auto&& failingPlace) {
    EndFixture run({Row(1), Column(1)}, true);
    runToEnd(run.machine, failingPlace);
    return run.sink.bytes();
  };
  auto here = [] { raise(ErrorCode::fileNotFound, Place::current()); };
  auto there = [] { raise(ErrorCode::fileNotFound, Place::current()); };
  EXPECT_EQ(addressOf(here), addressOf(here));
  EXPECT_NE(addressOf(here), addressOf(there));
}

TEST(ErrorStop, ErrorCodeWithoutTextIsUnprintable) {
  EndFixture run({Row(1), Column(1)}, true);
  // The cast makes a code that has no message. The report must still be complete, with the general
  // text in the place of the missing one.
  runToEnd(run.machine, [] { throw RunError(static_cast<ErrorCode>(1), Place::current()); });
  EXPECT_EQ(maskAddress(run.sink.bytes()), "\r\n" + reportRow("Unprintable error") + "\r\n");
}

TEST(BreakStop, BreakFollowsTheTypedTextAndThePromptIsOnTheNextRow) {
  EndFixture run({Row(2), Column(1)});
  run.keys.type("x");
  const int code = runToEnd(run.machine, [&run] {
                     run.machine.screen.putText("Nombre para el Archivo Destino carta");
                     throw RunStop(RunStop::Way::breakKey);
                   }).status;
  EXPECT_EQ(code, 130);
  // Unlike an error report, the break is written right where the text stopped, with no row end
  // before it, and no empty row parts it from the prompt.
  EXPECT_EQ(run.display.trimmedRow(2), "Nombre para el Archivo Destino carta*Break*");
  EXPECT_EQ(run.display.trimmedRow(3), "Hit any key to return to system");
  EXPECT_EQ(run.keys.remaining(), 0u);
}

TEST(BreakStop, AFailureWhileClosingMakesItAnErrorStop) {
  EndFixture run({Row(1), Column(1)}, true);
  const int code = runToEnd(run.machine, [&run] {
                     run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
                     run.machine.output.channelLine(3, "Titulo");
                     // The line is still in the channel's buffer, so it is the closing of the
                     // channel at the end of the run that finds no room. By then the break has
                     // been written, hence the order of the output, and the status is 1 and not
                     // the 130 of a plain break.
                     run.folder.memory()->limitRoom(0);
                     throw RunStop(RunStop::Way::breakKey);
                   }).status;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(maskAddress(run.sink.bytes()), "*Break*\r\n" + reportRow("Disk full") + "\r\n");
}

TEST(EndProgram, WritesNothingWaitsForNothingAndPutsBufferedLinesOnDisk) {
  EndFixture run({Row(1), Column(1)}, true);
  run.keys.type("x");
  int code = runToEnd(run.machine, [&run] {
               run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
               run.machine.output.channelLine(3, "Titulo\r");
             }).status;
  EXPECT_EQ(code, 0);
  EXPECT_EQ(run.sink.bytes(), "");
  EXPECT_EQ(run.keys.remaining(), 1u);
  // The carriage return that belongs to the text is kept, and channelLine adds its own row end
  // after it, which makes two carriage returns in a row.
  EXPECT_EQ(run.folder.read("fwd.id"), "Titulo\r\r\n");
}

TEST(EndProgram, DiskFullWhileTheLastBlockIsWrittenIsReportedAndThePromptFollows) {
  EndFixture run({Row(1), Column(1)});
  run.keys.type("x");
  int code = runToEnd(run.machine, [&run] {
               run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
               run.machine.channels.openChannel("otro.txt", 2, OpenMode::output);
               for (int channel : {2, 3}) {
                 run.machine.output.channelLine(channel, "Titulo");
               }
               // Each line is 8 bytes with its row end, so the first one written leaves 2, too few
               // for the second. Channel 2 gets its line although it was opened after channel 3.
               run.folder.memory()->limitRoom(10);  // room for the first channel's line only
             }).status;
  EXPECT_EQ(code, 1);
  HeadlessDisplay& d = run.display;
  EXPECT_EQ(maskAddress(d.trimmedRow(2)), reportRow("Disk full"));
  // One report: the channel that failed was released, the other one closed once.
  EXPECT_EQ(d.trimmedRow(3), "");
  EXPECT_EQ(d.trimmedRow(4), "Hit any key to return to system");
  EXPECT_EQ(run.keys.remaining(), 0u);
  EXPECT_EQ(run.machine.channels.findChannel(2), nullptr);
  EXPECT_EQ(run.machine.channels.findChannel(3), nullptr);
  EXPECT_EQ(run.folder.read("otro.txt"), "Titulo\r\n");
}

// Standard output refused: at its first write, at a later one, and while the report of
// another error is written. Each is an error stop with its
// line; the channels are closed with their data first; a report that cannot be written does
// not hide the error it reports.
TEST(ErrorStop, AFailedStandardOutputEndsTheRunAsAnErrorStop) {
  struct Case {
    const char* name;
    int failFrom;  // the sink's first refused write
    bool full;
    bool laterError;  // the program fails with "File not found" after its output
    std::vector<std::string> diagnostics;
  };
  const Case cases[] = {
      {"at the first write", 0, true, false, {"vorn: Disk full: standard output: no room"}},
      {"at a later write", 1, false, false, {"vorn: Device I/O error: standard output: gone"}},
      {"while another error's report is written",
       1,
       false,
       true,
       {"vorn: File not found", "vorn: Device I/O error: standard output: gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndFixture run({Row(1), Column(1)}, true);
    // Writes are counted from 0. With 1 the text of the question goes through, and what is refused
    // is the next write: the carriage return, or the report when the later error is raised. The
    // line sent to channel 3 goes to a file and does not count.
    run.sink.failFrom(c.failFrom, c.full ? "no room" : "gone", c.full);
    const RunEnd end = runToEnd(run.machine, [&] {
      run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
      run.machine.output.channelLine(3, "Titulo\r");
      run.machine.screen.putText("Extraigo ? {s/n/Esc=Fin}");
      if (c.laterError) raise(ErrorCode::fileNotFound, Place::current());
      run.machine.screen.putChar('\r');
    });
    EXPECT_EQ(end.status, exitStatus::errorStop);
    // When two faults meet, the program's own error is named first and the refused output after
    // it.
    EXPECT_EQ(end.diagnostics, c.diagnostics);
    EXPECT_EQ(run.folder.read("fwd.id"), "Titulo\r\r\n");
    EXPECT_EQ(run.machine.channels.findChannel(3), nullptr);
    EXPECT_EQ(run.sink.bytes(), c.failFrom == 0 ? "" : "Extraigo ? {s/n/Esc=Fin}");
  }
}

// The output refused only when the end writes it out: an error stop all the same, the
// channels closed first and the display handed back.
TEST(EndProgram, StandardOutputRefusedAtTheLastFlushIsAnErrorStop) {
  EndFixture run({Row(1), Column(1)}, true);
  // The sink takes each write and refuses only the flush, so the program itself finishes without
  // an error and the fault first shows while the run is being ended.
  run.sink.failAtFlush("No space left on device", true);
  const RunEnd end = runToEnd(run.machine, [&] {
    run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
    run.machine.output.channelLine(3, "Titulo\r");
    run.machine.screen.putText("Extraigo ? {s/n/Esc=Fin}");
  });
  EXPECT_EQ(end.status, exitStatus::errorStop);
  EXPECT_EQ(end.diagnostics,
            std::vector<Text>{"vorn: Disk full: standard output: No space left on device"});
  EXPECT_EQ(run.folder.read("fwd.id"), "Titulo\r\r\n");
  EXPECT_TRUE(run.display.isShutDown());
}

// A fault of another kind than a run-time error still ends the run in order: the report, the
// buffered line on disk, the prompt and the console handed back.
TEST(ErrorStop, AnyOtherExceptionIsAnErrorStopWithTheChannelsClosed) {
  struct Case {
    std::function<void()> fault;
    std::string report;
  };
  // Neither exception is a RunError, so its type alone decides the message. The text carried by
  // the second one does not appear in the report.
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, "Out of memory"},
      {[] { throw std::out_of_range("cell 26,1"); }, "Illegal function call"},
  };
  for (const Case& each : cases) {
    EndFixture run({Row(1), Column(1)});
    run.keys.type("x");
    int code = runToEnd(run.machine, [&run, &each] {
                 run.machine.channels.openChannel("fwd.id", 3, OpenMode::output);
                 run.machine.output.channelLine(3, "Titulo\r");
                 // Thrown after the line has gone into the channel, so the file's content below
                 // shows that the channels are closed on this way out too.
                 each.fault();
               }).status;
    EXPECT_EQ(code, exitStatus::errorStop) << each.report;
    EXPECT_EQ(maskAddress(run.display.trimmedRow(2)), reportRow(each.report));
    EXPECT_EQ(run.display.trimmedRow(4), "Hit any key to return to system");
    EXPECT_EQ(run.keys.remaining(), 0u) << each.report;
    EXPECT_EQ(run.folder.read("fwd.id"), "Titulo\r\r\n") << each.report;
  }
}

}  // namespace
}  // namespace vorn
