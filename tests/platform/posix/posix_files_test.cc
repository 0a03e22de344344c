// SPDX-License-Identifier: MIT
#include "support/posix_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/sparse_file.h"
#include "support/temp_folder.h"

namespace vorn::platform {
namespace {

using test::PosixDrive;

using test::TempFolder;

// Fixture shared by the tests below: each test gets a temporary folder of its own and a drive
// started in it. C: maps to the host's root, not to that folder, so a test reaches its files by
// the folder's full DOS path and the drive can also reach host paths such as /proc and /dev. Files
// are made and checked on the host side through `folder`, and worked on through `files`, so each
// side checks the other.
class PosixFilesTest : public testing::Test {
 protected:
  // The result starts with the drive letter, so it does not depend on the drive's current folder.
  // `relative` is appended as it stands: callers choose the letter case, the kind of slash and
  // whether it ends in a separator.
  std::string dos(const std::string& relative) const { return folder.dosPath() + "\\" + relative; }

  // The whole content of a file, read through the services in blocks of `block` bytes; with
  // `handedOver`, by reads in place, counting the blocks not copied into the buffer.
  std::string readThrough(const std::string& fullPath, std::size_t block = 512,
                          int* handedOver = nullptr) {
    Outcome<FileHandle> opened = files.openFile(fullPath, FileAccess::read);
    EXPECT_TRUE(opened.ok()) << fullPath << " " << static_cast<int>(opened.error);
    // The marker text makes a failed open differ from the content of an empty file, so the
    // caller's comparison fails too instead of passing on "".
    if (!opened.ok()) return "(not opened)";
    std::string content;
    std::vector<std::uint8_t> buffer(block);
    for (;;) {
      // A block read in place may lie in `buffer` or in memory of the drive, and comparing the
      // addresses tells which. The bytes are appended at once because the next read may overwrite
      // a block that lies in `buffer`.
      if (handedOver != nullptr) {
        Outcome<std::span<const std::uint8_t>> got = files.readInPlace(opened.value, buffer);
        EXPECT_TRUE(got.ok());
        // Success with an empty span is the end of the file. A failed read also leaves by `break`
        // and not by a return, so the handle is still closed below.
        if (!got.ok() || got.value.empty()) break;
        if (got.value.data() != buffer.data()) ++*handedOver;
        content.append(got.value.begin(), got.value.end());
        continue;
      }
      Outcome<std::size_t> got = files.readFile(opened.value, buffer);
      EXPECT_TRUE(got.ok());
      // Only a count of zero ends the loop. A short block is not taken as the end, so the read
      // after it must report zero bytes for itself.
      if (!got.ok() || got.value == 0) break;
      content.append(buffer.begin(), buffer.begin() + static_cast<long>(got.value));
    }
    EXPECT_EQ(files.closeFile(opened.value), DosError::none);
    return content;
  }

  // Runs a search to its end and returns the entries in the order given. `state` carries the
  // position from findFirst to each findNext, so one search needs the same object throughout.
  std::vector<FoundEntry> search(const std::string& pattern, std::uint8_t mask) {
    std::vector<FoundEntry> found;
    DirectorySearch state;
    Outcome<FoundEntry> entry = files.findFirst(pattern, mask, state);
    while (entry.ok()) {
      found.push_back(entry.value);
      entry = files.findNext(state);
    }
    // How a search ends depends on whether anything matched: fileNotFound if nothing did,
    // noMoreFiles after at least one entry. A missing folder gives pathNotFound and would fail
    // here, so tests of that case call findFirst themselves.
    EXPECT_EQ(entry.error, found.empty() ? DosError::fileNotFound : DosError::noMoreFiles);
    return found;
  }

