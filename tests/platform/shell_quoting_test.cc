// SPDX-License-Identifier: MIT
#include "platform/shell_quoting.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

namespace vorn::platform {
namespace {

// Pairs a raw text with the exact shell word expected for it. Two parameterized tests run over the
// table: one compares the quoted string itself, the other passes it to a real shell through popen
// and compares what printf gives back. A new row is therefore checked both ways, and its expected
// word must follow single-quote rules, where a quote inside the text closes the word, adds \' and
// opens it again.
struct QuotingCase {
  const char* name;
  std::string text;
  std::string quoted;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages.
void PrintTo(const QuotingCase& c, std::ostream* out) {
  *out << c.name;
}

const QuotingCase kQuotingCases[] = {
    {"empty", "", "''"},
    {"plain", "/tmp/out/carta.txt", "'/tmp/out/carta.txt'"},
    {"space", "/tmp/My Fwd/", "'/tmp/My Fwd/'"},
    {"quote", "it's", "'it'\\''s'"},
    {"quotes only", "''", "''\\'''\\'''"},
    {"dollar", "$HOME.txt", "'$HOME.txt'"},
    {"ampersand", "A&B.txt", "'A&B.txt'"},
    {"backquote", "`id`.txt", "'`id`.txt'"},
    {"parenthesis", "(1).txt", "'(1).txt'"},
    {"backslash and double quote", "C:\\FWD\\\"x\"", "'C:\\FWD\\\"x\"'"},
    {"glob and semicolon", "*; rm -f x", "'*; rm -f x'"},
    {"line feed", "a\nb", "'a\nb'"},
    {"utf-8", "bolet\xc3\xadn.zip", "'bolet\xc3\xadn.zip'"},
};

class ShellQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(ShellQuoting, QuotesEveryByte) {
  EXPECT_EQ(shellQuoted(GetParam().text), GetParam().quoted);
}

// The shell reads the word back as exactly the text, and runs nothing in it.
TEST_P(ShellQuoting, TheShellReadsItBackUnchanged) {
  // The format adds no newline, so the output can be compared byte for byte with the text.
  const std::string command = "printf '%s' " + shellQuoted(GetParam().text);
  FILE* shell = ::popen(command.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::string read;
  char buffer[256];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
    read.append(buffer, got);
  }
  EXPECT_EQ(::pclose(shell), 0);
  EXPECT_EQ(read, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, ShellQuoting, ::testing::ValuesIn(kQuotingCases));

}  // namespace
}  // namespace vorn::platform
