#include "platform/posix/signals.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace vorn::platform {
namespace {

// A pipe whose read end never becomes readable unless a test writes to it.
struct QuietPipe {
  QuietPipe() { EXPECT_EQ(pipe(ends), 0); }
  ~QuietPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2];
};

// Sends `signal` to this process after `ms`, from a child process.
void signalMeLater(int signal, int ms) {
  const pid_t parent = getpid();
  if (fork() == 0) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    kill(parent, signal);
    _exit(0);
  }
}

void runEndingThenDie(int signal) {
  SignalWatch watch;
  watch.addEndingWork([] { std::fputs("channels closed;", stderr); });
  const auto gone = watch.addEndingWork([] { std::fputs("work of an object gone;", stderr); });
  watch.addEndingWork([] { std::fputs("terminal restored;", stderr); });
  watch.removeEndingWork(gone);
  watch.record(signal);
  watch.endIfSignalled();
  std::fputs("still alive", stderr);
}

TEST(SignalWatchDeathTest, RecordedSignalRunsTheEndingInOrderThenDiesOfIt) {
  EXPECT_EXIT(runEndingThenDie(SIGTERM), ::testing::KilledBySignal(SIGTERM),
              "^channels closed;terminal restored;$");
  EXPECT_EXIT(runEndingThenDie(SIGHUP), ::testing::KilledBySignal(SIGHUP), "terminal restored;$");
  EXPECT_EXIT(runEndingThenDie(SIGINT), ::testing::KilledBySignal(SIGINT), "terminal restored;$");
}

TEST(SignalWatchDeathTest, SignalDuringAWaitEndsTheRun) {
  EXPECT_EXIT(
      {
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done", stderr); });
        QuietPipe quiet;
        signalMeLater(SIGHUP, 50);
        watch.waitReadable(quiet.ends[0], -1);
        std::fputs("the wait returned", stderr);
      },
      ::testing::KilledBySignal(SIGHUP), "^ending work done$");
}

TEST(SignalWatchDeathTest, SignalBeforeTheWaitEndsItAtOnce) {
  EXPECT_EXIT(
      {
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done", stderr); });
        kill(getpid(), SIGTERM);  // handled now: only recorded
        std::fputs("recorded;", stderr);
        QuietPipe quiet;
        watch.waitReadable(quiet.ends[0], -1);
      },
      ::testing::KilledBySignal(SIGTERM), "^recorded;ending work done$");
}

TEST(SignalWatchDeathTest, AFailingPieceOfWorkDoesNotStopTheRest) {
  EXPECT_EXIT(
      {
        SignalWatch watch;
        watch.addEndingWork([] { throw std::runtime_error("disk full"); });
        watch.addEndingWork([] { std::fputs("terminal restored", stderr); });
        watch.record(SIGTERM);
        watch.endIfSignalled();
      },
      ::testing::KilledBySignal(SIGTERM), "^terminal restored$");
}

TEST(SignalWatch, NothingRecordedMeansNothingHappens) {
  SignalWatch watch;
  bool ran = false;
  watch.addEndingWork([&] { ran = true; });
  watch.endIfSignalled();
  QuietPipe quiet;
  EXPECT_EQ(watch.waitReadable(quiet.ends[0], 10), SignalWatch::Wait::timedOut);
  ASSERT_EQ(::write(quiet.ends[1], "x", 1), 1);
  EXPECT_EQ(watch.waitReadable(quiet.ends[0], 1000), SignalWatch::Wait::ready);
  EXPECT_FALSE(ran);
}

TEST(SignalWatch, ResizeInterruptsAWaitAndIsTakenOnce) {
  SignalWatch watch;
  QuietPipe quiet;
  EXPECT_FALSE(watch.takeResized());
  signalMeLater(SIGWINCH, 30);
  EXPECT_EQ(watch.waitReadable(quiet.ends[0], 5000), SignalWatch::Wait::interrupted);
  EXPECT_TRUE(watch.takeResized());
  EXPECT_FALSE(watch.takeResized());
}

TEST(SignalWatch, PreviousHandlersComeBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    SignalWatch watch;
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace vorn::platform
