// SPDX-License-Identifier: MIT
#include "textfile/channel_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "support/channel_fixture.h"
#include "support/run_error_matchers.h"
#include "support/sparse_file.h"

namespace vorn {
namespace {

using test::errorText;

// Opens numbered channels on small files in the fixture's folder, moves bytes through them, and
// compares the bytes left on the host, the channel records and the error texts. The base fixture
// holds the shared state: the channel table, the folder, and the file services that count reads
// and writes. Written bytes stay in a channel's buffer until a flush or a close, so a test closes
// the channel before reading a file back, unless it is watching the buffer itself. An append can
// also be undone: closeAppend frees the channel and gives a block, which cutBack takes later.
class ChannelTableTest : public test::ChannelFixture {};

// The end depends on the bytes left, not on line ends: an empty file is at its end as soon as it
// is open, and "/EX" reaches it after the third byte though no CR LF follows.
TEST_F(ChannelTableTest, AtEndWithAndWithoutALastLineEnd) {
  folder.write("fwd", "/EX\r\n");
  folder.write("last", "/EX");
  folder.write("empty", "");
  channels.openChannel("fwd", 1, OpenMode::input);
  channels.openChannel("last", 2, OpenMode::input);
  channels.openChannel("empty", 4, OpenMode::input);
  EXPECT_TRUE(channels.atEnd(4));
  EXPECT_FALSE(channels.atEnd(1));
  EXPECT_FALSE(channels.atEnd(2));
  EXPECT_EQ(drain(1), "/EX\r\n");
  EXPECT_EQ(drain(2), "/EX");
  EXPECT_TRUE(channels.atEnd(1));
  EXPECT_TRUE(channels.atEnd(2));
  EXPECT_EQ(channels.readByte(record(2), here), kEndOfFile);
}

TEST_F(ChannelTableTest, NothingAtOrAfterTheFirstCtrlZIsRead) {
  // The literal is split because a hex escape takes in every hex digit that follows; "\x1acd"
  // would be one escape, not ^Z and then "cd".
  folder.write("fwd",
               "ab\x1a"
               "cd\x1a");
  channels.openChannel("fwd", 1, OpenMode::input);
  EXPECT_EQ(channels.readByte(record(1), here), 'a');
  EXPECT_FALSE(channels.atEnd(1));
  EXPECT_EQ(channels.readByte(record(1), here), 'b');
  // The next byte is the ^Z, so the end is reported before it is read and although "cd" still
  // stands in the file.
  EXPECT_TRUE(channels.atEnd(1));
  EXPECT_EQ(channels.readByte(record(1), here), kEndOfFile);
  // A second read at the end gives the same answer: the ^Z is not stepped over, so "cd" does not
  // turn up.
  EXPECT_EQ(channels.readByte(record(1), here), kEndOfFile);
  EXPECT_FALSE(record(1).moreData());
}

TEST_F(ChannelTableTest, EachBlockOfFiveHundredTwelveBytesIsOneRead) {
  // 1500 is 512 + 512 + 476. The short third block does not settle that the file has ended; that
  // takes a fourth read, which brings nothing.
  folder.write("fwd", std::string(1500, 'x'));
  channels.openChannel("fwd", 1, OpenMode::input);
  EXPECT_EQ(drain(1).size(), 1500u);
  EXPECT_EQ(files.reads(), 4);  // three blocks, then the end
}

TEST_F(ChannelTableTest, OutputIsCutOnlyAtTheFirstFlush) {
  folder.write("fwd.id", std::string(1000, 'o'));
  channels.openChannel("fwd.id", 3, OpenMode::output);
  // These bytes fill the buffer exactly, and a full buffer is not yet written. The old 1000 bytes
  // stay on disk until one more byte needs room.
  put(3, std::string(512, 'n'));
  EXPECT_EQ(folder.read("fwd.id"), std::string(1000, 'o'));
  // The 513th byte forces the flush, which cuts the file to nothing and then writes 512 bytes.
  // Without the cut, 488 old bytes would remain behind them.
  put(3, "m");
  EXPECT_EQ(folder.read("fwd.id"), std::string(512, 'n'));
  // On a disk file a written ^Z is a byte like any other and reaches the file at the close; a
  // character device drops it.
  put(3, "\x1a\r\n");
  channels.closeChannel(3);
  EXPECT_EQ(folder.read("fwd.id"), std::string(512, 'n') + "m\x1a\r\n");
}

// A close has to carry out a cut that is still pending, or a channel that never flushed would
// leave the old titles in the file. The second half takes the same path through closeAll, with a
// name that was not there before.
TEST_F(ChannelTableTest, OutputClosedWithoutWritesLeavesAnEmptyFile) {
  folder.write("fwd.id", "old titles\r\n");
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.closeChannel(3);
  EXPECT_EQ(folder.read("fwd.id"), "");
  channels.openChannel("nuevo.id", 3, OpenMode::output);
  channels.closeAll();
  EXPECT_EQ(folder.read("nuevo.id"), "");
}

// An append starts on the first ^Z within the last 128 bytes, or at the end of the file if there
// is none. It overwrites from there and cuts nothing, so old bytes past the new text stay:
// "abc^Zdefgh" with "XY" becomes "abcXYefgh", where ^Z and "d" are gone.
TEST_F(ChannelTableTest, AppendPositioning) {
  struct Case {
    const char* name;
    std::string before;  // nullopt-like: "-" for a missing file
    std::string after;
  };
  // 210 bytes with the ^Z at offset 10, which is 200 bytes from the end and too far back to be
  // found, so the text goes after the last "b".
  std::string far = std::string(10, 'a') + "\x1a" + std::string(199, 'b');
  // 138 bytes, so the ^Z at offset 10 is the first of the last 128 and is still found. "XY"
  // replaces it and one "b", and the length stays 138.
  std::string edge = std::string(10, 'a') + "\x1a" + std::string(127, 'b');
  // One "b" more puts the ^Z 129 bytes from the end, just outside the part that is searched.
  std::string beyond = std::string(10, 'a') + "\x1a" + std::string(128, 'b');
  const Case cases[] = {
      {"CARTA.txt", "-", "XY"},
      {"empty.txt", "", "XY"},
      {"plain.txt", "hello\r\n", "hello\r\nXY"},
      {"ctrlz.txt", "hello\x1a", "helloXY"},
      {"middle.txt",
       "abc\x1a"
       "defgh",
       "abcXYefgh"},
      {"twice.txt",
       "ab\x1a"
       "c\x1a"
       "d",
       "abXY\x1a"
       "d"},
      {"far.txt", far, far + "XY"},
      {"edge.txt", edge, std::string(10, 'a') + "XY" + std::string(126, 'b')},
      {"beyond.txt", beyond, beyond + "XY"},
  };
  for (const Case& c : cases) {
    // A case marked "-" writes no file, so the open for append has to create it.
    if (c.before != "-") folder.write(c.name, c.before);
    channels.openChannel(c.name, 2, OpenMode::append);
    put(2, "XY");
    channels.closeChannel(2);
    EXPECT_EQ(folder.read(c.name), c.after) << c.name;
  }
}

// The cut back leaves a file byte for byte as it was before the append: the block goes, and
// the ^Z it was written over comes back with what stood after it.
TEST_F(ChannelTableTest, ACutBackTakesOffWhatTheAppendAdded) {
  struct Case {
    const char* name;
    std::string before;  // "-" for a missing file
    // Tells a file that the append created from one that was there and empty; both start their
    // block at 0, so the offset alone cannot.
    bool createdEmpty;
    std::string text;  // before the block, where the append positioning put it
  };
  const std::string far = std::string(10, 'a') + "\x1a" + std::string(199, 'b');
  const Case cases[] = {
      {"nueva.txt", "-", true, ""},
      {"empty.txt", "", false, ""},
      {"plain.txt", "hello\r\n", false, "hello\r\n"},
      {"ctrlz.txt", "hello\x1a", false, "hello"},
      {"middle.txt",
       "abc\x1a"
       "defgh",
       false, "abc"},
      {"twice.txt",
       "ab\x1a"
       "c\x1a"
       "d",
       false, "ab"},
      {"far.txt", far, false, far},
      {"long.txt", std::string(700, 'a'), false, std::string(700, 'a')},
  };
  // The 1102 bytes also have to cover everything from the ^Z on in the short files. A text as
  // short as "XY" would leave old bytes behind it, and the comparison with text plus added would
  // not hold.
  const std::string added = "XY" + std::string(1100, 'z');  // past a flush or two
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before != "-") folder.write(c.name, c.before);
    channels.openChannel(c.name, 2, OpenMode::append);
    put(2, added);
    // The close writes what is still buffered and frees the channel, so the file is complete when
    // the block is handed out.
    const std::optional<AppendedBlock> block = channels.closeAppend(2);
    EXPECT_EQ(channels.findChannel(2), nullptr);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->createdEmpty, c.createdEmpty);
    // The block starts where the kept text ends: for "abc^Zdefgh" that is 3, the place of the ^Z.
    EXPECT_EQ(block->from, c.text.size());
    EXPECT_EQ(folder.read(c.name), c.text + added);
    // For "abc^Zdefgh" this takes 1105 bytes back to 9. The "^Zdefgh" is no longer in the file by
    // then, having been written over.
    channels.cutBack(c.name, *block);
    EXPECT_EQ(folder.read(c.name), c.before == "-" ? "" : c.before);
  }
}

