// SPDX-License-Identifier: MIT
#pragma once
// The operating system's file services, seen the DOS way: drive letters, full paths such as
// C:\FBB\FWD (built by the file-name rules), 8.3 names, handles, and the DOS cause of every
// refusal. Implementations: the host's (POSIX) and a fault-injecting double for tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/text.h"

namespace vorn::platform {

// Why a service refused, as the DOS extended error code names it.
enum class DosError : std::uint8_t {
  none = 0x00,
  invalidFunction = 0x01,
  fileNotFound = 0x02,
  pathNotFound = 0x03,
  noFreeHandle = 0x04,
  accessDenied = 0x05,
  invalidHandle = 0x06,
  noMemory = 0x08,
  invalidDrive = 0x0F,
  noMoreFiles = 0x12,
  // The hardware faults.
  writeProtected = 0x13,
  unknownUnit = 0x14,
  notReady = 0x15,
  unreadableMedium = 0x17,
  writeFault = 0x1D,
  readFault = 0x1E,
  generalFault = 0x1F,
  sharingViolation = 0x20,
  lockViolation = 0x21,
  folderFull = 0x52,  // no room for another entry in the folder
};

// The result of a service: its value when `error` is none.
template <typename T>
struct Outcome {
  T value{};
  DosError error = DosError::none;
  // The host's own error number behind `error`, where the host gave one (0 otherwise): what
  // the line after an error stop names.
  int hostError = 0;
  bool ok() const { return error == DosError::none; }
};

using FileHandle = int;

enum class FileAccess : std::uint8_t { read, write, readWrite };
enum class SeekOrigin : std::uint8_t { start, current, end };

// The attribute byte of a directory entry.
namespace attribute {
inline constexpr std::uint8_t readOnly = 0x01;
inline constexpr std::uint8_t hidden = 0x02;
inline constexpr std::uint8_t system = 0x04;
inline constexpr std::uint8_t volumeLabel = 0x08;
inline constexpr std::uint8_t folder = 0x10;
inline constexpr std::uint8_t archive = 0x20;
}  // namespace attribute

// One match of a directory search.
struct FoundEntry {
  std::string hostName;  // as the file system stores it
  std::string dosName;   // its DOS name or short alias: what a DOS path names it by
  std::uint8_t attributes = 0;

  // What a listing shows: the host's own name, letter case kept, when that is the entry's DOS
  // name; its alias otherwise (a long name, a second dot, a byte from 0x80 up, a name another
  // entry took), which fits 8 + 3, shows only printable characters and, typed, reaches it.
  const std::string& shownName() const {
    if (hostName.size() != dosName.size()) return dosName;
    for (std::size_t i = 0; i < hostName.size(); ++i) {
      if (upperCaseByte(hostName[i]) != dosName[i]) return dosName;
    }
    return hostName;
  }
};

// The state of one directory search, owned by its caller. The matches are taken when the
// search starts, so deleting them while it goes on is safe.
struct DirectorySearch {
  std::vector<FoundEntry> matches;
  std::size_t next = 0;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // The current drive letter, upper case.
  virtual char currentDrive() = 0;
  // The current folder of `drive` (upper case) in DOS form: DOS names joined with "\", no
  // leading "\", empty for the root. nullopt for a drive that does not exist.
  virtual std::optional<std::string> currentFolder(char drive) = 0;

  // Opens an existing file. A missing last component is fileNotFound, a missing folder on the
  // way pathNotFound, a folder accessDenied.
  virtual Outcome<FileHandle> openFile(const std::string& fullPath, FileAccess access) = 0;
  // Creates a file with ordinary attributes and opens it for reading and writing. A file that
  // is already there is opened as it is, never cut: a file that an open just missed (the host
  // said it was not there) keeps its content. A new file gets the last component's letter
  // case as given.
  virtual Outcome<FileHandle> createFile(const std::string& fullPath) = 0;
  // The handle is gone afterwards, also when an error is reported.
  virtual DosError closeFile(FileHandle handle) = 0;

