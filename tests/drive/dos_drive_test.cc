// SPDX-License-Identifier: MIT
// The DOS drive over a host file system held in memory: folders walked once, and every host
// call failed in turn.

#include "drive/dos_drive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "drive/host_errors.h"
#include "support/memory_file_system.h"

namespace vorn::drive {
namespace {

using test::HostCall;
using test::MemoryFileSystem;

constexpr const char* kOut = "/tmp/vsys/run/out";
constexpr const char* kAll = "C:\\TMP\\VSYS\\RUN\\OUT\\ALL.TXT";

class DosDriveTest : public testing::Test {
 protected:
  DosDriveTest() {
    for (int i = 1; i <= 1000; ++i) {
      host.writeFile(std::string(kOut) + "/boletin_de_la_red_numero_" + std::to_string(i) + ".txt",
                     "");
    }
    host.writeFile(std::string(kOut) + "/ALL.txt", "uno\r\n");
  }

  // Opens, appends a line and closes, as an extraction does with its file.
  void append(const std::string& path) {
    const Outcome<FileHandle> opened = drive.openFile(path, FileAccess::readWrite);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(drive.seekFile(opened.value, 0, SeekOrigin::end).ok());
    const std::string line = "otra\r\n";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(line.data()),
                                              line.size());
    ASSERT_EQ(drive.writeFile(opened.value, bytes).value, line.size());
    ASSERT_TRUE(drive.stampFile(opened.value).ok());
    ASSERT_EQ(drive.closeFile(opened.value), DosError::none);
  }

  MemoryFileSystem host{"/tmp/vsys/run"};
  DosDrive drive{host};
};

TEST_F(DosDriveTest, AFolderWalkedIsNotWalkedAgainButLookedAtOnceForEachName) {
  append(kAll);
  const int reads = host.calls(HostCall::readFolder);
  const int looks = host.calls(HostCall::status);
  const int all = host.allCalls();
  append(kAll);
  EXPECT_EQ(host.calls(HostCall::readFolder), reads);
  EXPECT_EQ(host.calls(HostCall::status), looks + 1);  // the folder the walk led to
  // That look, a look at the name, the open, its status, the write, the stamp, the close.
  EXPECT_EQ(host.allCalls() - all, 7);
  EXPECT_EQ(drive.openedHostPath(kAll, kAll), std::string(kOut) + "/ALL.txt");
  EXPECT_EQ(host.allCalls() - all, 8);

  drive.waitBlocked();
  append(kAll);
  EXPECT_EQ(host.calls(HostCall::readFolder), reads);
  EXPECT_EQ(host.calls(HostCall::status), looks + 3);
  EXPECT_EQ(host.contents(std::string(kOut) + "/ALL.txt"), "uno\r\notra\r\notra\r\notra\r\n");
}

// Another program need not wait for the run: what it puts in a folder is met at the next
// lookup there, also when the run has not waited since.
TEST_F(DosDriveTest, ANameAddedWithoutAWaitIsFoundAtTheNextLookup) {
  append(kAll);
  host.writeFile(std::string(kOut) + "/Nuevo.txt", "x");
  EXPECT_TRUE(drive.openFile("C:\\TMP\\VSYS\\RUN\\OUT\\NUEVO.TXT", FileAccess::read).ok());
  host.writeFile(std::string(kOut) + "/all.txt", "otro\r\n");
  const Outcome<FileHandle> opened =
      drive.openFile("C:\\TMP\\VSYS\\RUN\\OUT\\all.txt", FileAccess::read);
  ASSERT_TRUE(opened.ok());
  std::uint8_t into[16];
  EXPECT_EQ(drive.readFile(opened.value, into).value, 6u);
  EXPECT_EQ(into[0], 'o');
}

TEST_F(DosDriveTest, AFolderChangedWhileTheRunWaitedIsWalkedAgain) {
  append(kAll);
  drive.waitBlocked();
  host.writeFile(std::string(kOut) + "/Nuevo.txt", "x");
  EXPECT_TRUE(drive.openFile("C:\\TMP\\VSYS\\RUN\\OUT\\NUEVO.TXT", FileAccess::read).ok());

  drive.waitBlocked();
  host.remove(kOut);
  host.writeFile(std::string(kOut) + "/all.txt", "otro\r\n");
  const Outcome<FileHandle> opened = drive.openFile(kAll, FileAccess::read);
  ASSERT_TRUE(opened.ok());
  std::uint8_t into[16];
  EXPECT_EQ(drive.readFile(opened.value, into).value, 6u);
  EXPECT_EQ(into[0], 'o');

  drive.waitBlocked();
  host.remove("/tmp/vsys/run");
  EXPECT_EQ(drive.openFile(kAll, FileAccess::read).error, DosError::pathNotFound);
}

TEST_F(DosDriveTest, TheRunsOwnCreateAndDeleteAreSeenAtOnce) {
  append(kAll);
  const Outcome<FileHandle> made = drive.createFile("C:\\TMP\\VSYS\\RUN\\OUT\\Nueva.txt");
  ASSERT_TRUE(made.ok());
  ASSERT_EQ(drive.closeFile(made.value), DosError::none);
  EXPECT_TRUE(drive.openFile("C:\\TMP\\VSYS\\RUN\\OUT\\NUEVA.TXT", FileAccess::read).ok());
  EXPECT_EQ(drive.deleteFile("C:\\TMP\\VSYS\\RUN\\OUT\\NUEVA.TXT"), DosError::none);
  EXPECT_EQ(drive.openFile("C:\\TMP\\VSYS\\RUN\\OUT\\NUEVA.TXT", FileAccess::read).error,
            DosError::fileNotFound);
}

// A folder that cannot be read: a name looked for there is a fault, not a missing file to
// create.
TEST_F(DosDriveTest, AFolderThatCannotBeReadIsAFaultWhileANameIsResolved) {
  host.failCalls(HostCall::readFolder, EIO, 0, -1);
  // Another letter case than the host name's, so that the folder has to be read.
  const std::string path = "C:\\TMP\\VSYS\\RUN\\OUT\\Carta.txt";
  const Outcome<FileHandle> opened = drive.openFile(path, FileAccess::readWrite);
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.error, DosError::fileNotFound);
  EXPECT_EQ(opened.error, dosCauseOf(EIO));
  EXPECT_FALSE(drive.createFile(path).ok());
  EXPECT_EQ(drive.lastFailure(), "Input/output error");
}

