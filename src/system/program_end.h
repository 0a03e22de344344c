#pragma once
// The ways a run ends: the error stop with its report, the break stop, the normal end.
// Each finishes the run (every channel closed, the return prompt after an error or a
// break, the console handed back) and gives the exit status.

#include <cstdint>
#include <functional>

#include "base/run_error.h"

namespace vorn {

struct Machine;

// The exit status of each way out, as scripts read it.
namespace exitStatus {
inline constexpr int normalEnd = 0;
inline constexpr int errorStop = 1;  // a run-time error or a start-up failure
inline constexpr int badUsage = 2;
inline constexpr int breakStop = 130;  // as a shell reports a run ended by Ctrl-C
}  // namespace exitStatus

class ProgramEnd {
 public:
  explicit ProgramEnd(Machine& machine) : machine_(machine) {}

  int errorStop(const RunError& error);
  int breakStop();
  int endProgram();

 private:
  int finishRun();
  void writeReport(std::uint16_t number, const Place& place);
  void returnPrompt();

  Machine& machine_;
  std::uint16_t stopCode_ = 0;
};

// Runs the program on the machine and ends the run whichever way it goes.
int runToEnd(Machine& machine, const std::function<void()>& program);

}  // namespace vorn