  // `folder` has to be declared before `files`: the drive's initializer reads its path, and
  // members are destroyed in reverse order, so the drive lets go of its handles and locks before
  // the folder goes.
  TempFolder folder;
  PosixDrive files{folder.hostPath()};
};

TEST_F(PosixFilesTest, DriveCIsTheRootAndTheOnlyDrive) {
  EXPECT_EQ(files.currentDrive(), 'C');
  // substr(3) drops the leading "C:\", since a current folder is given without drive or leading
  // backslash. That is also why the root itself gives an empty string below, while an unknown
  // drive gives nullopt.
  EXPECT_EQ(files.currentFolder('C'), folder.dosPath().substr(3));
  EXPECT_EQ(files.currentFolder('D'), std::nullopt);
  EXPECT_EQ(PosixDrive("/").currentFolder('C'), "");
  EXPECT_EQ(PosixDrive("/tmp").currentFolder('C'), "TMP");
  EXPECT_TRUE(files.freeSpace("C:\\").ok());
  EXPECT_GT(files.freeSpace("C:\\").value, 0u);
  EXPECT_EQ(files.freeSpace("D:\\").error, DosError::invalidDrive);
  // The same unknown drive is told in two ways: a request about the drive itself answers
  // invalidDrive, while opening a path on it answers pathNotFound.
  EXPECT_EQ(files.openFile("D:\\FWD", FileAccess::read).error, DosError::pathNotFound);
}

// The root's file system has room; /proc, a file system of its own, has none.
TEST_F(PosixFilesTest, FreeSpaceIsThatOfTheFoldersOwnFileSystem) {
  EXPECT_GT(files.freeSpace("C:\\").value, 0u);
  const Outcome<std::uint64_t> proc = files.freeSpace("C:\\PROC\\");
  EXPECT_TRUE(proc.ok());
  EXPECT_EQ(proc.value, 0u);
  // The lower case drive letter and the forward slashes must lead to the same folder as the
  // spelling above.
  EXPECT_EQ(files.freeSpace("c:/proc/").value, 0u);
  EXPECT_EQ(files.freeSpace(folder.dosPath() + "\\NADA\\").error, DosError::pathNotFound);
}

// The descriptors of this process open on `hostPath`, each with whether it closes at exec.
std::vector<bool> descriptorsOn(const std::string& hostPath) {
  std::vector<bool> closeOnExec;
  // On Linux this folder holds one link for each open descriptor, named by its number and pointing
  // at what it has open. The descriptor that opendir itself takes is listed too, but it points at
  // this listing and so does not match `hostPath`.
  DIR* fds = ::opendir("/proc/self/fd");
  while (const dirent* entry = ::readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    // readlink adds no terminating zero, so the string is built from the returned length. It fails
    // for "." and "..", which are not links, and those are skipped here by the negative length.
    if (length <= 0 || std::string(target, static_cast<std::size_t>(length)) != hostPath) continue;
    const int flags = ::fcntl(std::atoi(entry->d_name), F_GETFD);
    // If fcntl fails, the descriptor counts as one that stays open at exec, so a doubt makes the
    // caller's check fail and not pass.
    closeOnExec.push_back(flags >= 0 && (flags & FD_CLOEXEC) != 0);
  }
  ::closedir(fds);
  return closeOnExec;
}

// A folder is held by one run at a time, for as long as that run's services are there; the
// run's own second lock of it, under any of its names, is the first.
TEST_F(PosixFilesTest, AFolderLockIsHeldByOneRunUntilItsServicesEnd) {
  folder.makeFolder("Carpeta larga");
  // The alias is the first six letters, "CARPET", and "~1". The locks below use it and the long
  // name in turn, and both must come to the same folder.
  const std::string held = dos("CARPET~1\\");
  ASSERT_EQ(files.lockFolder(held), DosError::none);
  EXPECT_EQ(files.lockFolder(dos("Carpeta larga\\")), DosError::none);
  EXPECT_EQ(files.lockFolder(held), DosError::none);
  // Three lock calls have succeeded by now, yet the list must hold exactly one element: the
  // repeated locks opened nothing that stayed open.
  EXPECT_EQ(descriptorsOn(folder.host("Carpeta larga")), std::vector<bool>{true})
      << "one descriptor, closed at exec: no command the run starts holds the lock";

  {
    // Both drives live in this one process, so the lock has to belong to the drive object and not
    // to the process; otherwise this second drive would be let in. It also means the holder's
    // process number is this test's own.
    PosixDrive otherRun;
    EXPECT_EQ(otherRun.lockFolder(dos("Carpeta larga/")), DosError::lockViolation);
    EXPECT_EQ(otherRun.lastFailure(), std::strerror(EWOULDBLOCK));
    EXPECT_EQ(otherRun.lockHolder(held), ::getpid());
    // The refusal of one folder leaves the drive able to lock another. This lock ends with the
    // block, when `otherRun` is destroyed, and 0 from lockHolder afterwards means that nobody
    // holds the folder.
    EXPECT_EQ(otherRun.lockFolder(folder.dosPath() + "\\"), DosError::none) << "another folder";
  }
  EXPECT_EQ(files.lockHolder(folder.dosPath() + "\\"), 0) << "released with its services";

  // An optional lets the first drive be destroyed at a chosen moment while `second` lives on. The
  // same call on `second` is refused before reset() and granted after it, so the earlier refusal
  // leaves nothing behind that blocks a retry.
  std::optional<PosixDrive> first;
  first.emplace();
  ASSERT_EQ(first->lockFolder(folder.dosPath() + "\\"), DosError::none);
  PosixDrive second;
  EXPECT_EQ(second.lockFolder(folder.dosPath() + "\\"), DosError::lockViolation);
  first.reset();
  EXPECT_EQ(second.lockFolder(folder.dosPath() + "\\"), DosError::none);
}

TEST_F(PosixFilesTest, AFolderThatIsNotThereIsNotLocked) {
  folder.write("fichero", "x");
  EXPECT_EQ(files.lockFolder(dos("NADA\\")), DosError::pathNotFound);
  EXPECT_EQ(files.lockFolder(dos("NADA\\OTRA\\")), DosError::pathNotFound);
  // A plain file where the folder should be is answered like a missing one, and so is a folder on
  // a drive that does not exist.
  EXPECT_EQ(files.lockFolder(dos("FICHERO\\")), DosError::pathNotFound);
  EXPECT_EQ(files.lockFolder("D:\\"), DosError::pathNotFound);
}

TEST_F(PosixFilesTest, LongAndUtf8FolderNamesAreReached) {
  folder.makeFolder("Carpetalarga");
  folder.write("Carpetalarga/nota.txt", "larga");
  folder.makeFolder("jos\xc3\xa9");
  folder.write("jos\xc3\xa9/carta.txt", "utf8");
  // The DOS path divides the twelve letters after the eighth, as CARPETAL.ARGA, and must still
  // reach "Carpetalarga", whose host name has no dot.
  EXPECT_EQ(readThrough(dos("CARPETAL.ARGA\\NOTA.TXT")), "larga");
  // The two bytes of the accented letter have no place in the alias, which keeps "JOS" and adds
  // "~1". The alias is accepted in lower case and with a forward slash as well.
  EXPECT_EQ(readThrough(dos("JOS~1\\CARTA.TXT")), "utf8");
  EXPECT_EQ(readThrough(dos("jos~1/carta.txt")), "utf8");
  // Here the alias is produced and not only understood: a drive started in the folder by its host
  // path must name it in a form that its own services accept again.
  PosixDrive inside(folder.host("jos\xc3\xa9"));
  EXPECT_EQ(inside.currentFolder('C'), folder.dosPath().substr(3) + "\\JOS~1");
}

TEST_F(PosixFilesTest, CreationKeepsTheLetterCaseItWasGiven) {
  Outcome<FileHandle> created = files.createFile(dos("CARTA.txt"));
  ASSERT_TRUE(created.ok());
  const std::uint8_t bytes[] = {'h', 'i'};
  EXPECT_EQ(files.writeFile(created.value, bytes).value, 2u);
  EXPECT_EQ(files.closeFile(created.value), DosError::none);
  EXPECT_TRUE(folder.exists("CARTA.txt"));
  // The host tells names apart by case, so this shows that exactly one spelling was made. The read
  // after it uses the other spelling and has to find that file.
  EXPECT_FALSE(folder.exists("CARTA.TXT"));
  EXPECT_EQ(readThrough(dos("CARTA.TXT")), "hi");

  // Creating it again under another case opens the same file, content and all.
  created = files.createFile(dos("carta.TXT"));
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(files.closeFile(created.value), DosError::none);
  EXPECT_EQ(folder.read("CARTA.txt"), "hi");
  EXPECT_FALSE(folder.exists("carta.TXT"));
}

TEST_F(PosixFilesTest, NamesAreFoundWhateverTheirCaseAndAnExactNameWins) {
  folder.write("FWD", "upper");
  // With a single candidate, any spelling finds it. The case where two names differ only in case
  // comes further down, once "fwd" stands beside "FWD".
  EXPECT_EQ(readThrough(dos("fwd")), "upper");
  folder.write("fwd.id", "lower");
  EXPECT_EQ(readThrough(dos("FWD.ID")), "lower");

  folder.write("fwd", "other");
  // Now both spellings exist, and each request gets the file whose name it matches letter for
  // letter, not the first one that matches without regard to case.
  EXPECT_EQ(readThrough(dos("FWD")), "upper");
  EXPECT_EQ(readThrough(dos("fwd")), "other");
  std::vector<FoundEntry> found = search(dos("FWD*"), 0);
  // "fwd.id" is in the folder too but has an extension, which the pattern "FWD*" does not ask for,
  // so two entries remain.
  ASSERT_EQ(found.size(), 2u);
  for (const FoundEntry& entry : found) {
    // Two entries of one folder may not share a DOS name. The host's "FWD" keeps it plain and
    // "fwd" becomes "FWD~1", so a program that saw only the DOS names can still open either; the
    // read below does so by the alias.
    EXPECT_EQ(entry.dosName, entry.hostName == "FWD" ? "FWD" : "FWD~1") << entry.hostName;
  }
  EXPECT_EQ(readThrough(dos("FWD~1")), "other");
}

TEST_F(PosixFilesTest, MissingFilesFoldersAndFoldersOpenedAsFiles) {
  folder.makeFolder("sub");
  EXPECT_EQ(files.openFile(dos("NADA.TXT"), FileAccess::read).error, DosError::fileNotFound);
  // The place of the missing name decides the error: a missing last name is fileNotFound, a
  // missing folder before it is pathNotFound. The same holds for a plain file used as a folder, as
  // PLAIN is below.
  EXPECT_EQ(files.openFile(dos("NADA\\X.TXT"), FileAccess::read).error, DosError::pathNotFound);
  EXPECT_EQ(files.createFile(dos("NADA\\X.TXT")).error, DosError::pathNotFound);
  // A folder exists, so it is not reported as missing: open, create and delete each refuse it with
  // accessDenied.
  EXPECT_EQ(files.openFile(dos("SUB"), FileAccess::read).error, DosError::accessDenied);
  EXPECT_EQ(files.createFile(dos("SUB")).error, DosError::accessDenied);
  EXPECT_EQ(files.deleteFile(dos("SUB")), DosError::accessDenied);
  EXPECT_EQ(files.deleteFile(dos("NADA.TXT")), DosError::fileNotFound);
  folder.write("plain", "x");
  EXPECT_EQ(files.openFile(dos("PLAIN\\X"), FileAccess::read).error, DosError::pathNotFound);
  // A number that no open gave out is answered with an error, not passed on.
  EXPECT_EQ(files.closeFile(12345), DosError::invalidHandle);
}

TEST_F(PosixFilesTest, SearchGivesHostNamesInByteOrderWithDotsAndAttributes) {
  folder.write("arch01.zip", "a");
  folder.write("NOTAS.ZIP", "b");
  folder.write("readme", "c");
  folder.write(".oculto.zip", "d");
  folder.makeFolder("old.zip");

  auto hostNames = [](const std::vector<FoundEntry>& found) {
    std::vector<std::string> names;
    for (const FoundEntry& entry : found) names.push_back(entry.hostName);
    return names;
  };

  // This local `files` hides the fixture's drive of the same name, which is why the drive is
  // called as `this->files` further down. A mask of 0 gives plain files only: neither "old.zip"
  // nor ".oculto.zip" appears.
  std::vector<FoundEntry> files = search(dos("*.zip"), 0);
  // Byte order puts capitals before small letters, so "NOTAS.ZIP" comes before "arch01.zip"; an
  // alphabetical order without regard to case would turn them round.
  EXPECT_EQ(hostNames(files), (std::vector<std::string>{"NOTAS.ZIP", "arch01.zip"}));
  for (const FoundEntry& entry : files) EXPECT_EQ(entry.attributes, attribute::archive);

  // The mask adds kinds of entry and does not restrict the search to them: with the folder bit the
  // two plain files are still given, and "old.zip" joins them.
  std::vector<FoundEntry> withFolders = search(dos("*.ZIP"), attribute::folder);
  EXPECT_EQ(hostNames(withFolders),
            (std::vector<std::string>{"NOTAS.ZIP", "arch01.zip", "old.zip"}));
  for (const FoundEntry& entry : withFolders) {
    if (entry.hostName == "old.zip") {
      EXPECT_EQ(entry.attributes, attribute::folder);
    }
    if (entry.hostName == "arch01.zip") {
      EXPECT_EQ(entry.dosName, "ARCH01.ZIP");
    }
  }

  // The hidden bit adds ".oculto.zip" but not "old.zip", for each bit admits its own kind alone.
  // The dot sorts before the letters, so the hidden file comes first.
  std::vector<FoundEntry> hidden = search(dos("*.ZIP"), attribute::hidden);
  EXPECT_EQ(hostNames(hidden),
            (std::vector<std::string>{".oculto.zip", "NOTAS.ZIP", "arch01.zip"}));
  for (const FoundEntry& entry : hidden) {
    if (entry.hostName == ".oculto.zip") {
      EXPECT_EQ(entry.attributes, attribute::hidden | attribute::archive);
    }
  }

  std::vector<FoundEntry> all = search(dos("*.*"), attribute::folder);
  // An ASSERT and not an EXPECT, because the lines below index the first two entries.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[0].hostName, ".");
  EXPECT_EQ(all[1].hostName, "..");
  EXPECT_EQ(all[1].attributes, attribute::folder);
  // The six are ".", "..", "NOTAS.ZIP", "arch01.zip", "old.zip" and "readme". "readme" has no
  // extension, so "*.*" must match names without a dot.
  EXPECT_EQ(all.size(), 6u);  // the hidden file is left out

  EXPECT_TRUE(search(dos("*.ARJ"), attribute::folder).empty());
  DirectorySearch state;
  EXPECT_EQ(this->files.findFirst(dos("NADA\\*.*"), 0, state).error, DosError::pathNotFound);
  // The root of the drive has no folder above it, so its listing gives neither of the dot entries
  // that the listing of any subfolder starts with, even though the host's own root has them.
  for (const FoundEntry& entry : search("C:\\*.*", attribute::folder)) {
    EXPECT_NE(entry.hostName, ".");
    EXPECT_NE(entry.hostName, "..");
  }
}

TEST_F(PosixFilesTest, NamesTooLongForAFullPathGetAnAlias) {
  // 120 letters are far beyond the eight of a DOS name. The alias must be short enough to be put
  // in a full path and must still open what lies inside the folder.
  std::string longName(120, 'a');
  folder.makeFolder(longName);
  folder.write(longName + "/x", "deep");
  std::vector<FoundEntry> found = search(dos("*.*"), attribute::folder);
  // The folder is the only thing made here, so it follows "." and ".." at index 2.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2].dosName, "AAAAAA~1");
  EXPECT_EQ(readThrough(dos("AAAAAA~1\\X")), "deep");
}

TEST_F(PosixFilesTest, ReadsGoAheadButStayTrueToWritesOfAnyHandle) {
  std::string content;
  // 200000 is a multiple of neither block size, so both reads end in a short block: 320 bytes
  // after 390 blocks of 512, and 500 bytes after 285 blocks of 700. The letters repeat every 26
  // bytes, which divides neither size, so a block given twice or left out shows up in the
  // comparison.
  for (int i = 0; i < 200000; ++i) content += static_cast<char>('a' + i % 26);
  folder.write("big", content);
  EXPECT_EQ(readThrough(dos("BIG")), content);
  EXPECT_EQ(readThrough(dos("BIG"), 700), content);

  Outcome<FileHandle> reader = files.openFile(dos("BIG"), FileAccess::read);
  Outcome<FileHandle> writer = files.openFile(dos("BIG"), FileAccess::write);
  ASSERT_TRUE(reader.ok() && writer.ok());
  std::uint8_t block[4];
  // Taking four bytes lets the drive read on past them. The writer then changes bytes 4 to 8
  // through its own handle, and the reader's next four must be the new ones, not what was read
  // ahead.
  EXPECT_EQ(files.readFile(reader.value, block).value, 4u);
  const std::uint8_t changed[] = {'X', 'Y', 'Z', 'W', 'V'};
  EXPECT_EQ(files.seekFile(writer.value, 4, SeekOrigin::start).value, 4u);
  // Five bytes are written and four read back, so the change goes on past the end of the block
  // that is checked.
  EXPECT_EQ(files.writeFile(writer.value, changed).value, 5u);
  EXPECT_EQ(files.readFile(reader.value, block).value, 4u);
  EXPECT_EQ(std::string(block, block + 4), "XYZW");
  EXPECT_EQ(files.closeFile(reader.value), DosError::none);
  EXPECT_EQ(files.closeFile(writer.value), DosError::none);
}

TEST_F(PosixFilesTest, ReadsInPlaceHandOverWhatWasReadAheadAndSeeLaterWrites) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += static_cast<char>('a' + i * 7 % 26);
  folder.write("big", content);
  for (std::size_t block : {512u, 700u}) {
    int handedOver = 0;
    EXPECT_EQ(readThrough(dos("BIG"), block, &handedOver), content) << block;
    // Only a block that starts a read ahead, and the last one, are copied.
    const int blocks = static_cast<int>((content.size() + block - 1) / block);
    // For blocks of 512 there are 391 in the file, so between 352 and 390 must be handed over
    // uncopied; for 700 there are 286, so between 258 and 285. The upper bound holds because at
    // least the first block, which starts a read ahead, is copied.
    EXPECT_GT(handedOver, blocks * 9 / 10) << block;
    EXPECT_LT(handedOver, blocks) << block;
  }

