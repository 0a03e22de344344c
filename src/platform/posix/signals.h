#pragma once
// SIGHUP, SIGTERM and SIGINT end the run. Their handler only records the signal; where the
// program waits (a key, a command), the ending work that the run registered is done, and the
// program then dies of that signal, as POSIX tools do. SIGWINCH is recorded for the display.

#include <cstddef>
#include <functional>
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
  // For waits of other kinds, called when they are interrupted: an ending signal that has been
  // recorded runs the ending work here and never returns.
  void endIfSignalled();
  // The ending signal recorded so far, or 0.
  int endingSignal() const;

  // Whether the terminal was resized since the last call.
  bool takeResized();

  // Records `signal` exactly as its handler does; tests use it in place of a real signal.
  void record(int signal);

 private:
  [[noreturn]] void endRun(int signal);

  std::vector<std::function<void()>> endingWork_;
  bool ending_ = false;
  struct Saved;
  std::vector<Saved> saved_;
};

}  // namespace vorn::platform
