// SPDX-License-Identifier: MIT
// A folder that the host will not read, for each of the reasons it gives: the run ends with
// the report of the reason's cause, and the line after it names the path and the reason.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/test_machine.h"

namespace vorn {
namespace {

using test::TestMachine;

struct FolderFault {
  int number;
  const char* report;
  const char* reason;
};
constexpr FolderFault kFolderFaults[] = {
    {EIO, "Device fault", "Input/output error"},
    {EMFILE, "Too many files", "Too many open files"},
    {ENFILE, "Too many files", "Too many open files in system"},
    {EACCES, "Path/File access error", "Permission denied"},
    {ELOOP, "Path not found", "Too many levels of symbolic links"},
    {ENAMETOOLONG, "Path not found", "File name too long"},
};

// The run of one archive and one extraction, `folder` of the test's folder unreadable.
int runWithUnreadable(TestMachine& machine, const std::string& folder, int number) {
  machine.prepareFolders();
  const std::string work = machine.folder.hostPath();
  machine.writeSettings(work + "/src/", work + "/out/", "cat", "");
  machine.setForwardFile("SB ALL @ WW < N0CALL\r\nT1\r\nlinea\r\n/EX\r\n");
  machine.keys.type("arch.zip\rscarta\rs\r");
  machine.host.failFolder(machine.folder.host(folder), number);
  return machine.run();
}

int reports(const TestMachine& machine, const std::string& report) {
  int found = 0;
  for (const std::string& row : machine.rows()) {
    if (row.starts_with(report + " in module VORN14")) ++found;
  }
  return found;
}

TEST(FolderFaults, AnOutputFolderThatCannotBeReadEndsTheRunAtTheTitleLog) {
  for (const FolderFault& fault : kFolderFaults) {
    SCOPED_TRACE(fault.reason);
    TestMachine machine;
    EXPECT_EQ(runWithUnreadable(machine, "out", fault.number), 1);
    EXPECT_EQ(reports(machine, fault.report), 1);
    ASSERT_EQ(machine.diagnostics().size(), 1u);
    EXPECT_TRUE(machine.diagnostics()[0].ends_with(": " + machine.folder.host("out") +
                                                   "/fwd.id: " + fault.reason))
        << machine.diagnostics()[0];
  }
}

TEST(FolderFaults, ASourceFolderThatCannotBeReadEndsTheRunAtTheListing) {
  for (const FolderFault& fault : kFolderFaults) {
    SCOPED_TRACE(fault.reason);
    TestMachine machine;
    EXPECT_EQ(runWithUnreadable(machine, "src", fault.number), 1);
    ASSERT_EQ(machine.diagnostics().size(), 1u);
    EXPECT_NE(machine.diagnostics()[0].find(machine.folder.host("src") + "/*.zip: " + fault.reason),
              std::string::npos)
        << machine.diagnostics()[0];
  }
}

}  // namespace
}  // namespace vorn
