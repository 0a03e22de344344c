// SPDX-License-Identifier: MIT
// Channels on files whose host calls fail with an error number, or whose services refuse with
// a DOS cause no host error number gives.

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "support/channel_fixture.h"
#include "support/run_error_matchers.h"
#include "textfile/channel_table.h"

namespace vorn {
namespace {

using platform::DosError;
using test::errorText;
using test::FileService;

// The channels' answer to every DOS cause, many of which no host error number gives.
class ChannelFaultsTest : public test::ChannelFixture {
 protected:
  ChannelFaultsTest() : ChannelFixture(true) {}
};

// A channel's buffer holds 512 bytes, so byte 513 forces a write, of which the host takes only
// 100. Those 100 stay in the file, while the channel is released and the rest is lost.
TEST_F(ChannelFaultsTest, AShortWriteIsDiskFullAndReleasesTheChannel) {
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  // These 8 bytes wait in the buffer of channel 3 while channel 2 fails, and are written only by
  // the closeAll below.
  put(3, "titulo\r\n");
  host.limitRoom(100);
  EXPECT_EQ(errorText([&] { put(2, std::string(513, 'x')); }), "Disk full");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(folder.read("carta.txt"), std::string(100, 'x'));
  // Without more room the close of channel 3 could fail as well, and the test could not tell
  // whether its text had survived.
  host.limitRoom(1000);
  channels.closeAll();  // the other channel loses nothing
  EXPECT_EQ(folder.read("fwd.id"), "titulo\r\n");
}

TEST_F(ChannelFaultsTest, AShortWriteAtCloseIsDiskFull) {
  channels.openChannel("carta.txt", 2, OpenMode::output);
  put(2, "linea\r\n");
  // The 7 bytes are still in the buffer, so the lack of room shows only at the close: "lin" fits,
  // and the channel is gone although its close failed.
  host.limitRoom(3);
  EXPECT_EQ(errorText([&] { channels.closeChannel(2); }), "Disk full");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(folder.read("carta.txt"), "lin");
}

// Unlike a short write, a write refused with an error number takes nothing, so the channel stays
// open with its block and can write it later.
TEST_F(ChannelFaultsTest, ARefusedWriteOfAFullBufferKeepsTheChannel) {
  channels.openChannel("carta.txt", 2, OpenMode::output);
  // Exactly 512 bytes fill the buffer without writing it. The next byte is the one that needs the
  // write.
  put(2, std::string(512, 'x'));
  host.faults.fail(test::HostCall::write, EACCES);  // the cut before it is no write
  EXPECT_EQ(errorText([&] { put(2, "y"); }), "Path/File access error");
  ASSERT_NE(channels.findChannel(2), nullptr);
  channels.closeAll();  // the waiting block is written then
  // The "y" is missing because its put failed before the byte was stored, so a caller must put it
  // again.
  EXPECT_EQ(folder.read("carta.txt"), std::string(512, 'x'));
}

TEST_F(ChannelFaultsTest, AFullFolderRefusesCreation) {
  // The third argument is how many calls pass before the fault, here none. The -1 keeps the fault
  // in force, so that it meets both attempts below.
  host.faults.fail(test::HostCall::open, ENOSPC, 0, -1);  // only creations open here
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 3, OpenMode::output); }),
            "Too many files");
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Too many files");
  EXPECT_EQ(channels.findChannel(3), nullptr);
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_FALSE(folder.exists("fwd.id"));
}

TEST_F(ChannelFaultsTest, OtherCreationRefusals) {
  host.faults.fail(test::HostCall::open, EACCES);
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 3, OpenMode::output); }),
            "Path/File access error");
  host.faults.fail(test::HostCall::open, EROFS);
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 3, OpenMode::output); }),
            "Permission denied");
  // A refused open gives no handle, so there must be nothing to close after either attempt.
  EXPECT_EQ(host.faults.calls(test::HostCall::close), 0);
}

