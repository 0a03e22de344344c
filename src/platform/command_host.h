// SPDX-License-Identifier: MIT
#pragma once
// Running one command line through the host's command interpreter.

#include <string>

namespace vorn::platform {

enum class SpawnOutcome { started, cannotStart, notEnoughMemory };

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Starts the interpreter ("COMSPEC" from the environment, exact name, else /bin/sh) with
  // `-c commandLine`, or with no argument for the empty line, and waits for it to end.
  // The child's exit status is never looked at.
  virtual SpawnOutcome runInterpreter(const std::string& commandLine) = 0;
  // After an interpreter that could not be started: which one, where it was named, and the
  // host's reason, in the host's words.
  virtual std::string startFailure() const = 0;
};

}  // namespace vorn::platform
