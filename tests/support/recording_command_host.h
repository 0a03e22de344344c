// SPDX-License-Identifier: MIT
#pragma once
// A command host that starts nothing: it records each command line and gives a chosen outcome.

#include <functional>
#include <string>
#include <vector>

#include "platform/command_host.h"

namespace vorn::test {

class RecordingCommandHost : public platform::CommandHost {
 public:
  explicit RecordingCommandHost(platform::SpawnOutcome outcome = platform::SpawnOutcome::started)
      : outcome_(outcome) {}

  platform::SpawnOutcome runInterpreter(const std::string& commandLine) override;
  std::string startFailure() const override { return "the test's interpreter does not start"; }

  void setOutcome(platform::SpawnOutcome outcome) { outcome_ = outcome; }
  // After `skip` more command lines, the next one gives `outcome` instead (it is not started).
  void failRun(int skip, platform::SpawnOutcome outcome) {
    failAfter_ = skip;
    failure_ = outcome;
  }
  // Called in place of the command, to look at what the program left for it (or to act as
  // the command does, writing a file, say).
  void setCommand(std::function<void(const std::string& commandLine)> command) {
    command_ = std::move(command);
  }
  const std::vector<std::string>& commandLines() const { return commandLines_; }

 private:
  platform::SpawnOutcome outcome_;
  std::function<void(const std::string&)> command_;
  std::vector<std::string> commandLines_;
  int failAfter_ = -1;
  platform::SpawnOutcome failure_ = platform::SpawnOutcome::cannotStart;
};

}  // namespace vorn::test