// closeAppend closes a channel of whatever mode it is given, but returns a block just for a disk
// file opened for append. Input, output and the null device come back empty, and their channels
// are gone all the same.
TEST_F(ChannelTableTest, OnlyAnAppendToADiskFileGivesItsBlock) {
  folder.write("fwd", "x");
  channels.openChannel("fwd", 1, OpenMode::input);
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.openChannel("\\dev\\null", 2, OpenMode::append);
  for (int channel : {1, 2, 3}) {
    EXPECT_FALSE(channels.closeAppend(channel).has_value()) << channel;
    EXPECT_EQ(channels.findChannel(channel), nullptr) << channel;
  }
  // A channel that is not open gives an empty result too, not an error.
  EXPECT_FALSE(channels.closeAppend(4).has_value());
}

// What the block was added to is what is cut: a file gone, changed, put in another's place,
// read-only or open is refused as a delete refuses it, and left as it is.
TEST_F(ChannelTableTest, ACutBackRefusesAFileThatIsNotAsTheAppendLeftIt) {
  struct Case {
    const char* name;
    // Runs between closeAppend and cutBack, while the file is on no channel of this table.
    std::function<void()> change;
    const char* error;
    const char* left;  // what carta.txt holds afterwards; null for none
  };
  const std::string before = "de antes\r\n";
  const std::string both = before + "nuevo\r\n";
  const Case cases[] = {
      {"gone", [&] { std::remove(folder.host("carta.txt").c_str()); }, "File not found", nullptr},
      {"written to since", [&] { folder.write("carta.txt", both + "mas"); },
       "Path/File access error", "de antes\r\nnuevo\r\nmas"},
      {"another file in its place",
       [&] {
         // The new file has the same bytes and the same name, so comparing size or content would
         // not tell them apart; the cut back still has to notice that it is another file.
         folder.write("otra", both);
         std::rename(folder.host("otra").c_str(), folder.host("carta.txt").c_str());
       },
       "Path/File access error", "de antes\r\nnuevo\r\n"},
      {"open on a channel", [&] { channels.openChannel("CARTA.TXT", 1, OpenMode::input); },
       "File already open", "de antes\r\nnuevo\r\n"},
      // Last: the host keeps it read-only.
      {"read-only", [&] { host.makeReadOnly(folder.host("carta.txt")); }, "Path/File access error",
       "de antes\r\nnuevo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("carta.txt", before);
    channels.openChannel("carta.txt", 2, OpenMode::append);
    put(2, "nuevo\r\n");
    const std::optional<AppendedBlock> block = channels.closeAppend(2);
    ASSERT_TRUE(block.has_value());
    c.change();
    EXPECT_EQ(errorText([&] { channels.cutBack("carta.txt", *block); }), c.error);
    if (c.left != nullptr) {
      EXPECT_EQ(folder.read("carta.txt"), c.left);
    } else {
      // The refused cut back must not create the file again.
      EXPECT_FALSE(folder.exists("carta.txt"));
    }
    // The case that opens CARTA.TXT leaves channel 1 on it; without this close, the append of the
    // next round would be refused with "File already open".
    channels.closeAll();
  }
}

// A file past the 4 GiB mark: open for input it is a disk file like any other, and appended
// to, the text lands on its ^Z out there.
TEST_F(ChannelTableTest, AFileBeyondFourGibibytesIsReadAndAppendedTo) {
  // Without holes the file would take up its full 4 GiB on the disk.
  if (!test::keepsHoles(folder.hostPath())) GTEST_SKIP() << "/tmp keeps no holes in files";
  // An offset cut to 32 bits would come out as 3, close to the "SB" at the start, so a position
  // that lost its upper half would show.
  const std::uint64_t far = test::kFourGibibytes + 3;
  test::writeSparse(folder.host("big.txt"), {{0, "SB"}, {far, "fin\r\n\x1a"}});
  channels.openChannel("big.txt", 1, OpenMode::input);
  EXPECT_FALSE(record(1).isDevice);
  EXPECT_FALSE(channels.atEnd(1));
  EXPECT_EQ(channels.readByte(record(1), here), 'S');
  channels.closeChannel(1);

  channels.openChannel("big.txt", 2, OpenMode::append);
  put(2, "XY");
  channels.closeChannel(2);
  // The ^Z stood at far + 5, after "fin" and its CR LF. "XY" replaces it and makes the file one
  // byte longer; asking for up to 64 bytes would also show anything left behind.
  EXPECT_EQ(test::readAt(folder.host("big.txt"), far, 64), "fin\r\nXY");
}

TEST_F(ChannelTableTest, FilesAreFoundAndCreatedInTheCurrentFolder) {
  folder.write("vorn.ini", "C:\\IN\\\r\n");
  channels.openChannel("vorn.ini", 1, OpenMode::input);
  // The record keeps the path in capitals, whatever the case of the name given or of the file on
  // the host.
  EXPECT_EQ(record(1).fullPath, folder.dosPath() + "\\VORN.INI");
  EXPECT_EQ(drain(1), "C:\\IN\\\r\n");
  channels.openChannel("CARTA.txt", 2, OpenMode::append);
  channels.closeAll();
  EXPECT_TRUE(folder.exists("CARTA.txt"));
  // A new file keeps the spelling it was opened with, though an existing one is found in either
  // case, as "fwd" finds FWD below.
  EXPECT_FALSE(folder.exists("CARTA.TXT"));
  folder.write("FWD", "upper\r\n");
  channels.openChannel("fwd", 1, OpenMode::input);
  EXPECT_EQ(drain(1), "upper\r\n");
  // A name without a dot that is longer than eight characters runs on into the extension:
  // "abcdefgh" and then "ij".
  channels.openChannel("abcdefghij", 4, OpenMode::output);
  channels.closeAll();
  EXPECT_TRUE(folder.exists("abcdefgh.ij"));
}

// Opening fills no buffer: fill and position are both 0, yet moreData is true, because the end
// shows itself only to a read. For output, the cut is noted in the record and left for later.
TEST_F(ChannelTableTest, ARecordAsOpened) {
  folder.write("fwd", "x");
  channels.openChannel("fwd", 1, OpenMode::input);
  channels.openChannel("fwd.id", 3, OpenMode::output);
  const ChannelRecord& input = record(1);
  EXPECT_EQ(input.number, 1);
  EXPECT_EQ(input.mode, OpenMode::input);
  EXPECT_EQ(input.bufferSize, 512);
  EXPECT_EQ(input.bufferFill(), 0);
  EXPECT_EQ(input.bufferPos(), 0);
  EXPECT_TRUE(input.moreData());
  EXPECT_FALSE(input.truncatePending);
  EXPECT_FALSE(input.isDevice);
  EXPECT_TRUE(record(3).truncatePending);
  // findChannel answers null both for a free channel and for 0, which is not a valid number, so a
  // caller can ask without catching an error.
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(channels.findChannel(0), nullptr);
}

// Several rows have two things wrong at once, and the error shows which check comes first. "scrn:"
// and "MENSAJES1.TXT" on channel 0 fail on the name, so names are checked before numbers; "other"
// on channel 1 fails on the busy channel, before the missing file is noticed.
TEST_F(ChannelTableTest, OpenErrorsInTheirOrder) {
  folder.write("fwd", "x");
  folder.makeFolder("sub");
  // Stays open through all the rows, so that both channel 1 and the file "fwd" are in use.
  channels.openChannel("fwd", 1, OpenMode::input);
  struct Case {
    const char* name;
    int channel;
    OpenMode mode;
    const char* error;
  };
  const Case cases[] = {
      {"", 0, OpenMode::input, "Bad file name or number"},
      {"scrn:", 0, OpenMode::output, "Device unavailable"},
      {"PIPE:x", 2, OpenMode::input, "Device unavailable"},
      {"MENSAJES1.TXT", 0, OpenMode::input, "Bad file name"},
      {"*.txt", 2, OpenMode::output, "Bad file name"},
      {"fwd", 0, OpenMode::input, "Bad file name or number"},
      {"fwd", 256, OpenMode::input, "Bad file name or number"},
      {"fwd", -1, OpenMode::input, "Bad file name or number"},
      {"other", 1, OpenMode::input, "File already open"},
      {"fwd", 2, OpenMode::output, "File already open"},
      {"fwd", 2, OpenMode::append, "File already open"},
      {"nada", 2, OpenMode::input, "File not found"},
      {"nada\\x", 2, OpenMode::input, "Path not found"},
      {"nada\\x", 2, OpenMode::output, "Path not found"},
      {"nada\\x", 2, OpenMode::append, "Path not found"},
      {"Q:\\x", 2, OpenMode::input, "Path not found"},
      {"d:x", 2, OpenMode::input, "Device unavailable"},
      {"sub", 2, OpenMode::input, "Path/File access error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorText([&] { channels.openChannel(c.name, c.channel, c.mode); }), c.error)
        << c.name << " on " << c.channel;
    // A failed open leaves the channel free for the next one.
    EXPECT_EQ(channels.findChannel(2), nullptr) << c.name;
  }
  EXPECT_FALSE(folder.exists("other"));
}

TEST_F(ChannelTableTest, FileAlreadyOpenAcrossChannels) {
  channels.openChannel("fwd.id", 3, OpenMode::output);
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 2, OpenMode::append); }),
            "File already open");
  // Full path, forward slash and capitals still lead to the same file, so another spelling does
  // not get round the check.
  EXPECT_EQ(
      errorText([&] { channels.openChannel(folder.dosPath() + "/FWD.ID", 2, OpenMode::output); }),
      "File already open");
  channels.openChannel("fwd.id", 2, OpenMode::input);  // reading alongside is allowed
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 4, OpenMode::output); }),
            "File already open");
  // Reading this file alongside is allowed, as just shown, so the refusal here comes from channel
  // 3 being in use.
  EXPECT_EQ(errorText([&] { channels.openChannel("fwd.id", 3, OpenMode::input); }),
            "File already open");
  // Closing a channel that was never opened, channel 0, or one already closed does nothing and
  // leaves the others open.
  channels.closeChannel(7);
  channels.closeChannel(0);
  channels.closeChannel(2);
  channels.closeChannel(2);
  EXPECT_NE(channels.findChannel(3), nullptr);
}

