// SPDX-License-Identifier: MIT
#pragma once
// SIGHUP, SIGTERM, SIGINT and SIGPIPE end the run, unless the run was started with one ignored
// (nohup; a write to a pipe with no reader then fails instead). Their handler only records the
// signal and interrupts what blocks; where the program waits (a key, a command) or a blocking call
// comes back interrupted, the ending work that the run registered is done, and the program then
// dies of that signal, as POSIX tools do. SIGWINCH is recorded for the display; SIGXFSZ is
// ignored, so that a write past a file-size limit fails instead.

#include <signal.h>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vorn::platform {

class SignalWatch {
 public:
  // Installs the handlers (one watch at a time); the destructor puts the previous ones back.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Work done, in the order added, before the program dies of an ending signal (close every
  // channel, give the terminal back). An exception from one piece does not stop the others.
  // Work whose objects go away before the watch is taken out again.
  using WorkId = std::size_t;
  WorkId addEndingWork(std::function<void()> work);
  void removeEndingWork(WorkId id);

  enum class Wait { ready, timedOut, interrupted };
  // Waits until `fd` can be read (or has ended), at most `timeoutMs` (negative: no limit). An
  // ending signal, recorded before or during the wait, runs the ending work and never returns;
  // any other signal (a resize) gives `interrupted`.
  Wait waitReadable(int fd, int timeoutMs);
  Wait waitWritable(int fd, int timeoutMs);
  // Writes all of `bytes` to `fd`, waiting for room as waitReadable waits; false when the host
  // refuses them (a closed pipe, a full disk) or, in the ending, when no room comes soon.
  // `hostError`, when given, gets the host's error number of a refusal (ENOSPC for a write
  // that took nothing, 0 for no room in the ending).
  bool writeAll(int fd, std::string_view bytes, int* hostError = nullptr);
  // The same for a descriptor whose kind the caller knows: a regular file, or one that may
  // have no room.
  bool writeAllTo(int fd, bool regularFile, std::string_view bytes, int* hostError = nullptr);
  // For waits and calls of other kinds, called when they are interrupted: an ending signal
  // that has been recorded runs the ending work here and never returns. Does nothing while
  // the ending work runs.
  void endIfSignalled();
  // The ending signal recorded so far, or 0.
  int endingSignal() const;

  // Whether the terminal was resized since the last call.
  bool takeResized();

  // Records `signal` exactly as its handler does; tests use it in place of a real signal.
  void record(int signal);

  // The signals that were ignored when the watch was made: the invoker's (nohup, a
  // background job), to stay ignored in commands.
  const sigset_t& invokerIgnored() const { return invokerIgnored_; }

 private:
  [[noreturn]] void endRun(int signal);
  Wait wait(int fd, short events, int timeoutMs);

  std::vector<std::function<void()>> endingWork_;
  bool ending_ = false;
  sigset_t invokerIgnored_;
  struct Saved;
  std::vector<Saved> saved_;
};

}  // namespace vorn::platform
