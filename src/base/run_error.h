// SPDX-License-Identifier: MIT
#pragma once
// The run-time error: raised where a service fails, caught only by the error stop
// (and by the one retry of keyboard input).

#include <cstdint>
#include <exception>
#include <utility>

#include "base/text.h"

namespace vorn {

enum class ErrorCode : std::uint8_t {
  illegalFunctionCall = 5,
  outOfMemory = 7,
  outOfStringSpace = 14,
  deviceTimeout = 24,
  deviceFault = 25,
  outOfPaper = 27,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  diskFull = 61,
  inputPastEndOfFile = 62,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaError = 72,
  pathFileAccessError = 75,
  pathNotFound = 76,
};

class RunError : public std::exception {
 public:
  RunError(ErrorCode code, Place place, Text detail = {})
      : code_(code), place_(place), detail_(std::move(detail)) {}
  ErrorCode code() const { return code_; }
  // The calling place in the program whose service failed.
  const Place& place() const { return place_; }
  // The error's message text, as the operator sees it.
  const char* what() const noexcept override;
  // What failed in the host's terms, for the line on standard error after the run (a host
  // path and the host's reason, the rule a name broke, a length); empty when the place that
  // raised the error knew nothing more than its code.
  const Text& detail() const { return detail_; }

 private:
  ErrorCode code_;
  Place place_;
  Text detail_;
};

[[noreturn]] void raise(ErrorCode code, Place at);
[[noreturn]] void raise(ErrorCode code, Place at, Text detail);

// Not an error: the run ends here the way the operator asked (a break key, or the end of
// redirected input while a single key was awaited). Caught only where the run is finished.
class RunStop {
 public:
  enum class Way { normalEnd, breakKey };
  explicit RunStop(Way way) : way_(way) {}
  Way way() const { return way_; }

 private:
  Way way_;
};

}  // namespace vorn