TEST_F(ChannelFaultsTest, RefusedReads) {
  folder.write("fwd", std::string(600, 'x'));
  channels.openChannel("fwd", 1, OpenMode::input);
  host.handOverNothing();
  // The host's error number where one gives the cause (0: the read is refused with the cause).
  struct Case {
    int errorNumber;
    DosError cause;
    const char* error;
  };
  // The text depends on the DOS cause, not on the way it arose: a sharing violation made from
  // ETXTBSY and a lock violation given directly both read "Permission denied". Where an error
  // number is given, the cause only labels a failed check.
  const Case cases[] = {
      {EACCES, DosError::accessDenied, "Path/File access error"},
      {EBADF, DosError::invalidHandle, "Path/File access error"},
      {ETXTBSY, DosError::sharingViolation, "Permission denied"},
      {0, DosError::lockViolation, "Permission denied"},
      {EROFS, DosError::writeProtected, "Permission denied"},
      {0, DosError::notReady, "Disk not ready"},
      {0, DosError::unreadableMedium, "Disk-media error"},
      {EIO, DosError::writeFault, "Device fault"},
      {ENXIO, DosError::unknownUnit, "Device unavailable"},
      {0, DosError::readFault, "Device I/O error"},
      {EOVERFLOW, DosError::generalFault, "Device I/O error"},
  };
  for (const Case& c : cases) {
    // A fault is set in one of two places: the host call, where the error number still has to be
    // translated into a cause, or the file service, which answers with the cause itself.
    if (c.errorNumber != 0) {
      host.faults.fail(test::HostCall::read, c.errorNumber);
    } else {
      refusals.failCalls(FileService::read, c.cause);
    }
    // All cases use the same open channel, so each refusal must leave it ready for the next read.
    EXPECT_EQ(errorText([&] { channels.readByte(record(1), here); }), c.error)
        << static_cast<int>(c.cause);
  }
  ASSERT_NE(channels.findChannel(1), nullptr);  // a read fault leaves the channel open
  // 600 bytes are more than one 512-byte buffer, so this also reads beyond the first block after
  // all the refusals.
  EXPECT_EQ(drain(1).size(), 600u);             // and nothing was skipped
}

TEST_F(ChannelFaultsTest, FaultsOnADevice) {
  channels.openChannel("C:\\DEV\\NULL", 2, OpenMode::output);
  // This byte must remain in the buffer through every refused flush; with an empty buffer the
  // later flushes would have nothing to write and no error to give.
  put(2, "a");
  struct Case {
    int errorNumber;  // 0: the write is refused with the cause
    DosError cause;
    const char* error;
  };
  // Devices have texts of their own: a refused access is "Device I/O error" here but "Path/File
  // access error" on a file, and notReady is "Device timeout" instead of "Disk not ready".
  const Case cases[] = {
      {EACCES, DosError::accessDenied, "Device I/O error"},
      {0, DosError::notReady, "Device timeout"},
      {0, DosError::unreadableMedium, "Device I/O error"},
      {EIO, DosError::writeFault, "Device fault"},
  };
  for (const Case& c : cases) {
    if (c.errorNumber != 0) {
      host.faults.fail(test::HostCall::write, c.errorNumber);
    } else {
      refusals.failCalls(FileService::write, c.cause);
    }
    EXPECT_EQ(errorText([&] { channels.flushBuffer(record(2), here); }), c.error);
  }
  // A device that takes nothing is a short write, not a refusal. It is reported as a device error
  // instead of "Disk full", and like a short write to a file it releases the channel.
  host.limitRoom(0);
  EXPECT_EQ(errorText([&] { channels.flushBuffer(record(2), here); }), "Device I/O error");
  EXPECT_EQ(channels.findChannel(2), nullptr);

  // This fault comes during the opening itself, so the number 2 must be free again afterwards.
  refusals.failCalls(FileService::rawSwitch, DosError::generalFault);
  EXPECT_EQ(errorText([&] { channels.openChannel("C:\\DEV\\NULL", 2, OpenMode::output); }),
            "Device I/O error");
  EXPECT_EQ(channels.findChannel(2), nullptr);
}

