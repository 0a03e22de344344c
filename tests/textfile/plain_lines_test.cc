// SPDX-License-Identifier: MIT
// Each vector scan of plain lines against the byte-at-a-time one, on channel buffers of the
// bytes that stop a line, from every start to every end.

#include "textfile/plain_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr SkipWord kTerminator("/EX");

struct Found {
  std::ptrdiff_t passed, blocked;
  bool cleanToEnd;
  friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << "{passed " << f.passed << ", blocked " << f.blocked << ", clean " << f.cleanToEnd
             << "}";
}

class PlainLinesTest : public testing::TestWithParam<LineScanner> {
 protected:
  Found scan(std::size_t from, std::size_t to, LineScanner scanner) const {
    const PlainLines lines = passPlainLines(buffer.data() + from, buffer.data() + to,
                                            buffer.data() + buffer.size(), kTerminator, scanner);
    return {lines.passed - buffer.data(), lines.blocked - buffer.data(), lines.cleanToEnd};
  }

  alignas(64) std::array<std::uint8_t, 512> buffer{};
};

TEST_P(PlainLinesTest, GivesTheLinesTheByteAtATimeScanGives) {
  if (!runsHere(GetParam())) GTEST_SKIP() << "this processor lacks the instructions";
  // Mostly plain lines, so that long runs pass, with a few bytes that stop them.
  const std::string common = "texto, de relleno\r\n";
  const std::vector<std::uint8_t> rare = {'\r', '\n', 0x00, 0x1A, '"', '\t', '/', 'e', 'E', 0xFF};
  std::mt19937 random(512);
  for (int round = 0; round < 40; ++round) {
    const int rareOneIn = 4 << (round % 6);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      buffer[i] = random() % rareOneIn == 0 ? rare[random() % rare.size()]
                                            : static_cast<std::uint8_t>(common[i % common.size()]);
    }
    for (std::size_t from = 0; from < buffer.size(); from += 1 + random() % 7) {
      for (std::size_t to = from; to <= buffer.size(); to += 1 + random() % 23) {
        ASSERT_EQ(scan(from, to, GetParam()), scan(from, to, LineScanner::portable))
            << "round " << round << ", bytes " << from << " to " << to;
      }
    }
  }
}

TEST_P(PlainLinesTest, PassesWholeLinesOnlyUpToTheFirstStop) {
  if (!runsHere(GetParam())) GTEST_SKIP() << "this processor lacks the instructions";
  struct Case {
    const char* bytes;
    Found found;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\nef", {8, 10, true}},
      {"ab\r\ncd\nef", {4, 6, false}},       // an LF without its CR
      {"ab\r\ncd\rxef", {4, 7, false}},      // a CR without its LF
      {"ab\r\n/EX\r\n", {4, 4, false}},      // the word's first letter
      {"ab\r\n\"q\"\r\n", {4, 4, false}},    // a quote
      {"ab\r\nc\td\r\n", {4, 5, false}},     // a TAB
      {"ab,c\r\nd\x1A\r\n", {6, 7, false}},  // ^Z
      {"\r\n\r\n", {4, 4, true}},
      {"", {0, 0, true}},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.bytes;
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + 100);
    const Found found = scan(100, 100 + bytes.size(), GetParam());
    EXPECT_EQ(found, (Found{c.found.passed + 100, c.found.blocked + 100, c.found.cleanToEnd}))
        << testing::PrintToString(bytes);
  }
}

const char* nameOf(LineScanner scanner) {
  static const char* const names[] = {"portable", "sse2", "avx2", "avx512", "avx512vbmi"};
  return names[static_cast<int>(scanner)];
}

std::string scannerName(const testing::TestParamInfo<LineScanner>& info) {
  return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(EachScanner, PlainLinesTest,
                         testing::Values(LineScanner::portable, LineScanner::sse2,
                                         LineScanner::avx2, LineScanner::avx512,
                                         LineScanner::avx512vbmi),
                         scannerName);

}  // namespace

// Found beside LineScanner, in its own namespace, where the test's output looks for it.
static void PrintTo(LineScanner scanner, std::ostream* out) {
  *out << nameOf(scanner);
}

}  // namespace vorn
