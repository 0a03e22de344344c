// SPDX-License-Identifier: MIT
#include "console/redirected_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/string_sink.h"

namespace vorn {
namespace {

// Counts the writes it is given.
class CountingSink final : public platform::ByteSink {
 public:
  // Keeps the bytes and counts the calls, so a test can tell one write of a whole run from many
  // writes of single bytes.
  void write(std::string_view bytes) override {
    bytes_.append(bytes);
    ++writes_;
  }
  void flush() override {}
  std::string bytes_;
  int writes_ = 0;
};

// put() serves as the reference: for each text and starting column, putText() must give the same
// bytes and the same column.
TEST(RedirectedOutput, PutTextIsPutByteByByteWithPlainBytesInRuns) {
  std::vector<std::string> texts = {
      "Extraigo ? {s/n/Esc=Fin}",          "a\tb\r\nc", "\t\t\x0b\x0c\r",
      std::string("x\0\x07\x1b[y\xff", 8), "",          "\n"};
  // One code, or a byte next to the codes, at every place of texts around 16 and 32 bytes.
  for (std::size_t size : {15, 16, 17, 31, 32, 33, 40}) {
    for (std::size_t at = 0; at < size; ++at) {
      // Tab, vertical tab and carriage return lie inside the range 0x09 to 0x0d, while 0x08 and
      // 0x0e lie just outside it. 0x89 and 0x8d are 0x09 and 0x0d with the top bit set, which a
      // signed or masked comparison could confuse with them.
      for (char code : {'\x08', '\t', '\x0b', '\r', '\x0e', '\x89', '\x8d'}) {
        std::string text(size, 'a');
        text[at] = code;
        texts.push_back(text);
      }
    }
  }
  for (const std::string& text : texts) {
    // Column 7 puts a tab stop close ahead, and 79 takes longer texts past column 80.
    for (int start : {1, 7, 79}) {
      test::StringSink oneByOne;
      RedirectedOutput expected(oneByOne);
      CountingSink runs;
      RedirectedOutput output(runs);
      for (int column = 1; column < start; ++column) {
        expected.put('-');
        output.put('-');
      }
      // char may be signed, and the cast keeps 0xff as 255.
      for (char byte : text) expected.put(static_cast<std::uint8_t>(byte));
      output.putText(text);
      EXPECT_EQ(runs.bytes_, oneByOne.bytes()) << testing::PrintToString(text);
      // Equal bytes do not prove an equal count, and a wrong column would only show at a later
      // tab.
      EXPECT_EQ(output.column(), expected.column()) << testing::PrintToString(text);
    }
  }
  CountingSink sink;
  RedirectedOutput output(sink);
  output.putText("Titulo: Mensaje de prueba numero 1");
  output.putText("\r");
  // One write for the plain run and one for the line end, even though that is two bytes long.
  EXPECT_EQ(sink.writes_, 2);
}

// Stops lie at 1, 9, 17 and so on. The count does not wrap at 80, so 80 leads to 89.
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
    // The tab is passed on as one byte and not spread into spaces.
    EXPECT_EQ(sink.bytes(), std::string(static_cast<std::size_t>(before - 1), 'x') + "\t");
  }
}

TEST(RedirectedOutput, LineEndsAndRawBytes) {
  test::StringSink sink;
  RedirectedOutput output(sink);
  // The literal is split because "d" is a hex digit and would otherwise join the escape before it.
  for (char byte : std::string("a\rb\nc\x0b"
                               "d\x0c"))
    output.put(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(output.column(), 1);
  output.put('e');
  output.writeRaw("\r\nreport");
  // Still 2 from the "e": writeRaw() neither changes its bytes nor counts them.
  EXPECT_EQ(output.column(), 2);
  EXPECT_EQ(sink.bytes(),
            "a\r\nb\r\nc\x0b"
            "d\x0c"
            "e\r\nreport");
  output.flush();
  EXPECT_EQ(sink.flushes(), 1);
}

// The host's refusal is raised once, at the operation that met it, with its reason; the output
// then takes every byte without a word, so that the report of the error can be written.
TEST(RedirectedOutput, ARefusedOutputIsRaisedOnceThenDropsWhatFollows) {
  // Both kinds of refusal take the same path and differ in the error code alone.
  for (bool full : {true, false}) {
    test::StringSink sink;
    // The first write, "Archivo", gets through, and the second is refused.
    sink.failFrom(1, "reason of the host", full);
    RedirectedOutput output(sink);
    output.putText("Archivo");
    std::optional<RunError> raised;
    try {
      output.put('\r');
    } catch (const RunError& error) {
      raised = error;
    }
    // Fatal, because the checks below read the stored error.
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->code(), full ? ErrorCode::diskFull : ErrorCode::deviceIoError);
    EXPECT_EQ(raised->detail(), "standard output: reason of the host");
    EXPECT_TRUE(isStandardOutputFailure(*raised));
    // The same code raised elsewhere must not pass for an output failure, so the code alone does
    // not decide.
    EXPECT_FALSE(isStandardOutputFailure(RunError(raised->code(), Place::current())));
    EXPECT_NO_THROW(output.putText("Titulo\r\n"));
    EXPECT_NO_THROW(output.writeRaw("\r\nDisk full in module VORN14"));
    EXPECT_NO_THROW(output.flush());
    // Neither the refused line end nor anything after it reached the sink.
    EXPECT_EQ(sink.bytes(), "Archivo");
  }
}

}  // namespace
}  // namespace vorn
