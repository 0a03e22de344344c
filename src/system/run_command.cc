// SPDX-License-Identifier: MIT
#include "system/run_command.h"

#include <string>

#include "system/machine.h"

namespace vorn {
namespace {
// The shell's own statuses for a command it never ran.
constexpr int kShellCannotRun = 126;  // found, but not something it can run
constexpr int kShellFoundNone = 127;
}  // namespace

int runCommand(Screen& screen, platform::CommandHost& host, platform::HostFiles& files,
               const CommandLine& command, Place at) {
  // The limit is tested on the DOS text, not on the resolved host line, and before the screen is
  // released: 124 bytes pass, 125 raise with the console untouched.
  const Text dosText = command.dosText(at);
  if (dosText.size() > kMaxCommandLength) {
    raise(ErrorCode::illegalFunctionCall, at,
          "the command line is " + std::to_string(dosText.size()) + " bytes, over the " +
              std::to_string(kMaxCommandLength) + " a command line may have: " + dosText);
  }
  const platform::CommandText line = command.resolved(files, at);
  screen.releaseScreen();
  const platform::CommandOutcome outcome = host.runInterpreter(line);
  // Taken back before the outcome is looked at, so that both errors below are raised with the
  // screen in the program's hands again.
  screen.retakeScreen();
  if (outcome.spawn == platform::SpawnOutcome::notEnoughMemory) {
    raise(ErrorCode::outOfMemory, at, host.startFailure());
  }
  if (outcome.spawn == platform::SpawnOutcome::cannotStart) {
    raise(ErrorCode::illegalFunctionCall, at, host.startFailure());
  }
  return outcome.status;
}

Text shellMeaningOf(int status) {
  if (status == kShellCannotRun) return "the shell found the command but could not run it";
  if (status == kShellFoundNone) return "the shell found no such command";
  if (endedBySignal(status)) {
    return "the command was ended by signal " + std::to_string(status - 128);
  }
  return {};
}

bool shellCouldNotRun(int status) {
  return status == kShellCannotRun || status == kShellFoundNone;
}

// Covers 129 to 192, that is signals 1 to 64: 130 means signal 2, while 128 and 193 count as no
// signal.
bool endedBySignal(int status) {
  return status > 128 && status < 128 + 65;
}

int runCommand(Machine& machine, const CommandLine& command, Place at) {
  const int status =
      runCommand(machine.screen, machine.host.commands, machine.host.files, command, at);
  // An error raised above skips this call, so the files are told of a wait only when the
  // interpreter was started and came back.
  machine.host.files.waitBlocked();
  return status;
}

}  // namespace vorn
