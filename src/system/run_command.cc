#include "system/run_command.h"

namespace vorn {

void runCommand(Screen& screen, platform::CommandHost& host, const Text& command, Place at) {
  if (command.size() > kMaxCommandLength) raise(ErrorCode::illegalFunctionCall, at);
  screen.releaseScreen();
  platform::SpawnOutcome outcome = host.runInterpreter(command);
  screen.retakeScreen();
  if (outcome == platform::SpawnOutcome::notEnoughMemory) raise(ErrorCode::outOfMemory, at);
  if (outcome == platform::SpawnOutcome::cannotStart) raise(ErrorCode::illegalFunctionCall, at);
}

}  // namespace vorn
