// SPDX-License-Identifier: MIT
#include "system/run_command.h"

#include <string>

#include "system/machine.h"

namespace vorn {

void runCommand(Screen& screen, platform::CommandHost& host, const Text& command, Place at) {
  if (command.size() > kMaxCommandLength) {
    raise(ErrorCode::illegalFunctionCall, at,
          "the command line is " + std::to_string(command.size()) + " bytes, over the " +
              std::to_string(kMaxCommandLength) + " a command line may have: " + command);
  }
  screen.releaseScreen();
  platform::SpawnOutcome outcome = host.runInterpreter(command);
  screen.retakeScreen();
  if (outcome == platform::SpawnOutcome::notEnoughMemory) {
    raise(ErrorCode::outOfMemory, at, host.startFailure());
  }
  if (outcome == platform::SpawnOutcome::cannotStart) {
    raise(ErrorCode::illegalFunctionCall, at, host.startFailure());
  }
}

void runCommand(Machine& machine, const Text& command, Place at) {
  runCommand(machine.screen, machine.host.commands, command, at);
  machine.host.files.waitBlocked();
}

}  // namespace vorn
