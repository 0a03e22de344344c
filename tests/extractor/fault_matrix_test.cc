// SPDX-License-Identifier: MIT
// A fault at every host call of a whole session: settings, listing, unpacking, five
// extractions with keep, cut back and delete, the end, on the host file system held in memory.
// Each run fails one call of the host file system with one host error. A run ends with that fault's
// report, or absorbs the fault and leaves exactly what a run without faults leaves; either way
// every byte written before the fault is on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drive/dos_drive.h"
#include "extractor/extractor.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "support/fake_terminal.h"
#include "support/faulty_terminal.h"
#include "support/machine_folder.h"
#include "support/test_machine.h"
#include "system/program_end.h"
#include "textfile/channel_table.h"

namespace vorn {
namespace {

using test::TestMachine;

std::string message(const std::string& title, const std::string& body) {
  return "SB ALL @ WW < N0CALL\r\n" + title + "\r\n" + body + "/EX\r\n";
}

std::string bodyLines(int count) {
  std::string body;
  for (int i = 1; i <= count; ++i) {
    body += "Linea " + std::to_string(i) + " del cuerpo, con texto para llenar bloques.\r\n";
  }
  return body;
}

// Long bodies, so that an extract file and the forward file take several blocks.
const std::string kForwardFile = message("Primero", bodyLines(14)) + message("Segundo", "dos\r\n") +
                                 message("Tercero", bodyLines(12)) +
                                 message("Cuarto", "cuatro\r\n") + message("Quinto", "cinco\r\n") +
                                 message("Sexto", "seis\r\n");
// Kept, then the same file once more and cut back; another file twice, kept; one skipped; a
// new file deleted.
const std::string kKeys = test::archiveLine() + "scarta\r\r" + "scarta\rn\r" + "sotra\r\r" +
                          "sotra\rs\r" + "n" + "snueva\rn\r";

// What a run leaves and what it showed.
struct Session {
  std::string report;  // the error report's row; empty after a normal end
  std::map<std::string, std::string> outputFiles;
  std::vector<std::string> viewed;  // each viewer run: the file's name and content
  std::size_t commandLines = 0;
  int status = -1;              // the exit status
  std::size_t diagnostics = 0;  // lines for standard error
};

bool isReport(const std::string& row) {
  return row.find(" in module VORN14 ") != std::string::npos;
}

std::map<std::string, std::string> filesIn(const test::MachineFolder& folder,
                                           const std::string& relative) {
  std::map<std::string, std::string> files;
  for (const std::string& name : folder.names(relative)) {
    files[name] = folder.read(relative + "/" + name);
  }
  return files;
}

// The viewer: notes what the extract file named last on its command line holds.
std::function<void(const std::string&)> noteViewed(const test::MachineFolder& folder,
                                                   std::vector<std::string>& viewed) {
  return [&folder, &viewed](const std::string& commandLine) {
    const std::string name = commandLine.substr(commandLine.find_last_of("\\/") + 1);
    const std::string relative = "out/" + name;
    viewed.push_back(name + ": " + (folder.exists(relative) ? folder.read(relative) : "(none)"));
  };
}

// Every call of the host file system, as the host names it.
struct HostCallName {
  test::HostCall call;
  const char* name;
};
constexpr HostCallName kHostCalls[] = {
    {test::HostCall::open, "open"},           {test::HostCall::close, "close"},
    {test::HostCall::read, "read"},           {test::HostCall::write, "write"},
    {test::HostCall::truncate, "ftruncate"},  {test::HostCall::seek, "lseek"},
    {test::HostCall::status, "stat"},         {test::HostCall::linkStatus, "lstat"},
    {test::HostCall::fileStatus, "fstat"},    {test::HostCall::mayWrite, "access"},
    {test::HostCall::linkTarget, "readlink"}, {test::HostCall::readFolder, "readdir"},
    {test::HostCall::unlink, "unlink"},       {test::HostCall::freeSpace, "statvfs"},
    {test::HostCall::lock, "flock"},          {test::HostCall::workingFolder, "getcwd"},
};

// The calls a session on plain files and folders has no cause to make: a stream's own
// position, and a link's target.
bool neverInASession(test::HostCall call) {
  return call == test::HostCall::seek || call == test::HostCall::linkTarget;
}

// The session on a headless screen with scripted keys; `inject` arranges the fault.
Session runSession(const std::function<void(TestMachine&)>& inject,
                   std::map<test::HostCall, int>* hostCalls = nullptr) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(kForwardFile);
  machine.keys.type(kKeys);
  Session session;
  machine.viewer = noteViewed(machine.folder, session.viewed);
  if (inject) inject(machine);
  session.status = machine.run();
  session.diagnostics = machine.diagnostics().size();
  for (const std::string& row : machine.rows()) {
    if (isReport(row)) session.report = row;
  }
  session.outputFiles = filesIn(machine.folder, "out");
  session.commandLines = machine.commandLines().size();
  if (hostCalls != nullptr) {
    for (const HostCallName& entry : kHostCalls) {
      (*hostCalls)[entry.call] = machine.host.faults.calls(entry.call);
    }
  }
  return session;
}

// The same session on a terminal (the terminal display and keys over a scripted terminal)
// whose `lostFlush`-th flush from 0 never arrives; a negative number loses none. The number of
// flushes is given back.
Session runOnTerminal(int lostFlush, int* flushes = nullptr) {
  test::MachineFolder folder(false, "");
  folder.makeFolder("src");
  folder.makeFolder("out");
  folder.write("src/arch.zip", "PK");
  const std::string dos = folder.dosPath() + "\\";
  folder.write("vorn.ini", dos + "src\\\r\n" + dos + "out\\\r\nVER\r\n\r\n");
  drive::DosDrive files(folder.hostFileSystem());
  test::FakeTerminal terminal;
  terminal.answerCursorQueries(1, 1);
  terminal.type(kKeys);
  test::FaultyTerminal faulty(terminal);
  faulty.loseFlush(lostFlush);
  platform::TerminalKeys keys(faulty);
  platform::TerminalDisplay display(faulty, keys);
  test::RecordingCommandHost commands;
  Session session;
  auto viewer = noteViewed(folder, session.viewed);
  commands.setCommand([&](const std::string& commandLine) {
    if (commandLine.find("pkunzip ") != std::string::npos) {
      folder.write("src/fwd", kForwardFile);
    } else {
      viewer(commandLine);
    }
  });
  HostServices services{files, display, keys, commands};
  services.returnPause = std::chrono::milliseconds(0);
  Machine machine(services);
  const RunEnd end = runToEnd(machine, [&] { Extractor(machine).run(); });
  session.status = end.status;
  session.diagnostics = end.diagnostics.size();
  for (int row = 1; row <= display.height(); ++row) {
    std::string text;
    for (int column = 1; column <= display.width(); ++column) {
      text += static_cast<char>(display.cell(Row(row), Column(column)).code);
    }
    if (isReport(text)) session.report = text;
  }
  session.outputFiles = filesIn(folder, "out");
  session.commandLines = commands.commandLines().size();
  if (flushes != nullptr) *flushes = faulty.flushes();
  return session;
}

// The longest content each output file had in the run without faults: the title log at the
// end, an extract file at its last viewing (the deleted one is gone at the end).
std::map<std::string, std::string> longestContents(const Session& clean) {
  std::map<std::string, std::string> longest = clean.outputFiles;
  for (const std::string& seen : clean.viewed) {
    const std::size_t colon = seen.find(": ");
    const std::string content = seen.substr(colon + 2);
    std::string& kept = longest[seen.substr(0, colon)];
    if (content.size() > kept.size()) kept = content;
  }
  return longest;
}

// `onTitleLog`: the fault may hit the title log's own write or close, which loses what its
// buffer held; any other fault leaves that to the error stop, which writes it.
void expectSoundEnd(const Session& faulted, const Session& clean, const std::string& fault,
                    bool onTitleLog = false) {
  SCOPED_TRACE(fault);
  // The viewer sees each extract file whole: every block written before it ran is there.
  ASSERT_LE(faulted.viewed.size(), clean.viewed.size());
  for (std::size_t i = 0; i < faulted.viewed.size(); ++i) {
    EXPECT_EQ(faulted.viewed[i], clean.viewed[i]) << "viewing " << i;
  }
  if (faulted.report.empty()) {
    // Absorbed: nothing may differ from the run without faults.
    EXPECT_EQ(faulted.status, exitStatus::normalEnd);
    EXPECT_EQ(faulted.diagnostics, 0u);
    EXPECT_EQ(faulted.outputFiles, clean.outputFiles);
    EXPECT_EQ(faulted.viewed.size(), clean.viewed.size());
    EXPECT_EQ(faulted.commandLines, clean.commandLines);
    return;
  }
  EXPECT_EQ(faulted.status, exitStatus::errorStop);
  EXPECT_EQ(faulted.diagnostics, 1u);
  // The keys ran out because the fault changed the dialogue: that is not the fault's report.
  EXPECT_EQ(faulted.report.find("Input past end of file"), std::string::npos) << faulted.report;
  if (!onTitleLog && faulted.viewed.size() > 1) {
    // Each viewing but the last follows a whole extraction, its title log line written.
    auto log = faulted.outputFiles.find("fwd.id");
    ASSERT_NE(log, faulted.outputFiles.end());
    std::size_t lines = 0;
    for (std::size_t at = log->second.find("\r\n"); at != std::string::npos;
         at = log->second.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_GE(lines, faulted.viewed.size() - 1) << log->second;
  }
  const std::map<std::string, std::string> longest = longestContents(clean);
  for (const auto& [name, content] : faulted.outputFiles) {
    auto it = longest.find(name);
    const std::string reference = it == longest.end() ? std::string() : it->second;
    EXPECT_TRUE(reference.starts_with(content)) << name << " is not the start of the run's own:\n"
                                                << content;
  }
}

struct HostError {
  const char* name;
  int number;
};
constexpr HostError kHostErrors[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES},
                                     {"EMFILE", EMFILE}, {"ENOENT", ENOENT}, {"ENOMEM", ENOMEM}};

TEST(FaultMatrix, EveryHostCallOfASessionFailsSoundly) {
  std::map<test::HostCall, int> reached;
  const Session clean = runSession({}, &reached);
  ASSERT_EQ(clean.report, "");
  ASSERT_EQ(clean.status, exitStatus::normalEnd);
  ASSERT_EQ(clean.viewed.size(), 5u);
  ASSERT_EQ(clean.outputFiles.size(), 3u);  // the title log and the two kept extract files
  // The second block of carta.txt was cut back off: it is as its first viewing showed it.
  ASSERT_EQ("carta.txt: " + clean.outputFiles.at("carta.txt"), clean.viewed.at(0));
  for (const HostCallName& entry : kHostCalls) {
    if (neverInASession(entry.call)) {
      EXPECT_EQ(reached[entry.call], 0) << entry.name;
    } else {
      EXPECT_GT(reached[entry.call], 0) << entry.name << " is never called";
    }
  }
  const int spawns = static_cast<int>(clean.commandLines);

  int runs = 0;
  std::map<test::HostCall, int> injected;
  for (const HostCallName& entry : kHostCalls) {
    for (int call = 0; call < reached[entry.call]; ++call) {
      for (const HostError& error : kHostErrors) {
        const std::string fault = std::string(entry.name) + " call " + std::to_string(call + 1) +
                                  " fails with " + error.name;
        const Session faulted = runSession(
            [&](TestMachine& m) { m.host.faults.fail(entry.call, error.number, call, 1); });
        // A fault at the title log's own write (its cut before the first block, the block) or
        // close loses what its buffer held, as does a look that fails where a file open for
        // writing is checked after a wait.
        expectSoundEnd(
            faulted, clean, fault,
            entry.call == test::HostCall::write || entry.call == test::HostCall::truncate ||
                entry.call == test::HostCall::close || entry.call == test::HostCall::status);
        ++injected[entry.call];
        ++runs;
      }
      if (entry.call == test::HostCall::write) {
        // The disk fills up during the write: half of it lands, the rest finds no room.
        const Session faulted = runSession([&](TestMachine& m) {
          m.host.halveWrite(call);
          m.host.faults.fail(test::HostCall::write, ENOSPC, call + 1, 1);
        });
        expectSoundEnd(faulted, clean, "write call " + std::to_string(call + 1) + " is short",
                       true);
        ++injected[entry.call];
        ++runs;
      }
    }
  }
  for (int spawn = 0; spawn < spawns; ++spawn) {
    for (const HostError& error : kHostErrors) {
      // As the host tells a spawn that failed.
      const platform::SpawnOutcome outcome = error.number == ENOMEM
                                                 ? platform::SpawnOutcome::notEnoughMemory
                                                 : platform::SpawnOutcome::cannotStart;
      const Session faulted =
          runSession([&](TestMachine& m) { m.commands.failRun(spawn, outcome); });
      expectSoundEnd(faulted, clean,
                     "spawn " + std::to_string(spawn + 1) + " fails with " + error.name);
      EXPECT_NE(faulted.report, "") << "spawn " << spawn + 1;
      ++runs;
    }
  }
  std::printf("fault matrix: host calls of a session failed");
  for (const HostCallName& entry : kHostCalls) {
    std::printf(", %s %d (%d calls)", entry.name, injected[entry.call], reached[entry.call]);
  }
  std::printf("\n");

  int flushes = 0;
  const Session onTerminal = runOnTerminal(-1, &flushes);
  ASSERT_EQ(onTerminal.report, "");
  ASSERT_EQ(onTerminal.outputFiles, clean.outputFiles);
  ASSERT_GT(flushes, 0);
  for (int flush = 0; flush < flushes; ++flush) {
    // Output that never reaches the terminal is lost to the eye only.
    expectSoundEnd(runOnTerminal(flush), clean,
                   "terminal write " + std::to_string(flush + 1) + " fails");
    ++runs;
  }
  RecordProperty("runs", runs);
  std::printf("fault matrix: %d runs\n", runs);
}

// The text as every run shows it: the run's own folder and the free space masked.
std::string sameInEveryRun(const TestMachine& machine, std::string text) {
  const std::string folder = machine.folder.dosPath();
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
    text.replace(at, folder.size(), "C:\\WORK");
  }
  return test::maskFreeSpace(std::move(text));
}

