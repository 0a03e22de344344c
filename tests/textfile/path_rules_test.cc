// SPDX-License-Identifier: MIT
#include "textfile/path_rules.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "support/faulty_host.h"
#include "support/posix_drive.h"
#include "support/run_error_matchers.h"
#include "support/temp_folder.h"

namespace vorn {
namespace {

using test::errorText;

// GoogleTest builds a new fixture for each test, so each one starts with its own temporary folder
// as the current folder of C:.
class PathRulesTest : public testing::Test {
 protected:
  // "%" in an expected path stands for the current folder of C:, with its closing "\".
  std::string expand(std::string text) const {
    // Only the first "%" is replaced. Error texts and full paths hold none and come back as they
    // are, so one table column can serve for both.
    std::size_t mark = text.find('%');
    if (mark != std::string::npos) text.replace(mark, 1, folder.dosPath() + "\\");
    return text;
  }

  test::TempFolder folder;
  // Built from the folder's host path, so it must stay declared after the folder: members are
  // initialized in the order of declaration.
  test::PosixDrive files{folder.hostPath()};
};

TEST_F(PathRulesTest, NamesBecomeFullPaths) {
  struct Case {
    const char* name;
    const char* path;  // or the error's text
  };
  // A name of ten characters without a dot gets one after the eighth, but a name part of nine
  // before its own dot is refused, not split. The ".." cases also rely on the current folder lying
  // directly under C:\TMP: one step up gives C:\TMP\, two give C:\, and a third has nowhere to go.
  const Case cases[] = {
      {"vorn.ini", "%VORN.INI"},
      {"fwd", "%FWD"},
      {"ABCDEFGHIJ", "%ABCDEFGH.IJ"},
      {"abcdefghijklm.", "Bad file name"},
      {"MENSAJES1.TXT", "Bad file name"},
      {"MSG.1.TXT", "Bad file name"},
      {"carta\x82.txt", "Bad file name"},
      {"jos\xc3\xa9.txt", "Bad file name"},
      {"C:\\FBB\\fwd", "C:\\FBB\\FWD"},
      {"c:/fbb/fwd.id", "C:/FBB/FWD.ID"},
      {"\\out\\carta.txt", "C:\\OUT\\CARTA.TXT"},
      {"c:carta.txt", "%CARTA.TXT"},
      {"C:", "%"},
      {"", "%"},
      {"sub\\..\\x", "%X"},
      {"sub\\.\\x", "%SUB\\X"},
      {"..", "C:\\TMP\\"},
      {"..\\..", "C:\\"},
      {"..\\..\\..", "Bad file name"},
      {"\\..", "Bad file name"},
      {"...", "Bad file name"},
      {"..x", "Bad file name"},
      {".bashrc", "%.BASHRC"},
      {"a+b", "Bad file name"},
      {"a;b", "Bad file name"},
      {"a<b", "Bad file name"},
      {"a]b", "Bad file name"},
      {"a|b", "Bad file name"},
      {"say\"x", "Bad file name"},
      {"tab\tx", "Bad file name"},
      {"C:\\A:B", "Bad file name"},
      {"*.zip", "%*.ZIP"},
      {"d:fwd", "Device unavailable"},
      {"Q:\\x", "Q:\\X"},  // a full path asks nothing of the drive
      {"1:x", "Device unavailable"},
  };
  for (const Case& c : cases) {
    std::string expected = expand(c.path);
    std::string got;
    std::string error =
        errorText([&] { got = applyFileNameRules(c.name, files, Place::current()).path; });
    // A refused name leaves the path empty, so the error's text is compared in its place.
    EXPECT_EQ(error == "(no error)" ? got : error, expected) << "name: " << c.name;
  }
}

TEST_F(PathRulesTest, TheLengthLimitCountsDriveFolderAndInsertedDots) {
  std::string folders = "C:\\";
  for (int i = 0; i < 13; ++i) folders += "ABCDEFGH\\";
  // 3 characters for "C:\" and 13 folders of 9 make 120, which leaves 9 for the last component.
  ASSERT_EQ(folders.size(), 120u);
  auto apply = [&](const std::string& name) {
    std::string got;
    std::string error =
        errorText([&] { got = applyFileNameRules(name, files, Place::current()).path; });
    return error == "(no error)" ? got : error;
  };
  EXPECT_EQ(apply(folders + "ABCDEFGH."), folders + "ABCDEFGH.");  // 129 characters
  EXPECT_EQ(apply(folders + "ABCDEFGH.X"), "Bad file name");
  EXPECT_EQ(apply(folders + "ABCDEFGHI"), "Bad file name");  // the dot makes 130
  // Eight characters need no dot, so this one stays at 128.
  EXPECT_EQ(apply(folders + "ABCDEFGH"), folders + "ABCDEFGH");

  std::string relative = folder.dosPath() + "\\";
  // The typed name gets what the current folder leaves of the 129, since the limit is on the full
  // path and not on what was typed.
  std::string fill(129 - relative.size(), 'X');
  std::string name;
  for (std::size_t i = 0; i < fill.size(); i += 9) name += fill.substr(i, 8) + "\\";
  // The loop closes a short last piece with a "\" too many, which this cuts off. With 113 to fill,
  // twelve pieces of 9 make 108, then five X's and a "\" make 114.
  name.resize(fill.size());
  if (name.back() == '\\') name.back() = 'X';
  EXPECT_EQ(apply(name).size(), 129u);
  EXPECT_EQ(apply(name + "Y"), "Bad file name");
}

TEST_F(PathRulesTest, TheCaseKeptFormAndPatterns) {
  FullPath carta = applyFileNameRules("out\\CARTA.txt", files, Place::current());
  EXPECT_EQ(carta.path, folder.dosPath() + "\\OUT\\CARTA.TXT");
  EXPECT_EQ(carta.caseKept, folder.dosPath() + "\\out\\CARTA.txt");
  EXPECT_FALSE(carta.isPattern);
  // The inserted dot appears in the case-kept form too, so the two forms differ in letter case
  // only.
  EXPECT_EQ(applyFileNameRules("abcdefghij", files, Place::current()).caseKept,
            folder.dosPath() + "\\abcdefgh.ij");
  EXPECT_TRUE(applyFileNameRules("C:\\FBB\\*.zip", files, Place::current()).isPattern);
  EXPECT_TRUE(applyFileNameRules("fw?", files, Place::current()).isPattern);
  // A "*" in a folder component is accepted but does not make the path a pattern.
  EXPECT_FALSE(applyFileNameRules("a*\\fwd", files, Place::current()).isPattern);
}

TEST_F(PathRulesTest, NoCurrentFolderIsDeviceUnavailable) {
  test::FaultyHost lostHost(files.hostFileSystem());
  // The failure is set before the first lookup, so a relative name cannot be completed. The full
  // path below still succeeds, as it does not need the current folder.
  lostHost.faults.fail(test::HostCall::workingFolder, ENOENT, 0, -1);
  drive::DosDrive lost(lostHost);
  EXPECT_EQ(errorText([&] { applyFileNameRules("fwd", lost, Place::current()); }),
            "Device unavailable");
  EXPECT_EQ(applyFileNameRules("C:\\FWD", lost, Place::current()).path, "C:\\FWD");
}

TEST_F(PathRulesTest, NormalizePathKeepsPatterns) {
  EXPECT_EQ(normalizePath("C:\\FBB\\*.zip", files), "C:\\FBB\\*.ZIP");
  EXPECT_EQ(normalizePath("fwd", files), folder.dosPath() + "\\FWD");
}

TEST(PathRules, SamePathAndFolderPart) {
  EXPECT_TRUE(samePath("C:\\OUT\\CARTA.TXT", "C:/OUT/CARTA.TXT"));
  EXPECT_FALSE(samePath("C:\\OUT\\CARTA.TXT", "C:\\OUT\\CARTA.TX"));
  // The two separators count as equal, but letters are compared exactly, so callers must pass
  // paths already in upper case.
  EXPECT_FALSE(samePath("C:\\OUT\\CARTA.TXT", "C:\\OUT\\carta.txt"));
  EXPECT_EQ(folderPart("C:\\OUT\\*.TXT"), "C:\\OUT\\");
  // The closing separator is kept as it was written.
  EXPECT_EQ(folderPart("C:/FBB/FWD"), "C:/FBB/");
}

// Whatever is typed, the rules refuse it or give a full path of at most 129 characters on
// drive C: with no "." or ".." left, a name part of at most eight characters, no forbidden
// character, the pattern mark set by the last component only, and a path that the rules
// give back unchanged.
TEST_F(PathRulesTest, AnyNameIsRefusedOrBecomesASoundFullPath) {
  // The dot is in here four times and every other character once, so that runs of dots, ".." and
  // second dots turn up often.
  const std::string alphabet = std::string("aZc.\\/.:*? \"+,;=<>[]|-_~$!9\x82\x7f\t") + "..";
  std::mt19937 random(129);
  int refused = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string name;
    // Every tenth round allows up to 140 characters, enough to pass the limit of 129. The others
    // stay short, so that more names are accepted.
    const int length = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 140 : 24)(random);
    for (int i = 0; i < length; ++i) {
      name.push_back(
          alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)]);
    }
    SCOPED_TRACE(testing::PrintToString(name));
    FullPath full;
    const std::string error =
        errorText([&] { full = applyFileNameRules(name, files, Place::current()); });
    if (error != "(no error)") {
      ASSERT_TRUE(error == "Bad file name" || error == "Device unavailable") << error;
      ++refused;
      // Nothing was assigned to the result, so there is no path to check.
      continue;
    }
    const std::string& path = full.path;
    ASSERT_LE(path.size(), platform::kMaxFullPath);
    // Must come before the checks by index and the substr(3) below, which need the drive, the
    // colon and the separator to be there.
    ASSERT_GE(path.size(), 3u);
    ASSERT_EQ(path[1], ':');
    ASSERT_TRUE(path[2] == '\\' || path[2] == '/');
    ASSERT_EQ(upperCase(full.caseKept), path);
    std::vector<std::string> components;
    std::string component;
    for (char c : path.substr(3)) {
      if (c == '\\' || c == '/') {
        components.push_back(component);
        component.clear();
      } else {
        // A byte such as 0x82 fails here whether char is signed (negative, below 0x20) or unsigned
        // (above 0x7F). "*" and "?" are not in the list, since patterns are allowed.
        ASSERT_TRUE(c >= 0x20 && c < 0x7F &&
                    std::string("\"+,:;<=>[]|").find(c) == std::string::npos)
            << path;
        component.push_back(c);
      }
    }
    // No separator follows the last component, so it is added here. For a path that ends in one,
    // such as "C:\", it is empty, which keeps back() valid below.
    components.push_back(component);
    for (const std::string& part : components) {
      ASSERT_NE(part, ".") << path;
      ASSERT_NE(part, "..") << path;
      const std::size_t dot = part.find('.');
      // Without a dot the whole component counts as the name part. What follows a dot is not
      // measured here.
      ASSERT_LE(dot == std::string::npos ? part.size() : dot, 8u) << path;
      if (dot != std::string::npos) {
        ASSERT_EQ(part.find('.', dot + 1), std::string::npos) << path;
      }
    }
    ASSERT_EQ(full.isPattern, components.back().find_first_of("*?") != std::string::npos) << path;
    // Feeding the result back shows that an inserted dot is stable: "abcdefgh.ij" must not change
    // again.
    ASSERT_EQ(applyFileNameRules(full.caseKept, files, Place::current()).caseKept, full.caseKept);
  }
  // Both bounds guard the test itself: if nearly all names were refused, or nearly none, the loop
  // would have checked only one of the two outcomes.
  EXPECT_GT(refused, 100);
  EXPECT_LT(refused, 4900);
}

}  // namespace
}  // namespace vorn
