// SPDX-License-Identifier: MIT
#pragma once
// Running one command line through the host's command interpreter.

#include <string>

namespace vorn::platform {

enum class SpawnOutcome { started, cannotStart, notEnoughMemory };

// One command line in its two forms.
struct CommandText {
  std::string dos;   // as the program built it: what its length limit and its reports go by
  std::string host;  // what the interpreter is handed: each path in it the host path, quoted
};

// How a run of the interpreter went.
struct CommandOutcome {
  SpawnOutcome spawn = SpawnOutcome::started;
  // Once started: the exit status as the shell reports it ($?): the child's own, or 128 plus
  // the number of the signal that ended it.
  int status = 0;
};

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Starts the interpreter ("COMSPEC" from the environment, exact name, else /bin/sh) with
  // `-c` and the host form of the line, or with no argument for the empty line, and waits for
  // it to end.
  virtual CommandOutcome runInterpreter(const CommandText& line) = 0;
  // After an interpreter that could not be started: which one, where it was named, and the
  // host's reason, in the host's words.
  virtual std::string startFailure() const = 0;
};

}  // namespace vorn::platform