// A channel open for writing is told apart from one that is not open: the first is a wrong mode,
// the second a wrong number.
TEST_F(ChannelTableTest, AtEndErrors) {
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  EXPECT_EQ(errorText([&] { channels.atEnd(3); }), "Bad file mode");
  EXPECT_EQ(errorText([&] { channels.atEnd(2); }), "Bad file mode");
  EXPECT_EQ(errorText([&] { channels.atEnd(4); }), "Bad file name or number");
  EXPECT_EQ(errorText([&] { channels.atEnd(0); }), "Bad file name or number");
}

TEST_F(ChannelTableTest, DeleteFileByNameAndPattern) {
  folder.write("carta.txt", "x");
  folder.write("nota.txt", "y");
  folder.write("keep.doc", "z");
  folder.write(".oculto.txt", "h");
  folder.makeFolder("dir.txt");
  EXPECT_EQ(errorText([&] { channels.deleteFile("nada.txt"); }), "File not found");
  // A missing folder counts as "File not found" for a delete, while an open reports "Path not
  // found" for it.
  EXPECT_EQ(errorText([&] { channels.deleteFile("nada\\*.*"); }), "File not found");
  EXPECT_EQ(errorText([&] { channels.deleteFile("MENSAJES1.TXT"); }), "Bad file name");

  channels.openChannel("carta.txt", 2, OpenMode::input);
  EXPECT_EQ(errorText([&] { channels.deleteFile("CARTA.TXT"); }), "File already open");
  EXPECT_TRUE(folder.exists("carta.txt"));
  channels.closeChannel(2);

  channels.deleteFile("*.txt");
  EXPECT_FALSE(folder.exists("carta.txt"));
  EXPECT_FALSE(folder.exists("nota.txt"));
  EXPECT_TRUE(folder.exists("keep.doc"));
  EXPECT_TRUE(folder.exists(".oculto.txt"));  // hidden files are not matched
  EXPECT_TRUE(folder.exists("dir.txt"));      // nor folders
  // The hidden file and the folder still fit the pattern by name, but with nothing left that may
  // be deleted the result is an error.
  EXPECT_EQ(errorText([&] { channels.deleteFile("*.txt"); }), "File not found");
}