TEST_F(ChannelFaultsTest, AccessRefusedAtOpen) {
  folder.write("fwd", "x");
  folder.write("carta.txt", "x");
  // Only opens that ask for both reading and writing are refused, so the append's first try fails
  // and its write-only second try gets through.
  host.refuseOpens(platform::host_open::read | platform::host_open::write, EACCES);
  int opensBefore = refusals.calls(FileService::open);
  // The write-only second try succeeds: the file is writable, but not this way.
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Path/File access error");
  // Both tries are counted, but only the second got a handle. That handle must be closed before
  // the error is reported, or it would leak.
  EXPECT_EQ(refusals.calls(FileService::open) - opensBefore, 2);
  EXPECT_EQ(refusals.calls(FileService::close), 1);
  EXPECT_EQ(channels.findChannel(2), nullptr);

  // Now the write-only way is refused too, with ETXTBSY, which reads "Permission denied" for
  // append and output alike.
  host.refuseOpens(platform::host_open::write, ETXTBSY);
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Permission denied");
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::output); }),
            "Permission denied");
  host.refuseOpens(platform::host_open::read, EACCES);
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd", 1, OpenMode::input); }),
            "Path/File access error");
}

// A write refused because the file's name no longer reaches it: the channel goes at once, so
// that not even the close writes its buffer into that file.
TEST_F(ChannelFaultsTest, AWriteIntoAFileNoLongerAtItsNameReleasesTheChannel) {
  // The same refusal meets two different writes: in append mode the full buffer that byte 513
  // pushes out, in output mode the cut that empties the old file before its first block.
  for (const bool truncating : {false, true}) {
    SCOPED_TRACE(truncating ? "the output's first cut" : "a full buffer");
    folder.write("fwd.id", "old\r\n");
    channels.openChannel("fwd.id", 3, truncating ? OpenMode::output : OpenMode::append);
    refusals.failCalls(FileService::write, DosError::pathNotFound);
    EXPECT_EQ(errorText([&] { put(3, std::string(513, 't')); }), "Path not found");
    EXPECT_EQ(channels.findChannel(3), nullptr);
    // Had the channel stayed open, this close would write its waiting block into the file.
    channels.closeAll();
    // The old text survives in output mode as well, so opening for output does not by itself empty
    // an existing file. That happens with the first write.
    EXPECT_EQ(folder.read("fwd.id"), "old\r\n");
  }
}

TEST_F(ChannelFaultsTest, AReadOnlyFile) {
  folder.write("carta.txt", "old");
  // Both writing modes are refused, but the input mode below needs only reading and must still
  // work.
  host.makeReadOnly(folder.host("carta.txt"));
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::output); }),
            "Path/File access error");
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Path/File access error");
  channels.openChannel("carta.txt", 2, OpenMode::input);
  EXPECT_EQ(drain(2), "old");
}

TEST_F(ChannelFaultsTest, AnyOtherOpenFailureByMode) {
  folder.write("fwd", "x");
  struct Case {
    OpenMode mode;
    int errorNumber;  // 0: the open is refused with the cause
    DosError cause;
    const char* error;
  };
  // The mode decides the text for the same cause: EMFILE is "File not found" for input, "Too many
  // files" for output and "Path/File access error" for append. A cause such as notReady keeps its
  // own text.
  const Case cases[] = {
      {OpenMode::input, EMFILE, DosError::noFreeHandle, "File not found"},
      {OpenMode::output, EMFILE, DosError::noFreeHandle, "Too many files"},
      {OpenMode::append, EMFILE, DosError::noFreeHandle, "Path/File access error"},
      {OpenMode::output, ENOMEM, DosError::noMemory, "Too many files"},
      {OpenMode::input, 0, DosError::notReady, "Disk not ready"},
      {OpenMode::append, EROFS, DosError::writeProtected, "Permission denied"},
  };
  for (const Case& c : cases) {
    if (c.errorNumber != 0) {
      host.faults.fail(test::HostCall::open, c.errorNumber);
    } else {
      refusals.failCalls(FileService::open, c.cause);
    }
    EXPECT_EQ(errorText([&] { channels.openChannel("fwd", 1, c.mode); }), c.error);
    EXPECT_EQ(channels.findChannel(1), nullptr);
  }
  // The refused output opens must not have touched what the file held.
  EXPECT_EQ(folder.read("fwd"), "x");
}

