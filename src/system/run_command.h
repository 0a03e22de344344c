// SPDX-License-Identifier: MIT
#pragma once
// Running one command line through the command interpreter, with the console handed back to
// the system while it runs.

#include "base/run_error.h"
#include "base/text.h"
#include "console/screen.h"
#include "platform/command_host.h"

namespace vorn {

// The longest command line the interpreter takes.
inline constexpr std::size_t kMaxCommandLength = 124;

// Runs `command` unchanged and returns once the interpreter has ended; what the command did
// is not looked at. "Illegal function call" for a line over kMaxCommandLength bytes (nothing
// started) or an interpreter that cannot be started, "Out of memory" when there is no memory
// to start it; both after the screen has been taken back.
void runCommand(Screen& screen, platform::CommandHost& host, const Text& command,
                Place at = Place::current());

struct Machine;
// The same with the run's console and command host; afterwards the run's files are told that
// it waited, as the command may have changed any of them.
void runCommand(Machine& machine, const Text& command, Place at = Place::current());

}  // namespace vorn