// Each look at a folder or a name on the way, failed with each error number: the open is
// refused for that reason, never taken for another file, and the next try after a wait finds
// the file.
TEST_F(DosDriveTest, EveryLookAndFolderReadFailedOnTheWayIsReportedWithItsReason) {
  int faults = 0;
  for (const HostCall call : {HostCall::status, HostCall::linkStatus, HostCall::readFolder}) {
    for (const int number : {EIO, EACCES, ENOMEM, ELOOP, ENAMETOOLONG}) {
      for (int skip = 0;; ++skip) {
        MemoryFileSystem fresh{"/tmp/vsys/run"};
        fresh.writeFile(std::string(kOut) + "/ALL.txt", "uno\r\n");
        DosDrive files{fresh};
        fresh.failCalls(call, number, skip);
        const int before = fresh.calls(call);
        const Outcome<FileHandle> opened = files.openFile(kAll, FileAccess::readWrite);
        if (fresh.calls(call) - before <= skip) {
          // No such call was left to fail.
          ASSERT_TRUE(opened.ok());
          break;
        }
        ++faults;
        if (opened.ok()) {
          // Absorbed: the file is the one the name reaches.
          const Outcome<FileStamp> stamp = files.stampFile(opened.value);
          ASSERT_TRUE(stamp.ok());
          EXPECT_EQ(stamp.value.size, 5u);
          files.closeFile(opened.value);
        } else {
          EXPECT_NE(opened.error, DosError::none);
          EXPECT_FALSE(files.lastFailure().empty()) << static_cast<int>(call) << " " << number;
        }
        files.waitBlocked();
        const Outcome<FileHandle> again = files.openFile(kAll, FileAccess::readWrite);
        EXPECT_TRUE(again.ok()) << static_cast<int>(call) << " " << number << " " << skip;
      }
    }
  }
  EXPECT_GT(faults, 30);
}

}  // namespace
}  // namespace vorn::drive
