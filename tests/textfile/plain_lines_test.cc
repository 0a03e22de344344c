// SPDX-License-Identifier: MIT
// Each vector scan of plain lines against the byte-at-a-time one, on channel buffers of the
// bytes that stop a line, from every start to every end.

#include "textfile/plain_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "support/each_vector_target.h"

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

struct Buffer {
  Found found(const PlainLines& lines) const {
    return {lines.passed - bytes.data(), lines.blocked - bytes.data(), lines.cleanToEnd};
  }
  Found scan(std::size_t from, std::size_t to, PlainLineScan scanner) const {
    return found(
        scanner(bytes.data() + from, bytes.data() + to, bytes.data() + bytes.size(), kTerminator));
  }
  Found byteByByte(std::size_t from, std::size_t to) const {
    return found(passPlainLinesByteByByte(bytes.data() + from, bytes.data() + to, kTerminator));
  }

  alignas(64) std::array<std::uint8_t, 512> bytes{};
};

struct Case {
  const char* bytes;
  Found found;
};
const Case kCases[] = {
    {"ab\r\ncd\r\nef", {8, 10, true}},    {"ab\r\ncd\nef", {4, 6, false}},  // an LF without its CR
    {"ab\r\ncd\rxef", {4, 7, false}},                                       // a CR without its LF
    {"ab\r\n/EX\r\n", {4, 4, false}},      // the word's first letter
    {"ab\r\n\"q\"\r\n", {4, 4, false}},    // a quote
    {"ab\r\nc\td\r\n", {4, 5, false}},     // a TAB
    {"ab,c\r\nd\x1A\r\n", {6, 7, false}},  // ^Z
    {"\nab\r\n", {0, 0, false}},           // an LF first
    {"\r\n\r\n", {4, 4, true}},           {"", {0, 0, true}},
};

// Each case placed at 100 bytes into a buffer, scanned by `scan`.
template <typename Scan>
void expectEveryCase(Scan scan) {
  for (const Case& c : kCases) {
    Buffer buffer;
    const std::string bytes = c.bytes;
    std::copy(bytes.begin(), bytes.end(), buffer.bytes.begin() + 100);
    EXPECT_EQ(scan(buffer, 100, 100 + bytes.size()),
              (Found{c.found.passed + 100, c.found.blocked + 100, c.found.cleanToEnd}))
        << testing::PrintToString(bytes);
  }
}

TEST(PlainLinesByteByByte, PassesWholeLinesOnlyUpToTheFirstStop) {
  expectEveryCase([](const Buffer& buffer, std::size_t from, std::size_t to) {
    return buffer.byteByByte(from, to);
  });
}

// Each target gets its own version, so that the tests below each test a different one.
TEST(PlainLineScan, IsAVersionOfItsOwnForEachTarget) {
  const auto targets = compiledVectorTargets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(plainLineScan(targets[i]), plainLineScan(targets[j]))
          << vectorTargetName(targets[i]) << " and " << vectorTargetName(targets[j]);
    }
  }
}

// The scan takes the widest target that runs, but for the AVX-512 ones, which measured slower
// than AVX2 at it.
TEST(PlainLineScan, TakesTheWidestTargetThatRunsButAvx2OverAvx512) {
  struct Choice {
    VectorTargetSet running;
    VectorTarget taken;
  };
  const Choice kChoices[] = {
    {HWY_EMU128 | HWY_SCALAR, HWY_EMU128},
#if HWY_ARCH_X86
    {HWY_SSSE3 | HWY_EMU128, HWY_SSSE3},
    {HWY_AVX2 | HWY_SSSE3 | HWY_EMU128, HWY_AVX2},
    {HWY_AVX3 | HWY_AVX2 | HWY_SSSE3 | HWY_EMU128, HWY_AVX2},
    {HWY_AVX3_DL | HWY_AVX3 | HWY_AVX2 | HWY_SSSE3, HWY_AVX2},
#ifdef HWY_AVX3_ZEN4
    {HWY_AVX3_ZEN4 | HWY_AVX3_DL | HWY_AVX3 | HWY_AVX2 | HWY_SSSE3, HWY_AVX2},
#endif
    {HWY_AVX3 | HWY_SSSE3, HWY_AVX3},  // only where AVX2 is not compiled
#elif HWY_ARCH_ARM
    {HWY_NEON | HWY_EMU128, HWY_NEON},
#endif
  };
  for (const Choice& c : kChoices) {
    EXPECT_EQ(plainLineScanTarget(c.running), c.taken) << std::hex << c.running;
  }
}

class PlainLinesTest : public testing::TestWithParam<VectorTarget> {
 protected:
  void SetUp() override {
    if (!runsHere(GetParam())) GTEST_SKIP() << "this processor lacks the instructions";
  }
  PlainLineScan scanner() const { return plainLineScan(GetParam()); }
};

TEST_P(PlainLinesTest, GivesTheLinesTheByteAtATimeScanGives) {
  // Mostly plain lines, so that long runs pass, with a few bytes that stop them.
  const std::string common = "texto, de relleno\r\n";
  const std::vector<std::uint8_t> rare = {'\r', '\n', 0x00, 0x1A, '"', '\t', '/', 'e', 'E', 0xFF};
  std::mt19937 random(512);
  Buffer buffer;
  for (int round = 0; round < 40; ++round) {
    const int rareOneIn = 4 << (round % 6);
    for (std::size_t i = 0; i < buffer.bytes.size(); ++i) {
      buffer.bytes[i] = random() % rareOneIn == 0
                            ? rare[random() % rare.size()]
                            : static_cast<std::uint8_t>(common[i % common.size()]);
    }
    for (std::size_t from = 0; from < buffer.bytes.size(); from += 1 + random() % 7) {
      for (std::size_t to = from; to <= buffer.bytes.size(); to += 1 + random() % 23) {
        ASSERT_EQ(buffer.scan(from, to, scanner()), buffer.byteByByte(from, to))
            << "round " << round << ", bytes " << from << " to " << to;
      }
    }
  }
}

TEST_P(PlainLinesTest, PassesWholeLinesOnlyUpToTheFirstStop) {
  expectEveryCase([this](const Buffer& buffer, std::size_t from, std::size_t to) {
    return buffer.scan(from, to, scanner());
  });
}

INSTANTIATE_TEST_SUITE_P(EachTarget, PlainLinesTest, test::eachVectorTarget(),
                         test::vectorTargetParamName);

}  // namespace
}  // namespace vorn
