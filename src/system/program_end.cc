// SPDX-License-Identifier: MIT
#include "system/program_end.h"

#include <new>
#include <thread>

#include "base/message_table.h"
#include "platform/key_source.h"
#include "system/location_code.h"
#include "system/machine.h"

namespace vorn {
namespace {

// Padded to eight characters, as a module name is in the report, so the report reads
// "VORN14   at address": the tests and whatever reads the report match it to the space.
constexpr std::string_view kModuleName = "VORN14  ";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

Text plainDiagnosis(const RunError& error) {
  Text line = "vorn: " + Text(messageText(static_cast<std::uint16_t>(error.code())));
  if (!error.detail().empty()) line += ": " + error.detail();
  return line;
}

int ProgramEnd::errorStop(const RunError& error) {
  report(error);
  return finishRun();
}

void ProgramEnd::report(const RunError& error) {
  stopCode_ = static_cast<std::uint16_t>(error.code());
  writeReport(stopCode_, error.place());
  diagnostics_.push_back(diagnose_(error));
}

int ProgramEnd::breakStop() {
  machine_.host.keys.discardWaiting();
  stopCode_ = message::breakText;
  // The system's output starts at the display's cursor, which a run of typed characters does
  // not move: put it after the typed text first.
  machine_.screen.setCursorLook(CursorLook::hidden);
  systemOutput(messageText(message::breakText));
  return finishRun();
}

int ProgramEnd::endProgram() {
  stopCode_ = 0;
  return finishRun();
}

void ProgramEnd::writeReport(std::uint16_t number, const Place& place) {
  Text report(kLineEnd);
  report += messageText(number);
  report += messageText(message::in);
  report += messageText(message::module);
  report += kModuleName;
  report += messageText(message::atAddress);
  report += formatLocationCode(locationCodeOf(place));
  report += kLineEnd;
  systemOutput(report);
}

void ProgramEnd::systemOutput(std::string_view bytes) {
  try {
    machine_.screen.writeSystemOutput(bytes);
  } catch (const RunError& error) {
    keepOutputFailure(error);
  }
}

void ProgramEnd::keepOutputFailure(const RunError& error) {
  if (!outputFailure_) outputFailure_ = error;
}

int ProgramEnd::finishRun() {
  machine_.channels.closeEach([this](const RunError& error) { report(error); });
  if (stopCode_ != 0 && !machine_.host.inputRedirected && !machine_.screen.outputRedirected()) {
    returnPrompt();
  }
  // A redirected output that fails while it is written out stops the hand-back half way; the
  // output then drops what it is given, so the second pass hands the display back whole.
  for (int pass = 0; pass < 2; ++pass) {
    try {
      machine_.screen.closeConsole();
      machine_.screen.present();
      break;
    } catch (const RunError& error) {
      keepOutputFailure(error);
    }
  }
  // The output failed while the run ended: that is an error stop of its own, whose report
  // could not be written either.
  if (outputFailure_) {
    stopCode_ = static_cast<std::uint16_t>(outputFailure_->code());
    diagnostics_.push_back(diagnose_(*outputFailure_));
    outputFailure_.reset();
  }
  if (stopCode_ == 0) return exitStatus::normalEnd;
  return stopCode_ == message::breakText ? exitStatus::breakStop : exitStatus::errorStop;
}

void ProgramEnd::returnPrompt() {
  Text prompt(kLineEnd);
  prompt += messageText(message::hitAnyKey);
  systemOutput(prompt);
  machine_.screen.present();
  std::this_thread::sleep_for(machine_.host.returnPause);
  // Only a key pressed after the pause ends the wait.
  machine_.host.keys.discardWaiting();
  machine_.host.keys.waitKey();
  systemOutput(kLineEnd);
}

RunEnd runToEnd(Machine& machine, const std::function<void()>& program, const Diagnose& diagnose) {
  ProgramEnd end(machine, diagnose);
  int status = 0;
  bool stopped = true;
  try {
    program();
    stopped = false;
  } catch (const RunError& error) {
    status = end.errorStop(error);
  } catch (const RunStop& stop) {
    status = stop.way() == RunStop::Way::breakKey ? end.breakStop() : end.endProgram();
  } catch (const std::bad_alloc&) {
    status = end.errorStop(RunError(ErrorCode::outOfMemory, Place::current()));
  } catch (const std::exception&) {
    // A fault of the program itself, such as a position past the screen's edge.
    status = end.errorStop(RunError(ErrorCode::illegalFunctionCall, Place::current()));
  }
  if (!stopped) status = end.endProgram();
  return {status, end.diagnostics()};
}

}  // namespace vorn