TEST_F(ChannelFaultsTest, ReopeningAfterCreationFails) {
  // Opening a new file for output takes two host opens, one to create it and one to reopen it.
  // Letting one pass puts the fault on the second.
  host.faults.fail(test::HostCall::open, EMFILE, 1);  // the creation's own open passes
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 3, OpenMode::output); }),
            "Too many files");
  // The created file is not removed when the reopening fails.
  EXPECT_TRUE(folder.exists("fwd.id"));
  EXPECT_EQ(refusals.calls(FileService::close), 1);  // the created handle, closed at once
  EXPECT_EQ(channels.findChannel(3), nullptr);
}

// The host may say that a file is missing when it is not (a transient ENOENT, a folder that
// could not be read): the file that the append then creates is the one that is there.
TEST_F(ChannelFaultsTest, AnAppendThatMissesAnExistingFileNeverCutsIt) {
  folder.write("carta.txt", "first block\r\n");
  // Only the first open fails. The append takes the file for missing and goes on to create it, and
  // that step finds the old text in place.
  host.faults.fail(test::HostCall::open, ENOENT);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(2, "second block\r\n");
  channels.closeChannel(2);
  EXPECT_EQ(folder.read("carta.txt"), "first block\r\nsecond block\r\n");
  // Proves that the append really went through the creation, and did not simply open the file at a
  // second try.
  EXPECT_EQ(refusals.calls(FileService::create), 1);
}

// The create that followed the open's miss made nothing: what was there is not the block's.
TEST_F(ChannelFaultsTest, AnAppendThatMissesAnExistingFileIsCutBackToIt) {
  folder.write("carta.txt", "first block\r\n");
  host.faults.fail(test::HostCall::open, ENOENT);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(2, "second block\r\n");
  const std::optional<AppendedBlock> block = channels.closeAppend(2);
  ASSERT_TRUE(block.has_value());
  // The file already held 13 bytes when the append reached it, so the block must not claim to have
  // started it. Otherwise undoing the block could take the older text along.
  EXPECT_FALSE(block->createdEmpty);
  channels.cutBack("carta.txt", *block);
  EXPECT_EQ(folder.read("carta.txt"), "first block\r\n");
}

TEST_F(ChannelFaultsTest, FaultsOfTheStampAndTheCut) {
  folder.write("carta.txt", "first\r\n");
  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(2, "second\r\n");
  // closeAppend writes the buffer before it asks for the file's status. This fault therefore
  // leaves the text in the file and the channel closed, but gives the caller no block to cut back.
  host.faults.fail(test::HostCall::fileStatus, EOVERFLOW);
  EXPECT_EQ(errorText([&] { channels.closeAppend(2); }), "Device I/O error");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(folder.read("carta.txt"), "first\r\nsecond\r\n");

  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(2, "third\r\n");
  const std::optional<AppendedBlock> block = channels.closeAppend(2);
  ASSERT_TRUE(block.has_value());
  // The next three attempts fail at the cut or at the open before it. None may change the file or
  // use up the block, because the same block is passed again each time.
  refusals.failCalls(FileService::cut, DosError::notReady);
  EXPECT_EQ(errorText([&] { channels.cutBack("carta.txt", *block); }), "Disk not ready");
  // cutBack has its own texts for a failed open: ETXTBSY gives "Path/File access error" here, but
  // "Permission denied" when a channel is opened.
  host.faults.fail(test::HostCall::open, ETXTBSY);
  EXPECT_EQ(errorText([&] { channels.cutBack("carta.txt", *block); }), "Path/File access error");
  host.faults.fail(test::HostCall::open, EBADF);
  EXPECT_EQ(errorText([&] { channels.cutBack("carta.txt", *block); }), "File not found");
  EXPECT_EQ(folder.read("carta.txt"), "first\r\nsecond\r\nthird\r\n");
  // With no fault left, the cut removes the 7 bytes of "third" and its line end, from 22 bytes
  // back to 15.
  channels.cutBack("carta.txt", *block);
  EXPECT_EQ(folder.read("carta.txt"), "first\r\nsecond\r\n");
}

