// vorn: builds the machine of one run from the host's services and runs the program on it.

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "extractor/extractor.h"
#include "platform/headless_display.h"
#include "platform/posix_command_host.h"
#include "platform/posix_files.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/stream_keys.h"
#include "platform/terminal.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "system/machine.h"
#include "system/program_end.h"

namespace {

constexpr char kUsage[] =
    "Usage: vorn\n"
    "Lists the .zip archives of the source folder, unpacks the one named, and walks its\n"
    "FBB forward file message by message, appending the chosen messages to text files.\n"
    "Settings are read from vorn.ini in the current folder; see vorn(1).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// Gives the exit code when the arguments are handled here, or -1 to go on with the run.
int handleArguments(int argc, char** argv) {
  if (argc < 2) return -1;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("vorn %s\n", VORN_VERSION);
    return 0;
  }
  std::fprintf(stderr, "vorn: unexpected argument '%s'\nTry 'vorn --help'.\n", argv[1]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = handleArguments(argc, argv); code >= 0) return code;

  using namespace vorn;
  platform::SignalWatch signals;
  platform::StandardHandles handles = platform::probeStandardHandles();
  platform::StandardOutput standardOutput;
  platform::PosixFiles files;
  platform::PosixCommandHost commands(environ, [&signals](pid_t) { signals.endIfSignalled(); });

  std::unique_ptr<platform::Terminal> terminal = platform::Terminal::open(signals);
  std::unique_ptr<platform::TerminalKeys> terminalKeys;
  std::unique_ptr<platform::Display> display;
  if (terminal) {
    terminalKeys = std::make_unique<platform::TerminalKeys>(*terminal);
    display = std::make_unique<platform::TerminalDisplay>(*terminal, *terminalKeys);
  } else {
    display = std::make_unique<platform::HeadlessDisplay>();
  }
  platform::StreamKeys streamKeys(0, signals);
  bool keysFromInput = handles.inputRedirected || !terminalKeys;
  platform::KeySource& keys =
      keysFromInput ? static_cast<platform::KeySource&>(streamKeys) : *terminalKeys;

  Machine machine({files, *display, keys, commands,
                   handles.outputRedirected ? &standardOutput : nullptr, keysFromInput});

  // An ending signal: every channel's buffered output reaches its file, the terminal gets its
  // normal mode back, and then the program dies of the signal.
  signals.addEndingWork([&machine] {
    for (;;) {
      try {
        machine.channels.closeAll();
        return;
      } catch (const RunError&) {
        // The failing channel has been released; go on with the rest.
      }
    }
  });
  signals.addEndingWork([&display] { display->shutDown(); });
  signals.addEndingWork([&standardOutput] { standardOutput.flush(); });

  int exitCode = runToEnd(machine, [&machine] { Extractor(machine).run(); });
  display->shutDown();
  standardOutput.flush();
  return exitCode;
}