  Outcome<FileHandle> reader = files.openFile(dos("BIG"), FileAccess::read);
  Outcome<FileHandle> writer = files.openFile(dos("BIG"), FileAccess::write);
  ASSERT_TRUE(reader.ok() && writer.ok());
  std::uint8_t block[4];
  ASSERT_EQ(files.readInPlace(reader.value, block).value.size(), 4u);
  // The first call filled the read ahead, so this block comes straight from it: its address is not
  // that of `block`, and its bytes are those at offsets 4 to 7.
  Outcome<std::span<const std::uint8_t>> ahead = files.readInPlace(reader.value, block);
  EXPECT_NE(ahead.value.data(), block);
  EXPECT_EQ(std::string(ahead.value.begin(), ahead.value.end()), content.substr(4, 4));
  const std::uint8_t changed[] = {'X', 'Y', 'Z', 'W', 'V'};
  // Offset 8 is where the reader goes on after two blocks of four, so the change falls exactly on
  // what it would next take from its read ahead.
  EXPECT_EQ(files.seekFile(writer.value, 8, SeekOrigin::start).value, 8u);
  EXPECT_EQ(files.writeFile(writer.value, changed).value, 5u);
  Outcome<std::span<const std::uint8_t>> fresh = files.readInPlace(reader.value, block);
  EXPECT_EQ(std::string(fresh.value.begin(), fresh.value.end()), "XYZW");
  // A seek by 0 from the current place only asks for the position. It is 12, three blocks of four:
  // what was read ahead must not count as read.
  EXPECT_EQ(files.seekFile(reader.value, 0, SeekOrigin::current).value, 12u);
  EXPECT_EQ(files.closeFile(reader.value), DosError::none);
  EXPECT_EQ(files.closeFile(writer.value), DosError::none);
}

// Another program changes the file while the run waits: truncated, rewritten in place with
// other bytes, grown. After the wait the next block is the file's as it is then, and the
// block handed over before the wait still holds what it held.
TEST_F(PosixFilesTest, AfterAWaitThatBlockedNothingReadAheadIsUsed) {
  std::string old;
  for (int i = 0; i < 8192; ++i) old += static_cast<char>('a' + i % 26);
  struct Change {
    const char* name;
    std::string after;     // the file's content after the change
    std::string expected;  // the next 512-byte block read after the wait
  };
  const std::string rewritten(8192, 'R');
  // The reader has taken 512 bytes when the change comes, so each expected text is what the
  // changed file holds from offset 512 on, at most one block. A file of 700 bytes leaves 700 - 512
  // = 188; one cut to 512 leaves nothing, which is a read of zero bytes and not an error. In the
  // grown file the added "NEW" lies past this block, so the old bytes are still right.
  const Change changes[] = {
      {"truncated", "", ""},
      {"cut to its first block", old.substr(0, 512), ""},
      {"rewritten in place", rewritten, rewritten.substr(512, 512)},
      {"rewritten shorter", rewritten.substr(0, 700), rewritten.substr(512, 188)},
      {"grown", old + "NEW", old.substr(512, 512)},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // Each round starts again from the old content and a handle of its own, so no change carries
    // over into the next case.
    folder.write("fwd", old);
    Outcome<FileHandle> reader = files.openFile(dos("FWD"), FileAccess::read);
    ASSERT_TRUE(reader.ok());
    std::uint8_t block[512];
    Outcome<std::span<const std::uint8_t>> first = files.readInPlace(reader.value, block);
    ASSERT_EQ(first.value.size(), 512u);
    folder.write("fwd", change.after);
    // This call tells the drive that the run has waited. It has to come after the change and
    // before the next read; without it the old block would be given, as the last part of this test
    // shows.
    files.waitBlocked();
    // `first` may point into the drive's memory and not into `block`. The wait may drop what was
    // read ahead, but not change the bytes of a block already handed over.
    EXPECT_EQ(std::string(first.value.begin(), first.value.end()), old.substr(0, 512));
    std::uint8_t next[512];
    Outcome<std::span<const std::uint8_t>> got = files.readInPlace(reader.value, next);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(std::string(got.value.begin(), got.value.end()), change.expected);
    EXPECT_EQ(files.closeFile(reader.value), DosError::none);
  }

  // With no wait between, the blocks come from what was read ahead, as a disk cache gives
  // them: the file is read from the host once for all of them.
  folder.write("fwd", old);
  Outcome<FileHandle> reader = files.openFile(dos("FWD"), FileAccess::read);
  ASSERT_TRUE(reader.ok());
  std::uint8_t block[512];
  ASSERT_EQ(files.readFile(reader.value, block).value, 512u);
  folder.write("fwd", "");
  // The file is empty on the host by now, yet a full block comes back with the old bytes 512 to
  // 1023. Reading the host at this point would give 0.
  EXPECT_EQ(files.readFile(reader.value, block).value, 512u);
  EXPECT_EQ(std::string(block, block + 512), old.substr(512, 512));
  EXPECT_EQ(files.closeFile(reader.value), DosError::none);
}

TEST_F(PosixFilesTest, AZeroByteWriteCutsTheFileAtThePosition) {
  folder.write("cut", "0123456789");
  Outcome<FileHandle> handle = files.openFile(dos("CUT"), FileAccess::readWrite);
  ASSERT_TRUE(handle.ok());
  EXPECT_EQ(files.seekFile(handle.value, 0, SeekOrigin::end).value, 10u);
  // The end is at 10, and 10 - 6 = 4. The write of no bytes then makes 4 the file's length, so
  // "0123" stays. It returns 0 because no byte was written, which here is success.
  EXPECT_EQ(files.seekFile(handle.value, -6, SeekOrigin::current).value, 4u);
  EXPECT_EQ(files.writeFile(handle.value, {}).value, 0u);
  EXPECT_EQ(files.closeFile(handle.value), DosError::none);
  EXPECT_EQ(folder.read("cut"), "0123");
}

// A forward file past the 4 GiB mark, nearly all of it a hole: its size, its entry, a seek
// to its last message, the read there and a cut, each with no offset cut down to 32 bits.
TEST_F(PosixFilesTest, AFileBeyondFourGibibytesIsReadAndCutWhereItsLastMessageLies) {
  // Without holes the file would take up more than 4 GiB of real disk space, so the test is
  // skipped there, not failed.
  if (!test::keepsHoles(folder.hostPath())) GTEST_SKIP() << "/tmp keeps no holes in files";
  // Cut down to 32 bits, this offset would be 1000, which lies in the hole behind the first
  // message. A lost upper half would thus give zero bytes or a wrong position, not the text of the
  // last message.
  const std::uint64_t far = test::kFourGibibytes + 1000;  // no block or page boundary
  const std::string first = "SB ALL @ WW < N0CALL $1\r\nPrimero\r\ncuerpo\r\n";
  const std::string last = "\r\n/EX\r\nSB ALL @ WW < N1CALL $2\r\nLejos\r\nfin\r\n/EX\r\n";
  test::writeSparse(folder.host("fwd"), {{0, first}, {far, last}});
  const std::uint64_t size = far + last.size();

  const std::vector<FoundEntry> found = search(dos("FWD"), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attributes, attribute::archive);

  Outcome<FileHandle> handle = files.openFile(dos("FWD"), FileAccess::readWrite);
  ASSERT_TRUE(handle.ok());
  Outcome<bool> device = files.isCharacterDevice(handle.value);
  EXPECT_TRUE(device.ok());
  EXPECT_FALSE(device.value);
  EXPECT_EQ(files.seekFile(handle.value, 0, SeekOrigin::end).value, size);
  // Starting two bytes early takes in the end of the hole, which reads as two zero bytes before
  // the message. The rest of the file is far shorter than 512 bytes, so this read stops at its
  // end.
  EXPECT_EQ(
      files.seekFile(handle.value, static_cast<std::int64_t>(far) - 2, SeekOrigin::start).value,
      far - 2);
  std::vector<std::uint8_t> block(512);
  Outcome<std::size_t> got = files.readFile(handle.value, block);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got.value)),
            std::string(2, '\0') + last);
  // The short read left the position at the end of the file, so going back four bytes gives size -
  // 4, and the read in place must return just the last four.
  EXPECT_EQ(files.seekFile(handle.value, -4, SeekOrigin::current).value, size - 4);
  Outcome<std::span<const std::uint8_t>> inPlace = files.readInPlace(handle.value, block);
  ASSERT_TRUE(inPlace.ok());
  EXPECT_EQ(std::string(inPlace.value.begin(), inPlace.value.end()), "EX\r\n");

  // The closing line "/EX" with its line end is five bytes, so the write of nothing at size - 5
  // removes exactly that line. The position stays at the cut, and the mark written next lands
  // directly behind "fin".
  EXPECT_EQ(files.seekFile(handle.value, -5, SeekOrigin::end).value, size - 5);
  EXPECT_EQ(files.writeFile(handle.value, {}).value, 0u);
  const std::uint8_t mark[] = {0x1A};
  EXPECT_EQ(files.writeFile(handle.value, mark).value, 1u);
  EXPECT_EQ(files.closeFile(handle.value), DosError::none);
  // Reading starts ten bytes before the old end: five of "fin" and its line end, then the five
  // that were cut. Asking for 64 bytes shows that nothing follows the mark.
  EXPECT_EQ(test::readAt(folder.host("fwd"), size - 10, 64), "fin\r\n\x1A");
}

