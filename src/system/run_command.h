// SPDX-License-Identifier: MIT
#pragma once
// Running one command line through the command interpreter, with the console handed back to
// the system while it runs.

#include "base/run_error.h"
#include "base/text.h"
#include "console/screen.h"
#include "platform/command_host.h"
#include "platform/host_files.h"
#include "system/command_line.h"

namespace vorn {

// The longest command line the interpreter takes, counted on its DOS text.
inline constexpr std::size_t kMaxCommandLength = 124;

// Runs `command` and returns once the interpreter has ended, with its exit status; what that
// means is the caller's to say. The interpreter gets the host form of the line (its paths
// resolved through `files`). "Illegal function call" for a DOS text over kMaxCommandLength
// bytes (nothing started) or an interpreter that cannot be started, "Out of memory" when
// there is no memory to start it; both after the screen has been taken back.
int runCommand(Screen& screen, platform::CommandHost& host, platform::HostFiles& files,
               const CommandLine& command, Place at = Place::current());

// The shell's own meaning of an exit status, where it has one: 126 and 127, and 128 plus a
// signal; empty for any other.
Text shellMeaningOf(int status);
// 126 or 127: the shell could not find or run the command, so the command itself never ran.
bool shellCouldNotRun(int status);
// 128 plus a signal: the command was ended by that signal.
bool endedBySignal(int status);

struct Machine;
// The same with the run's console and command host; afterwards the run's files are told that
// it waited, as the command may have changed any of them.
int runCommand(Machine& machine, const CommandLine& command, Place at = Place::current());

}  // namespace vorn
