// SPDX-License-Identifier: MIT
#pragma once
// A whole machine on a folder of its own that is the current folder of C:, on the host file
// system held in memory (or on the host's own files when asked): the screen a headless grid, the
// keys scripted, every command line recorded, and "pkunzip" acting as the unpacker by copying a
// prepared forward file into the source folder. A test prepares the folder, runs the program (or
// one service) to its end, then reads what the operator saw and what was left on disk.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_display.h"
#include "support/counting_drive.h"
#include "support/faulty_host.h"
#include "support/machine_folder.h"
#include "support/recording_command_host.h"
#include "support/scripted_keys.h"
#include "support/string_sink.h"
#include "system/machine.h"
#include "system/program_end.h"

namespace vorn::test {

struct MachineOptions {
  bool outputRedirected = false;  // standard output goes to a string sink
  int screenWidth = 80;
  // The host folder that is the current folder of C:; empty for the test's folder.
  std::string workingFolder;
  // On the host's own files, for what only they do (links, modes, what other processes see).
  bool realFiles = false;
};

inline MachineOptions onRealFiles() {
  MachineOptions options;
  options.realFiles = true;
  return options;
}

inline MachineOptions redirectedOutput() {
  MachineOptions options;
  options.outputRedirected = true;
  return options;
}

// The screen at one key wait: its rows, blanks at their end cut, and the cursor.
struct ScreenShot {
  std::vector<std::string> rows;  // rows[0] is row 1
  platform::CellPosition cursor;
  const std::string& row(int row) const { return rows.at(static_cast<std::size_t>(row - 1)); }
};

class TestMachine {
 public:
  explicit TestMachine(MachineOptions options = {});

  // The DOS full path of a folder of the test's folder, with its closing backslash.
  std::string dosFolder(std::string_view relative) const;
  // "vorn.ini" in the current folder, byte for byte.
  void writeSettings(std::string_view bytes) const;
  // Four lines ending in CR LF.
  void writeSettings(std::string_view source, std::string_view output, std::string_view viewer,
                     std::string_view unzip) const;
  // The usual layout: folders "src" (holding the archive "arch.zip") and "out", given as DOS
  // full paths; the viewer "VER"; the unpacker found by the interpreter.
  void prepareFolders();
  // What "pkunzip" leaves as "fwd" in `unpackInto`; without it the unpacker leaves nothing.
  void setForwardFile(std::string bytes) { forwardFile_ = std::move(bytes); }
  std::string unpackInto = "src";

  // Every command line but the unpacker's goes here, after it is recorded.
  std::function<void(const std::string& commandLine)> viewer;

  // The whole program, from its first statement to the end of the run; the exit code.
  int run();
  // One piece of the program in place of the whole, ended the same way.
  int run(const std::function<void(Machine&)>& program);
  // The lines for standard error the last run left, one for each error stop.
  const std::vector<std::string>& diagnostics() const { return diagnostics_; }
  // The lines for standard error that did not end the run, in order.
  const std::vector<std::string>& notices() const { return notices_; }

  // What the operator sees.
  std::string row(int row) const { return display.trimmedRow(row); }
  std::vector<std::string> rows() const;
  // The screen at each key the program took, in order.
  const std::vector<ScreenShot>& screensAtKeys() const { return screensAtKeys_; }
  // The message screens among them: the cursor in column 1 under the question.
  std::vector<ScreenShot> messageScreens() const;
  // Redirected standard output, every byte written.
  const std::string& redirected() const { return output.bytes(); }
  const std::vector<std::string>& commandLines() const { return commands.commandLines(); }

  // Files of the test's folder.
  std::string file(std::string_view relative) const { return folder.read(relative); }
  bool exists(std::string_view relative) const { return folder.exists(relative); }

  MachineFolder folder;
  // The host calls under the drive, each of which a test can fail.
  FaultyHost host;
  CountingDrive drive;
  platform::HeadlessDisplay display;
  ScriptedKeys keys;
  RecordingCommandHost commands;
  StringSink output;
  Machine machine;

 private:
  void runCommand(const std::string& commandLine);
  int keep(RunEnd end);

  std::optional<std::string> forwardFile_;
  std::vector<ScreenShot> screensAtKeys_;
  std::vector<std::string> diagnostics_;
  std::vector<std::string> notices_;
};

// The text with the place of every error report (" at address " and its two groups of four
// hexadecimal digits) shown as XXXX:XXXX, so that a report compares whole.
std::string maskAddress(std::string text);

// The row of an error stop's report as maskAddress leaves it.
inline std::string reportRow(std::string_view message) {
  return std::string(message) + " in module VORN14   at address XXXX:XXXX";
}

// The text with the count of every free-space line (" 123 Bytes free") shown as N.
std::string maskFreeSpace(std::string text);

// The opening keys of a run: the archive name typed at its prompt, then Enter.
inline std::string archiveLine(std::string_view name = "arch.zip") {
  return std::string(name) + "\r";
}

}  // namespace vorn::test
