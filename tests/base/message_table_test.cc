// SPDX-License-Identifier: MIT
#include "base/message_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Looks message texts up by number and compares them with literal strings. The numbers fall into
// groups: run-time error codes, the messages from 0x8000 and those from 0x9800. A number that
// belongs to none of them still gives a text, the one for unprintable errors.
TEST(MessageTable, ErrorCodesAreLookedUpAtTheirOffset) {
  struct Case {
    std::uint16_t number;
    const char* text;
  };
  // The last row has a high byte: the low byte of 0x1035 is 0x35, which is 53, and the text is
  // that of error 53.
  const Case cases[] = {
      {5, "Illegal function call"},    {7, "Out of memory"},           {14, "Out of string space"},
      {24, "Device timeout"},          {25, "Device fault"},           {27, "Out of paper"},
      {52, "Bad file name or number"}, {53, "File not found"},         {54, "Bad file mode"},
      {55, "File already open"},       {57, "Device I/O error"},       {61, "Disk full"},
      {62, "Input past end of file"},  {64, "Bad file name"},          {67, "Too many files"},
      {68, "Device unavailable"},      {70, "Permission denied"},      {71, "Disk not ready"},
      {72, "Disk-media error"},        {75, "Path/File access error"}, {76, "Path not found"},
      {0x1035, "File not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(messageText(c.number), c.text) << c.number;
}

TEST(MessageTable, OtherMessagesByTheirNumbers) {
  EXPECT_EQ(messageText(0x8000), "Redo from start");
  EXPECT_EQ(messageText(0x8001), "Bytes free\r");
  EXPECT_EQ(messageText(0x8007), "Hit any key to return to system");
  EXPECT_EQ(messageText(0x8008), " in ");
  EXPECT_EQ(messageText(0x800B), "module ");
  EXPECT_EQ(messageText(0x800C), " at address ");
  EXPECT_EQ(messageText(0x800D), "*Break*");
  EXPECT_EQ(messageText(0x9800), "Requires DOS 2.10 or later");
  EXPECT_EQ(messageText(0x9801), "Error during runtime initialization");
  EXPECT_EQ(messageText(0x9802), "Out of memory");
}

TEST(MessageTable, NumbersWithoutTextAreUnprintable) {
  // These include a gap inside a group (0x8002), the number just after the last text of another
  // (0x9803), and 0x10FE, whose low byte 254 has no text either.
  for (std::uint16_t number : {1, 0, 255, 0x10FE, 0x8002, 0x9803, 0xFFFF}) {
    EXPECT_EQ(messageText(number), "Unprintable error") << number;
  }
}

}  // namespace
}  // namespace vorn
