// SPDX-License-Identifier: MIT
#include "system/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/posix_drive.h"
#include "support/temp_folder.h"

namespace vorn {
namespace {

// Checks how a command line put together from command pieces and DOS paths comes out as two texts:
// a DOS text, with the parts joined unchanged, and a host text, where each path is resolved and
// set in single quotes. A test chains the parts onto a CommandLine, then hands the fixture's drive
// to resolved(). That drive works on the temporary folder, so the files written there beforehand
// decide which host name a path turns into.
class CommandLineTest : public ::testing::Test {
 protected:
  // The DOS form of a path in the test's folder.
  std::string dos(const std::string& relative) const { return folder.dosPath() + "\\" + relative; }

  // Must stay declared before the drive: members are initialised in the order of declaration, and
  // the drive takes its host path from this folder.
  test::TempFolder folder;
  test::PosixDrive files{folder.hostPath()};
};

TEST_F(CommandLineTest, TheDosTextIsThePartsEndToEnd) {
  CommandLine line;
  line.command("C:\\UTIL\\pkunzip ").path("C:\\FWD\\ABC.ZIP").command(" ").path("C:\\FWD\\");
  EXPECT_EQ(line.dosText(), "C:\\UTIL\\pkunzip C:\\FWD\\ABC.ZIP C:\\FWD\\");
  EXPECT_EQ(CommandLine().dosText(), "");
}

TEST_F(CommandLineTest, CommandsStayAsWrittenAndPathsBecomeQuotedHostPaths) {
  folder.makeFolder("My Fwd");
  folder.write("My Fwd/arch.zip", "PK");
  folder.write("venta.txt", "kept");
  struct Case {
    const char* what;
    std::string dosPath;
    std::string hostPath;  // before quoting
  };
  const Case cases[] = {
      {"an existing file, found by its DOS name", dos("VENTA.txt"), folder.host("venta.txt")},
      {"a folder with a space", dos("My Fwd\\"), folder.host("My Fwd/")},
      {"an archive in it, typed in another case", dos("My Fwd\\ARCH.ZIP"),
       folder.host("My Fwd/arch.zip")},
      {"a new file, as it would be created", dos("A&B.txt"), folder.host("A&B.txt")},
      {"a new file with shell syntax", dos("`id`.txt"), folder.host("`id`.txt")},
      {"relative to the current folder", "venta.txt", folder.host("venta.txt")},
      {"the current folder, for an empty path", "", folder.hostPath() + "/"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    line.command("less -R ").path(c.dosPath);
    const platform::CommandText text = line.resolved(files);
    EXPECT_EQ(text.dos, "less -R " + c.dosPath) << c.what;
    EXPECT_EQ(text.host, "less -R '" + c.hostPath + "'") << c.what;
  }
}

// A file found already goes over as found, whatever an open of the formed path would reach now.
TEST_F(CommandLineTest, AKnownPathIsHandedOverAsItWasFound) {
  // A file that bears the very alias in the DOS text, so resolving that text again would reach it.
  // The host text must still name the bulletin, which this test does not even create.
  folder.write("BULLET~1.ZIP", "another");
  CommandLine line;
  line.command("pkunzip ").knownPath(dos("BULLET~1.ZIP"), folder.host("bulletin 2026-01.zip"));
  const platform::CommandText text = line.resolved(files);
  EXPECT_EQ(text.dos, "pkunzip " + dos("BULLET~1.ZIP"));
  EXPECT_EQ(text.host, "pkunzip '" + folder.host("bulletin 2026-01.zip") + "'");
}

TEST_F(CommandLineTest, APathThatNamesNoHostPathIsHandedOverAsFormedQuoted) {
  const std::string cases[] = {
      dos("NADA\\ARCH.ZIP"),  // a folder on the way is missing
      dos("A+B.ZIP"),         // the rules refuse the name
      dos("*.ZIP"),           // a pattern names no one file
      "D:\\FWD\\ARCH.ZIP",    // no such drive
      "it's $HOME\\",         // missing, and every byte of it kept from the shell
  };
  for (const std::string& dosPath : cases) {
    CommandLine line;
    line.command("pkunzip ").path(dosPath);
    const platform::CommandText text = line.resolved(files);
    EXPECT_EQ(text.dos, "pkunzip " + dosPath);
    std::string quoted = dosPath;
    // An apostrophe cannot stand inside single quotes, so each one becomes four characters that
    // close the quotes, add an escaped apostrophe and open them again. The search goes on 4
    // further because the inserted text holds apostrophes itself: from at + 1 it would find those
    // and never end.
    for (std::size_t at = quoted.find('\''); at != std::string::npos;
         at = quoted.find('\'', at + 4)) {
      quoted.replace(at, 1, "'\\''");
    }
    EXPECT_EQ(text.host, "pkunzip '" + quoted + "'") << dosPath;
  }
}

TEST_F(CommandLineTest, AnArchiveNameWithoutExtensionReachesTheArchiveTheUnpackerFinds) {
  folder.write("bolet\xC3\xADn.zip", "PK");
  folder.write("plain.zip", "PK");
  // Both bare and bare.zip exist, so the case for bare shows which one wins: the exact name goes
  // before the one with the extension added.
  folder.write("bare", "PK");
  folder.write("bare.zip", "PK");
  struct Case {
    const char* what;
    std::string dosPath;
    std::string hostPath;  // before quoting
  };
  const Case cases[] = {
      {"an alias typed without its extension", dos("BOLETN~1"), folder.host("bolet\xC3\xADn.zip")},
      {"a plain name typed without its extension", dos("PLAIN"), folder.host("plain.zip")},
      {"a name with its extension", dos("plain.ZIP"), folder.host("plain.zip")},
      {"a file that is there without an extension", dos("bare"), folder.host("bare")},
      {"no file either way, as it would be created", dos("nada"), folder.host("nada")},
      {"an extension of its own that is not there", dos("plain.arj"), folder.host("plain.arj")},
  };
  for (const Case& c : cases) {
    CommandLine line;
    // The extension is tried only for a name that has none and is not there as typed: PLAIN
    // reaches plain.zip, while plain.arj stays as it is. If the longer name is missing too, as for
    // nada, the typed name is kept.
    line.command("pkunzip ").path(c.dosPath, ".ZIP");
    const platform::CommandText text = line.resolved(files);
    EXPECT_EQ(text.dos, "pkunzip " + c.dosPath) << c.what;
    EXPECT_EQ(text.host, "pkunzip '" + c.hostPath + "'") << c.what;
  }
  // Without an extension to try, a missing name stays as it would be created.
  CommandLine viewer;
  viewer.command("less ").path(dos("PLAIN"));
  EXPECT_EQ(viewer.resolved(files).host, "less '" + folder.host("PLAIN") + "'");
}

}  // namespace
}  // namespace vorn