TEST_F(ChannelFaultsTest, AFailedAppendPositioningReleasesTheChannel) {
  folder.write("carta.txt", "abc");
  // The 1 lets the first seek pass, so the failure comes when the file is already open and its
  // handle has to be given back.
  refusals.failCalls(FileService::seek, DosError::notReady, 1);
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Disk not ready");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(refusals.calls(FileService::close), 1);
  // Opening for append also reads from the file and asks whether it is a device. A failure in
  // either step must leave no channel behind, just like the failed seek.
  refusals.failCalls(FileService::read, DosError::unreadableMedium);
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Disk-media error");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  refusals.failCalls(FileService::deviceQuery, DosError::generalFault);
  EXPECT_EQ(errorText([&] { channels.openChannel("carta.txt", 2, OpenMode::append); }),
            "Device I/O error");
  EXPECT_EQ(channels.findChannel(2), nullptr);
}

TEST_F(ChannelFaultsTest, CloseAllReleasesTheChannelThatFailsAndGoesOnWhenRunAgain) {
  channels.openChannel("uno.txt", 1, OpenMode::output);
  channels.openChannel("dos.txt", 2, OpenMode::output);
  channels.openChannel("tres.txt", 3, OpenMode::output);
  put(1, "1");
  put(2, "2");
  put(3, "3");
  // Channels are closed in the order 1, 2, 3. The first takes the only byte of room, the second
  // fails and is released with its text lost, and the third is not reached.
  host.limitRoom(1);
  EXPECT_EQ(errorText([&] { channels.closeAll(); }), "Disk full");
  EXPECT_EQ(channels.findChannel(1), nullptr);
  EXPECT_EQ(channels.findChannel(2), nullptr);
  ASSERT_NE(channels.findChannel(3), nullptr);
  int closes = refusals.calls(FileService::close);
  host.limitRoom(100);
  channels.closeAll();
  // Exactly one more close: the failed channel 2 is not closed a second time, and only channel 3
  // was left.
  EXPECT_EQ(refusals.calls(FileService::close) - closes, 1);
  EXPECT_EQ(folder.read("uno.txt"), "1");
  EXPECT_EQ(folder.read("dos.txt"), "");
  EXPECT_EQ(folder.read("tres.txt"), "3");
}

TEST_F(ChannelFaultsTest, AFailingCloseStillReleases) {
  folder.write("dos.txt", "2");
  channels.openChannel("uno.txt", 1, OpenMode::output);
  channels.openChannel("dos.txt", 2, OpenMode::input);
  // The fault hits the close of channel 1, the first in order. The channel is released all the
  // same, so running closeAll again does not meet it and goes on to channel 2.
  host.faults.fail(test::HostCall::close, EIO);
  EXPECT_EQ(errorText([&] { channels.closeAll(); }), "Device fault");
  EXPECT_EQ(channels.findChannel(1), nullptr);
  channels.closeAll();
  EXPECT_EQ(channels.findChannel(2), nullptr);
}

TEST_F(ChannelFaultsTest, SearchFaultsWhileDeleting) {
  folder.write("a.txt", "1");
  // The search fails before it has found a match, so nothing is deleted.
  refusals.failCalls(FileService::findFirst, DosError::notReady);
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "Disk not ready");
  // A refused unlink has texts of its own as well: ETXTBSY reads "Path/File access error" and
  // EBADF "File not found", the same pair that cutBack gives for a failed open.
  host.faults.fail(test::HostCall::unlink, ETXTBSY);
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "Path/File access error");
  host.faults.fail(test::HostCall::unlink, EBADF);
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "File not found");
  EXPECT_TRUE(folder.exists("a.txt"));
  // findNext is asked only after the first match has been deleted, so a.txt is already gone when
  // the error is reported.
  refusals.failCalls(FileService::findNext, DosError::unreadableMedium);
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "Disk-media error");
  EXPECT_FALSE(folder.exists("a.txt"));  // matches handled before an error stay deleted
}

// A search that fails part way leaves matches undeleted: that is a fault, not the last match.
TEST_F(ChannelFaultsTest, ASearchThatFailsPartWayThroughADeleteIsReported) {
  folder.write("a.txt", "1");
  folder.write("b.txt", "2");
  refusals.failCalls(FileService::findNext, DosError::noMemory);
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "File not found");
  // Exactly one of the two is left. The test does not say which, since the order in which a host
  // folder lists its files is not fixed.
  EXPECT_NE(folder.exists("a.txt"), folder.exists("b.txt"));
}

}  // namespace
}  // namespace vorn
