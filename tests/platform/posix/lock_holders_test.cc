// SPDX-License-Identifier: MIT
#include "platform/posix/lock_holders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"

namespace vorn::platform {
namespace {

// Lines as Linux writes them: the number, a waiter's "->", the kind, the device's major and
// minor in hexadecimal and the inode in decimal.
TEST(LockHolders, TheFlockLineOfTheFileGivesItsProcess) {
  const dev_t device = ::makedev(0xfe, 0x1);
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 111 fe:01:42 0 EOF\n"
      "2: OFDLCK ADVISORY  WRITE -1 fe:01:42 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 333 fe:01:4242 0 EOF\n"
      "4: FLOCK  ADVISORY  WRITE 444 fe:02:42 0 EOF\n"
      "5: FLOCK  ADVISORY  WRITE 555 fe:01:42 0 EOF\n"
      "5: -> FLOCK  ADVISORY  WRITE 666 fe:01:42 0 EOF\n";
  EXPECT_EQ(flockHolderIn(locks, device, 42), 555);
  EXPECT_EQ(flockHolderIn(locks, device, 4242), 333);
  EXPECT_EQ(flockHolderIn(locks, ::makedev(0xfe, 0x2), 42), 444);
  EXPECT_EQ(flockHolderIn(locks, device, 7), 0);
  EXPECT_EQ(flockHolderIn("", device, 42), 0);
  // A holder outside this process's view of processes is listed without its number.
  EXPECT_EQ(flockHolderIn("1: FLOCK  ADVISORY  WRITE 0 fe:01:42 0 EOF\n", device, 42), 0);
  EXPECT_EQ(flockHolderIn("1: FLOCK  ADVISORY  WRITE 9 fe:01:42x 0 EOF\n", device, 42), 0);
  EXPECT_EQ(flockHolderIn("1: FLOCK  ADVISORY\n", device, 42), 0);
}

TEST(LockHolders, TheHostNamesThisProcessForAFolderItLocked) {
  test::TempFolder folder;
  const int descriptor = ::open(folder.hostPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  struct stat status;
  ASSERT_EQ(::fstat(descriptor, &status), 0);
  EXPECT_EQ(flockHolder(status.st_dev, status.st_ino), 0);
  ASSERT_EQ(::flock(descriptor, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(flockHolder(status.st_dev, status.st_ino), ::getpid());
  ::close(descriptor);
  EXPECT_EQ(flockHolder(status.st_dev, status.st_ino), 0);
}

}  // namespace
}  // namespace vorn::platform
