// SPDX-License-Identifier: MIT
#include "drive/folder_cache.h"
#include "drive/folder_names.h"
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/posix_drive.h"
#include "support/temp_folder.h"

namespace vorn::drive {
namespace {

using namespace platform;

using test::TempFolder;

using test::listHostFolder;

// Checks when a kept reading of a folder may answer a lookup and when the folder must be read
// again. The tests change a real temporary folder through the host, look names up through one
// FolderCache, and compare folderReads() before and after to tell a kept answer from a fresh one.
// A test that needs a kept reading calls settle() first, because a folder changed a moment ago is
// not yet kept. Each test gets its own folder and a newly built cache.
class FolderCacheTest : public testing::Test {
 protected:
  std::string hostFolder() const { return folder.hostPath() + "/"; }

  // The host name of the entry the DOS name names, "(none)" when none does.
  std::string hostNameOf(const std::string& dosName) {
    // settle() passes the same length of 6, so the reading it leaves can answer a lookup made
    // here.
    Outcome<const FolderNames*> names = cache.names(hostFolder(), 6);
    EXPECT_TRUE(names.ok());
    if (!names.ok()) return "(error)";
    const NamedEntry* entry = names.value->find(dosName);
    return entry == nullptr ? "(none)" : entry->hostName;
  }

  // Waits until the folder's last change is old enough for its reading to be kept.
  void settle() {
    // When two lookups in a row leave the count alone, the second was answered from the kept
    // reading. Until then the folder is read again each time; 150 tries with 20 ms between them
    // allow about three seconds.
    for (int attempt = 0; attempt < 150; ++attempt) {
      ASSERT_TRUE(cache.names(hostFolder(), 6).ok());
      std::uint64_t reads = cache.folderReads();
      ASSERT_TRUE(cache.names(hostFolder(), 6).ok());
      if (cache.folderReads() == reads) return;
      ::usleep(20'000);
    }
    FAIL() << "the folder's reading was never kept";
  }

  void setModificationTime(const timespec& time) {
    // UTIME_OMIT leaves the access time as it is. The call still moves the folder's status change
    // time, which it has no way to set.
    timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.hostPath().c_str(), times, 0), 0);
  }

  timespec modificationTime() const {
    struct stat status;
    EXPECT_EQ(::stat(folder.hostPath().c_str(), &status), 0);
    return status.st_mtim;
  }

  TempFolder folder;
  // Stands before the cache, which is built from it: members are initialized in the order they are
  // declared.
  platform::PosixFileSystem host;
  FolderCache cache{host};
};

TEST_F(FolderCacheTest, AnUnchangedFolderIsReadOnceAndAChangedOneAgain) {
  folder.write("carta.txt", "x");
  settle();
  std::uint64_t reads = cache.folderReads();
  EXPECT_EQ(hostNameOf("CARTA.TXT"), "carta.txt");
  EXPECT_EQ(hostNameOf("NOTA.TXT"), "(none)");
  EXPECT_EQ(cache.folderReads(), reads);

  folder.write("nota.txt", "y");
  EXPECT_EQ(hostNameOf("NOTA.TXT"), "nota.txt");
  EXPECT_EQ(cache.folderReads(), reads + 1);
  std::filesystem::remove(folder.host("carta.txt"));
  EXPECT_EQ(hostNameOf("CARTA.TXT"), "(none)");
  // The new file takes the DOS name of the one just removed, so an answer from the old listing
  // would show as carta.txt, not Carta.txt.
  std::filesystem::rename(folder.host("nota.txt"), folder.host("Carta.txt"));
  EXPECT_EQ(hostNameOf("CARTA.TXT"), "Carta.txt");
  EXPECT_EQ(hostNameOf("NOTA.TXT"), "(none)");
}

TEST_F(FolderCacheTest, AFileMadeRightAfterAReadingIsSeen) {
  auto pairs = [](const std::vector<NamedEntry>& entries) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const NamedEntry& entry : entries) named.emplace_back(entry.hostName, entry.dosName);
    return named;
  };
  // There is no settle() here on purpose: each write follows a reading at once. In byte order
  // F0.txT comes before f0.txt, so the second write takes the plain name F0.TXT away from the
  // first file, and a stale listing would differ in more than a missing entry.
  for (int i = 0; i < 20; ++i) {
    // Case twins: which one keeps the plain name depends on the order of the names.
    for (std::string name : {"f" + std::to_string(i) + ".txt", "F" + std::to_string(i) + ".txT"}) {
      folder.write(name, "x");
      Outcome<const FolderNames*> names = cache.names(hostFolder(), 6);
      ASSERT_TRUE(names.ok());
      EXPECT_EQ(pairs(names.value->entries), pairs(listHostFolder(hostFolder(), 6).value)) << name;
    }
  }
}