TEST_F(PosixFilesTest, CharacterDevicesAreTold) {
  // C: is the host's root, so this path is /dev/null. It takes whatever is written and gives the
  // end of file on the first read, hence the count of 2 below and then 0.
  Outcome<FileHandle> null = files.openFile("C:\\DEV\\NULL", FileAccess::readWrite);
  ASSERT_TRUE(null.ok());
  EXPECT_TRUE(files.isCharacterDevice(null.value).value);
  EXPECT_EQ(files.setRawTransfer(null.value), DosError::none);
  const std::uint8_t bytes[] = {0x1A, 'x'};
  EXPECT_EQ(files.writeFile(null.value, bytes).value, 2u);
  std::uint8_t into[8];
  EXPECT_EQ(files.readFile(null.value, into).value, 0u);
  EXPECT_EQ(files.closeFile(null.value), DosError::none);

  folder.write("disk", "x");
  Outcome<FileHandle> disk = files.openFile(dos("DISK"), FileAccess::read);
  ASSERT_TRUE(disk.ok());
  // The counterpart of the check above: an ordinary file opened by the same drive must not be
  // taken for a device.
  EXPECT_FALSE(files.isCharacterDevice(disk.value).value);
  EXPECT_EQ(files.closeFile(disk.value), DosError::none);
}

