// SPDX-License-Identifier: MIT
// Skipping items up to a word, against reading them one by one with readItem and atEnd on
// the same bytes, a quote closing at the end of its line: the same stops, the same errors at
// the same places, the same position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/stop_bytes.h"
#include "support/channel_fixture.h"
#include "textfile/item_reader.h"
#include "textfile/item_skip.h"

namespace vorn {
namespace {

using namespace std::string_literals;
using platform::DosError;

constexpr Place kTestAt = Place::current();
constexpr Place kReadAt = Place::current();
constexpr SkipWord kTerminator("/EX");
constexpr StopBytes kQuotedItemStops = {'"', '\r', '\0', 0x1a};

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
  // One item as a skip takes it: by readItem, but a quote that opens an item closes at the
  // end of its line (a CR, unless right after a line feed) when no closing quote comes first;
  // its value is then what follows the quote. The bytes are taken as the readers take them,
  // one, then a run up to the next byte the rules look at, so that an item over the limit is
  // refused at the same place.
  static Text readSkippedItem(ChannelTable& table) {
    ChannelRecord& record = *table.findChannel(1);
    int byte;
    do {
      byte = table.readByte(record, kReadAt);
    } while (byte == ' ');
    if (byte == kEndOfFile) raise(ErrorCode::inputPastEndOfFile, kReadAt);
    if (byte != '"') {
      table.unreadByte(record);
      return readItem(table, 1, kReadAt);
    }
    Text value;
    std::size_t gathered = 1;
    const auto gather = [&](std::string_view bytes) {
      gathered += bytes.size();
      if (gathered > 32766) raise(ErrorCode::illegalFunctionCall, kReadAt);
      value += bytes;
    };
    const auto nextPastNuls = [&] {
      int next;
      do {
        next = table.readByte(record, kReadAt);
      } while (next == '\0');
      return next;
    };
    bool afterLineFeed = false;
    for (;;) {
      byte = table.readByte(record, kReadAt);
      if (byte == kEndOfFile) return value;
      if (byte == '"') break;
      if (byte == '\r' && !afterLineFeed) {
        if (const int next = nextPastNuls(); next != '\n' && next != kEndOfFile) {
          table.unreadByte(record);
        }
        return value;
      }
      if (byte != '\0') {
        gather(std::string(1, static_cast<char>(byte)));
        afterLineFeed = byte == '\n';
      }
      const std::string_view run = table.takeRun(record, kQuotedItemStops);
      gather(run);
      for (char c : run) afterLineFeed = c == '\n';
    }
    // After the closing quote: spaces, then a comma or a line end is taken, any other byte
    // left for the next item.
    do {
      byte = nextPastNuls();
    } while (byte == ' ');
    if (byte == '\r') {
      if (const int next = nextPastNuls(); next != '\n' && next != kEndOfFile) {
        table.unreadByte(record);
      }
    } else if (byte != ',' && byte != kEndOfFile) {
      table.unreadByte(record);
    }
    return value;
  }

  // The plain walk: an item at a time until the end or "/EX".
  static void readOneByOne(ChannelTable& table) {
    Text item = " ";
    while (!table.atEnd(1, kTestAt) && !(item.size() == 3 && upperCase(item) == "/EX")) {
      item = readSkippedItem(table);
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
    after.bufferPos = record->bufferPos();
    after.bufferFill = record->bufferFill();
    after.moreData = record->moreData();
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
      // Each block a host read, so that the fault meets both walks at the same block.
      host.handOverNothing();
      plainHost.handOverNothing();
      host.faults.fail(test::HostCall::read, EIO, readFaultAfter);
      plainHost.faults.fail(test::HostCall::read, EIO, readFaultAfter);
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

  test::FaultyHost plainHost{realHost};
  drive::DosDrive plainFiles{plainHost};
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

// A quote that opens an item in a skipped body closes at the end of its line when no
// closing quote comes first: the terminator on a later line still ends the skip.
TEST_F(ItemSkipTest, AnOpenQuoteClosesAtTheEndOfItsLine) {
  struct Case {
    std::string content;
    std::string rest;  // what follows the skip
  };
  const std::vector<Case> cases = {
      // News prose: the quote after the comma opens an item.
      {"the State EOC,\" he said.\r\nMore text\r\n/EX\r\nSB NEXT\r\n", "SB NEXT\r\n"},
      {"  \"unclosed\r\n/EX\r\nrest", "rest"},
      {"\"unclosed, with a comma\r/EX\r\nrest", "rest"},
      // Lone LF line ends read as CR LF.
      {"\"unclosed\n/EX\nrest", "rest"},
      // A quote closed on its own line reads as before.
      {"\"a, b\"  ,/EX\r\nrest", "rest"},
      {"\"a\" x\r\n/EX\r\nrest", "rest"},
      // An item closed by its line end is the word when what follows the quote is.
      {"\"/ex\r\nrest", "rest"},
      {"\"/EX \r\n/EX\r\nrest", "rest"},
      // In a file whose line ends are CRs, a CR right after a line feed stays in the item, as
      // in a line.
      {"x\r\n\"a\n\r/EX\r\n/EX\r\nrest", "rest"},
      {"x\r\n\"a\n\0\r/EX\r\n/EX\r\nrest"s, "rest"},
      {"x\r\n\"a\nb\r\n/EX\r\nrest", "rest"},
      // A quote inside an unquoted item is a byte like any other.
      {"he said \"yes\r\n/EX\r\nrest", "rest"},
      // Unclosed to the end of the file.
      {"\"unclosed to the end", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.content));
    EXPECT_EQ(compareWalks(c.content), c.rest.empty() ? 0 : 1);
    folder.write("fwd", c.content);
    channels.openChannel("fwd", 1, OpenMode::input);
    skip(channels);
    EXPECT_EQ(drain(1), c.rest);
    channels.closeAll();
  }
}

// Where the walk reads an item as its readers do, a quote still spans lines.
TEST_F(ItemSkipTest, ReadItemKeepsAQuotedItemAcrossLines) {
  folder.write("fwd", "\"unclosed\r\n/EX\r\nrest\"\r\nnext");
  channels.openChannel("fwd", 1, OpenMode::input);
  EXPECT_EQ(readItem(channels, 1, kReadAt), "unclosed\r\n/EX\r\nrest");
  EXPECT_EQ(drain(1), "next");
  channels.closeAll();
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
      {"\"" + std::string(32765, 'a') + "\r\n/EX\r\n", std::nullopt},
      {"\"" + std::string(32766, 'a') + "\r\n/EX\r\n", ErrorCode::illegalFunctionCall},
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
