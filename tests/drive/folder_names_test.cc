// SPDX-License-Identifier: MIT
// The quick ways of naming and finding entries against the plain ones: every alias numbered
// one by one from 1, every lookup a scan of a fresh listing.

#include "drive/folder_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "drive/folder_cache.h"
#include "platform/dos_names.h"
#include "platform/posix/posix_file_system.h"
#include "support/posix_drive.h"
#include "support/temp_folder.h"

namespace vorn::drive {
namespace {

using namespace platform;

using test::TempFolder;

using test::listHostFolder;
using test::readHostFolder;

// Naming as the rules state it: own names first, then the others' natural names in the order
// given, then for each entry left the first alias from 1 up that no entry has.
std::vector<std::string> plainDosNames(const std::vector<std::string>& hostNames,
                                       std::size_t dosFolderLength) {
  auto natural = [&](const std::string& host) -> std::optional<std::string> {
    std::optional<std::string> name = dosComponentName(host);
    if (!name || *name == "." || *name == ".." || holdsWildcard(*name)) return std::nullopt;
    const std::size_t dot = name->find('.');
    if (name->starts_with(' ') || name->ends_with(' ') ||
        (dot != std::string::npos && dot > 0 && (*name)[dot - 1] == ' ')) {
      return std::nullopt;
    }
    if (name->find('\\') != std::string::npos) return std::nullopt;
    if (dosFolderLength + 1 + name->size() > kMaxFullPath) return std::nullopt;
    return name;
  };
  std::vector<std::string> names(hostNames.size());
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (natural(hostNames[i]) == hostNames[i] && taken.insert(hostNames[i]).second) {
      names[i] = hostNames[i];
    }
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    std::optional<std::string> own = natural(hostNames[i]);
    if (names[i].empty() && own && taken.insert(*own).second) names[i] = *own;
  }
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    for (int number = 1; names[i].empty(); ++number) {
      std::string alias = shortAlias(hostNames[i], number);
      if (taken.insert(alias).second) names[i] = alias;
    }
  }
  return names;
}

std::vector<std::string> quickDosNames(const std::vector<std::string>& hostNames,
                                       std::size_t dosFolderLength) {
  std::vector<std::string> names;
  for (NamedEntry& entry : nameEntries(hostNames, dosFolderLength)) {
    names.push_back(std::move(entry.dosName));
  }
  return names;
}

// Names that share their first six letters (past ~9 and ~99 the prefix gets shorter), case
// twins, names long enough for an alias by length alone, names no 8.3 rule takes, and names
// that look like the aliases the others would get.
std::vector<std::string> trickyNames() {
  std::vector<std::string> names = {
      "fwd",
      "FWD",
      "Fwd",
      "fWd.id",
      "FWD.ID",
      "MENSAJ~1.TXT",
      "mensaj~2.txt",
      "MENSAJ~12.TXT",
      "MENSA~10.TXT",
      "carta.txt",
      "CARTA.TXT",
      "Carta.Txt",
      "josé",
      "jos\xc3\xa9s",
      "a+b",
      "a.b.c",
      ".bashrc",
      ".BASHRC",
      "abc.",
      "ABC.",
      "...",
      "x*y",
      "q?",
      "back\\slash",
      "my.long.name.html",
      "MYLONG~1.HTM",
      "\xc3\xb1",
      "_~1",
      "tab\tname",
      "ABCDEFGH.TXT",
      "abcdefghij",
      "ABCDEFGH.IJ",
      "abcdefgh.ij",
      "ABCDEF~1",
      "ABCDE~10",
      " lead.zip",
      "LEAD~1.ZIP",
      "trail .zip",
      "end ",
      "in side.txt",
      "Carpeta larga",
      "carpeta  larga",
      "IN SIDE.TXT",
      ".dot ",
  };
  for (int i = 1; i <= 130; ++i) {
    names.push_back("boletin_de_la_red_numero_" + std::to_string(i) + ".txt");
    if (i % 3 == 0) names.push_back("BOLETIN DE LA RED " + std::to_string(i) + ".TXT");
    if (i % 7 == 0) names.push_back("boletix_" + std::to_string(i) + ".txt.gz");
  }
  names.push_back(std::string(120, 'a'));
  names.push_back(std::string(120, 'A'));
  names.push_back(std::string(100, 'b') + ".txt");
  return names;
}

TEST(FolderNaming, AliasesFromACounterAreTheAliasesNumberedOneByOne) {
  std::vector<std::string> names = trickyNames();
  EXPECT_EQ(quickDosNames(names, 6), plainDosNames(names, 6));
  // Near the full-path limit even short names need an alias.
  EXPECT_EQ(quickDosNames(names, 120), plainDosNames(names, 120));

  std::mt19937 random(20261231);
  for (int round = 0; round < 40; ++round) {
    std::shuffle(names.begin(), names.end(), random);
    std::size_t folderLength = std::uniform_int_distribution<std::size_t>(2, 125)(random);
    ASSERT_EQ(quickDosNames(names, folderLength), plainDosNames(names, folderLength))
        << "round " << round << ", folder length " << folderLength;
  }
}

