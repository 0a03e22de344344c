// SPDX-License-Identifier: MIT
#include "support/recording_command_host.h"

namespace vorn::test {

platform::SpawnOutcome RecordingCommandHost::runInterpreter(const std::string& commandLine) {
  commandLines_.push_back(commandLine);
  if (failAfter_ >= 0 && failAfter_-- == 0) return failure_;
  if (command_ && outcome_ == platform::SpawnOutcome::started) command_(commandLine);
  return outcome_;
}

}  // namespace vorn::test
