// SPDX-License-Identifier: MIT
#pragma once
// The ways a run ends: the error stop with its report, the break stop, the normal end.
// Each finishes the run (every channel closed, the return prompt after an error or a
// break, the console handed back) and gives the exit status.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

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

// The line for standard error after an error stop, "vorn: " and what failed in the
// program's and the host's terms, without a line end.
using Diagnose = std::function<Text(const RunError&)>;

// Without a program of its own to say more: "vorn: ", the message and the error's detail.
Text plainDiagnosis(const RunError& error);

// How a run ended: its exit status and, for each error stop, its line for standard error,
// to be written once the console is handed back.
struct RunEnd {
  int status = exitStatus::normalEnd;
  std::vector<Text> diagnostics;
};

class ProgramEnd {
 public:
  explicit ProgramEnd(Machine& machine, Diagnose diagnose = plainDiagnosis)
      : machine_(machine), diagnose_(std::move(diagnose)) {}

  int errorStop(const RunError& error);
  int breakStop();
  int endProgram();
  // One line for each error stop so far.
  const std::vector<Text>& diagnostics() const { return diagnostics_; }

 private:
  int finishRun();
  // The report on the screen and the line kept for standard error.
  void report(const RunError& error);
  void writeReport(std::uint16_t number, const Place& place);
  void returnPrompt();
  // The system's own output. A redirected output that fails here does not stop the end: its
  // error is kept for the end of the sequence, after the error being reported.
  void systemOutput(std::string_view bytes);
  void keepOutputFailure(const RunError& error);

  Machine& machine_;
  Diagnose diagnose_;
  std::uint16_t stopCode_ = 0;
  std::vector<Text> diagnostics_;
  std::optional<RunError> outputFailure_;
};

// Runs the program on the machine and ends the run whichever way it goes; `diagnose` words
// the line of each error stop.
RunEnd runToEnd(Machine& machine, const std::function<void()>& program,
                const Diagnose& diagnose = plainDiagnosis);

}  // namespace vorn
