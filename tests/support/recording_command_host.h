// SPDX-License-Identifier: MIT
#pragma once
// A command host that starts nothing: it records each command line, in its DOS text and in the
// host text the interpreter would get, and gives a chosen outcome and exit status.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/command_host.h"

namespace vorn::test {

class RecordingCommandHost : public platform::CommandHost {
 public:
  explicit RecordingCommandHost(platform::SpawnOutcome outcome = platform::SpawnOutcome::started)
      : outcome_(outcome) {}

  platform::CommandOutcome runInterpreter(const platform::CommandText& line) override;
  std::string startFailure() const override { return "the test's interpreter does not start"; }

  void setOutcome(platform::SpawnOutcome outcome) { outcome_ = outcome; }
  // After `skip` more command lines, the next one gives `outcome` instead (it is not started).
  void failRun(int skip, platform::SpawnOutcome outcome) {
    failAfter_ = skip;
    failure_ = outcome;
  }
  // The command line numbered `run` (from 0) ends with `status`; every other one with 0.
  void exitWith(std::size_t run, int status) { statuses_[run] = status; }
  // Called in place of the command with its DOS text, to look at what the program left for it
  // (or to act as the command does, writing a file, say).
  void setCommand(std::function<void(const std::string& commandLine)> command) {
    command_ = std::move(command);
  }
  // The DOS texts, in order.
  const std::vector<std::string>& commandLines() const { return commandLines_; }
  // The host texts, in the same order.
  const std::vector<std::string>& hostLines() const { return hostLines_; }

 private:
  platform::SpawnOutcome outcome_;
  std::function<void(const std::string&)> command_;
  std::vector<std::string> commandLines_;
  std::vector<std::string> hostLines_;
  std::map<std::size_t, int> statuses_;
  int failAfter_ = -1;
  platform::SpawnOutcome failure_ = platform::SpawnOutcome::cannotStart;
};

}  // namespace vorn::test
