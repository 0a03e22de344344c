// SPDX-License-Identifier: MIT
// Skipping items up to a word, against reading them one by one with readItem and atEnd on
// the same bytes: the same stops, the same errors at the same places, the same position.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "support/channel_fixture.h"
#include "textfile/item_reader.h"
#include "textfile/item_skip.h"

namespace vorn {
namespace {

using platform::DosError;
using test::FileService;

constexpr Place kTestAt = Place::current();
constexpr Place kReadAt = Place::current();
constexpr SkipWord kTerminator("/EX");

// Where a channel stands, as far as the next read can tell.
struct Standing {
  std::optional<ErrorCode> error;
  unsigned errorLine = 0;
  std::uint16_t bufferPos = 0;
  std::uint16_t bufferFill = 0;
  bool moreData = false;
  std::uint64_t hostPosition = 0;
  friend bool operator==(const Standing&, const Standing&) = default;
};

std::ostream& operator<<(std::ostream& out, const Standing& s) {
  out << "{error " << (s.error ? static_cast<int>(*s.error) : 0) << " at line " << s.errorLine
      << ", buffer " << s.bufferPos << "/" << s.bufferFill << ", moreData " << s.moreData
      << ", host " << s.hostPosition << "}";
  return out;
}

class ItemSkipTest : public test::ChannelFixture {
 protected:
  // The plain walk: an item at a time until the end or "/EX".
  static void readOneByOne(ChannelTable& table) {
    Text item = " ";
    while (!table.atEnd(1, kTestAt) && !(item.size() == 3 && upperCase(item) == "/EX")) {
      item = readItem(table, 1, kReadAt);
    }
  }
  static void skip(ChannelTable& table) {
    skipItemsThrough(table, 1, kTerminator, kTestAt, kReadAt);
  }

  template <typename Walk>
  static Standing step(ChannelTable& table, platform::HostFiles& host, Walk walk) {
    Standing after;
    try {
      walk(table);
    } catch (const RunError& error) {
      after.error = error.code();
      after.errorLine = error.place().line();
    }
    ChannelRecord* record = table.findChannel(1);
    if (record == nullptr) return after;
    after.bufferPos = record->bufferPos;
    after.bufferFill = record->bufferFill;
    after.moreData = record->moreData;
    after.hostPosition = host.seekFile(record->handle, 0, platform::SeekOrigin::current).value;
    return after;
  }

  // Walks the content both ways, message by message, until the end or an error; gives the
  // number of walks that stopped before the end.
  int compareWalks(const std::string& content, int readFaultAfter = -1) {
    SCOPED_TRACE(testing::PrintToString(content.substr(0, 60)) + " (" +
                 std::to_string(content.size()) + " bytes)");
    folder.write("fwd", content);
    if (readFaultAfter >= 0) {
      files.failCalls(FileService::read, DosError::readFault, readFaultAfter);
      plainFiles.failCalls(FileService::read, DosError::readFault, readFaultAfter);
    }
    channels.openChannel("fwd", 1, OpenMode::input);
    plain.openChannel("fwd", 1, OpenMode::input);
    int stops = 0;
    for (int walk = 0; walk <= static_cast<int>(content.size()) + 1; ++walk) {
      const Standing fast = step(channels, files, skip);
      const Standing slow = step(plain, plainFiles, readOneByOne);
      EXPECT_EQ(fast, slow) << "walk " << walk;
      if (fast != slow || fast.error || !fast.moreData) break;
      if (channels.atEnd(1)) break;
      ++stops;
    }
    channels.closeAll();
    plain.closeAll();
    return stops;
  }

  test::FaultyFiles plainFiles{posix};
  ChannelTable plain{plainFiles};
};

// Pieces that each need the item rules: quotes, commas, line ends alone and in pairs, ^Z,
// NUL, blanks, and the terminator in its several spellings.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> all = {
      "\"",       ",",          "\r",      "\n",         "\r\n",  "\n\r",  std::string(1, '\0'),
      " ",        "\t",         "/",       "E",          "x",     "/EX",   "/ex",
      "/Ex   ",   "\"/EX\"",    "/EX\r\n", " /EX,",      "/E",    "X/EX",  "texto",
      "a, b\r\n", "\"q,\r\n\"", "/EX\t",   "\t\"/eX\" ", "\"/EX", "  ,  ", "/EXA",
  };
  return all;
}

std::string randomForwardFile(std::mt19937& random, std::size_t pieceCount) {
  const auto& choices = pieces();
  std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
  std::uniform_int_distribution<int> rare(0, 999);
  std::string content;
  for (std::size_t i = 0; i < pieceCount; ++i) {
    const int roll = rare(random);
    if (roll == 0) {
      content += '\x1a';
    } else if (roll < 3) {
      content += std::string(32760 + static_cast<std::size_t>(rare(random) % 12), 'a');
    } else if (roll < 20) {
      content += std::string(static_cast<std::size_t>(rare(random) % 600), ' ');
    } else {
      content += choices[pick(random)];
    }
  }
  return content;
}

TEST_F(ItemSkipTest, RandomForwardFilesOfTroublesomeBytesSkipAsItemByItem) {
  std::mt19937 random(20261231);
  int stops = 0;
  for (int file = 0; file < 400; ++file) {
    stops += compareWalks(randomForwardFile(random, 50 + static_cast<std::size_t>(file) * 3));
  }
  // The files are made so that most walks end at a terminator, not at the end of the file.
  EXPECT_GT(stops, 4000);
}

