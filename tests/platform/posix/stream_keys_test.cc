// SPDX-License-Identifier: MIT
#include "platform/posix/stream_keys.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(StreamKeys, EachByteIsOneKeyThenTheEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  SignalWatch signals;
  StreamKeys keys(ends[0], signals);
  EXPECT_FALSE(keys.keyWaiting());  // nothing written yet, and asking does not wait
  // The length is given because the text contains a zero byte. CR and LF must come out as two
  // keys, and 0x1b and 0x03 as plain bytes.
  const std::string bytes("a\r\n\x1b\x03\xff\0z", 8);
  ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), 8);
  EXPECT_TRUE(keys.keyWaiting());
  // The cast keeps 0xff at 255 where char is signed.
  for (char byte : bytes) EXPECT_EQ(keys.waitKey(), (Key{static_cast<std::uint8_t>(byte), 0}));
  EXPECT_FALSE(keys.keyWaiting());
  ::close(ends[1]);
  // With the writer closed, the end is reported on each call, not just once. keyWaiting stays
  // false there, although poll reports a hung-up pipe as an event.
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  EXPECT_FALSE(keys.keyWaiting());
  ::close(ends[0]);
}

TEST(StreamKeys, AReadTheHostRefusesIsAFailureAndTheEndIsNot) {
  SignalWatch signals;
  // A directory can be opened for reading, but read on it fails with EISDIR. waitKey gives nullopt
  // for this as well as for the end, so readFailed is what tells them apart.
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  StreamKeys failing(folder, signals);
  EXPECT_EQ(failing.waitKey(), std::nullopt);
  EXPECT_TRUE(failing.readFailed());
  EXPECT_EQ(failing.lastFailure(), "Is a directory");
  ::close(folder);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ::close(ends[1]);
  StreamKeys ended(ends[0], signals);
  EXPECT_EQ(ended.waitKey(), std::nullopt);
  EXPECT_FALSE(ended.readFailed());
  ::close(ends[0]);
}

TEST(StreamKeys, DiscardingDropsNoByteOfTheInput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  SignalWatch signals;
  StreamKeys keys(ends[0], signals);
  ASSERT_EQ(::write(ends[1], "xy", 2), 2);
  ::close(ends[1]);
  EXPECT_EQ(keys.waitKey(), (Key{'x', 0}));
  // 'y' is already in the pipe and must survive this call: in streamed input, bytes that wait are
  // data, not keys typed too early.
  keys.discardWaiting();
  EXPECT_EQ(keys.waitKey(), (Key{'y', 0}));
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  ::close(ends[0]);
}

// The terminal side of a pseudo-terminal whose other side has gone reads as an I/O error:
// a failure with that reason, not the end of the input.
TEST(StreamKeys, AnInputOutputErrorIsNamedAsSuch) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test. grantpt
  // and unlockpt must come before the other side can be opened.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The side is opened just to be closed again: on Linux the master reads EIO after its last user
  // has gone, but would simply wait if there had never been one.
  const int side = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(side, 0);
  ::close(side);
  SignalWatch signals;
  StreamKeys keys(master, signals);
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  EXPECT_TRUE(keys.readFailed());
  EXPECT_EQ(keys.lastFailure(), "Input/output error");
  ::close(master);
}

}  // namespace
}  // namespace vorn::platform
