// SPDX-License-Identifier: MIT
#include "platform/posix/standard_streams.h"

#include "platform/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace vorn::platform {
namespace {

// Reads until nothing is left. The descriptor must be non-blocking while a writer is open: an
// empty pipe then gives -1 and ends the loop, where a blocking read would wait forever.
std::string readAvailable(int fd) {
  std::string got;
  char bytes[8192];
  ssize_t n;
  while ((n = ::read(fd, bytes, sizeof bytes)) > 0) got.append(bytes, static_cast<std::size_t>(n));
  return got;
}

TEST(StandardOutput, HoldsBytesUntilFlushAndFlushesAtTheEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  {
    SignalWatch signals;
    // Declared after the watch, so it is destroyed first and its last flush can still use the
    // watch.
    StandardOutput output(ends[1], signals);
    output.write("Redo from start\r\n");
    EXPECT_EQ(readAvailable(ends[0]), "");
    output.flush();
    EXPECT_EQ(readAvailable(ends[0]), "Redo from start\r\n");
    // The explicit length keeps the zero byte; as a plain C string this would be just "a".
    output.write(std::string("a\0b", 3));
  }
  EXPECT_EQ(readAvailable(ends[0]), std::string("a\0b", 3));
  ::close(ends[0]);
  ::close(ends[1]);
}

// 40000 bytes are more than the output holds back, yet fit into a default Linux pipe of 65536
// bytes, so the write ends although nobody reads meanwhile.
TEST(StandardOutput, ALongRunGoesOutWithoutWaitingForFlush) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  SignalWatch signals;
  StandardOutput output(ends[1], signals);
  output.write(std::string(40000, '.'));
  EXPECT_EQ(readAvailable(ends[0]).size(), 40000u);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(StandardOutput, ShortWritesPastWhatItHoldsGoOutInOrder) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
  SignalWatch signals;
  StandardOutput output(ends[1], signals);
  std::string sent;
  // Pieces of changing length, such as "38x" for i = 38, make the held bytes fill up at uneven
  // places. The total stays just above 50000, still within the pipe.
  for (int i = 0; sent.size() < 50000; ++i) {
    const std::string piece =
        std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'x');
    output.write(piece);
    output.write("");
    sent += piece;
  }
  const std::string early = readAvailable(ends[0]);
  // At most 32 KiB may be held back, so of 50000 bytes at least 17232 must already be out. The
  // size is past 32768, so the unsigned subtraction cannot wrap.
  EXPECT_GE(early.size(), sent.size() - 32 * 1024);
  EXPECT_EQ(early, sent.substr(0, early.size()));
  output.flush();
  EXPECT_EQ(early + readAvailable(ends[0]), sent);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(StandardOutput, AFullPipeThatTakesNothingForAMomentLosesNoByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Once the pipe is full, writes fail with EAGAIN instead of blocking. 300 KiB exceed the pipe's
  // capacity while the reader sleeps for 50 ms, so the output must wait and try again.
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);  // as a shell may leave it
  std::string drained;
  std::thread reader([&] {
    usleep(50 * 1000);
    char bytes[8192];
    ssize_t n;
    while ((n = ::read(ends[0], bytes, sizeof bytes)) > 0) {
      drained.append(bytes, static_cast<std::size_t>(n));
    }
  });
  {
    SignalWatch signals;
    StandardOutput output(ends[1], signals);
    output.write(std::string(300 * 1024, '.'));
    output.flush();
  }
  ::close(ends[1]);
  // The write end has to be closed first: the reader's loop ends only when read returns 0. After
  // the join, `drained` can be read without a lock.
  reader.join();
  EXPECT_EQ(drained.size(), 300u * 1024u);
  ::close(ends[0]);
}

// A refused write is the output's failure, named as the host names it; what comes after is
// dropped, and so is nothing before it.
TEST(StandardOutput, ARefusedWriteIsItsFailureAndLaterBytesAreDropped) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  SignalWatch signals;
  StandardOutput output(full, signals);
  output.write("Archivo a descomprimir: ");
  // The bytes are only held so far, so the host has had no chance to refuse them.
  EXPECT_FALSE(output.failure());
  output.flush();
  ASSERT_TRUE(output.failure());
  EXPECT_TRUE(output.failure()->full);
  EXPECT_EQ(output.failure()->reason, "No space left on device");
  // Longer than what the output holds, so it would go out without a flush; the first failure and
  // its reason must stand.
  output.write(std::string(40000, '.'));
  output.flush();
  EXPECT_EQ(output.failure()->reason, "No space left on device");
  ::close(full);
}

TEST(StandardOutput, APipeWithoutReaderWhileSigpipeIsIgnoredIsAFailureNotADeath) {
  struct sigaction ignore {};
  // Set before the watch is built, because the watch leaves an ignored SIGPIPE ignored. The write
  // then fails with EPIPE, which is not a full device, so `full` stays false.
  ignore.sa_handler = SIG_IGN;
  struct sigaction saved {};
  sigaction(SIGPIPE, &ignore, &saved);
  {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ::close(ends[0]);
    SignalWatch signals;
    StandardOutput output(ends[1], signals);
    output.write("Titulo: Primero\r\n");
    output.flush();
    ASSERT_TRUE(output.failure());
    EXPECT_FALSE(output.failure()->full);
    EXPECT_EQ(output.failure()->reason, "Broken pipe");
    ::close(ends[1]);
  }
  sigaction(SIGPIPE, &saved, nullptr);
}

}  // namespace
}  // namespace vorn::platform