TEST_F(ChannelTableTest, DeleteStopsAtAReadOnlyFileOrAnOpenOne) {
  folder.write("a.txt", "1");
  folder.write("b.txt", "2");
  host.makeReadOnly(folder.host("b.txt"));
  EXPECT_EQ(errorText([&] { channels.deleteFile("b.txt"); }), "Path/File access error");
  EXPECT_TRUE(folder.exists("b.txt"));
  // The pattern fits both a.txt and b.txt, and the read-only one stops the delete. Whether a.txt
  // went first is not checked.
  EXPECT_EQ(errorText([&] { channels.deleteFile("?.txt"); }), "Path/File access error");
  EXPECT_TRUE(folder.exists("b.txt"));

  folder.write("c.txt", "3");
  folder.write("d.txt", "4");
  channels.openChannel("d.txt", 1, OpenMode::input);
  // Brackets are not a set of characters here, as they would be in a shell; the name is refused
  // before c.txt or d.txt is touched.
  EXPECT_EQ(errorText([&] { channels.deleteFile("[cd].txt"); }), "Bad file name");
  EXPECT_EQ(errorText([&] { channels.deleteFile("d.txt"); }), "File already open");
  EXPECT_TRUE(folder.exists("d.txt"));
}

// A device opened for append is recorded as plain output: it has no end to look for and nothing to
// cut.
TEST_F(ChannelTableTest, CharacterDevicesUseAOneByteBuffer) {
  channels.openChannel("\\dev\\null", 2, OpenMode::append);
  ChannelRecord& device = record(2);
  EXPECT_TRUE(device.isDevice);
  EXPECT_EQ(device.bufferSize, 1);
  EXPECT_EQ(device.mode, OpenMode::output);
  EXPECT_FALSE(device.truncatePending);
  put(2, "ab\x1a");
  EXPECT_EQ(files.writes(), 1);  // "a" went when "b" came; ^Z dropped
  EXPECT_EQ(device.bufferPos(), 1);
  channels.flushBuffer(device, here);
  EXPECT_EQ(files.writes(), 2);
  // A second channel on the device is allowed while the first still writes to it, and the null
  // device is at its end at once.
  channels.openChannel("C:/DEV/NULL", 1, OpenMode::input);
  EXPECT_TRUE(channels.atEnd(1));
  channels.closeAll();
  EXPECT_EQ(channels.findChannel(1), nullptr);
}

TEST_F(ChannelTableTest, CloseAllWritesEveryChannel) {
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(3, "titulo\r\n");
  put(2, "linea\r\n");
  // Both texts are far shorter than a buffer, so this close is what brings them to the files.
  channels.closeAll();
  EXPECT_EQ(folder.read("fwd.id"), "titulo\r\n");
  EXPECT_EQ(folder.read("carta.txt"), "linea\r\n");
  EXPECT_EQ(channels.findChannel(2), nullptr);
  EXPECT_EQ(channels.findChannel(3), nullptr);
  // With no channel open, closing all of them again is harmless.
  channels.closeAll();
}

}  // namespace
}  // namespace vorn
