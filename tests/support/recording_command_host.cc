// SPDX-License-Identifier: MIT
#include "support/recording_command_host.h"

namespace vorn::test {

// Records both texts before choosing a result, so failed runs keep their numbers too. A planned
// failure fires once and comes before the set outcome; only a started run reaches the command and
// its status.
platform::CommandOutcome RecordingCommandHost::runInterpreter(const platform::CommandText& line) {
  const std::size_t run = commandLines_.size();
  commandLines_.push_back(line.dos);
  hostLines_.push_back(line.host);
  if (failAfter_ >= 0 && failAfter_-- == 0) return {.spawn = failure_};
  if (outcome_ != platform::SpawnOutcome::started) return {.spawn = outcome_};
  if (command_) command_(line.dos);
  const auto status = statuses_.find(run);
  return {.spawn = outcome_, .status = status == statuses_.end() ? 0 : status->second};
}

}  // namespace vorn::test
