#include "platform/posix/signals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vorn::platform {

struct SignalWatch::Saved {
  int signal;
  struct sigaction action;
};

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr unsigned kResized = 0x100;

// The one piece of state a handler needs: the first ending signal (low byte) and the resize
// flag. A signal handler can reach nothing else.
std::atomic<unsigned> gRecorded{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void recordSignal(int signal) {
  if (signal == SIGWINCH) {
    gRecorded.fetch_or(kResized);
    return;
  }
  unsigned seen = gRecorded.load();
  while ((seen & 0xFF) == 0 &&
         !gRecorded.compare_exchange_weak(seen, seen | static_cast<unsigned>(signal))) {
  }
}

extern "C" void onSignal(int signal) {
  recordSignal(signal);
}

sigset_t watchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  gRecorded.store(0);
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_mask = watchedSet();
  action.sa_flags = SA_RESTART;  // other calls carry on; the waits see the signal
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGWINCH}) {
    Saved saved{signal, {}};
    sigaction(signal, &action, &saved.action);
    saved_.push_back(saved);
  }
}

SignalWatch::~SignalWatch() {
  for (const Saved& saved : saved_) sigaction(saved.signal, &saved.action, nullptr);
}

SignalWatch::WorkId SignalWatch::addEndingWork(std::function<void()> work) {
  endingWork_.push_back(std::move(work));
  return endingWork_.size() - 1;
}

void SignalWatch::removeEndingWork(WorkId id) {
  if (id < endingWork_.size()) endingWork_[id] = nullptr;
}

void SignalWatch::record(int signal) {
  recordSignal(signal);
}

bool SignalWatch::takeResized() {
  return (gRecorded.fetch_and(~kResized) & kResized) != 0;
}

int SignalWatch::endingSignal() const {
  return static_cast<int>(gRecorded.load() & 0xFF);
}

void SignalWatch::endIfSignalled() {
  if (const int signal = endingSignal(); signal != 0) endRun(signal);
}

SignalWatch::Wait SignalWatch::waitReadable(int fd, int timeoutMs) {
  // The signals stay blocked from the check until ppoll lets them in, so one that comes in
  // between still interrupts the wait instead of being noticed only at the next one.
  const sigset_t watched = watchedSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &watched, &previous);
  endIfSignalled();
  pollfd entry{fd, POLLIN, 0};
  timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  const int result = ppoll(&entry, 1, timeoutMs < 0 ? nullptr : &limit, &previous);
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (result < 0 && error == EINTR) {
    endIfSignalled();
    return Wait::interrupted;
  }
  return result == 0 ? Wait::timedOut : Wait::ready;
}

void SignalWatch::endRun(int signal) {
  if (!ending_) {
    ending_ = true;
    for (auto& work : endingWork_) {
      if (!work) continue;
      try {
        work();
      } catch (...) {
        // The rest of the ending must still happen: the terminal, the other channels.
      }
    }
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace vorn::platform
