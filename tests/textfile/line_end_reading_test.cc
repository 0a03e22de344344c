// SPDX-License-Identifier: MIT
#include "textfile/line_end_reading.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/channel_fixture.h"
#include "textfile/item_reader.h"

namespace vorn {
namespace {

// Checks what a channel opened for input delivers for different line ends. When a file's first
// line end is a bare LF, an LF without a CR before it comes out as CR LF; when it is a CR or CR
// LF, the bytes come out as stored. Three tests send files through readBack and compare with
// literals or with widened, a model that holds for LF files. The others check the number of reads,
// items read from both kinds of file, and that appended bytes stay unchanged.
class LineEndReadingTest : public test::ChannelFixture {
 protected:
  std::string readBack(const std::string& stored) {
    folder.write("fwd", stored);
    channels.openChannel("fwd", 1, OpenMode::input);
    std::string delivered = drain(1);
    channels.closeChannel(1);
    return delivered;
  }
};

// What a file of bare LFs reads as, written out the plain way.
std::string widened(const std::string& stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Looks back in stored, not in out, so an LF behind another LF still gets its own CR: LF LF
    // becomes CR LF CR LF, while CR CR LF stays as it is.
    if (stored[i] == '\n' && (i == 0 || stored[i - 1] != '\r')) out += '\r';
    out += stored[i];
  }
  return out;
}

TEST_F(LineEndReadingTest, TheFirstLineEndDecides) {
  struct Case {
    const char* name;
    std::string stored;
    std::string delivered;
  };
  const Case cases[] = {
      {"bare LFs", "SB ALL\nTitulo\n/EX\n", "SB ALL\r\nTitulo\r\n/EX\r\n"},
      {"last line without end", "a\nb", "a\r\nb"},
      {"CR LF first: a stray LF stays", "a\r\nb\nc\r\n", "a\r\nb\nc\r\n"},
      {"CR alone first", "a\rb\nc", "a\rb\nc"},
      {"CR LF inside an LF file stays one line end", "a\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"an LF after a lone CR in an LF file", "a\nb\r\nc\r\r\n", "a\r\nb\r\nc\r\r\n"},
      {"no line end at all", "abc", "abc"},
      {"leading LFs", "\n\nx", "\r\n\r\nx"},
      {"nothing after the first ^Z",
       "a\n\x1a"
       "b\n",
       "a\r\n"},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readBack(c.stored), c.delivered) << c.name;
  }
}

TEST_F(LineEndReadingTest, AcrossBlocks) {
  struct Case {
    const char* name;
    std::string stored;
  };
  // The sizes are set around 512-byte blocks. In the third case 2 + 509 bytes put the CR at index
  // 511, last in its block, and its LF first in the next. In the last case the first block holds
  // 300 LFs, so 512 stored bytes are delivered as 812.
  const Case cases[] = {
      {"first LF in the second block", std::string(600, 'x') + "\ny\n" + std::string(700, 'z')},
      {"nothing but LFs", std::string(1500, '\n')},
      {"CR LF split by a block end", "a\n" + std::string(509, 'x') + "\r\nb\n"},
      {"LF at a block end", std::string(511, 'x') + "\n\n" + std::string(511, 'y') + "\n"},
      {"dense and sparse", std::string(300, '\n') + std::string(900, 'q') + "\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readBack(c.stored), widened(c.stored)) << c.name;
  }
}

TEST_F(LineEndReadingTest, RandomFilesOfLfsAndCrs) {
  std::mt19937 random(8);
  const char alphabet[] = {'\n', '\n', '\r', 'a', 'b'};
  for (int round = 0; round < 200; ++round) {
    // Without this start a CR could be the first line end; the file would then be delivered as
    // stored and widened would not match it.
    std::string stored = "x\n";  // an LF file
    const int length = std::uniform_int_distribution<int>(0, 3000)(random);
    for (int i = 0; i < length; ++i) {
      stored += alphabet[std::uniform_int_distribution<int>(0, 4)(random)];
    }
    ASSERT_EQ(readBack(stored), widened(stored)) << round;
  }
}

TEST_F(LineEndReadingTest, AFileOfBareLfsIsStillOneReadPerBlock) {
  // Widening doubles these bytes to 3000, but the reads follow the stored size: 512, 512 and 476.
  folder.write("fwd", std::string(1500, '\n'));
  channels.openChannel("fwd", 1, OpenMode::input);
  EXPECT_EQ(drain(1), widened(std::string(1500, '\n')));
  EXPECT_EQ(files.reads(), 4);  // three blocks, then the end
}

TEST_F(LineEndReadingTest, FourSettingsOnLfLinesReadAsOnCrLfLines) {
  folder.write("lf.ini", "C:\\IN\\\nC:\\OUT\\\nLIST\nC:\\UTIL\\\n");
  folder.write("crlf.ini", "C:\\IN\\\r\nC:\\OUT\\\r\nLIST\r\nC:\\UTIL\\\r\n");
  channels.openChannel("lf.ini", 1, OpenMode::input);
  channels.openChannel("crlf.ini", 2, OpenMode::input);
  const std::vector<Text> expected{"C:\\IN\\", "C:\\OUT\\", "LIST", "C:\\UTIL\\"};
  EXPECT_EQ(readItems(channels, 1, 4), expected);
  EXPECT_EQ(readItems(channels, 2, 4), expected);
}

TEST_F(LineEndReadingTest, FilesWrittenKeepTheirBytes) {
  channels.openChannel("carta.txt", 2, OpenMode::append);
  put(2, "uno\ndos\r\n");
  channels.closeChannel(2);
  EXPECT_EQ(folder.read("carta.txt"), "uno\ndos\r\n");
}

}  // namespace
}  // namespace vorn
