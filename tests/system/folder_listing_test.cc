// SPDX-License-Identifier: MIT
#include "system/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "support/dos_refusals.h"
#include "support/test_machine.h"
#include "textfile/item_reader.h"

namespace vorn {
namespace {

using platform::DosError;
using test::FileService;
using test::MachineOptions;
using test::reportRow;
using test::TestMachine;

// Runs the folder listing on a test machine and checks what reaches the screen or the redirected
// output: a heading with the current folder, cells of 18 characters, and then the free-space line
// or an error report. The tests write files, run the listing as a program would and cut the rows
// back into cells, sorted where their order is not in question. Failed searches are brought about
// by a wrapper around the drive or by a fault in the host. The lookup of a typed name is tested
// without a machine, on a Listing filled by hand.
const std::string kNotFound = reportRow("File not found");

// The listing of `pattern` run as the program runs it, ended the same way.
int list(TestMachine& machine, const std::string& pattern) {
  // Gives back the status of the run: 0 after a finished listing, 1 when an error ended it. The
  // error is reported within run(), so its report is already on the rows below the listing when
  // this returns.
  return machine.run([&](Machine& m) { listFiles(m.screen, m.host.files, pattern); });
}

// The 18-character fields of a row, sorted: the cells are in byte order of the host names,
// which is not that of what they show.
std::vector<std::string> fields(const TestMachine& machine, int row, std::size_t count) {
  std::string text = machine.display.rowText(row);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < count; ++i) found.push_back(text.substr(i * 18, 18));
  std::sort(found.begin(), found.end());
  // Whatever follows the counted cells must be blank, so a cell too many fails here: with a count
  // of 3, everything from offset 54 on. With a count of 0 the whole row must be empty.
  EXPECT_EQ(text.find_first_not_of(' ', count * 18), std::string::npos) << "row " << row;
  return found;
}

// Every field from row 2 to the row before the free-space line, sorted.
std::vector<std::string> listedFields(const TestMachine& machine) {
  std::vector<std::string> found;
  for (int row = 2; row <= 25; ++row) {
    std::string text = machine.display.rowText(row);
    // The mask puts N in place of the number, so these 13 characters are the same whatever room
    // the drive reports.
    if (test::maskFreeSpace(text).compare(0, 13, " N Bytes free") == 0) break;
    // Only whole cells are taken. In a row of 80 characters they start at offsets 0, 18, 36 and
    // 54; offset 72 is left out because 72 + 18 passes the end.
    for (std::size_t at = 0; at + 18 <= text.size(); at += 18) {
      std::string field = text.substr(at, 18);
      if (field.find_first_not_of(' ') != std::string::npos) found.push_back(field);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> sorted(std::vector<std::string> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Files of the test's folder, each empty.
void makeFiles(const TestMachine& machine, const std::vector<std::string>& names) {
  for (const std::string& name : names) machine.folder.write(name, "");
}

TEST(FolderListing, NoMatchLeavesTheHeadingAndEndsWithFileNotFound) {
  // The first pattern names a folder that is there but holds no match, the second a folder that is
  // missing, and both must end alike. The arch.zip in the current folder would show up if the
  // search looked there instead.
  for (std::string pattern : {"src\\*.zip", "nada\\*.zip"}) {
    TestMachine machine;
    machine.folder.makeFolder("src");
    makeFiles(machine, {"src/arch.txt", "arch.zip"});

    EXPECT_EQ(list(machine, pattern), 1);

    EXPECT_EQ(machine.row(1), machine.folder.dosPath()) << pattern;
    EXPECT_EQ(machine.row(2), "") << pattern;
    EXPECT_EQ(test::maskAddress(machine.row(3)), kNotFound) << pattern;
    EXPECT_EQ(machine.row(5), "Hit any key to return to system") << pattern;
  }
}

// How a number of matches is spread over the rows. Four cells fit on 80 columns and two on 40. A
// full row is ended at once, so when the last row is full the row end before the free-space line
// leaves an empty row: 5 matches give rows of 4 and 1 and no empty row, 8 give 4 and 4 and then an
// empty one.
struct CountCase {
  const char* name;
  int screenWidth;
  std::size_t matches;
  std::vector<std::size_t> perRow;  // fields on the rows after the heading
  bool emptyRow;                    // an empty row before the free-space line
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CountCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.name;
}

class RowEnds : public ::testing::TestWithParam<CountCase> {};

TEST_P(RowEnds, FollowTheScreenWidth) {
  const CountCase& c = GetParam();
  MachineOptions options;
  options.screenWidth = c.screenWidth;
  TestMachine machine(options);
  machine.folder.makeFolder("src");
  std::vector<std::string> all;
  for (std::size_t i = 0; i < c.matches; ++i) {
    std::string name = "ARCH0" + std::to_string(i) + ".ZIP";
    machine.folder.write("src/" + name, "");
    // A cell is the name padded to 8, the extension with its dot in 4 and the marker in 6. Here
    // that is ARCH00 with two blanks, .ZIP and six blanks, 18 in all. The padding is right for up
    // to ten matches, as long as i is a single digit.
    all.push_back("ARCH0" + std::to_string(i) + "  .ZIP      ");
  }
  // Does not match the pattern, so a listing that overlooked the extension would show a cell too
  // many.
  machine.folder.write("src/OTRO.TXT", "");
  platform::CellPosition after;

  EXPECT_EQ(machine.run([&](Machine& m) {
    listFiles(m.screen, m.host.files, "src\\*.zip");
    // The cursor is read while the program still runs, so that nothing the end of the run does to
    // the screen can change the result.
    after = {Row(m.screen.screenCursor().row), m.screen.cursorColumn()};
  }),
            0);

  std::vector<std::string> shown;
  int row = 2;
  for (std::size_t count : c.perRow) {
    for (const std::string& field : fields(machine, row++, count)) shown.push_back(field);
  }
  EXPECT_EQ(sorted(shown), sorted(all));
  if (c.emptyRow) {
    EXPECT_EQ(machine.row(row++), "");
  }
  EXPECT_EQ(test::maskFreeSpace(machine.row(row)), " N Bytes free");
  // The free-space line closes with a row end of its own. With five matches the cells take rows 2
  // and 3, the line is on row 4 and the cursor is left at the start of row 5.
  EXPECT_EQ(after, (platform::CellPosition{Row(row + 1), Column(1)}));
}

INSTANTIATE_TEST_SUITE_P(FolderListing, RowEnds,
                         ::testing::Values(CountCase{"OneMatch", 80, 1, {1}, false},
                                           CountCase{"ThreeMatches", 80, 3, {3}, false},
                                           CountCase{"FourMatches", 80, 4, {4}, true},
                                           CountCase{"FiveMatches", 80, 5, {4, 1}, false},
                                           CountCase{"EightMatches", 80, 8, {4, 4}, true},
                                           CountCase{"ThreeOn40Columns", 40, 3, {2, 1}, false},
                                           CountCase{"TwoOn40Columns", 40, 2, {2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pattern as typed and the whole cells it must give, blanks and marker included.
struct FieldCase {
  const char* name;
  std::string pattern;
  std::vector<std::string> fields;  // sorted
};

void PrintTo(const FieldCase& c, std::ostream* out) {
  *out << c.name;
}

// What EntryFields puts in src, without the hidden file. The two dot entries have a blank name and
// their dots in the place of the extension. A folder keeps its extension and has the marker right
// after it, as OLD.ZIP shows.
const std::vector<std::string> kWholeFolder = {
    "        .   <DIR> ", "        ..  <DIR> ", "Notas   .Zip      ", "OLD     .ZIP<DIR> ",
    "README            ", "a       .b        ", "sub         <DIR> ", "XZIP~1  .TXT      "};

class EntryFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EntryFields, ShowNameExtensionAndMarker) {
  const FieldCase& c = GetParam();
  TestMachine machine;
  machine.folder.makeFolder("src/OLD.ZIP");
  machine.folder.makeFolder("src/sub");
  // The name .oculto starts with a dot, which hides it from every pattern tried here. The name
  // x.zip.txt has .zip in the middle only, so the patterns for zip files must pass it over.
  makeFiles(machine, {"src/README", "src/Notas.Zip", "src/a.b", "src/.oculto", "src/x.zip.txt"});

  EXPECT_EQ(list(machine, c.pattern), 0);

  EXPECT_EQ(listedFields(machine), sorted(c.fields));
}

INSTANTIATE_TEST_SUITE_P(
    FolderListing, EntryFields,
    ::testing::Values(
        FieldCase{"NoExtension", "src\\README", {"README            "}},
        FieldCase{
            "FolderMatchingThePattern", "src\\*.zip", {"Notas   .Zip      ", "OLD     .ZIP<DIR> "}},
        FieldCase{"LowerCasePattern", "src\\*.zip", {"Notas   .Zip      ", "OLD     .ZIP<DIR> "}},
        FieldCase{"UpperCasePattern", "SRC\\*.ZIP", {"Notas   .Zip      ", "OLD     .ZIP<DIR> "}},
        FieldCase{"MixedCasePattern", "Src\\*.zIp", {"Notas   .Zip      ", "OLD     .ZIP<DIR> "}},
        FieldCase{"NameWithASecondDotShowsItsAlias", "src\\x*.*", {"XZIP~1  .TXT      "}},
        FieldCase{"ClosingBackslashListsAllButHidden", "src\\", kWholeFolder},
        FieldCase{"ClosingSlashListsAllButHidden", "src/", kWholeFolder},
        FieldCase{"StarDotStar", "src\\*.*", kWholeFolder}),
    [](const auto& info) { return std::string(info.param.name); });

// A control byte is no DOS name's: such a name shows its alias, which holds none.
TEST(FolderListing, HostNamesWithControlBytesShowTheirAlias) {
  TestMachine machine;
  machine.folder.makeFolder("src");
  makeFiles(machine, {"src/a\fb.zip", "src/t\tc.zip", "src/l\nd.zip", "src/plain.zip"});

  EXPECT_EQ(list(machine, "src\\*.zip"), 0);

  // A form feed, tab or line feed that reached the screen raw could move or wipe what is there, so
  // the heading is checked besides the cells. In the aliases an underscore stands for the control
  // byte: a, form feed, b gives A_B~1.
  EXPECT_EQ(machine.row(1).compare(0, 3, "C:\\"), 0) << "the heading stays";
  EXPECT_EQ(fields(machine, 2, 4), sorted({"A_B~1   .ZIP      ", "L_D~1   .ZIP      ",
                                           "plain   .zip      ", "T_C~1   .ZIP      "}));
}

// Each host name that is no DOS name is listed under its alias; DOS names as they are stored.
// What is listed, typed as a name, opens that entry.
TEST(FolderListing, EveryListedNameReachesItsEntry) {
  struct Listed {
    std::string hostName;
    std::string field;
  };
  // A name of more than eight characters without a dot is read as if it had one after the eighth,
  // so ABCDEFGHIJ needs no alias and shows as ABCDEFGH.IJ. In the last entry the eighth character
  // is a blank, which would end the name, so that one gets an alias. CLASH.ZIP and clash.zip
  // differ only in case; the first in byte order keeps the name and the other is numbered.
  const Listed entries[] = {
      {"a very long archive name.zip", "AVERYL~1.ZIP      "},
      {"bolet\xc3\xadn.zip", "BOLETN~1.ZIP      "},
      {"dos.puntos.zip", "DOSPUN~1.ZIP      "},
      {"Plain.zip", "Plain   .zip      "},
      {"A b.zip", "A b     .zip      "},
      {"CLASH.ZIP", "CLASH   .ZIP      "},
      {"clash.zip", "CLASH~1 .ZIP      "},  // its DOS name is taken
      {"ABCDEFGHIJ", "ABCDEFGH.IJ       "},
      // A blank the prompt would drop, or the cell's padding hide.
      {" lead.zip", "LEAD~1  .ZIP      "},
      {"trail .zip", "TRAIL~1 .ZIP      "},
      {"abcdefg hi", "ABCDEF~1          "},  // a blank before the dot the rules put in
  };
  TestMachine machine;
  machine.folder.makeFolder("src");
  // Each file holds its own host name, so reading it back through the listed name proves which
  // entry was opened.
  for (const Listed& entry : entries) machine.folder.write("src/" + entry.hostName, entry.hostName);

  EXPECT_EQ(list(machine, "src\\*.*"), 0);

  std::vector<std::string> expected = {"        .   <DIR> ", "        ..  <DIR> "};
  for (const Listed& entry : entries) expected.push_back(entry.field);
  EXPECT_EQ(listedFields(machine), sorted(expected));
  for (const Listed& entry : entries) {
    // Turns a cell back into what would be typed: the name without its padding, then the extension
    // up to its first blank. CLASH~1 with one blank and .ZIP gives CLASH~1.ZIP. A blank extension
    // adds nothing, and one that fills its four places is taken whole, since find then returns
    // npos. Blanks inside a name stay, as in A b.zip.
    std::string typed = entry.field.substr(0, 8);
    typed.erase(typed.find_last_not_of(' ') + 1);
    const std::string extension = entry.field.substr(8, 4);
    typed += extension.substr(0, extension.find(' '));
    std::string content;
    EXPECT_EQ(machine.run([&](Machine& m) {
      m.channels.openChannel(machine.dosFolder("src") + typed, 1, OpenMode::input);
      content = readLine(m.channels, 1);
    }),
              0)
        << typed;
    EXPECT_EQ(content, entry.hostName) << typed;
  }
}

// The cells follow the host names in byte order, whatever order the folder keeps them in, and
// aliases are numbered in that order: dated names get theirs by date.
TEST(FolderListing, NamesAreListedAndAliasedInByteOrder) {
  TestMachine machine;
  machine.folder.makeFolder("src");
  // The months are written out of order, so numbers given in the order of creation would fail. The
  // leading zero makes byte order agree with the calendar: 02 sorts before 10, while a plain 2
  // would sort after it.
  for (int month : {7, 2, 10, 5, 1, 9, 3, 8, 6, 4}) {
    machine.folder.write(
        "src/bulletin 2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month) + ".zip",
        "");
  }
  makeFiles(machine, {"src/Zulu.zip", "src/alfa.zip", "src/ALFA2.zip", "src/_x.zip"});

  EXPECT_EQ(list(machine, "src\\*.zip"), 0);

  // In byte order capitals come before the underscore, and the underscore before small letters, so
  // Zulu precedes _x and alfa. The tenth alias needs two digits and gives up a letter of its stem,
  // BULLE~10, to stay within eight characters. These rows lack the blanks that pad their last
  // cell.
  const std::string rows[] = {
      "ALFA2   .zip      Zulu    .zip      _x      .zip      alfa    .zip",
      "BULLET~1.ZIP      BULLET~2.ZIP      BULLET~3.ZIP      BULLET~4.ZIP",
      "BULLET~5.ZIP      BULLET~6.ZIP      BULLET~7.ZIP      BULLET~8.ZIP",
      "BULLET~9.ZIP      BULLE~10.ZIP",
  };
  for (int row = 0; row < 4; ++row) EXPECT_EQ(machine.row(row + 2), rows[row]) << row;
}

// A name typed for a listed entry: what the listing showed, in any case and with ".ZIP" left
// out of a name without extension, before a host name, byte for byte with its ".zip" or without.
TEST(FolderListing, ATypedNameFindsTheEntryListedUnderIt) {
  Listing listing;
  listing.pattern = "C:\\SRC\\*.ZIP";
  for (const char* host : {"bulletin 2026-01.zip", "bulletin 2026-02.ZIP", "Plain.zip", " lead.zip",
                           "PLAIN.ZIP", "x.zipx.zip"}) {
    listing.entries.push_back({host, "", 0});
  }
  // Paired by index with the entries above, so both lists must keep the same order and length.
  // PLAIN.ZIP is listed under its own name, which leaves Plain.zip, alike but for case, to go by
  // an alias.
  const char* aliases[] = {"BULLET~1.ZIP", "BULLET~2.ZIP", "PLAIN~1.ZIP",
                           "LEAD~1.ZIP",   "PLAIN.ZIP",    "XZIPX~1.ZIP"};
  for (std::size_t i = 0; i < listing.entries.size(); ++i) listing.entries[i].dosName = aliases[i];
  struct Case {
    const char* typed;
    const char* found;  // its host name; nullptr for none
  };
  // Listed names are compared first and without regard to case, so Plain.zip finds the entry
  // listed as PLAIN.ZIP although another entry has exactly that host name. Host names come second
  // and must agree in each letter. Only the extension at the very end may be left out: x.zipx.zip
  // is found as x.zipx, while x, which is what a cut at the first .zip would leave, finds nothing.
  const Case cases[] = {
      {"BULLET~1.ZIP", "bulletin 2026-01.zip"},
      {"bullet~2.zip", "bulletin 2026-02.ZIP"},
      {"Bullet~2", "bulletin 2026-02.ZIP"},
      {"bulletin 2026-01.zip", "bulletin 2026-01.zip"},
      {"bulletin 2026-01", "bulletin 2026-01.zip"},
      {"bulletin 2026-02", "bulletin 2026-02.ZIP"},
      {"bulletin 2026-02.zip", nullptr},  // the host name's letters count
      {"BULLETIN 2026-01.zip", nullptr},
      {"plain.zip", "PLAIN.ZIP"},  // as listed, before the host name
      {"Plain.zip", "PLAIN.ZIP"},
      {"plain~1", "Plain.zip"},
      {"lead~1", " lead.zip"},
      {" lead.zip", " lead.zip"},
      {"lead.zip", nullptr},
      {"x.zipx", "x.zipx.zip"},
      {"x", nullptr},
      {"", nullptr},
      {"C:\\SRC\\PLAIN.ZIP", nullptr},  // a path is no listed name
      {"sub/Plain.zip", nullptr},
  };
  for (const Case& c : cases) {
    const platform::FoundEntry* found = listing.find(c.typed, ".ZIP");
    if (c.found == nullptr) {
      // What follows the check is evaluated only when it fails, that is when found is not null, so
      // hostName is not read through a null pointer here.
      EXPECT_EQ(found, nullptr) << c.typed << ": " << found->hostName;
    } else {
      // ASSERT and not EXPECT: it leaves the test at once, before the next line would read through
      // a null pointer.
      ASSERT_NE(found, nullptr) << c.typed;
      EXPECT_EQ(found->hostName, c.found) << c.typed;
    }
  }
}

TEST(FolderListing, AFolderWithAnotherAttributeHasNoMarker) {
  TestMachine machine;
  machine.folder.makeFolder("src/OLD.ZIP");
  // The drive gives a folder no attribute but its own: the search marks it read-only.
  EXPECT_EQ(machine.run([&](Machine& m) {
    // The wrapper stands in front of the machine's drive and is passed to the listing in its
    // place, so the listing sees the changed attribute while the folder itself is untouched.
    test::DosRefusals marking(m.host.files);
    marking.markReadOnly(machine.dosFolder("src") + "OLD.ZIP");
    listFiles(m.screen, marking, "src\\*.zip");
  }),
            0);

  // The last six characters are blank, while EntryFields gets the marker for a folder of the same
  // name: the marker goes only with a folder that has no further attribute.
  EXPECT_EQ(fields(machine, 2, 1), std::vector<std::string>{"OLD     .ZIP      "});
}

TEST(FolderListing, TheHeadingNamesTheCurrentFolderNotThePatternsFolder) {
  TestMachine machine;
  machine.folder.makeFolder("src");
  makeFiles(machine, {"src/arch.zip"});
  EXPECT_EQ(list(machine, machine.dosFolder("src") + "*.zip"), 0);
  EXPECT_EQ(machine.row(1), machine.folder.dosPath());
  EXPECT_EQ(fields(machine, 2, 1), std::vector<std::string>{"arch    .zip      "});

  // Here the current folder is the root, whose heading keeps its closing backslash, while the
  // heading of the test's folder above has none. The pattern names the test's folder in full, so
  // its file is still found.
  TestMachine inRoot([] {
    MachineOptions options;
    options.workingFolder = "/";
    return options;
  }());
  inRoot.folder.write("arch.zip", "");
  EXPECT_EQ(list(inRoot, inRoot.folder.dosPath() + "\\*.zip"), 0);
  EXPECT_EQ(inRoot.row(1), "C:\\");
  EXPECT_EQ(fields(inRoot, 2, 1), std::vector<std::string>{"arch    .zip      "});
}

TEST(FolderListing, AnEmptyPatternListsTheCurrentFolder) {
  TestMachine machine;
  machine.folder.makeFolder("sub");

  EXPECT_EQ(list(machine, ""), 0);

  // The empty pattern takes in the dot entries as well. A count of 3 also makes sure that no
  // fourth cell follows them.
  EXPECT_EQ(fields(machine, 2, 3),
            sorted({"        .   <DIR> ", "        ..  <DIR> ", "sub         <DIR> "}));
}

TEST(FolderListing, TheFreeSpaceLineShowsTheCountOfTheDrive) {
  // Nothing, one digit and nine digits: the number is written without padding or separators after
  // a single blank. The limit is set after the file is made, so a room of 0 cannot get in the way
  // of creating it.
  for (std::uint64_t room : {0ull, 7ull, 123456789ull}) {
    TestMachine machine;
    makeFiles(machine, {"arch.zip"});
    machine.folder.memory()->limitRoom(room);

    EXPECT_EQ(list(machine, "*.zip"), 0);

    EXPECT_EQ(machine.row(3), " " + std::to_string(room) + " Bytes free");
  }
}

TEST(FolderListing, RedirectedOutputGetsTheLinesWithRowEndsOfItsOwnColumn) {
  TestMachine machine(test::redirectedOutput());
  machine.folder.makeFolder("src");
  for (char c : std::string("abcde")) machine.folder.write(std::string("src/") + c + ".zip", "");

  EXPECT_EQ(machine.run([](Machine& m) {
    m.screen.moveCursor(Row(5), Column(70));  // the screen's cursor is not the output's column
    listFiles(m.screen, m.host.files, "src\\*.zip");
  }),
            0);

  std::string bytes = test::maskFreeSpace(machine.redirected());
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bytes.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 4u) << bytes;
  EXPECT_EQ(lines[0], machine.folder.dosPath());
  // Five matches give four cells of 18 on the first row, 72 bytes, and one on the next. Counted
  // from the screen's column 70 the rows would have broken elsewhere.
  EXPECT_EQ(lines[1].size(), 72u);
  EXPECT_EQ(lines[2].size(), 18u);
  EXPECT_EQ(lines[3], " N Bytes free");
  // The four lines and four row ends of two bytes must make up the whole output. The loop above
  // drops any text after the last row end, and this sum is what would reveal it.
  EXPECT_EQ(bytes.size(), lines[0].size() + 72 + 18 + lines[3].size() + 8);
  // The row where the screen's cursor was put is still empty, so the listing did not go to the
  // screen as well.
  EXPECT_EQ(machine.row(5), "");
}

TEST(FolderListing, RedirectedOutputFromAColumnOtherThanOne) {
  TestMachine machine(test::redirectedOutput());
  machine.folder.makeFolder("src");
  for (char c : std::string("ab")) machine.folder.write(std::string("src/") + c + ".zip", "");

  EXPECT_EQ(machine.run([](Machine& m) {
    m.output.screenText(std::string(50, '-'));
    listFiles(m.screen, m.host.files, "src\\*.zip");
  }),
            0);

  std::string bytes = test::maskFreeSpace(machine.redirected());
  std::string heading = std::string(50, '-') + machine.folder.dosPath() + "\r\n";
  ASSERT_EQ(bytes.compare(0, heading.size(), heading), 0) << bytes;
  // The heading follows the fifty dashes on the same row, but its row end puts the output back in
  // column 1. Both cells, 36 bytes, therefore stand together on the next row, with the free-space
  // line right after them.
  EXPECT_EQ(bytes.substr(heading.size() + 36), "\r\n N Bytes free\r\n");
}

// A DOS name may have an extension of any length: one longer than three characters is shown
// whole, and every field still starts in a column of its own: 1, 19, 37 or 55, also after a
// name that wraps onto the next row.
class LongExtensions : public ::testing::TestWithParam<bool> {};

TEST_P(LongExtensions, KeepTheColumns) {
  const bool redirected = GetParam();
  // With n. in front the names are 6 to 102 characters long: the shortest fit in one cell, others
  // take up several, and the longest runs past column 80.
  for (std::size_t length : {4u, 9u, 12u, 30u, 48u, 60u, 61u, 62u, 66u, 70u, 74u, 100u}) {
    TestMachine machine(redirected ? test::redirectedOutput() : MachineOptions());
    machine.folder.makeFolder("src");
    std::string longName = "n." + std::string(length, 'z');
    std::vector<std::string> names = {longName, "b.zip", "c.zip", "d.zip", "e.zip"};
    for (const std::string& name : names) machine.folder.write("src/" + name, "");

    EXPECT_EQ(list(machine, "src\\?.*"), 0);

    // Every row from the first entry on, each as wide as the screen.
    std::vector<std::string> rows;
    if (redirected) {
      const std::string& bytes = machine.redirected();
      // Starts after the first row end and so leaves out the heading, just as the screen's rows
      // are read from row 2 on.
      for (std::size_t at = bytes.find("\r\n") + 2, end;
           (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
        rows.push_back(bytes.substr(at, end - at));
      }
    } else {
      for (int row = 2; row <= 25; ++row) rows.push_back(machine.display.rowText(row));
    }
    std::string joined;
    std::vector<std::size_t> rowStart;
    // The rows are put end to end so that a name that wraps can be found in one piece; rowStart
    // keeps where each of them began.
    for (const std::string& row : rows) {
      rowStart.push_back(joined.size());
      joined += row;
    }
    auto columnOf = [&](std::size_t at) {
      // The first row that starts after the offset is one too far, hence the step back. With
      // starts 0, 80 and 160, offset 100 gives index 2, so it lies in the row that starts at 80,
      // 20 places in. An empty row shares its start with the row after it, and upper_bound passes
      // both, which picks the row that holds the text.
      std::size_t row = std::upper_bound(rowStart.begin(), rowStart.end(), at) - rowStart.begin();
      return at - rowStart[row - 1];
    };
    for (const std::string& name : names) {
      // The long name is shown without padding between name and extension, the short ones in the
      // usual cell with seven blanks after the letter.
      std::size_t at = joined.find(name == longName ? name : name.substr(0, 1) + "       .zip");
      ASSERT_NE(at, std::string::npos) << length << " " << name;
      // A redirected row may be longer than 80, so the column is brought back to the width of the
      // screen first: offset 116 counts as 36, the start of the third cell.
      EXPECT_EQ(columnOf(at) % 80 % 18, 0u)
          << length << " " << name << " at column " << columnOf(at) % 80 + 1;
    }
    std::size_t free = joined.find(" Bytes free");
    ASSERT_NE(free, std::string::npos) << length;
    // Taking the column from the offset gives the start of that row, so the free-space line has to
    // begin in the first column and cannot trail a cell.
    EXPECT_EQ(test::maskFreeSpace(joined.substr(free - columnOf(free))).substr(0, 13),
              " N Bytes free")
        << length;
    // No empty row but the one a full last row leaves.
    std::size_t freeRow =
        std::upper_bound(rowStart.begin(), rowStart.end(), free) - rowStart.begin() - 1;
    // The row right above the free-space line is left out, as it may be the empty one. The sum is
    // on the left because freeRow is unsigned: freeRow - 1 would wrap to a huge number if it were
    // 0.
    for (std::size_t row = 0; row + 1 < freeRow; ++row) {
      EXPECT_NE(rows[row].find_first_not_of(' '), std::string::npos) << length << " row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FolderListing, LongExtensions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Redirected" : "Screen"; });

// A call of the search to refuse and what must be seen then. The skip is the number of calls let
// through first. The first entry comes from findFirst, so a refusal of findNext with skip 0 leaves
// one entry shown and with skip 1 leaves two.
struct FaultCase {
  const char* name;
  FileService service;
  DosError cause;
  int skip;
  std::string message;
  std::size_t shown;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class SearchFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SearchFaults, GiveTheirMessageAfterTheEntriesFoundSoFar) {
  const FaultCase& c = GetParam();
  TestMachine machine;
  machine.folder.makeFolder("src");
  makeFiles(machine, {"src/a.zip", "src/b.zip", "src/c.zip"});
  // The drive reads a folder whole, and no host error number gives these causes: the
  // search itself is refused.
  EXPECT_EQ(machine.run([&](Machine& m) {
    test::DosRefusals refusing(m.host.files);
    refusing.failCalls(c.service, c.cause, c.skip);
    listFiles(m.screen, refusing, "src\\*.zip");
  }),
            1);

  EXPECT_EQ(machine.row(1), machine.folder.dosPath());
  std::vector<std::string> shown = fields(machine, 2, c.shown);
  // The three names differ only in their first letter, so the rest of the cell can be checked
  // without saying which entries were found.
  for (const std::string& field : shown) EXPECT_EQ(field.substr(1), "       .zip      ");
  // The report is on row 3 in each case: with no entry it leaves row 2 empty, and after one or two
  // it starts on the row below them.
  EXPECT_EQ(test::maskAddress(machine.row(3)), reportRow(c.message));
  EXPECT_EQ(machine.row(5), "Hit any key to return to system");
}

// A missing folder is reported as a missing file, the same message as for a pattern without a
// match; the other causes have messages of their own.
INSTANTIATE_TEST_SUITE_P(
    FolderListing, SearchFaults,
    ::testing::Values(FaultCase{"NotReadyAtTheStart", FileService::findFirst, DosError::notReady, 0,
                                "Disk not ready", 0},
                      FaultCase{"NotReadyAfterTwo", FileService::findNext, DosError::notReady, 1,
                                "Disk not ready", 2},
                      FaultCase{"UnreadableAfterOne", FileService::findNext,
                                DosError::unreadableMedium, 0, "Disk-media error", 1},
                      FaultCase{"GeneralFaultAfterTwo", FileService::findNext,
                                DosError::generalFault, 1, "Device I/O error", 2},
                      FaultCase{"MissingFolderOnTheWay", FileService::findFirst,
                                DosError::pathNotFound, 0, "File not found", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderListing, APatternTheRulesRefuseShowsNothingOfTheListing) {
  struct Case {
    std::string pattern;
    std::string message;
  };
  // These patterns are turned down before the heading is written. Row 1 stays empty and the report
  // is on row 2, while a pattern that merely finds nothing has the heading on row 1 and its report
  // on row 3.
  for (const Case& c : {Case{"src\\a|b.zip", "Bad file name"}, Case{"a..b\\*.zip", "Bad file name"},
                        Case{"D:\\*.zip", "Device unavailable"}}) {
    TestMachine machine;

    EXPECT_EQ(list(machine, c.pattern), 1);

    EXPECT_EQ(machine.row(1), "") << c.pattern;
    EXPECT_EQ(test::maskAddress(machine.row(2)), reportRow(c.message)) << c.pattern;
  }
}

TEST(FolderListing, ACurrentFolderThatCannotBeReportedIsDeviceUnavailable) {
  TestMachine machine;
  makeFiles(machine, {"arch.zip"});
  machine.host.faults.fail(test::HostCall::workingFolder, ENOENT, 0, -1);

  // The pattern names its folder in full and would match arch.zip, but the heading needs the
  // current folder, so the run ends before anything is listed.
  EXPECT_EQ(list(machine, machine.folder.dosPath() + "\\*.zip"), 1);

  EXPECT_EQ(machine.row(1), "");
  EXPECT_EQ(test::maskAddress(machine.row(2)), reportRow("Device unavailable"));
}

}  // namespace
}  // namespace vorn