  // Reads up to into.size() bytes from the file position; 0 bytes read is the end of the file.
  virtual Outcome<std::size_t> readFile(FileHandle handle, std::span<std::uint8_t> into) = 0;
  // Reads as readFile does, but may hand over the bytes where the host already holds them
  // instead of copying them into `into`; they stay valid until the next call on the handle.
  virtual Outcome<std::span<const std::uint8_t>> readInPlace(FileHandle handle,
                                                             std::span<std::uint8_t> into) {
    const Outcome<std::size_t> got = readFile(handle, into);
    return {into.first(got.ok() ? got.value : 0), got.error};
  }
  // Writes at the file position; a count below bytes.size() is a full disk. Zero bytes cut
  // the file at the position.
  virtual Outcome<std::size_t> writeFile(FileHandle handle,
                                         std::span<const std::uint8_t> bytes) = 0;
  // The program has waited for something outside it (a key not yet typed, a command): any
  // file may have changed meanwhile, so nothing read ahead of the program's position is used
  // again, and the next read comes from the file as it is now.
  virtual void waitBlocked() {}
  // Moves the file position; gives the new position from the start.
  virtual Outcome<std::uint64_t> seekFile(FileHandle handle, std::int64_t offset,
                                          SeekOrigin origin) = 0;

  // Whether the handle is a character device rather than a disk file.
  virtual Outcome<bool> isCharacterDevice(FileHandle handle) = 0;
  // Switches a character device to raw (unfiltered) transfer.
  virtual DosError setRawTransfer(FileHandle handle) = 0;

  // Starts a search of `pattern`, a full path whose last component may hold "*" and "?",
  // giving the first match. Ordinary files always match; hidden, system and folder entries
  // only when `attributeMask` holds their bit. No match is fileNotFound, a missing folder
  // pathNotFound.
  virtual Outcome<FoundEntry> findFirst(const std::string& pattern, std::uint8_t attributeMask,
                                        DirectorySearch& search) = 0;
  // The next match of a started search; noMoreFiles after the last.
  virtual Outcome<FoundEntry> findNext(DirectorySearch& search) = 0;

  // Deletes one file (no wildcards); a read-only file or a folder is accessDenied.
  virtual DosError deleteFile(const std::string& fullPath) = 0;
  // The bytes free on the file system that holds `folderPath`, a full path ending in a
  // separator (a host drive may hold many); invalidDrive for a drive that does not exist.
  virtual Outcome<std::uint64_t> freeSpace(const std::string& folderPath) = 0;

  // Takes this run's advisory lock on a folder, `folderPath` a full path ending in a separator,
  // so that no other run works in it meanwhile. It is held until the file services are gone,
  // or the process is, however it ends, and no command the run starts gets it; a folder this
  // run holds already is not locked again. lockViolation when another process holds it;
  // fileNotFound or pathNotFound when there is no such folder.
  virtual DosError lockFolder(const std::string& folderPath) = 0;
  // The host's number of the process holding the lock of `folderPath` that lockFolder was
  // refused; 0 when the host cannot tell.
  virtual int lockHolder(const std::string& folderPath) = 0;

  // The host path that an open of `fullPath` reaches, or, where there is no such entry, the
  // one that a create of `caseKept` (the same path with the name's own letters) makes; a path
  // ending in a separator gives its folder, ending in "/". nullopt when a folder on the way is
  // missing.
  virtual std::optional<std::string> openedHostPath(const std::string& fullPath,
                                                    const std::string& caseKept) = 0;

  // For the line that says what failed: the host path that a full path names, its last
  // component as the path gives it when there is no such entry; empty when a folder on the
  // way is missing.
  virtual std::string hostPathOf(const std::string& fullPath) = 0;
  // The host's own words for why the last call that failed (or wrote short) did so; empty
  // when it gave none.
  virtual std::string lastFailure() = 0;
};

}  // namespace vorn::platform