TEST_F(PosixFilesTest, DeleteRemovesOneFile) {
  folder.write("carta.txt", "x");
  EXPECT_EQ(files.deleteFile(dos("CARTA.TXT")), DosError::none);
  EXPECT_FALSE(folder.exists("carta.txt"));
}

// A stamp taken as a writer leaves the file; the cut back goes by it.
class CutFileTest : public PosixFilesTest {
 protected:
  // "carta.txt" holding `bytes`, written through a handle, and its stamp as the handle left it.
  FileStamp written(const std::string& bytes) {
    // The file is put there empty first because the open below needs one that exists, and so that
    // nothing remains of an earlier call in the same test.
    folder.write("carta.txt", "");
    Outcome<FileHandle> handle = files.openFile(dos("CARTA.TXT"), FileAccess::readWrite);
    EXPECT_TRUE(handle.ok());
    // The span only views the bytes of the string, without copying them, so `bytes` has to live
    // until the write is done; as a reference parameter it does.
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    EXPECT_EQ(files.writeFile(handle.value, span).value, bytes.size());
    // The stamp is taken from the open handle, after the write and before the close. Taken any
    // earlier it would describe a file without these bytes, and the cut would refuse it as
    // changed.
    Outcome<FileStamp> stamp = files.stampFile(handle.value);
    EXPECT_TRUE(stamp.ok());
    EXPECT_EQ(files.closeFile(handle.value), DosError::none);
    return stamp.value;
  }
};

TEST_F(CutFileTest, CutsTheStampedFileUnchangedSinceAndPutsTheTailBack) {
  FileStamp stamp = written("de antes\r\nnuevo\r\n");
  EXPECT_EQ(stamp.size, 17u);
  // "de antes" with its line end is 10 bytes and "nuevo" with its own is 7, which gives the 17 of
  // the stamp. Cutting at 10 with an empty tail leaves just the first line.
  EXPECT_EQ(files.cutFile(dos("carta.txt"), 10, {}, stamp), DosError::none);
  EXPECT_EQ(folder.read("carta.txt"), "de antes\r\n");

  stamp = written("abcXYZ");
  const std::uint8_t tail[] = {0x1A, 'd', 'e'};
  // The tail goes in at the cut: three of the six bytes stay, and the three of `tail` replace
  // "XYZ".
  EXPECT_EQ(files.cutFile(dos("carta.txt"), 3, tail, stamp), DosError::none);
  // The expected text is split in two literals because a hex escape takes in every hex digit that
  // follows: written in one piece, the "de" would become part of the escape.
  EXPECT_EQ(folder.read("carta.txt"),
            "abc\x1a"
            "de");
}

TEST_F(CutFileTest, AnotherFileInItsPlaceOrAChangedOneIsLeftAsItIs) {
  struct Change {
    const char* name;
    std::function<void(TempFolder&)> make;
    DosError cause;
    const char* reason;
    // Null where no plain file is left to read under that name: a FIFO, nothing at all, or a
    // folder.
    const char* left;  // what "carta.txt" holds afterwards
  };
  const Change changes[] = {
      {"written to since",
       [](TempFolder& f) { std::ofstream(f.host("carta.txt"), std::ios::app) << "y"; },
       DosError::accessDenied, "it was changed since vorn wrote it", "0123456789y"},
      {"the same size, written at another time",
       [](TempFolder& f) {
         // The access time is left alone and the modification time set to one second after the
         // epoch. Size and bytes are the same as before, so the time alone must give the change
         // away.
         timespec earlier[2] = {{0, UTIME_OMIT}, {1, 0}};
         ::utimensat(AT_FDCWD, f.host("carta.txt").c_str(), earlier, 0);
       },
       DosError::accessDenied, "it was changed since vorn wrote it", "0123456789"},
      {"another file renamed over it",
       [](TempFolder& f) {
         // The new file has the very same bytes and size, so comparing content would not notice
         // it. The refusal names another file, and so must come from which file it is.
         f.write("otra", "0123456789");
         std::rename(f.host("otra").c_str(), f.host("carta.txt").c_str());
       },
       DosError::accessDenied, "another file took its place since vorn wrote it", "0123456789"},
      {"a link in its place",
       [](TempFolder& f) {
         // The link leads to the stamped file itself under its new name. Following it would find
         // the right file, and still the cut must refuse, because the name now holds a link.
         std::rename(f.host("carta.txt").c_str(), f.host("kept").c_str());
         ASSERT_EQ(::symlink("kept", f.host("carta.txt").c_str()), 0);
       },
       DosError::accessDenied, "a symbolic link stands in the file's place", "0123456789"},
      {"a FIFO in its place",
       [](TempFolder& f) {
         // Nobody opens the other end of this FIFO, so the cut has to come back with its refusal
         // and not wait for a partner.
         std::remove(f.host("carta.txt").c_str());
         ASSERT_EQ(::mkfifo(f.host("carta.txt").c_str(), 0600), 0);
       },
       DosError::accessDenied, "it is no longer a plain file", nullptr},
      {"gone", [](TempFolder& f) { std::remove(f.host("carta.txt").c_str()); },
       DosError::fileNotFound, "No such file or directory", nullptr},
      {"a folder in its place",
       [](TempFolder& f) {
         std::remove(f.host("carta.txt").c_str());
         f.makeFolder("carta.txt");
       },
       DosError::accessDenied, "Is a directory", nullptr},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    // The case before may have left a link, a FIFO or a folder under this name, and "kept" beside
    // it. remove_all takes any of them and does not mind if there is none.
    std::filesystem::remove_all(folder.host("carta.txt"));
    std::filesystem::remove_all(folder.host("kept"));
    const FileStamp stamp = written("0123456789");
    change.make(folder);
    // The stamp was made by `files` and is judged here by a drive that never opened the file, so
    // the stamp alone has to carry what the check needs. Being new, this drive also holds no
    // failure text from an earlier case.
    PosixDrive fresh(folder.hostPath());
    const std::uint8_t tail[] = {'t'};
    // Were the file cut in spite of the change, it would hold "0123t", so the comparison with
    // `left` below shows a cut as well as a lost refusal.
    EXPECT_EQ(fresh.cutFile(dos("CARTA.TXT"), 4, tail, stamp), change.cause);
    EXPECT_EQ(fresh.lastFailure(), change.reason);
    if (change.left != nullptr) {
      EXPECT_EQ(folder.read("carta.txt"), change.left);
    }
  }
}

