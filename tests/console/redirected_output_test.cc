#include "console/redirected_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/string_sink.h"

namespace vorn {
namespace {

TEST(RedirectedOutput, TabColumnsFollowTheCountedColumn) {
  // column before the TAB -> column after it
  const std::pair<int, int> cases[] = {{1, 9}, {7, 9}, {8, 17}, {9, 17}, {16, 25}, {80, 89}};
  for (const auto& [before, after] : cases) {
    test::StringSink sink;
    RedirectedOutput output(sink);
    for (int column = 1; column < before; ++column) output.put('x');
    ASSERT_EQ(output.column(), before);
    output.put('\t');
    EXPECT_EQ(output.column(), after) << "from " << before;
    EXPECT_EQ(sink.bytes(), std::string(static_cast<std::size_t>(before - 1), 'x') + "\t");
  }
}

TEST(RedirectedOutput, LineEndsAndRawBytes) {
  test::StringSink sink;
  RedirectedOutput output(sink);
  for (char byte : std::string("a\rb\nc\x0b"
                               "d\x0c"))
    output.put(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(output.column(), 1);
  output.put('e');
  output.writeRaw("\r\nreport");
  EXPECT_EQ(output.column(), 2);
  EXPECT_EQ(sink.bytes(),
            "a\r\nb\r\nc\x0b"
            "d\x0c"
            "e\r\nreport");
  output.flush();
  EXPECT_EQ(sink.flushes(), 1);
}

}  // namespace
}  // namespace vorn
