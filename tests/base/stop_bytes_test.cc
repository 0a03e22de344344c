// SPDX-License-Identifier: MIT
#include "base/stop_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include "support/each_vector_target.h"

namespace vorn {
namespace {

// Holds the vector searches for stop bytes to a plain search written here. expectEveryRange fills
// a buffer, walks its ranges and hands each one, with the answer of firstStop, to a callback that
// calls the search under test. The callback is used first with the search StopBytes picks itself,
// then with the one compiled for each target that runs here.
constexpr StopBytes kStops = {',', '\r', '\n', 0, 0x1A};

// Gives `to` when the range holds no stop, which is also what the searches must return.
const std::uint8_t* firstStop(const std::uint8_t* from, const std::uint8_t* to) {
  return std::find_if(from, to, [](std::uint8_t b) {
    return b == ',' || b == '\r' || b == '\n' || b == 0 || b == 0x1A;
  });
}

// Every range of a buffer, stops sparse and dense, against a byte-by-byte search: `find` is
// given the range and the buffer.
template <typename Find>
void expectEveryRange(Find find) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(5);
  std::array<std::uint8_t, 160> buffer{};
  // The density is out of 256: 0 gives no stops at all, 200 makes about three bytes in four a
  // stop.
  for (int density : {0, 2, 30, 200}) {
    std::uniform_int_distribution<int> roll(0, 255);
    for (auto& byte : buffer) {
      // The stop is chosen by the byte's value from the round before. The first round makes no
      // stops, so the zeros the buffer starts with are not used for a choice.
      byte = roll(random) < density
                 ? std::array<std::uint8_t, 5>{',', '\r', '\n', 0, 0x1A}[byte % 5]
                 : static_cast<std::uint8_t>('a' + roll(random) % 26);
    }
    // Both ends may reach the buffer's size, and empty ranges count: 161 * 162 / 2 = 13041 ranges
    // for each density.
    for (std::size_t from = 0; from <= buffer.size(); ++from) {
      for (std::size_t to = from; to <= buffer.size(); ++to) {
        const std::uint8_t* expected = firstStop(buffer.data() + from, buffer.data() + to);
        find(buffer, buffer.data() + from, buffer.data() + to, expected);
      }
    }
  }
}

TEST(StopBytes, FindsTheFirstStopOfEveryRange) {
  expectEveryRange([](const auto& buffer, const std::uint8_t* from, const std::uint8_t* to,
                      const std::uint8_t* expected) {
    EXPECT_EQ(kStops.find(from, to), expected);
    EXPECT_EQ(kStops.find(from, to, buffer.data() + buffer.size()), expected);
  });
}

// Each target gets its own version, so that the tests below each test a different one.
TEST(StopBytes, HasASearchOfItsOwnForEachTarget) {
  const auto targets = compiledVectorTargets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(StopBytes::findFor(targets[i]), StopBytes::findFor(targets[j]))
          << vectorTargetName(targets[i]) << " and " << vectorTargetName(targets[j]);
    }
  }
}

class StopBytesTest : public testing::TestWithParam<VectorTarget> {
 protected:
  // A skip in SetUp keeps the test body from running, so instructions the processor lacks are not
  // executed.
  void SetUp() override {
    if (!runsHere(GetParam())) GTEST_SKIP() << "this processor lacks the instructions";
  }
};

// The search of each target, allowed to read the whole buffer, and only the range.
TEST_P(StopBytesTest, FindsTheFirstStopOfEveryRange) {
  const StopBytes::Find find = StopBytes::findFor(GetParam());
  expectEveryRange([find](const auto& buffer, const std::uint8_t* from, const std::uint8_t* to,
                          const std::uint8_t* expected) {
    EXPECT_EQ(find(kStops, from, to, buffer.data(), buffer.data() + buffer.size()), expected);
    EXPECT_EQ(find(kStops, from, to, from, to), expected);
  });
}

INSTANTIATE_TEST_SUITE_P(EachTarget, StopBytesTest, test::eachVectorTarget(),
                         test::vectorTargetParamName);

TEST(StopBytes, ContainsItsBytesOnly) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(kStops.contains(b), firstStop(&b, &b + 1) != &b + 1) << byte;
  }
}

}  // namespace
}  // namespace vorn
