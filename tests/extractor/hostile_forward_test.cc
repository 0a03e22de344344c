// SPDX-License-Identifier: MIT
// Forward files made of the bytes that trouble a reader (line ends of every kind, quotes,
// commas, NUL, ^Z, escape sequences, bytes above 0x7F, long lines), walked with every message
// extracted and then deleted: whatever the file holds, the run ends by itself, with exit code
// 0 and at most the one report a file that ends too early gives, and every viewer run is
// followed by exactly one deleted entry in the title log.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/pc_keys.h"
#include "support/test_machine.h"

namespace vorn {
namespace {

using test::archiveLine;
using test::TestMachine;

std::string hostileForwardFile(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"/EX\r\n",
                                                  "/ex",
                                                  "/EXTRA",
                                                  " /EX",
                                                  "\r\n",
                                                  "\r",
                                                  "\n",
                                                  "\n\r",
                                                  "\"",
                                                  ",",
                                                  " ",
                                                  "\t",
                                                  std::string(1, '\0'),
                                                  "\x1b[2J",
                                                  "\x07\x08",
                                                  "\x0c",
                                                  "abc",
                                                  "SB ALL @ WW < N0CALL $1",
                                                  "\x80\xa0\xff",
                                                  "\xc3\xb1"};
  std::string file;
  const int count = std::uniform_int_distribution<int>(0, 120)(random);
  for (int i = 0; i < count; ++i) {
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    if (pick == 0) {
      file += std::string(std::uniform_int_distribution<int>(200, 2000)(random), 'x');
    } else if (pick == 1) {
      file += '\x1a';
    } else {
      file += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
  }
  return file;
}

class HostileForwardFile : public ::testing::TestWithParam<unsigned> {};

TEST_P(HostileForwardFile, EndsByItselfAndLogsEveryReviewedExtract) {
  std::mt19937 random(GetParam());
  const std::string forward = hostileForwardFile(random);
  TestMachine machine;
  machine.prepareFolders();
  machine.setForwardFile(forward);
  machine.keys.type(archiveLine());
  for (int message = 0; message < 200; ++message) {
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0:
        machine.keys.type("n");
        break;
      case 1:
        machine.keys.press(test::pc::f1);
        break;
      default:
        machine.keys.type("scarta\rn\r");
    }
  }
  SCOPED_TRACE(testing::PrintToString(forward));

  const int status = machine.run();

  std::vector<std::string> reports;
  for (const std::string& row : machine.rows()) {
    if (row.find(" in module VORN14") != std::string::npos) reports.push_back(row);
  }
  ASSERT_LE(reports.size(), 1u);
  EXPECT_EQ(status, reports.empty() ? 0 : 1);
  if (!reports.empty()) {
    EXPECT_EQ(reports[0].substr(0, reports[0].find(" in module")), "Input past end of file");
  }
  if (machine.exists("out/carta.txt")) {
    EXPECT_EQ(reports.size(), 1u) << "an extract is left only by a run that ended inside it";
  }

  const std::string log = machine.file("out/fwd.id");
  std::size_t deleted = 0;
  for (std::size_t at = log.find(" <-- Eliminado\r\n"); at != std::string::npos;
       at = log.find(" <-- Eliminado\r\n", at + 1)) {
    ++deleted;
  }
  const std::size_t viewerRuns = machine.commandLines().size() - 1;  // after the unpacker
  EXPECT_EQ(deleted, viewerRuns);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileForwardFile, ::testing::Range(1u, 81u));

}  // namespace
}  // namespace vorn