// Message bodies: lines of plain items, long enough to be passed many at a time, with now and
// then one of the pieces above anywhere in a line.
std::string randomBodies(std::mt19937& random, std::size_t lineCount) {
  const auto& choices = pieces();
  std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
  std::uniform_int_distribution<int> roll(0, 99);
  std::uniform_int_distribution<std::size_t> length(0, 150);
  static const std::string filler = "000123.45 texto de relleno, con una coma, para la prueba ";
  std::string content;
  for (std::size_t i = 0; i < lineCount; ++i) {
    std::string line;
    while (line.size() < length(random)) line += filler;
    line.resize(length(random) % (line.size() + 1));
    if (roll(random) < 15) {
      const std::size_t at = line.empty() ? 0 : length(random) % line.size();
      line.insert(at, choices[pick(random)]);
    }
    content += line + (roll(random) < 6 ? "\r\n/EX\r\n" : "\r\n");
  }
  return content;
}

TEST_F(ItemSkipTest, RandomMessageBodiesSkipAsItemByItem) {
  std::mt19937 random(4711);
  int stops = 0;
  for (int file = 0; file < 60; ++file) {
    stops += compareWalks(randomBodies(random, 40 + static_cast<std::size_t>(file) * 8));
  }
  EXPECT_GT(stops, 600);
}

TEST_F(ItemSkipTest, ReadFaultsComeAtTheSamePlaceAsItemByItem) {
  std::mt19937 random(7);
  for (int fault = 0; fault < 12; ++fault) {
    compareWalks(randomForwardFile(random, 3000), fault);
  }
}

// The terminator and the bytes around it at every offset across a buffer boundary.
TEST_F(ItemSkipTest, TerminatorAtEveryOffsetOfABlockBoundary) {
  const std::vector<std::string> terminators = {"/EX\r\n", "\"/EX\"\r\n", "/ex   ,", "\t/EX\r\n",
                                                std::string("/E\0X\r\n", 6)};
  for (const std::string& terminator : terminators) {
    for (std::size_t offset = 0; offset <= terminator.size() + 1; ++offset) {
      SCOPED_TRACE(testing::PrintToString(terminator) + " at " + std::to_string(offset));
      std::string before;
      while (before.size() + 12 < 1024 - offset) before += "abc, de \"f\"\r\n";
      before += std::string(1024 - offset - before.size() - 2, 'g') + "\r\n";
      const std::string content = before + terminator + "rest";
      EXPECT_EQ(compareWalks(content), 1);

      folder.write("fwd", content);
      channels.openChannel("fwd", 1, OpenMode::input);
      skip(channels);
      EXPECT_EQ(drain(1), "rest");
      channels.closeAll();
    }
  }
}

TEST_F(ItemSkipTest, ItemsAtTheLengthLimit) {
  struct Case {
    std::string content;
    std::optional<ErrorCode> error;
  };
  const std::string nulInside =
      std::string(16000, 'a') + std::string(1, '\0') + std::string(16766, 'a');
  const std::vector<Case> cases = {
      {std::string(32766, 'a') + "\r\n/EX\r\n", std::nullopt},
      {std::string(32767, 'a') + "\r\n/EX\r\n", ErrorCode::illegalFunctionCall},
      {"\"" + std::string(32765, 'a') + "\"\r\n/EX\r\n", std::nullopt},
      {"\"" + std::string(32766, 'a') + "\"\r\n/EX\r\n", ErrorCode::illegalFunctionCall},
      {nulInside + "\r\n/EX\r\n", std::nullopt},
      {nulInside + "a\r\n/EX\r\n", ErrorCode::illegalFunctionCall},
      {"   ", ErrorCode::inputPastEndOfFile},
      {"x,   \x1a/EX", ErrorCode::inputPastEndOfFile},
  };
  for (const Case& c : cases) {
    compareWalks(c.content);
    folder.write("fwd", c.content);
    channels.openChannel("fwd", 1, OpenMode::input);
    const Standing after = step(channels, files, skip);
    EXPECT_EQ(after.error, c.error) << c.content.size();
    channels.closeAll();
  }
}

// Every byte's class from the two half tables: CR, LF and the line breakers, nothing else.
TEST(SkipWordTest, ByteClassesAreExact) {
  for (const SkipWord& word :
       {SkipWord("/EX"), SkipWord("*Z"), SkipWord("NNNN"), SkipWord("\x8d")}) {
    const auto& breakers = word.lineBreakers();
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<std::uint8_t>(byte);
      const std::uint8_t found = word.lowHalfClasses()[b & 0x0F] & word.highHalfClasses()[b >> 4];
      const bool breaker = std::find(breakers.begin(), breakers.end(), b) != breakers.end();
      EXPECT_EQ((found & 0x80) != 0, b == 0x0D) << word.text() << " " << byte;
      EXPECT_EQ((found & 0x40) != 0, b == 0x0A) << word.text() << " " << byte;
      EXPECT_EQ((found & SkipWord::kBreakerBits) != 0, breaker) << word.text() << " " << byte;
    }
  }
}

TEST_F(ItemSkipTest, ChannelNotOpenForInput) {
  EXPECT_EQ(step(channels, files, skip).error, ErrorCode::badFileNameOrNumber);
  channels.openChannel("out", 1, OpenMode::output);
  EXPECT_EQ(step(channels, files, skip).error, ErrorCode::badFileMode);
  channels.closeAll();
}

}  // namespace
}  // namespace vorn
