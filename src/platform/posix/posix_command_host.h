// SPDX-License-Identifier: MIT
#pragma once
// The command interpreter on a POSIX host: "COMSPEC" from the given environment or /bin/sh,
// spawned and waited for the way system(3) does it.

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/command_host.h"

namespace vorn::platform {

// The interpreter named by the first entry of `environment` (a null-terminated array, as
// `environ`) that begins with exactly "COMSPEC=", its value unchanged; else "/bin/sh".
std::string interpreterPath(char* const* environment);

// What an error from posix_spawn means to the program: ENOMEM and EAGAIN are a lack of
// memory, anything else an interpreter that cannot be started.
SpawnOutcome spawnOutcomeOf(int spawnError);

// A wait status as the shell reports it: the exit status, or 128 plus the ending signal.
int shellStatusOf(int waitStatus);

// Sends `signal` to a running child and to the processes it started, and waits at most `graceMs`
// for them to end, so that a run ended from outside does not leave its viewer or unpacker behind
// on the terminal. What outlives the grace is killed; the child is reaped.
void endChild(pid_t child, int signal, int graceMs);

class PosixCommandHost : public CommandHost {
 public:
  // Called with the child's process id once the child is started and each time a signal
  // interrupts the wait for it (also under SA_RESTART); the wait goes on when it returns. A
  // run's signal handling acts here.
  using InterruptHook = std::function<void(pid_t child)>;

  // `environment` (kept, not copied: it must outlive the host) is looked in for "COMSPEC"
  // and handed to the interpreter. The signals ignored at construction are taken as the
  // invoker's (nohup, a background job) and stay ignored in the child, or those of
  // `keepIgnored` when given; every other signal starts at its default there.
  explicit PosixCommandHost(char* const* environment, InterruptHook onInterrupt = {},
                            const sigset_t* keepIgnored = nullptr);

  CommandOutcome runInterpreter(const CommandText& line) override;
  std::string startFailure() const override { return startFailure_; }

 private:
  // The child's exit status as the shell reports it.
  int waitForChild(pid_t child);

  char* const* environment_;
  InterruptHook onInterrupt_;
  sigset_t invokerIgnored_;
  std::string startFailure_;
};

}  // namespace vorn::platform