// After a wait that blocked, the next write of a file open for writing checks that its name
// still reaches it: one removed or replaced, or in a folder that was, is not written unseen.
TEST_F(PosixFilesTest, AfterAWaitAWriteIntoAFileNoLongerAtItsNameIsRefused) {
  const std::uint8_t line[] = {'x', '\r', '\n'};
  struct Change {
    const char* name;
    // Runs between the create and the wait, while the drive has the file open. It works on the
    // host directly, so the drive is told nothing of it.
    std::function<void(TempFolder&)> make;
    std::string reason;  // empty: the write goes through
  };
  const Change changes[] = {
      {"nothing changed", [](TempFolder&) {}, ""},
      {"the file removed", [](TempFolder& f) { std::remove(f.host("out/fwd.id").c_str()); },
       folder.host("out/fwd.id") + ": it was removed or replaced while vorn waited"},
      {"the file replaced",
       [](TempFolder& f) {
         // The name exists again after the rename, but it belongs to another file. A check that
         // only asked whether the name is there would let the write go unseen into the old one.
         f.write("out/otro", "");
         std::rename(f.host("out/otro").c_str(), f.host("out/fwd.id").c_str());
       },
       folder.host("out/fwd.id") + ": it was removed or replaced while vorn waited"},
      {"the folder removed and made again",
       [](TempFolder& f) {
         std::filesystem::remove_all(f.host("out"));
         f.makeFolder("out");
       },
       folder.host("out/fwd.id") + ": its folder was removed or replaced while vorn waited"},
      {"the folder renamed away and another made",
       [](TempFolder& f) {
         // The open file still exists, as old/fwd.id, and a file stands at the old name too. Both
         // the file and its folder differ from the ones opened, and the reason given is the
         // folder's.
         std::rename(f.host("out").c_str(), f.host("old").c_str());
         f.makeFolder("out");
         f.write("out/fwd.id", "");
       },
       folder.host("out/fwd.id") + ": its folder was removed or replaced while vorn waited"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::filesystem::remove_all(folder.host("out"));
    std::filesystem::remove_all(folder.host("old"));
    folder.makeFolder("out");
    PosixDrive fresh(folder.hostPath());
    Outcome<FileHandle> log = fresh.createFile(dos("OUT\\fwd.id"));
    ASSERT_TRUE(log.ok());
    change.make(folder);
    // The order matters: the change is made first and the wait reported after it, so the next
    // write is the one that checks. Reads and writes before the report would not look at the name.
    fresh.waitBlocked();
    Outcome<std::size_t> put = fresh.writeFile(log.value, line);
    if (change.reason.empty()) {
      EXPECT_EQ(put.value, 3u);
      EXPECT_EQ(folder.read("out/fwd.id"), "x\r\n");
    } else {
      EXPECT_EQ(put.error, DosError::pathNotFound);
      EXPECT_EQ(fresh.lastFailure(), change.reason);
      // Checked once for each wait: the writes of the error stop's close go where they go.
      EXPECT_EQ(fresh.writeFile(log.value, line).value, 3u);
    }
    EXPECT_EQ(fresh.closeFile(log.value), DosError::none);
  }

  // Only a wait that blocked leads to the check; a file only read is never checked.
  folder.write("out/fwd.id", "");
  // This handle has seen no wait, so the write after the removal goes through with all 3 bytes: a
  // removed file lives on in the host for as long as a descriptor has it open.
  Outcome<FileHandle> log = files.openFile(dos("OUT\\FWD.ID"), FileAccess::write);
  ASSERT_TRUE(log.ok());
  std::remove(folder.host("out/fwd.id").c_str());
  EXPECT_EQ(files.writeFile(log.value, line).value, 3u);
  EXPECT_EQ(files.closeFile(log.value), DosError::none);
  folder.write("fwd", "x");
  Outcome<FileHandle> forward = files.openFile(dos("FWD"), FileAccess::read);
  ASSERT_TRUE(forward.ok());
  std::remove(folder.host("fwd").c_str());
  files.waitBlocked();
  std::uint8_t into[4];
  // The file is gone from its folder and a wait has been reported, but the handle only reads, so
  // its one byte still comes.
  EXPECT_EQ(files.readFile(forward.value, into).value, 1u);
  EXPECT_EQ(files.closeFile(forward.value), DosError::none);
}

}  // namespace
}  // namespace vorn::platform