TEST(FolderNaming, ManyNamesOfOnePrefixAreNumberedInTheOrderGiven) {
  std::vector<std::string> names;
  for (int i = 0; i < 1200; ++i) names.push_back("mensajelargo" + std::to_string(i) + ".txt");
  std::vector<std::string> dosNames = quickDosNames(names, 6);
  EXPECT_EQ(dosNames[0], "MENSAJ~1.TXT");
  EXPECT_EQ(dosNames[8], "MENSAJ~9.TXT");
  EXPECT_EQ(dosNames[9], "MENSA~10.TXT");
  EXPECT_EQ(dosNames[99], "MENS~100.TXT");
  EXPECT_EQ(dosNames[1199], "MEN~1200.TXT");
  EXPECT_EQ(dosNames, plainDosNames(names, 6));
}

// Bytes compare unsigned: a UTF-8 name comes after every ASCII one.
TEST(FolderNaming, AFolderIsReadInByteOrderOfItsNames) {
  TempFolder folder;
  const std::vector<std::string> names = {"B",   "Zeta", "a",        "a b",
                                          "a.b", "ab",   "\xc3\xb1", "\xe2\x82\xac"};
  for (auto it = names.rbegin(); it != names.rend(); ++it) folder.write(*it, "");
  Outcome<std::vector<std::string>> read = readHostFolder(folder.hostPath() + "/");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value, names);
}

// A folder holding the tricky names the host allows, looked up through the drive (quick
// paths: the exact name first, kept listings) and by a scan of a fresh listing.
class FolderLookup : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& name : trickyNames()) {
      if (name.find('/') != std::string::npos || name == "...") continue;
      folder.write(name, name);
    }
    folder.makeFolder("Sub Folder");
    folder.makeFolder("SUBFOL~1");
  }

  // The host name a DOS component names: the exact host name, else the first entry of a
  // fresh listing with that DOS name.
  std::optional<std::string> plainLookup(const std::string& component) {
    Outcome<std::vector<NamedEntry>> listing =
        listHostFolder(folder.hostPath() + "/", folder.dosPath().size());
    EXPECT_TRUE(listing.ok());
    std::string upper = component;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    for (const NamedEntry& entry : listing.value) {
      if (entry.hostName == component) return entry.hostName;
    }
    for (const NamedEntry& entry : listing.value) {
      if (entry.dosName == upper) return entry.hostName;
    }
    return std::nullopt;
  }

  std::vector<std::string> queries() {
    std::vector<std::string> asked = {"NADA",  "nada.txt",     "FWD~1",        "FWD~2",
                                      "FWD~9", "BOLETI~1.TXT", "BOLETI~9.TXT", "BOLET~99.TXT"};
    Outcome<std::vector<NamedEntry>> listing =
        listHostFolder(folder.hostPath() + "/", folder.dosPath().size());
    for (const NamedEntry& entry : listing.value) {
      asked.push_back(entry.dosName);
      std::string lower = entry.dosName;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
      asked.push_back(lower);
      bool typeable = entry.hostName.find('\\') == std::string::npos;
      if (typeable && dosComponentName(entry.hostName)) asked.push_back(entry.hostName);
    }
    return asked;
  }

  void expectSameLookups(FolderCache& cache) {
    for (const std::string& component : queries()) {
      Outcome<ResolvedPath> resolved = resolvePath(cache, folder.dosPath() + "\\" + component);
      ASSERT_TRUE(resolved.ok()) << component;
      EXPECT_EQ(resolved.value.hostName, plainLookup(component)) << component;
    }
  }

  TempFolder folder;
};

TEST_F(FolderLookup, LookupsGiveWhatAScanOfAFreshListingGives) {
  platform::PosixFileSystem host;
  FolderCache cache{host};
  expectSameLookups(cache);
  expectSameLookups(cache);
}

TEST_F(FolderLookup, SearchesGiveWhatAFreshListingMatches) {
  test::PosixDrive files;
  for (const char* pattern : {"*.*", "*.TXT", "FWD*", "BOLETI~?.TXT", "MENSA*.*", "?????~1*",
                              "SUB*", "ABCDE~1?", "*.", "A*"}) {
    for (int time = 0; time < 2; ++time) {
      std::vector<std::pair<std::string, std::string>> found;
      DirectorySearch search;
      Outcome<FoundEntry> entry = files.findFirst(folder.dosPath() + "\\" + pattern,
                                                  attribute::folder | attribute::hidden, search);
      for (; entry.ok(); entry = files.findNext(search)) {
        if (entry.value.hostName != "." && entry.value.hostName != "..") {
          found.emplace_back(entry.value.hostName, entry.value.dosName);
        }
      }
      std::vector<std::pair<std::string, std::string>> expected;
      for (const NamedEntry& named :
           listHostFolder(folder.hostPath() + "/", folder.dosPath().size()).value) {
        if (matchesPattern(pattern, named.dosName)) {
          expected.emplace_back(named.hostName, named.dosName);
        }
      }
      EXPECT_EQ(found, expected) << pattern;
    }
  }
}

}  // namespace
}  // namespace vorn::drive
