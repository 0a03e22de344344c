// SPDX-License-Identifier: MIT
#include "platform/posix/signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

namespace vorn::platform {

struct SignalWatch::Saved {
  int signal;
  struct sigaction action;
};

namespace {

// SIGPIPE ends the run as SIGTERM does: the reader of standard output has gone.
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGPIPE};
constexpr unsigned kResized = 0x100;

// The one piece of state a handler needs: the first ending signal (low byte) and the resize
// flag. A signal handler can reach nothing else.
std::atomic<unsigned> gRecorded{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void recordSignal(int signal) {
  if (signal == SIGALRM) return;
  if (signal == SIGWINCH) {
    gRecorded.fetch_or(kResized);
    return;
  }
  unsigned seen = gRecorded.load();
  while ((seen & 0xFF) == 0 &&
         !gRecorded.compare_exchange_weak(seen, seen | static_cast<unsigned>(signal))) {
  }
}

// A call that began just before an ending signal came blocks as if none had come; the alarm
// interrupts it (and any later one) so that the ending is never put off for longer than that.
extern "C" void onSignal(int signal) {
  const int saved = errno;
  recordSignal(signal);
  if (signal != SIGWINCH && (gRecorded.load() & 0xFF) != 0) alarm(1);
  errno = saved;
}

sigset_t watchedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGALRM);
  return set;
}

}  // namespace

SignalWatch::SignalWatch() {
  gRecorded.store(0);
  sigemptyset(&invokerIgnored_);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      sigaddset(&invokerIgnored_, signal);
    }
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  action.sa_mask = watchedSet();
  // An ending signal interrupts a blocking open, read or write; a resize lets them carry on
  // (the waits see it).
  auto install = [this, &action](int signal, int flags) {
    action.sa_flags = flags;
    Saved saved{signal, {}};
    sigaction(signal, &action, &saved.action);
    saved_.push_back(saved);
  };
  for (int signal : kEndingSignals) {
    // What the invoker ignores stays ignored: SIGHUP under nohup, SIGINT for a job a shell
    // started in the background, SIGPIPE where a write to a pipe without a reader is to fail
    // (that failure is then the run's to report).
    if (sigismember(&invokerIgnored_, signal) == 1) continue;
    install(signal, 0);
  }
  install(SIGALRM, 0);
  install(SIGWINCH, SA_RESTART);
  // Past a file-size limit a write fails (and becomes "Disk full") instead of killing the run.
  action.sa_handler = SIG_IGN;
  install(SIGXFSZ, 0);
}

SignalWatch::~SignalWatch() {
  alarm(0);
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
  // While the ending work runs, a signal only interrupts it; the run dies once it is done.
  if (ending_) return;
  if (const int signal = endingSignal(); signal != 0) endRun(signal);
}

SignalWatch::Wait SignalWatch::waitReadable(int fd, int timeoutMs) {
  return wait(fd, POLLIN, timeoutMs);
}

SignalWatch::Wait SignalWatch::waitWritable(int fd, int timeoutMs) {
  return wait(fd, POLLOUT, timeoutMs);
}

SignalWatch::Wait SignalWatch::wait(int fd, short events, int timeoutMs) {
  // The signals stay blocked from the check until ppoll lets them in, so one that comes in
  // between still interrupts the wait instead of being noticed only at the next one.
  const sigset_t watched = watchedSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &watched, &previous);
  endIfSignalled();
  pollfd entry{fd, events, 0};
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

bool SignalWatch::writeAll(int fd, std::string_view bytes, int* hostError) {
  struct stat info {};
  const bool regularFile = !bytes.empty() && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return writeAllTo(fd, regularFile, bytes, hostError);
}

bool SignalWatch::writeAllTo(int fd, bool regularFile, std::string_view bytes, int* hostError) {
  const auto refused = [hostError](int errorNumber) {
    if (hostError != nullptr) *hostError = errorNumber;
    return false;
  };
  if (regularFile) {
    // A regular file always has room: its bytes go in as few writes as it takes.
    endIfSignalled();
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        endIfSignalled();
      } else {
        return refused(n < 0 ? errno : ENOSPC);
      }
    }
    return true;
  }
  // At most what a pipe takes at once, after it says it has room: a write never blocks
  // where no signal can reach it, and in the ending a reader that has stopped reading costs
  // a moment, not the rest of the ending.
  constexpr std::size_t kAtOnce = PIPE_BUF;
  constexpr int kEndingPatienceMs = 200;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const Wait room = wait(fd, POLLOUT, ending_ ? kEndingPatienceMs : -1);
    if (room == Wait::timedOut) return refused(0);
    if (room == Wait::interrupted) continue;
    const std::size_t count = std::min(bytes.size() - done, kAtOnce);
    const ssize_t n = ::write(fd, bytes.data() + done, count);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      const int error = n < 0 ? errno : ENOSPC;
      endIfSignalled();  // a reader gone: SIGPIPE came with the failure, unless it is ignored
      return refused(error);
    }
  }
  return true;
}

void SignalWatch::endRun(int signal) {
  ending_ = true;
  for (auto& work : endingWork_) {
    if (!work) continue;
    try {
      work();
    } catch (...) {
      // The rest of the ending must still happen: the terminal, the other channels.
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
