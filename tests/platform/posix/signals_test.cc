// SPDX-License-Identifier: MIT
#include "platform/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vorn::platform {
namespace {

// A pipe whose read end never becomes readable unless a test writes to it.
struct QuietPipe {
  // Both ends stay open for the object's life: with the write end closed, the read end would
  // report a hang-up and a wait on it would return.
  QuietPipe() { EXPECT_EQ(pipe(ends), 0); }
  ~QuietPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  int ends[2];
};

// Sends `signal` to this process after `ms`, from a child process.
void signalMeLater(int signal, int ms) {
  // Taken before fork, so the child signals this process even if it has since been given another
  // parent.
  const pid_t parent = getpid();
  // The child leaves through _exit, which runs no exit handlers and flushes no stdio buffers
  // copied from the parent.
  if (fork() == 0) {
    usleep(static_cast<useconds_t>(ms) * 1000);
    kill(parent, signal);
    _exit(0);
  }
}

// Three pieces of work are added and the middle one is taken out by its handle, so the other two
// must still run in the order they were added. stderr is unbuffered, so each text gets out
// although death by a signal flushes nothing. "still alive" appears only if endIfSignalled
// returns.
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
  // KilledBySignal demands that the process really died of the signal, not that it exited with a
  // similar code. Anchored at both ends, the pattern also rules out the removed work and any text
  // after the ending.
  EXPECT_EXIT(runEndingThenDie(SIGTERM), ::testing::KilledBySignal(SIGTERM),
              "^channels closed;terminal restored;$");
  EXPECT_EXIT(runEndingThenDie(SIGHUP), ::testing::KilledBySignal(SIGHUP), "terminal restored;$");
  EXPECT_EXIT(runEndingThenDie(SIGINT), ::testing::KilledBySignal(SIGINT), "terminal restored;$");
}

TEST(SignalWatchDeathTest, SignalDuringAWaitEndsTheRun) {
  // The wait has no timeout and its pipe stays silent, so only the SIGHUP after 50 ms can end it.
  // The wait itself must then run the ending work and not return to its caller.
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
  // A signal a single-threaded process sends itself is delivered before kill returns. "recorded;"
  // coming first therefore shows that the handler runs no ending work, and that the wait looks at
  // the record before it blocks.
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

TEST(SignalWatchDeathTest, ASignalRecordedBeforeAWriteToAFileEndsTheRun) {
  // Writing to a regular file is not interrupted as a blocked pipe write is, so writeAll has to
  // check the record itself. The file is unlinked at once because death by the signal leaves no
  // later chance to remove it.
  EXPECT_EXIT(
      {
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done", stderr); });
        char path[] = "/tmp/vorn_signals_XXXXXX";
        const int fd = mkstemp(path);
        ::unlink(path);
        kill(getpid(), SIGTERM);
        watch.writeAll(fd, "late");
        std::fputs("the write returned", stderr);
      },
      ::testing::KilledBySignal(SIGTERM), "^ending work done$");
}

TEST(SignalWatchDeathTest, AFailingPieceOfWorkDoesNotStopTheRest) {
  // The exception must be caught around each piece of work: if it escaped, the terminal would not
  // be restored and the process would die of SIGABRT instead of SIGTERM.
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

// A pipe that takes no more: its reader never reads.
struct FullPipe : QuietPipe {
  // The base constructor has already made the pipe. A write of 4096 bytes, Linux's PIPE_BUF, goes
  // in whole or not at all, so a default pipe of 65536 bytes takes 16 blocks and refuses the 17th.
  FullPipe() {
    const int flags = fcntl(ends[1], F_GETFL);
    // Without O_NONBLOCK the filling loop would block on the first write that finds no room,
    // instead of ending with -1.
    fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(ends[1], block.data(), block.size()) > 0) {
    }
    // Back to the original flags, so that the next write to the full pipe blocks, which is what
    // the tests need.
    fcntl(ends[1], F_SETFL, flags);
  }
};

TEST(SignalWatchDeathTest, AWriteThatBlocksOnAFullPipeIsEndedBySignals) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    // Nothing ever drains the pipe, so the write can only be ended by the signal sent 50 ms later.
    EXPECT_EXIT(
        {
          SignalWatch watch;
          watch.addEndingWork([] { std::fputs("ending work done", stderr); });
          FullPipe full;
          signalMeLater(signal, 50);
          watch.writeAll(full.ends[1], "more");
          std::fputs("the write returned", stderr);
        },
        ::testing::KilledBySignal(signal), "^ending work done$");
  }
}

TEST(SignalWatchDeathTest, AReaderGoneEndsTheRunBySigpipeAfterTheEndingWork) {
  // An ignored signal stays ignored across fork and exec, so the default is set explicitly, and
  // before the watch is built. If pipe fails, abort dies of SIGABRT and the expectation fails.
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_DFL);  // as a shell starts a command
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done", stderr); });
        int ends[2];
        if (pipe(ends) != 0) std::abort();
        ::close(ends[0]);
        watch.writeAll(ends[1], "for nobody");
        std::fputs("the write returned", stderr);
      },
      ::testing::KilledBySignal(SIGPIPE), "^ending work done$");
}

