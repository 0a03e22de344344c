// SPDX-License-Identifier: MIT
#include "support/test_machine.h"

#include <chrono>

#include "extractor/extractor.h"
#include "system/program_end.h"

namespace vorn::test {

namespace {

// Connects a Machine to its test doubles and records what a run does with them. The constructor
// builds the services and installs hooks that collect notices and a screen at each key wait. The
// run methods then play a program to its end and keep its diagnostics, while its command lines
// come back through runCommand. The mask functions replace the parts of the output that vary
// between runs.
HostServices servicesOf(platform::HostFiles& files, platform::HeadlessDisplay& display,
                        ScriptedKeys& keys, RecordingCommandHost& commands, StringSink& output,
                        const MachineOptions& options) {
  HostServices services{files, display, keys, commands};
  if (options.outputRedirected) services.redirectedOutput = &output;
  services.returnPause = std::chrono::milliseconds(0);
  return services;
}

}  // namespace

TestMachine::TestMachine(MachineOptions options)
    : folder(options.realFiles, options.workingFolder),
      host(folder.hostFileSystem()),
      drive(host),
      display(options.screenWidth, 25),
      machine(servicesOf(drive, display, keys, commands, output, options)) {
  // This hook and the two below capture `this`, so the object must stay at its address while they
  // are in use.
  commands.setCommand([this](const std::string& commandLine) { runCommand(commandLine); });
  machine.host.notice = [this](const Text& line) { notices_.push_back(line); };
  keys.onWait([this] {
    ScreenShot shot{rows(), display.cursor()};
    screensAtKeys_.push_back(std::move(shot));
  });
}

std::string TestMachine::dosFolder(std::string_view relative) const {
  std::string path = folder.dosPath() + "\\";
  // An empty name skips this step, so the test's folder itself ends in a single backslash.
  if (!relative.empty()) path += std::string(relative) + "\\";
  return path;
}

void TestMachine::writeSettings(std::string_view bytes) const {
  folder.write("vorn.ini", bytes);
}

void TestMachine::writeSettings(std::string_view source, std::string_view output,
                                std::string_view viewer, std::string_view unzip) const {
  std::string bytes;
  for (std::string_view value : {source, output, viewer, unzip}) {
    // An empty value still gets its line end, so the later values keep their line positions.
    bytes += value;
    bytes += "\r\n";
  }
  writeSettings(bytes);
}

void TestMachine::prepareFolders() {
  folder.makeFolder("src");
  folder.makeFolder("out");
  // Two bytes are enough here, because runCommand plays the unpacker without opening the archive.
  folder.write("src/arch.zip", "PK");
  writeSettings(dosFolder("src"), dosFolder("out"), "VER", "");
}

int TestMachine::run() {
  Extractor extractor(machine);
  return keep(runToEnd(
      machine, [&] { extractor.run(); },
      [&](const RunError& error) { return extractor.diagnosis(error); }));
}

int TestMachine::run(const std::function<void(Machine&)>& program) {
  return keep(runToEnd(machine, [&] { program(machine); }));
}

int TestMachine::keep(RunEnd end) {
  // Each run replaces the diagnostics, whereas notices and screens accumulate over the runs of one
  // machine.
  diagnostics_ = std::move(end.diagnostics);
  return end.status;
}

std::vector<std::string> TestMachine::rows() const {
  std::vector<std::string> all;
  for (int r = 1; r <= display.height(); ++r) all.push_back(display.trimmedRow(r));
  return all;
}

std::vector<ScreenShot> TestMachine::messageScreens() const {
  std::vector<ScreenShot> offers;
  for (const ScreenShot& shot : screensAtKeys_) {
    // The row test must come before the lookup: with the cursor in row 1, row(0) would throw.
    if (shot.cursor.column == 1 && shot.cursor.row > 1 &&
        shot.row(shot.cursor.row - 1) == "Extraigo ? {s/n/Esc=Fin}") {
      offers.push_back(shot);
    }
  }
  return offers;
}

std::string maskAddress(std::string text) {
  constexpr std::string_view kAt = " at address ";
  auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t at = text.find(kAt); at != std::string::npos; at = text.find(kAt, at + 1)) {
    std::size_t digits = at + kAt.size();
    // The address takes nine characters, such as "1A2B:0042". Lower-case digits do not match and
    // leave the text as it is.
    if (digits + 9 > text.size() || text[digits + 4] != ':') continue;
    bool hex = true;
    for (std::size_t i = 0; i < 9; ++i) {
      if (i != 4 && !isHex(text[digits + i])) hex = false;
    }
    if (hex) text.replace(digits, 9, "XXXX:XXXX");
  }
  return text;
}

std::string maskFreeSpace(std::string text) {
  constexpr std::string_view kBytesFree = " Bytes free";
  for (std::size_t at = text.find(kBytesFree); at != std::string::npos;
       at = text.find(kBytesFree, at + 1)) {
    std::size_t first = at;
    while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9') --first;
    // Skips a phrase with no digits before it, or whose digits do not follow a blank.
    if (first == at || first == 0 || text[first - 1] != ' ') continue;
    text.replace(first, at - first, "N");
    // The text may have become shorter, so the search resumes from the N. In " 123 Bytes free" the
    // phrase moves from index 4 to 2 and is found once more, but N is no digit and it is skipped.
    at = first;
  }
  return text;
}

void TestMachine::runCommand(const std::string& commandLine) {
  if (commandLine.find("pkunzip ") != std::string::npos) {
    if (forwardFile_) {
      // The target is relative to the test's folder, and an empty `unpackInto` means that folder
      // itself.
      std::string target = unpackInto.empty() ? "fwd" : unpackInto + "/fwd";
      folder.write(target, *forwardFile_);
    }
    return;
  }
  if (viewer) viewer(commandLine);
}

}  // namespace vorn::test