TEST_F(FolderCacheTest, AModificationTimePutBackDoesNotHideAChange) {
  folder.write("carta.txt", "x");
  settle();
  timespec before = modificationTime();
  // This miss comes from the kept listing. Once the modification time is put back, a cache going
  // by that time alone would repeat it.
  EXPECT_EQ(hostNameOf("NUEVA.TXT"), "(none)");
  folder.write("nueva.txt", "y");
  setModificationTime(before);
  EXPECT_EQ(hostNameOf("NUEVA.TXT"), "nueva.txt");
}

TEST_F(FolderCacheTest, AFolderStampedAheadOfTheClockIsReadEveryTime) {
  folder.write("carta.txt", "x");
  timespec now;
  ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
  setModificationTime({now.tv_sec + 3600, 0});
  std::uint64_t reads = cache.folderReads();
  EXPECT_EQ(hostNameOf("CARTA.TXT"), "carta.txt");
  EXPECT_EQ(hostNameOf("CARTA.TXT"), "carta.txt");
  EXPECT_EQ(cache.folderReads(), reads + 2);
}

// Stamps past January 2038, where 32 bits of seconds end, and far past it: the folder is
// read and its names found (its stamp still ahead of the clock, so read each time).
TEST_F(FolderCacheTest, AFolderStampedAfter2038IsRead) {
  folder.write("carta.txt", "x");
  // The first value, 2147483648, is one more than a signed 32-bit count holds; it is shifted as 64
  // bits because an int would overflow.
  for (const std::int64_t seconds : {std::int64_t{1} << 31, std::int64_t{4102444800}}) {
    setModificationTime({seconds, 0});
    EXPECT_EQ(modificationTime().tv_sec, seconds);
    const std::uint64_t reads = cache.folderReads();
    EXPECT_EQ(hostNameOf("CARTA.TXT"), "carta.txt") << seconds;
    EXPECT_EQ(hostNameOf("NOTA.TXT"), "(none)") << seconds;
    EXPECT_EQ(cache.folderReads(), reads + 2) << seconds;
  }
}

TEST_F(FolderCacheTest, AFolderMadeAgainAtTheSamePathIsReadAgain) {
  folder.makeFolder("sub");
  folder.write("sub/viejo.txt", "x");
  std::string sub = folder.host("sub") + "/";
  Outcome<const FolderNames*> names = cache.names(sub, 10);
  ASSERT_TRUE(names.ok());
  EXPECT_NE(names.value->find("VIEJO.TXT"), nullptr);
  std::filesystem::remove_all(folder.host("sub"));
  folder.makeFolder("sub");
  folder.write("sub/nuevo.txt", "y");
  names = cache.names(sub, 10);
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(names.value->find("VIEJO.TXT"), nullptr);
  EXPECT_NE(names.value->find("NUEVO.TXT"), nullptr);
}

TEST_F(FolderCacheTest, TheDosPathLengthIsPartOfTheNames) {
  folder.write("abcdefgh.txt", "x");
  settle();
  // ABCDEFGH.TXT has 12 characters, so the full path would take 120 + 1 + 12 = 133, too long for
  // the plain name; with 6 it takes 19. The folder is unchanged between the calls, so only the
  // length can tell the two sets of names apart.
  Outcome<const FolderNames*> names = cache.names(hostFolder(), 120);
  ASSERT_TRUE(names.ok());
  EXPECT_NE(names.value->find("ABCDEF~1.TXT"), nullptr);
  names = cache.names(hostFolder(), 6);
  ASSERT_TRUE(names.ok());
  EXPECT_NE(names.value->find("ABCDEFGH.TXT"), nullptr);
}

TEST_F(FolderCacheTest, AFolderThatCannotBeReadIsReported) {
  Outcome<const FolderNames*> names = cache.names(folder.host("nada") + "/", 10);
  EXPECT_EQ(names.error, DosError::fileNotFound);
  // A file standing where a folder is expected gives another error than a name that does not
  // exist.
  folder.write("plain", "x");
  names = cache.names(folder.host("plain") + "/", 10);
  EXPECT_EQ(names.error, DosError::pathNotFound);
}

}  // namespace
}  // namespace vorn::drive