// An invoker that ignores SIGPIPE (trap '' PIPE) gets the write's failure instead, with its
// reason, and the signal stays ignored for the run.
TEST(SignalWatchDeathTest, AnIgnoredSigpipeStaysIgnoredAndTheWriteFails) {
  // SIGPIPE is ignored before the watch exists, so the watch has to respect that choice. The
  // disposition is read back while the watch is alive, and the missing "ending work done;" shows
  // that a failed write alone does not start the ending.
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_IGN);
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done;", stderr); });
        int ends[2];
        if (pipe(ends) != 0) std::abort();
        ::close(ends[0]);
        int error = 0;
        const bool written = watch.writeAll(ends[1], "for nobody", &error);
        struct sigaction during {};
        sigaction(SIGPIPE, nullptr, &during);
        std::fprintf(stderr, "%s;%s;%s", written ? "written" : "refused",
                     error == EPIPE ? "EPIPE" : "other",
                     during.sa_handler == SIG_IGN ? "ignored" : "handled");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^refused;EPIPE;ignored$");
}

// On Linux each write to /dev/full fails with ENOSPC, which gives a full disk without filling one.
TEST(SignalWatch, ARefusedWriteGivesTheHostsReason) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  SignalWatch watch;
  int error = 0;
  EXPECT_FALSE(watch.writeAll(full, "transcript", &error));
  EXPECT_EQ(error, ENOSPC);
  ::close(full);
}

TEST(SignalWatchDeathTest, InTheEndingAFullPipeCostsAMomentNotTheEnding) {
  // The ending work itself writes to a pipe that nobody reads. writeAll must give up there after a
  // bounded time and return false, or the terminal would never be restored.
  EXPECT_EXIT(
      {
        SignalWatch watch;
        FullPipe full;
        watch.addEndingWork([&full, &watch] {
          std::fputs(watch.writeAll(full.ends[1], "last words") ? "written;" : "dropped;", stderr);
        });
        watch.addEndingWork([] { std::fputs("terminal restored", stderr); });
        watch.record(SIGTERM);
        watch.endIfSignalled();
      },
      ::testing::KilledBySignal(SIGTERM), "^dropped;terminal restored$");
}

TEST(SignalWatchDeathTest, ASignalJustBeforeABlockingCallStillEndsIt) {
  // The signal is handled before the call blocks, so the call itself never sees it.
  EXPECT_EXIT(
      {
        SignalWatch watch;
        watch.addEndingWork([] { std::fputs("ending work done", stderr); });
        FullPipe full;
        kill(getpid(), SIGHUP);
        for (;;) {
          // The pipe is full, so this write cannot succeed, and EINTR is the only way to
          // endIfSignalled. As SIGHUP was already handled, the watch must cause a further
          // interruption, and the interrupted call must not be restarted.
          if (::write(full.ends[1], "x", 1) < 0 && errno == EINTR) watch.endIfSignalled();
        }
      },
      ::testing::KilledBySignal(SIGHUP), "^ending work done$");
}

// By default SIGXFSZ kills a process that writes past its file size limit; when it is ignored, the
// write fails with EFBIG instead.
TEST(SignalWatch, AFileSizeLimitIsIgnoredWhileWatchedAndTheInvokersSignalsAreKept) {
  struct sigaction before {};
  sigaction(SIGXFSZ, nullptr, &before);
  struct sigaction ignore {};
  // SIGUSR2 stands for a signal the invoker had ignored; it is set before the watch is built, so
  // that the watch can find it.
  ignore.sa_handler = SIG_IGN;
  struct sigaction savedUser2 {};
  sigaction(SIGUSR2, &ignore, &savedUser2);
  {
    SignalWatch watch;
    struct sigaction during {};
    sigaction(SIGXFSZ, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    EXPECT_EQ(sigismember(&watch.invokerIgnored(), SIGUSR2), 1);
    // The set tells what was ignored before the watch, so the watch's own ignoring of SIGXFSZ must
    // not show in it.
    EXPECT_EQ(sigismember(&watch.invokerIgnored(), SIGXFSZ), before.sa_handler == SIG_IGN);
  }
  struct sigaction after {};
  sigaction(SIGXFSZ, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  sigaction(SIGUSR2, &savedUser2, nullptr);
}

TEST(SignalWatch, AllBytesGoIntoARegularFile) {
  char path[] = "/tmp/vorn_signals_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  SignalWatch watch;
  std::string bytes;
  // Counting numbers make a lost, repeated or misplaced piece visible, and "\r\n" shows that line
  // ends are not translated.
  for (int i = 0; bytes.size() < 100000; ++i) bytes += std::to_string(i) + "\r\n";
  EXPECT_TRUE(watch.writeAll(fd, bytes));
  EXPECT_TRUE(watch.writeAll(fd, ""));
  EXPECT_TRUE(watch.writeAll(fd, "end"));
  // Room for 16 bytes more than were counted, 3 of them for "end", so surplus bytes would show in
  // the comparison.
  std::string got(bytes.size() + 16, '\0');
  const ssize_t n = ::pread(fd, got.data(), got.size(), 0);
  ASSERT_GE(n, 0);
  got.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(got, bytes + "end");
  // A descriptor opened only for reading refuses each write, so writeAll must report false.
  const int readOnly = ::open(path, O_RDONLY);
  EXPECT_FALSE(watch.writeAll(readOnly, "refused"));
  ::close(readOnly);
  ::close(fd);
  ::unlink(path);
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

// SIGWINCH is ignored by default and would not disturb a wait, so the interruption proves that a
// handler is in place. Unlike the ending signals it lets the run go on, and takeResized clears the
// mark it reports.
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
    // Without this check the test would also pass if the watch never installed a handler.
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace vorn::platform