namespace vorn::platform {
namespace {

using test::PosixDrive;

// What a command line is handed for a path: where an open of it goes, or a create.
TEST_F(PosixFilesTest, AnOpenedHostPathIsWhereTheOpenOrTheCreateGoes) {
  folder.write("venta.txt", "kept");
  folder.write("bolet\xc3\xadn de la red.zip", "PK");
  folder.makeFolder("My Fwd");
  folder.write("My Fwd/fwd", "x");
  folder.write("Doble.txt", "lower");
  folder.write("DOBLE.TXT", "upper");
  struct Case {
    const char* what;
    std::string fullPath;  // as the rules give it, upper case
    // The same path in the letters the user gave. `fullPath` finds a file that exists, while this
    // spelling names one that does not exist yet: "Carta.txt" is new and keeps its small letters,
    // but "VENTA.txt" still gives the existing "venta.txt".
    std::string caseKept;
    // Holds no value when a folder on the way is missing, since neither an open nor a create could
    // go anywhere.
    std::optional<std::string> host;
  };
  // The "Doble.txt" case sets the two spellings against each other: `caseKept` matches one
  // existing file exactly and `fullPath` the other. The answer must follow `fullPath`, because
  // that is the one the open goes by.
  const Case cases[] = {
      {"an existing file by its DOS name", dos("VENTA.TXT"), dos("VENTA.txt"),
       folder.host("venta.txt")},
      {"an existing file by its alias", dos("BOLETN~1.ZIP"), dos("boletn~1.zip"),
       folder.host("bolet\xc3\xadn de la red.zip")},
      {"a new file, named as created", dos("CARTA.TXT"), dos("Carta.txt"),
       folder.host("Carta.txt")},
      {"a file in a folder with a space", dos("MY FWD\\FWD"), dos("My Fwd\\fwd"),
       folder.host("My Fwd/fwd")},
      {"a new file in that folder", dos("MY FWD\\NUEVO.TXT"), dos("My Fwd\\nuevo.txt"),
       folder.host("My Fwd/nuevo.txt")},
      {"a folder", dos("MY FWD\\"), dos("My Fwd\\"), folder.host("My Fwd/")},
      {"the open's exact name wins, as it does for the open", dos("DOBLE.TXT"), dos("Doble.txt"),
       folder.host("DOBLE.TXT")},
      {"a missing folder on the way", dos("NADA\\X.TXT"), dos("nada\\x.txt"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.openedHostPath(c.fullPath, c.caseKept), c.host) << c.what;
  }
  // Asking where a create would go must not create anything.
  EXPECT_FALSE(folder.exists("Carta.txt"));
}

TEST_F(PosixFilesTest, ANameWithoutWildcardsMatchesItsHiddenEntry) {
  folder.write(".txt", "created by an empty extract name");
  folder.write("carta.txt", "x");
  // With a mask of 0 a hidden entry is normally left out, but a pattern without wildcards names
  // one file, so it is given, with its hidden bit set in the attributes.
  const std::vector<FoundEntry> exact = search(dos(".TXT"), 0);
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0].hostName, ".txt");
  EXPECT_EQ(exact[0].attributes, attribute::hidden | attribute::archive);
  // A wildcard search still leaves it out.
  const std::vector<FoundEntry> matched = search(dos("*.TXT"), 0);
  ASSERT_EQ(matched.size(), 1u);
  EXPECT_EQ(matched[0].hostName, "carta.txt");
  EXPECT_TRUE(search(dos("?.TXT"), 0).empty());
  // "carta.txt" has five letters before its dot and cannot match a single "?", so the one entry is
  // ".txt": the "?" also matches no character at all. Only the mask kept it out of the search
  // above.
  EXPECT_EQ(search(dos("?.TXT"), attribute::hidden).size(), 1u);
}

// Each request meets each host refusal it can meet here, and the reason given after it is
// the host's own error number in its words: a file on the way where a folder should be, a
// loop of links, a folder where a file should be, no descriptor left.
TEST_F(PosixFilesTest, EachRefusalOfEachRequestGivesTheHostsReason) {
  folder.write("carta.txt", "x");
  folder.makeFolder("sub");
  folder.write("sub/dentro.txt", "y");
  // A link that points to itself never resolves, which makes the host answer with its error for
  // too many links.
  ASSERT_EQ(::symlink("loop", folder.host("loop").c_str()), 0);
  enum class Request { open, create, remove, search };
  struct Case {
    const char* name;
    Request request;
    std::string path;
    DosError cause;
    const char* reason;
  };
  const Case cases[] = {
      {"open, a file on the way", Request::open, "CARTA.TXT\\X.TXT", DosError::pathNotFound,
       "Not a directory"},
      {"create, a file on the way", Request::create, "CARTA.TXT\\X.TXT", DosError::pathNotFound,
       "Not a directory"},
      {"delete, a file on the way", Request::remove, "CARTA.TXT\\X.TXT", DosError::pathNotFound,
       "Not a directory"},
      {"search, a file on the way", Request::search, "CARTA.TXT\\*.*", DosError::pathNotFound,
       "Not a directory"},
      {"open, a loop of links", Request::open, "loop\\X.TXT", DosError::pathNotFound,
       "Too many levels of symbolic links"},
      {"create, a loop of links", Request::create, "loop\\X.TXT", DosError::pathNotFound,
       "Too many levels of symbolic links"},
      {"delete, a loop of links", Request::remove, "loop\\X.TXT", DosError::pathNotFound,
       "Too many levels of symbolic links"},
      {"search, a loop of links", Request::search, "loop\\*.*", DosError::pathNotFound,
       "Too many levels of symbolic links"},
      {"open, a folder", Request::open, "SUB", DosError::accessDenied, "Is a directory"},
      {"create, a folder", Request::create, "SUB", DosError::accessDenied, "Is a directory"},
      {"delete, a folder", Request::remove, "SUB", DosError::accessDenied, "Is a directory"},
      {"open, missing", Request::open, "NADA.TXT", DosError::fileNotFound,
       "No such file or directory"},
      {"delete, missing", Request::remove, "NADA.TXT", DosError::fileNotFound,
       "No such file or directory"},
      {"search, missing", Request::search, "NADA.*", DosError::fileNotFound,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new drive for each case, so the reason read below comes from this request and cannot be
    // left over from the one before.
    PosixDrive fresh(folder.hostPath());
    DirectorySearch search;
    // Only the branch chosen by `c.request` is evaluated, so one request is made for each case.
    // The conditional brings the different result types down to the one DosError that is compared.
    const DosError cause =
        c.request == Request::open     ? fresh.openFile(dos(c.path), FileAccess::read).error
        : c.request == Request::create ? fresh.createFile(dos(c.path)).error
        : c.request == Request::remove ? fresh.deleteFile(dos(c.path))
                                       : fresh.findFirst(dos(c.path), 0, search).error;
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(fresh.lastFailure(), c.reason);
  }

  // No descriptor left: a file cannot be opened, nor a folder read to find or create a name.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The drive and the three paths are made before the limit drops, so the shortage meets only the
  // requests under test.
  PosixDrive fresh(folder.hostPath());
  const std::string carta = dos("carta.txt");
  const std::string nueva = dos("SUB\\NUEVA.TXT");
  const std::string pattern = dos("SUB\\*.TXT");
  std::vector<int> taken;
  struct rlimit low = saved;
  // Only the soft limit is lowered. The hard one stays as it was, so the process may raise its
  // soft limit again afterwards.
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  // Opens /dev/null until the host refuses, which uses up what is left below the limit of 64. Each
  // descriptor is kept in `taken` so that it can be given back.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  // Results are stored here and compared only after the limit is restored, so a failed check does
  // not have to be reported, or the test left, while no file can be opened. Each reason is copied
  // before the next request replaces it.
  const DosError opened = fresh.openFile(carta, FileAccess::read).error;
  const std::string openReason = fresh.lastFailure();
  const DosError created = fresh.createFile(nueva).error;
  const std::string createReason = fresh.lastFailure();
  DirectorySearch search;
  const DosError searched = fresh.findFirst(pattern, 0, search).error;
  const std::string searchReason = fresh.lastFailure();
  // The descriptors are closed and the old limit put back before the comparisons, because later
  // tests run in this same process.
  for (int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(opened, DosError::noFreeHandle);
  EXPECT_EQ(openReason, "Too many open files");
  EXPECT_EQ(created, DosError::noFreeHandle);
  EXPECT_EQ(createReason, "Too many open files");
  EXPECT_EQ(searched, DosError::noFreeHandle);
  EXPECT_EQ(searchReason, "Too many open files");
}

// A file is written only where it is: a symbolic link in its name's place, to a file or to
// nothing, is refused for every open that writes and for a create, and what it points at stays
// as it was; it is still read through, and a link to a folder on the way is followed.
TEST_F(PosixFilesTest, NoFileIsWrittenThroughALinkInItsNamesPlace) {
  folder.write("fuera.txt", "kept");
  folder.makeFolder("real");
  ASSERT_EQ(::symlink("fuera.txt", folder.host("carta.txt").c_str()), 0);
  // This link holds a full path and the one to "fuera.txt" a relative name. The reason quotes the
  // target as the link holds it, so the two expected texts differ in form. Nothing exists at
  // "nada.txt", and a create that followed the link would make it.
  ASSERT_EQ(::symlink(folder.host("nada.txt").c_str(), folder.host("nueva.txt").c_str()), 0);
  ASSERT_EQ(::symlink("real", folder.host("linked").c_str()), 0);
  const std::string toFuera = "a symbolic link (to fuera.txt), which vorn does not write through";
  const std::string toNada =
      "a symbolic link (to " + folder.host("nada.txt") + "), which vorn does not write through";
  struct Case {
    const char* name;
    std::optional<FileAccess> open;  // a create without one
    const char* path;
    // A reference to one of the two strings above, which therefore have to outlive the table.
    const std::string& reason;
  };
  const Case cases[] = {
      {"open to write", FileAccess::write, "CARTA.TXT", toFuera},
      {"open to read and write", FileAccess::readWrite, "carta.txt", toFuera},
      {"create", std::nullopt, "CARTA.TXT", toFuera},
      {"open to write, a link to nothing", FileAccess::write, "NUEVA.TXT", toNada},
      {"create, a link to nothing", std::nullopt, "nueva.txt", toNada},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome<FileHandle> opened =
        c.open ? files.openFile(dos(c.path), *c.open) : files.createFile(dos(c.path));
    EXPECT_EQ(opened.error, DosError::accessDenied);
    EXPECT_EQ(files.lastFailure(), c.reason);
  }
  // The refusals alone do not prove that nothing happened, so the target's bytes are compared and
  // the missing target must still be missing.
  EXPECT_EQ(folder.read("fuera.txt"), "kept");
  EXPECT_FALSE(folder.exists("nada.txt"));
  EXPECT_EQ(readThrough(dos("CARTA.TXT")), "kept");

  // The last name decides: here the link is a folder on the way, which is followed, so the file
  // appears in "real" with the letters given. "NUEVA.TXT" is refused in the folder above only
  // because a link of that name stands there.
  const Outcome<FileHandle> inLinkedFolder = files.createFile(dos("LINKED\\NUEVA.TXT"));
  ASSERT_TRUE(inLinkedFolder.ok());
  EXPECT_EQ(files.closeFile(inLinkedFolder.value), DosError::none);
  EXPECT_TRUE(folder.exists("real/NUEVA.TXT"));
  // The next refusal gives its own reason again.
  EXPECT_EQ(files.openFile(dos("NADA.TXT"), FileAccess::write).error, DosError::fileNotFound);
  EXPECT_EQ(files.lastFailure(), "No such file or directory");
}

TEST_F(PosixFilesTest, HostPathsAndReasonsForWhatFailed) {
  folder.write("Carta.txt", "x");
  folder.makeFolder("sub");
  EXPECT_EQ(files.hostPathOf(dos("CARTA.TXT")), folder.host("Carta.txt"));
  // No such file exists, so the name is given as asked, in the folder found for it. If the folder
  // is missing there is no host path to give, and the answer is an empty string.
  EXPECT_EQ(files.hostPathOf(dos("nueva.txt")), folder.host("nueva.txt"));
  EXPECT_EQ(files.hostPathOf(dos("NADA\\X.TXT")), "");

  EXPECT_EQ(files.openFile(dos("NADA.TXT"), FileAccess::read).error, DosError::fileNotFound);
  EXPECT_EQ(files.lastFailure(), "No such file or directory");
  EXPECT_EQ(files.openFile(dos("SUB"), FileAccess::read).error, DosError::accessDenied);
  EXPECT_EQ(files.lastFailure(), "Is a directory");
  EXPECT_EQ(files.createFile(dos("NADA\\X.TXT")).error, DosError::pathNotFound);
  EXPECT_EQ(files.lastFailure(), "No such file or directory");
}

}  // namespace
}  // namespace vorn::platform

namespace vorn::platform {
namespace {

using test::PosixDrive;

// A forward file that is a FIFO nobody writes to: the open, and then the read of one whose
// writer says nothing, block until an ending signal ends the run.
TEST(PosixDriveDeathTest, ABlockingOpenOrReadIsEndedBySignals) {
  // Without a writer, opening the FIFO to read blocks by itself. With one, the open succeeds and
  // the read blocks, because the writer holds its end open and sends nothing.
  for (bool writerOpen : {false, true}) {
    // Made out here: the run that dies by the signal removes nothing.
    test::TempFolder folder;
    const std::string fifo = folder.hostPath() + "/fwd";
    // The statement runs in a process of its own, which must die by SIGTERM. The pattern is
    // anchored at both ends, so the error output has to be the ending work's text once and nothing
    // else; "the call returned" would fail it.
    EXPECT_EXIT(
        {
          if (mkfifo(fifo.c_str(), 0600) != 0) std::abort();
          SignalWatch signals;
          signals.addEndingWork([] { std::fputs("ending work done", stderr); });
          PosixDrive files(signals);
          const pid_t parent = getpid();
          if (fork() == 0) {
            // Opening the write end waits for a reader, so this child and the process under test
            // release each other from their opens, and only then does the time below begin to run.
            int writer = -1;
            if (writerOpen) writer = ::open(fifo.c_str(), O_WRONLY);
            // Leaves the parent time to get into the blocking call, so that the signal finds it
            // waiting there.
            usleep(100 * 1000);
            kill(parent, SIGTERM);
            // The write end stays open well past the signal. Closing it sooner would give the read
            // an end of file, and the call could return for that reason instead.
            usleep(300 * 1000);
            if (writer >= 0) ::close(writer);
            // _exit leaves at once, without running the exit handlers and output buffers that the
            // child copied from its parent.
            _exit(0);
          }
          Outcome<FileHandle> opened = files.openFile(folder.dosPath() + "\\FWD", FileAccess::read);
          std::uint8_t byte[1];
          if (opened.ok()) files.readFile(opened.value, byte);
          std::fputs("the call returned", stderr);
        },
        ::testing::KilledBySignal(SIGTERM), "^ending work done$")
        << (writerOpen ? "read" : "open");
  }
}

}  // namespace
}  // namespace vorn::platform

namespace vorn::platform {
namespace {

using test::PosixDrive;

// Reads that never block, of a device without end and of a disk file gone through again and
// again: a signal that comes while they go on ends the run at the next host read.
TEST(PosixDriveDeathTest, AReadThatNeverBlocksIsEndedBySignals) {
  test::TempFolder folder;
  // 1 MiB is 2048 blocks of 512 bytes, so the loop below takes many blocks before each return to
  // the start.
  folder.write("fwd", std::string(1024 * 1024, 'a'));
  struct Case {
    const char* what;
    std::string path;
  };
  for (const Case& c :
       {Case{"device", "C:\\DEV\\ZERO"}, Case{"disk file", folder.dosPath() + "\\FWD"}}) {
    // Each of the three signals is tried on both paths, and the process must be ended by the very
    // signal that was sent, not by one common to them all.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
      EXPECT_EXIT(
          {
            SignalWatch signals;
            signals.addEndingWork([] { std::fputs("ending work done", stderr); });
            PosixDrive files(signals);
            Outcome<FileHandle> opened = files.openFile(c.path, FileAccess::read);
            if (!opened.ok()) std::abort();
            const pid_t parent = getpid();
            if (fork() == 0) {
              // Gives the reading loop time to be under way, so the signal arrives between or
              // during reads that do not block.
              usleep(50 * 1000);
              kill(parent, signal);
              _exit(0);
            }
            std::uint8_t block[512];
            for (;;) {
              const Outcome<std::size_t> got = files.readFile(opened.value, block);
              if (!got.ok()) std::abort();
              // Zero bytes is the end of the disk file, and going back to the start keeps the
              // reads coming. The device never ends, so this is not needed there. The loop has no
              // exit of its own: only the signal, or an abort after a failed read, ends it.
              if (got.value == 0) files.seekFile(opened.value, 0, SeekOrigin::start);
            }
          },
          ::testing::KilledBySignal(signal), "^ending work done$")
          << c.what << " " << signal;
    }
  }
}

}  // namespace
}  // namespace vorn::platform
