// SPDX-License-Identifier: MIT
#include "platform/posix/init_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"

namespace vorn::platform {
namespace {

using test::TempFolder;

// Checks how initSettings prepares a folder: it makes the folders in and out, writes vorn.ini and
// returns a message with a flag for whether the file was written. The tests set up what is already
// there in a temporary folder, run it, and compare the outcome with what the folder then holds.
// Together they fix the order of the steps: an existing vorn.ini stops the run before any folder
// is made, and the file is written after the folders are in place.
bool isFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(InitSettingsTest, WritesTheFourValuesWithCrLfAndMakesBothFolders) {
  TempFolder folder;
  const InitOutcome outcome = initSettings(folder.hostPath(), "/opt/vorn/libexec/vorn/");
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(folder.read("vorn.ini"),
            "./in/\r\n./out/\r\nvorn-view\r\n/opt/vorn/libexec/vorn/\r\n"
            "\r\n"
            "Only the four values above are read, in this order: the source folder (the .zip\r\n"
            "archives), the output folder (extract files and the title log fwd.id), the viewer\r\n"
            "command and the folder of pkunzip. A folder ends with \"/\"; see vorn(1).\r\n");
  EXPECT_TRUE(isFolder(folder.host("in")));
  EXPECT_TRUE(isFolder(folder.host("out")));
  EXPECT_NE(outcome.message.find("unpacker folder  /opt/vorn/libexec/vorn/"), std::string::npos)
      << outcome.message;
}

TEST(InitSettingsTest, SaysWhenTheUnpackerIsNotInItsFolderYet) {
  TempFolder folder;
  folder.makeFolder("tools");
  // The unpacker folder is passed with its closing slash, so that a file name can be appended to
  // it directly, as the chmod below does.
  const std::string tools = folder.host("tools") + "/";
  const std::string note = "no pkunzip is installed there yet";

  InitOutcome outcome = initSettings(folder.hostPath(), tools);
  EXPECT_NE(outcome.message.find(note), std::string::npos) << outcome.message;

  folder.write("tools/pkunzip", "#!/bin/sh\n");
  // The second run needs a runnable pkunzip and no vorn.ini; the file left by the first run would
  // stop it before it wrote anything.
  ASSERT_EQ(::chmod((tools + "pkunzip").c_str(), 0755), 0);
  ::unlink(folder.host("vorn.ini").c_str());
  outcome = initSettings(folder.hostPath(), tools);
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.message.find(note), std::string::npos) << outcome.message;
}

TEST(InitSettingsTest, FoldersAlreadyThereAreKeptWithWhatTheyHold) {
  TempFolder folder;
  folder.makeFolder("in");
  folder.write("in/old.zip", "PK");
  EXPECT_TRUE(initSettings(folder.hostPath(), "/usr/libexec/vorn/").written);
  EXPECT_EQ(folder.read("in/old.zip"), "PK");
  EXPECT_TRUE(isFolder(folder.host("out")));
}

TEST(InitSettingsTest, AnExistingSettingsFileIsLeftAndNothingIsMade) {
  TempFolder folder;
  // The content differs from what initSettings writes, so an overwritten file would show in the
  // comparison below.
  folder.write("vorn.ini", "c:\\fwd\\\r\n");
  const InitOutcome outcome = initSettings(folder.hostPath(), "/usr/libexec/vorn/");
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.message,
            "vorn.ini is there already in this folder and is left as it is; move it away to "
            "start from a new one");
  EXPECT_EQ(folder.read("vorn.ini"), "c:\\fwd\\\r\n");
  EXPECT_FALSE(folder.exists("in"));
  EXPECT_FALSE(folder.exists("out"));
}

TEST(InitSettingsTest, ASettingsLinkToNowhereCountsAsExisting) {
  TempFolder folder;
  // The link's target does not exist, so a check that follows links would find nothing. The link
  // itself has to count as the settings file.
  ASSERT_EQ(::symlink("/nowhere/vorn.ini", folder.host("vorn.ini").c_str()), 0);
  EXPECT_FALSE(initSettings(folder.hostPath(), "/usr/libexec/vorn/").written);
  EXPECT_FALSE(folder.exists("in"));
}

TEST(InitSettingsTest, AFileWhereAFolderGoesStopsBeforeTheSettingsAreWritten) {
  TempFolder folder;
  folder.write("out", "not a folder");
  const InitOutcome outcome = initSettings(folder.hostPath(), "/usr/libexec/vorn/");
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.message, "out is there already and is not a folder");
  // Without vorn.ini the run can simply be repeated once the obstacle is gone; a file left here
  // would make the next run refuse.
  EXPECT_FALSE(folder.exists("vorn.ini"));
}

}  // namespace
}  // namespace vorn::platform