// The session with standard output redirected, its `failFrom`-th write (from 0) and every
// later one refused; a negative number refuses none.
struct OutputSession {
  std::string transcript;
  std::map<std::string, std::string> outputFiles;
  std::vector<std::string> viewed;
  std::vector<std::string> diagnostics;
  int status = -1;
  int writes = 0;
  int blockedWaits = 0;  // as the file services were told of them
  int commands = 0;
};

OutputSession runWithOutput(int failFrom) {
  TestMachine machine(test::redirectedOutput());
  machine.prepareFolders();
  machine.setForwardFile(kForwardFile);
  machine.keys.typeAhead(kKeys);
  OutputSession session;
  machine.viewer = noteViewed(machine.folder, session.viewed);
  // The same free space in every run, so that transcripts cut anywhere compare.
  machine.folder.memory()->limitRoom(1'000'000'000);
  if (failFrom >= 0) machine.output.failFrom(failFrom, "injected fault", failFrom % 2 == 0);
  session.status = machine.run();
  session.diagnostics = machine.diagnostics();
  session.transcript = machine.redirected();
  const std::string folder = machine.folder.dosPath();
  for (std::size_t at = session.transcript.find(folder); at != std::string::npos;
       at = session.transcript.find(folder, at)) {
    session.transcript.replace(at, folder.size(), "C:\\WORK");
  }
  session.outputFiles = filesIn(machine.folder, "out");
  session.writes = machine.output.writes();
  session.blockedWaits = machine.drive.blockedWaits();
  session.commands = static_cast<int>(machine.commandLines().size());
  return session;
}

// Standard output refused at each of its writes in turn, for want of room or by a fault: the
// run stops there as an error stop whose one line names standard output, what was written
// before stays, and every file the run wrote is on disk as the session had it at that point.
TEST(FaultMatrix, StandardOutputRefusedAtEachWriteOfASession) {
  const OutputSession clean = runWithOutput(-1);
  ASSERT_EQ(clean.status, exitStatus::normalEnd);
  ASSERT_EQ(clean.viewed.size(), 5u);
  ASSERT_GT(clean.writes, 20);
  // Every key was there before it was asked for: only the commands were waited for.
  EXPECT_EQ(clean.blockedWaits, clean.commands);
  std::map<std::string, std::string> longest = clean.outputFiles;
  for (const std::string& seen : clean.viewed) {
    const std::size_t colon = seen.find(": ");
    std::string& kept = longest[seen.substr(0, colon)];
    if (seen.size() - colon - 2 > kept.size()) kept = seen.substr(colon + 2);
  }
  for (int write = 0; write < clean.writes; ++write) {
    SCOPED_TRACE("standard output refused from write " + std::to_string(write + 1));
    const OutputSession failed = runWithOutput(write);
    EXPECT_EQ(failed.status, exitStatus::errorStop);
    EXPECT_EQ(failed.diagnostics,
              std::vector<std::string>{"vorn: cannot write standard output: injected fault"});
    EXPECT_EQ(failed.transcript, clean.transcript.substr(0, failed.transcript.size()));
    ASSERT_LE(failed.viewed.size(), clean.viewed.size());
    for (std::size_t i = 0; i < failed.viewed.size(); ++i) {
      EXPECT_EQ(failed.viewed[i], clean.viewed[i]) << "viewing " << i;
    }
    for (const auto& [name, content] : failed.outputFiles) {
      EXPECT_TRUE(longest[name].starts_with(content)) << name << ":\n" << content;
    }
    // Each extraction viewed before the failure but the last has its title log line.
    if (failed.viewed.size() > 1) {
      auto found = failed.outputFiles.find("fwd.id");
      ASSERT_NE(found, failed.outputFiles.end());
      const std::string& log = found->second;
      EXPECT_GE(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')),
                failed.viewed.size() - 1)
          << log;
    }
  }
}

// What a run showed and left, for runs that must not differ.
struct Walk {
  std::vector<std::vector<std::string>> screens;  // at each key
  std::map<std::string, std::string> outputFiles;
  std::vector<std::string> viewed;
  std::vector<std::string> diagnostics;
  int status = -1;
  std::uint64_t readAtChange = 0;  // how far the forward file had been read
};

// The session on `forwardFile`; at the `question`-th message question (from 1; 0 for none),
// before its key is taken, the forward file becomes `changed`.
Walk walkChanged(const std::string& forwardFile, int question, const std::string& changed) {
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(forwardFile);
  machine.keys.type(kKeys);
  Walk walk;
  machine.viewer = noteViewed(machine.folder, walk.viewed);
  int questions = 0;
  machine.keys.onWait([&] {
    // The folder's name differs from run to run; the rest must not.
    std::vector<std::string> rows = machine.rows();
    for (std::string& row : rows) row = sameInEveryRun(machine, row);
    walk.screens.push_back(std::move(rows));
    const platform::CellPosition cursor = machine.display.cursor();
    if (cursor.row < 2 || machine.row(cursor.row - 1) != "Extraigo ? {s/n/Esc=Fin}") return;
    if (++questions != question) return;
    const ChannelRecord* forward = machine.machine.channels.findChannel(1);
    ASSERT_NE(forward, nullptr);
    walk.readAtChange =
        machine.drive.seekFile(forward->handle, 0, platform::SeekOrigin::current).value;
    machine.folder.write("src/fwd", changed);
  });
  walk.status = machine.run();
  walk.diagnostics = machine.diagnostics();
  walk.outputFiles = filesIn(machine.folder, "out");
  return walk;
}

void expectSameWalk(const Walk& changed, const Walk& model) {
  EXPECT_EQ(changed.status, model.status);
  EXPECT_EQ(changed.diagnostics, model.diagnostics);
  ASSERT_EQ(changed.screens.size(), model.screens.size());
  for (std::size_t i = 0; i < model.screens.size(); ++i) {
    EXPECT_EQ(changed.screens[i], model.screens[i]) << "screen at key " << i + 1;
    if (changed.screens[i] != model.screens[i]) break;
  }
  EXPECT_EQ(changed.viewed, model.viewed);
  EXPECT_EQ(changed.outputFiles, model.outputFiles);
}

// Another program truncates, rewrites or extends the forward file while a question waits for
// its key. The walk then goes on with the blocks the file holds from where the program had
// read it: it is the walk of a file made of the old file up to that point and the new one
// after it, and no byte that the file no longer holds is read.
TEST(FaultMatrix, AForwardFileChangedAtEachQuestionIsReadAsItIsThen) {
  const std::string others = message("Otro uno", bodyLines(20)) + message("Otro dos", "y\r\n");
  struct Change {
    const char* name;
    std::string content;
  };
  const Change changes[] = {
      {"truncated", ""},
      {"rewritten in place", others + others},
      {"rewritten with the first message alone", message("Primero", bodyLines(14))},
      {"grown", kForwardFile + message("Septimo", bodyLines(3))},
  };
  const Walk unchanged = walkChanged(kForwardFile, 0, "");
  ASSERT_EQ(unchanged.status, exitStatus::normalEnd);
  for (int question = 1; question <= 6; ++question) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(change.name) + " at question " + std::to_string(question));
      const Walk changed = walkChanged(kForwardFile, question, change.content);
      ASSERT_GT(changed.readAtChange, 0u);
      const std::size_t kept = static_cast<std::size_t>(changed.readAtChange);
      const std::string spliced = kForwardFile.substr(0, kept) +
                                  (change.content.size() > kept ? change.content.substr(kept) : "");
      expectSameWalk(changed, walkChanged(spliced, 0, ""));
    }
  }
  // Truncated at the first question: that message's rest in the block already read, then the
  // end of the walk.
  const Walk truncated = walkChanged(kForwardFile, 1, "");
  EXPECT_EQ(truncated.status, exitStatus::normalEnd);
  EXPECT_LT(truncated.readAtChange, kForwardFile.size());
  EXPECT_LT(truncated.screens.size(), unchanged.screens.size());
}

}  // namespace
}  // namespace vorn
