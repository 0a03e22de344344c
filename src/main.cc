// SPDX-License-Identifier: MIT
// vorn: builds the machine of one run from the host's services and runs the program on it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "drive/dos_drive.h"
#include "extractor/extractor.h"
#include "platform/posix/charset_list.h"
#include "platform/posix/host_console.h"
#include "platform/posix/init_settings.h"
#include "platform/posix/posix_command_host.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/signals.h"
#include "system/machine.h"
#include "system/program_end.h"

namespace {

// How long a command ended along with the run may take to go.
constexpr int kCommandGraceMs = 1000;

constexpr char kUsage[] =
    "Usage: vorn [--init | -h | --help | --version]\n"
    "Lists the .zip archives of the source folder, unpacks the one named, and walks its\n"
    "FBB forward file message by message, appending the chosen messages to text files.\n"
    "Settings are read from vorn.ini in the current folder; see vorn(1).\n"
    "\n"
    "  --init     write a vorn.ini to start from in the current folder, naming the\n"
    "             folders in/ and out/ (made too), the viewer vorn-view and the\n"
    "             installed pkunzip; an existing vorn.ini is never overwritten\n"
    "  -h, --help show this text and exit\n"
    "  --version  show the version and exit\n";

// Gives the exit code when the arguments are handled here, or -1 to go on with the run.
int handleArguments(int argc, char** argv) {
  if (argc < 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--init") == 0) {
    const vorn::platform::InitOutcome outcome =
        vorn::platform::initSettings(".", VORN_UNPACKER_FOLDER);
    if (!outcome.written) {
      std::fprintf(stderr, "vorn: %s\n", outcome.message.c_str());
      return vorn::exitStatus::errorStop;
    }
    std::printf("%s\n", outcome.message.c_str());
    return vorn::exitStatus::normalEnd;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorn %s\n", VORN_VERSION);
    return 0;
  }
  std::fprintf(stderr, "vorn: unexpected argument '%s'\nTry 'vorn --help'.\n", argv[1]);
  return vorn::exitStatus::badUsage;
}

// The character sets the headers and titles are taken as, from VORN_CHARSET; nullopt once
// standard error says why its value cannot be used.
std::optional<vorn::platform::CharsetList> charsetsFromEnvironment() {
  const char* value = std::getenv("VORN_CHARSET");
  std::string refused;
  auto list = vorn::platform::CharsetList::fromSetting(value != nullptr ? value : "", refused);
  if (list) return list;
  if (refused.empty()) {
    std::fprintf(stderr, "vorn: VORN_CHARSET: '%s' holds an empty name\n", value);
  } else {
    std::fprintf(stderr,
                 "vorn: VORN_CHARSET: '%s' is not a character set that iconv knows"
                 " (iconv -l lists them)\n",
                 refused.c_str());
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = handleArguments(argc, argv); code >= 0) return code;
  // Before the terminal is taken or a file touched: a run with a wrong setting does nothing.
  const std::optional<vorn::platform::CharsetList> charsets = charsetsFromEnvironment();
  if (!charsets) return vorn::exitStatus::badUsage;

  using namespace vorn;
  platform::SignalWatch signals;
  // A run ended from outside while a command runs passes the signal on to the command first.
  platform::PosixCommandHost commands(
      environ,
      [&signals](pid_t child) {
        if (const int signal = signals.endingSignal(); signal != 0) {
          platform::endChild(child, signal, kCommandGraceMs);
        }
        signals.endIfSignalled();
      },
      &signals.invokerIgnored());
  platform::PosixFileSystem hostFiles(signals);
  drive::DosDrive files(hostFiles);
  platform::HostConsole console(signals);
  HostServices services{files,    console.display(),          console.keys(),
                        commands, console.redirectedOutput(), console.inputRedirected()};
  // On a terminal a notice waits until the console is handed back, so that it does not
  // break into the screen; a batch run writes it at once.
  std::vector<Text> notices;
  services.notice = [&notices, onTerminal = console.drawsOnTerminal()](const Text& line) {
    if (onTerminal) {
      notices.push_back(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  };
  services.texts = &*charsets;
  Machine machine(services);

  // An ending signal: every channel's buffered output reaches its file before the program
  // dies of the signal; a channel that fails is released and the others still closed.
  signals.addEndingWork([&machine] { machine.channels.closeEach([](const RunError&) {}); });
  signals.addEndingWork([&notices] {
    for (const Text& line : notices) std::fprintf(stderr, "%s\n", line.c_str());
  });

  Extractor extractor(machine);
  RunEnd end;
  try {
    end = runToEnd(
        machine, [&extractor] { extractor.run(); },
        [&extractor](const RunError& error) { return extractor.diagnosis(error); });
  } catch (...) {
    // The end itself failed: the terminal still comes back.
    console.endConsole();
    for (const Text& line : notices) std::fprintf(stderr, "%s\n", line.c_str());
    std::fputs("vorn: the run could not be ended in order\n", stderr);
    return exitStatus::errorStop;
  }
  // Once the console is handed back, so that the screen and the transcript stay as they were.
  console.endConsole();
  for (const Text& line : notices) std::fprintf(stderr, "%s\n", line.c_str());
  for (const Text& line : end.diagnostics) std::fprintf(stderr, "%s\n", line.c_str());
  // A signal that came after the last wait still ends the run by that signal.
  signals.endIfSignalled();
  return end.status;
}
