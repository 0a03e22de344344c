// SPDX-License-Identifier: MIT
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/text.h"
#include "platform/dos_names.h"
#include "platform/posix/folder_cache.h"
#include "platform/posix/lock_holders.h"
#include "platform/posix/posix_errors.h"
#include "platform/posix/posix_folders.h"

namespace vorn::platform {
namespace {

// Offsets, sizes and inode numbers in 64 bits on every host, 32-bit ones too (the build asks
// for them): a forward file past 2 GiB is a disk file, read and positioned to its end, and a
// position kept as std::uint64_t reaches the host as it is.
static_assert(sizeof(off_t) == sizeof(std::uint64_t) && sizeof(ino_t) == sizeof(std::uint64_t),
              "build with _FILE_OFFSET_BITS=64");

// How far a read of a disk file goes ahead of what was asked, as a disk cache would.
constexpr std::size_t kReadAhead = 64 * 1024;

// Asks the host at the moment of the call, so the answer covers permissions, access lists and a
// read-only mount, not just the mode bits.
bool isWritable(const std::string& hostPath) {
  return ::access(hostPath.c_str(), W_OK) == 0;
}

// `lstat` looks at the name itself and not at what it points to. A name that is missing or can't
// be looked at counts as no link, which leaves the caller's next step to report the failure.
bool isLink(const std::string& hostPath) {
  struct stat status;
  return ::lstat(hostPath.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Builds the DOS attribute byte from what the entry leads to, since `stat` follows links: a link
// to a folder shows as a folder. When `stat` fails, as for a dangling link, only the hidden bit
// can be set. `hostName` must not be empty, because its first character is read.
std::uint8_t attributesOf(const std::string& hostPath, const std::string& hostName) {
  std::uint8_t attributes = 0;
  struct stat status;
  if (::stat(hostPath.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      attributes |= attribute::folder;
    } else {
      // A FIFO or device gets no archive bit but can still be marked read-only.
      if (S_ISREG(status.st_mode)) attributes |= attribute::archive;
      if (!isWritable(hostPath)) attributes |= attribute::readOnly;
    }
  }
  if (hostName.front() == '.') attributes |= attribute::hidden;
  return attributes;
}

// Hidden, system and folder entries need their bit in the mask; the others always match.
bool maskAdmits(std::uint8_t attributes, std::uint8_t mask) {
  constexpr std::uint8_t special = attribute::hidden | attribute::system | attribute::folder;
  // With a mask of 0, a hidden file keeps its hidden bit here and is turned away; a read-only
  // archive file has neither bit in `special`, so the result is 0 and it passes.
  return (attributes & special & ~mask) == 0;
}

// The value -1 can't be mistaken for a handle, as handles are descriptor numbers. Callers pass the
// result of `refusedAs` and its kin, so the failure is already recorded for `lastFailure`.
Outcome<FileHandle> refused(DosError cause) {
  return {.value = -1, .error = cause};
}

// The host's error number for a path that resolution refused: the host's own when it gave
// one, else that of a missing entry.
template <typename T>
int errorNumberOf(const Outcome<T>& resolution) {
  return resolution.hostError != 0 ? resolution.hostError : ENOENT;
}

}  // namespace

// The state behind one handle. For a disk file `position` is the one that counts, because
// positioned reads and writes leave the host's own offset alone; for anything else the host keeps
// the position and only `descriptor` is used.
struct PosixFiles::OpenFile {
  int descriptor = -1;
  bool diskFile = false;  // a regular file: positioned reads and writes, read-ahead
  // Device and inode together tell whether two handles are open on the same file; they are filled
  // in for disk files only.
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t position = 0;
  // Aligned for the host's copy into it; allocated at the first read.
  struct Block {
    alignas(64) std::array<std::uint8_t, kReadAhead> bytes;
  };
  std::unique_ptr<Block> readAhead;
  // The block holds the file's bytes from `readAheadStart` up to, but not including,
  // `readAheadStart + readAheadLength`. A length of 0 means nothing is held, whatever the start
  // says.
  std::uint64_t readAheadStart = 0;
  std::size_t readAheadLength = 0;
};

PosixFiles::PosixFiles(std::string workingFolder) : workingFolder_(std::move(workingFolder)) {}

// Only the address is kept, so the watch must outlive this object.
PosixFiles::PosixFiles(SignalWatch& signals) : signals_(&signals) {}

int PosixFiles::openHost(const std::string& hostPath, int flags) {
  // A FIFO's open blocks until its other end is opened: an ending signal interrupts it.
  for (;;) {
    // `O_NOCTTY` keeps a terminal opened by name from becoming the controlling terminal. The mode
    // 0666 matters only when the flags hold `O_CREAT`, and the process's umask narrows it.
    const int descriptor = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    // Any failure but an interruption goes back with `errno` untouched, as callers read the cause
    // from it.
    if (descriptor >= 0 || errno != EINTR) return descriptor;
    interrupted();
  }
}

void PosixFiles::interrupted() {
  // The signal check may make calls of its own, so `errno` is put back after it.
  const int saved = errno;
  endIfSignalled();
  errno = saved;
}

void PosixFiles::endIfSignalled() {
  // Without a watch this does nothing, and an interrupted call is simply tried again.
  if (signals_ != nullptr) signals_->endIfSignalled();
}

PosixFiles::~PosixFiles() {
  for (auto& [handle, file] : open_) ::close(file->descriptor);
  // Folder locks are kept apart from `open_`, so they need their own loop; closing the descriptor
  // gives the lock up.
  for (const LockedFolder& folder : locked_) ::close(folder.descriptor);
}

char PosixFiles::currentDrive() {
  return 'C';
}

std::optional<std::string> PosixFiles::currentFolder(char drive) {
  if (drive != 'C') return std::nullopt;
  std::string folder = workingFolder_;
  if (folder.empty()) {
    std::vector<char> buffer(4096);
    // `ERANGE` means the path did not fit, so the buffer doubles from 4096 to 8192 and on. Any
    // other error, such as a working folder that was removed, ends the search without an answer.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return std::nullopt;
      buffer.resize(buffer.size() * 2);
    }
    folder = buffer.data();
  }
  Outcome<std::string> dosFolder = dosFolderOf(folders_, folder);
  if (!dosFolder.ok()) return std::nullopt;
  return dosFolder.value;
}

// The pointer stays good until `closeFile` erases the entry: the map owns each `OpenFile` through
// a pointer, so opening other files does not move it. An unknown handle gives null.
PosixFiles::OpenFile* PosixFiles::find(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : it->second.get();
}

// Takes over the descriptor and uses its number as the handle. The host may hand out the same
// number again after a close, which is fine because `closeFile` has dropped the old entry by then.
Outcome<FileHandle> PosixFiles::keep(int descriptor) {
  auto file = std::make_unique<OpenFile>();
  file->descriptor = descriptor;
  struct stat status;
  // A failed `fstat` is not an error here: the handle is then served like a device, with plain
  // reads, writes and seeks.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    file->diskFile = true;
    file->device = status.st_dev;
    file->inode = status.st_ino;
  }
  open_[descriptor] = std::move(file);
  return {descriptor};
}

Outcome<FileHandle> PosixFiles::openFile(const std::string& fullPath, FileAccess access) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refused(refusedAs(resolved.error, errorNumberOf(resolved)));
  // The path can resolve while its last name has no entry on the host; `createFile` goes on from
  // there, an open can't.
  if (!resolved.value.hostName) return refused(refusedAs(DosError::fileNotFound, ENOENT));
  std::string hostPath = resolved.value.hostPath();
  const bool writes = access != FileAccess::read;
  // Only writing is barred from a link; a read follows it.
  if (writes && isLink(hostPath)) return refused(refusedLink(hostPath));
  struct stat status;
  // The host would let a folder be opened for reading, so folders have to be turned away before
  // the open.
  if (::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return refused(refusedAs(DosError::accessDenied, EISDIR));
  }
  int flags = access == FileAccess::read    ? O_RDONLY
              : access == FileAccess::write ? O_WRONLY
                                            : O_RDWR;
  // A link put in the name's place after the look above is refused by the open itself.
  int descriptor = openHost(hostPath, writes ? flags | O_NOFOLLOW : flags);
  // A failed open for writing may be `O_NOFOLLOW` meeting a link, which `failedWriting` tells
  // apart from other causes.
  if (descriptor < 0) return refused(writes ? failedWriting(errno, hostPath) : failedWith(errno));
  return keep(descriptor);
}

Outcome<FileHandle> PosixFiles::createFile(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refused(refusedAs(resolved.error, errorNumberOf(resolved)));
  // With no last component the path names a folder itself, so there is no file name to create.
  if (resolved.value.lastComponent.empty()) {
    return refused(refusedAs(DosError::accessDenied, EISDIR));
  }
  std::string hostPath = resolved.value.hostPath();
  // These checks apply to an entry that is already there; a new name goes straight to the open.
  if (resolved.value.hostName) {
    if (isLink(hostPath)) return refused(refusedLink(hostPath));
    struct stat status;
    if (::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return refused(refusedAs(DosError::accessDenied, EISDIR));
    }
    if (!isWritable(hostPath)) return refused(refusedAs(DosError::accessDenied, EACCES));
  }
  int descriptor = openHost(hostPath, O_RDWR | O_CREAT | O_NOFOLLOW);
  if (descriptor < 0) return refused(failedWriting(errno, hostPath));
  return keep(descriptor);
}

DosError PosixFiles::closeFile(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return DosError::invalidHandle;
  int result = ::close(it->second->descriptor);
  // Kept before the erase, which frees memory and could change `errno`.
  int closeError = errno;
  // The entry goes even when the close failed, so the same number is not closed a second time
  // after the host may have given it to another file.
  open_.erase(it);
  return result == 0 ? DosError::none : failedWith(closeError);
}

// Serves a read from the handle's block and refills the block at the current position whenever it
// runs out. The result is shorter than `into` only at the end of the file or when a fault follows
// bytes already copied.
Outcome<std::size_t> PosixFiles::readAhead(OpenFile& file, std::span<std::uint8_t> into) {
  // Plain `new` leaves the 64 KiB unset, where `make_unique` would clear them first for nothing.
  if (!file.readAhead) file.readAhead.reset(new OpenFile::Block);
  // Most reads lie whole in what was read ahead.
  if (file.position >= file.readAheadStart &&
      file.position - file.readAheadStart + into.size() <= file.readAheadLength) {
    std::memcpy(into.data(), file.readAhead->bytes.data() + (file.position - file.readAheadStart),
                into.size());
    file.position += into.size();
    return {into.size()};
  }
  std::size_t done = 0;
  // Take 100 bytes wanted at position 65500 with 65536 held from 0: the first pass copies 36, the
  // second finds position 65536 outside the block and refills it from there, and the third copies
  // the other 64.
  while (done < into.size()) {
    std::uint64_t start = file.readAheadStart;
    if (file.position >= start && file.position < start + file.readAheadLength) {
      std::size_t offset = static_cast<std::size_t>(file.position - start);
      std::size_t count = std::min(file.readAheadLength - offset, into.size() - done);
      std::memcpy(into.data() + done, file.readAhead->bytes.data() + offset, count);
      done += count;
      file.position += count;
      continue;
    }
    // A disk read seldom stops for a signal, so waiting for `EINTR` would not be enough; the check
    // comes before each host read.
    endIfSignalled();
    // Asks for a whole block however little is wanted. This overwrites the bytes that an earlier
    // `readInPlace` on this handle may have handed out.
    ssize_t got = ::pread(file.descriptor, file.readAhead->bytes.data(), kReadAhead,
                          static_cast<off_t>(file.position));
    if (got < 0) {
      if (errno == EINTR) {
        interrupted();
        continue;
      }
      if (done > 0) break;  // the fault comes again with the next read
      return {.error = failedWith(errno)};
    }
    // End of file: what was copied so far is the answer, 0 bytes if there was nothing.
    if (got == 0) break;
    // Start and length change only after a read that brought something, so the next pass is sure
    // to find the position inside the block and to move on.
    file.readAheadStart = file.position;
    file.readAheadLength = static_cast<std::size_t>(got);
  }
  return {done};
}

Outcome<std::size_t> PosixFiles::readFile(FileHandle handle, std::span<std::uint8_t> into) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  if (file->diskFile) return readAhead(*file, into);
  for (;;) {
    endIfSignalled();
    // One host read per call, so a terminal or pipe may give fewer bytes than asked, and the
    // caller is not held up until `into` is full.
    ssize_t got = ::read(file->descriptor, into.data(), into.size());
    if (got >= 0) return {static_cast<std::size_t>(got)};
    if (errno != EINTR) return {.error = failedWith(errno)};
    interrupted();
  }
}

// The result lies either in the handle's own block or in `into`, so the caller must use the
// returned span and not look in `into`. A span into the block is good until the next read on the
// handle, and closing the handle frees it.
Outcome<std::span<const std::uint8_t>> PosixFiles::readInPlace(FileHandle handle,
                                                               std::span<std::uint8_t> into) {
  OpenFile* file = find(handle);
  // A block that lies whole in what was read ahead is handed over where it lies.
  if (file != nullptr && file->diskFile && file->readAhead &&
      file->position >= file->readAheadStart &&
      file->position - file->readAheadStart + into.size() <= file->readAheadLength) {
    const std::uint8_t* const from =
        file->readAhead->bytes.data() + (file->position - file->readAheadStart);
    // Moves on just as a copying read would, so the two kinds of read can be mixed on one handle.
    file->position += into.size();
    return {std::span<const std::uint8_t>(from, into.size())};
  }
  const Outcome<std::size_t> got = readFile(handle, into);
  // On an error the span is empty and the cause travels beside it.
  return {into.first(got.ok() ? got.value : 0), got.error};
}

// Compares device and inode rather than handles, so it also reaches the written handle itself and
// a file opened under another hard link.
void PosixFiles::dropReadAhead(const OpenFile& written) {
  for (auto& [handle, file] : open_) {
    if (file->diskFile && file->device == written.device && file->inode == written.inode) {
      file->readAheadLength = 0;
    }
  }
}

// With all lengths at 0, the next read of each disk file asks the host again and sees what others
// wrote in the meantime.
void PosixFiles::waitBlocked() {
  // The block a read in place handed over stays where it is until the next read on its
  // handle; only what lies ahead of it is forgotten.
  for (auto& [handle, file] : open_) file->readAheadLength = 0;
}

Outcome<std::size_t> PosixFiles::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  // An empty write sets a disk file's size to the current position: at 100 in a file of 300 bytes
  // it leaves 100, at 500 it lengthens the file with zeros. On anything else it does nothing.
  if (bytes.empty()) {
    if (!file->diskFile) return {0};
    dropReadAhead(*file);
    if (::ftruncate(file->descriptor, static_cast<off_t>(file->position)) != 0) {
      return {.error = failedWith(errno)};
    }
    return {0};
  }
  // Dropped before the first byte goes out, so no way out of the loop leaves stale bytes held.
  if (file->diskFile) dropReadAhead(*file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = file->diskFile
                      ? ::pwrite(file->descriptor, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(file->position))
                      : ::write(file->descriptor, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) {
        interrupted();
        continue;
      }
      // A full disk is no error to the caller, only a smaller count: if 600 of 1000 bytes fit, the
      // result is 600. `failedWith` is called just to record the reason for `lastFailure`.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
        failedWith(errno);
        break;  // a short write
      }
      // Bytes already written are reported rather than the fault, as an error would hide them.
      if (done > 0) break;
      return {.error = failedWith(errno)};
    }
    // Nothing taken and no error would make this loop run for ever, so it is treated as a full
    // disk.
    if (put == 0) {
      failedWith(ENOSPC);
      break;
    }
    done += static_cast<std::size_t>(put);
    // Moved with each piece, so that the next `pwrite` goes on right behind it.
    if (file->diskFile) file->position += static_cast<std::uint64_t>(put);
  }
  return {done};
}

Outcome<std::uint64_t> PosixFiles::seekFile(FileHandle handle, std::int64_t offset,
                                            SeekOrigin origin) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  if (!file->diskFile) {
    int whence = origin == SeekOrigin::start     ? SEEK_SET
                 : origin == SeekOrigin::current ? SEEK_CUR
                                                 : SEEK_END;
    // The host decides what can be positioned; a pipe, for one, fails here.
    off_t position = ::lseek(file->descriptor, static_cast<off_t>(offset), whence);
    if (position < 0) return {.error = failedWith(errno)};
    return {static_cast<std::uint64_t>(position)};
  }
  std::int64_t base = 0;
  if (origin == SeekOrigin::current) base = static_cast<std::int64_t>(file->position);
  if (origin == SeekOrigin::end) {
    struct stat status;
    // The size is asked for each time, so growth made through another handle or program counts.
    if (::fstat(file->descriptor, &status) != 0) return {.error = failedWith(errno)};
    base = status.st_size;
  }
  // With a size of 300, an offset of -20 from the end gives 280, while -400 gives -100 and is
  // refused with the position unchanged. A position past the end is allowed: a read there finds
  // nothing, and a write leaves a gap.
  if (base + offset < 0) return {.error = DosError::invalidFunction};
  file->position = static_cast<std::uint64_t>(base + offset);
  return {file->position};
}

Outcome<bool> PosixFiles::isCharacterDevice(FileHandle handle) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  struct stat status;
  if (::fstat(file->descriptor, &status) != 0) return {.error = failedWith(errno)};
  return {S_ISCHR(status.st_mode)};
}

DosError PosixFiles::setRawTransfer(FileHandle handle) {
  // Host devices already pass bytes unchanged; a terminal's own modes belong to the console.
  return find(handle) == nullptr ? DosError::invalidHandle : DosError::none;
}

// Gathers every match at once and then hands out the first through `findNext`. Files deleted or
// created between the calls therefore don't disturb a search that is under way.
Outcome<FoundEntry> PosixFiles::findFirst(const std::string& pattern, std::uint8_t attributeMask,
                                          DirectorySearch& search) {
  // Emptied first, so that a refused search leaves no earlier matches for `findNext`.
  search = DirectorySearch{};
  Outcome<ResolvedPath> resolved = resolvePath(folders_, pattern, false);
  if (!resolved.ok()) return {.error = refusedAs(resolved.error, errorNumberOf(resolved))};
  const ResolvedPath& folder = resolved.value;
  std::string wanted = upperCase(folder.lastComponent);
  // A name without wildcards reaches its own entry even when it is hidden, so that a file the
  // program created (".txt", say) it can also delete.
  if (!holdsWildcard(wanted)) attributeMask |= attribute::hidden;
  if (!wanted.empty()) {
    Outcome<const FolderNames*> names = folders_.names(folder.hostFolder, folder.dosFolderLength);
    if (!names.ok()) return {.error = refusedAs(names.error, errorNumberOf(names))};
    // The root has no "." and ".." entries, and elsewhere they are listed only when the mask asks
    // for folders.
    if (folder.hostFolder != "/" && maskAdmits(attribute::folder, attributeMask)) {
      for (const char* dots : {".", ".."}) {
        if (matchesPattern(wanted, dots)) search.matches.push_back({dots, dots, attribute::folder});
      }
    }
    for (const NamedEntry& entry : names.value->entries) {
      // The name is tested first because the attributes cost host calls for each entry.
      if (!matchesPattern(wanted, entry.dosName)) continue;
      // The two parts are joined as they are, so `hostFolder` has to end in a slash.
      std::uint8_t attributes = attributesOf(folder.hostFolder + entry.hostName, entry.hostName);
      if (!maskAdmits(attributes, attributeMask)) continue;
      search.matches.push_back({entry.hostName, entry.dosName, attributes});
    }
  }
  // A search that finds nothing at all is a missing file; `noMoreFiles` is kept for running past
  // the last match.
  if (search.matches.empty()) return {.error = refusedAs(DosError::fileNotFound, ENOENT)};
  return findNext(search);
}

Outcome<FoundEntry> PosixFiles::findNext(DirectorySearch& search) {
  // The index stays at the end, so further calls keep giving the same answer.
  if (search.next >= search.matches.size()) return {.error = DosError::noMoreFiles};
  return {search.matches[search.next++]};
}

DosError PosixFiles::deleteFile(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refusedAs(resolved.error, errorNumberOf(resolved));
  if (!resolved.value.hostName) return refusedAs(DosError::fileNotFound, ENOENT);
  std::string hostPath = resolved.value.hostPath();
  struct stat status;
  // `lstat` makes a link count as itself: it is the link that gets deleted, and its target stays.
  if (::lstat(hostPath.c_str(), &status) != 0) return failedWith(errno);
  if (S_ISDIR(status.st_mode)) return refusedAs(DosError::accessDenied, EISDIR);
  // The host's `unlink` looks at the folder's permissions and not the file's, so a read-only file
  // must be refused here. A link is left out because `access` would judge its target.
  if (!S_ISLNK(status.st_mode) && !isWritable(hostPath)) {
    return refusedAs(DosError::accessDenied, EACCES);
  }
  if (::unlink(hostPath.c_str()) != 0) return failedWith(errno);
  return DosError::none;
}

Outcome<std::uint64_t> PosixFiles::freeSpace(const std::string& folderPath) {
  if (folderPath.empty() || upperCaseByte(folderPath.front()) != 'C') {
    return {.error = DosError::invalidDrive};
  }
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  if (!resolved.ok()) return {.error = refusedAs(resolved.error, errorNumberOf(resolved))};
  struct statvfs space;
  if (::statvfs(resolved.value.hostFolder.c_str(), &space) != 0) {
    return {.error = failedWith(errno)};
  }
  // Block counts are in units of `f_frsize`; the block size stands in when the host leaves that at
  // 0.
  std::uint64_t unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  // `f_bavail` leaves out the space reserved for the superuser. 2,000,000 blocks of 4096 bytes
  // make 8,192,000,000, which needs the 64-bit product.
  return {static_cast<std::uint64_t>(space.f_bavail) * unit};
}

DosError PosixFiles::lockFolder(const std::string& folderPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  if (!resolved.ok()) return refusedAs(resolved.error, errorNumberOf(resolved));
  // A folder opened for reading takes flock's lock as a file does; the lock belongs to this
  // open, so it goes when the run's descriptor does, and a command, which does not get the
  // descriptor (O_CLOEXEC), never holds it.
  const int descriptor = openHost(resolved.value.hostFolder, O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return failedWith(errno);
  struct stat status;
  if (::fstat(descriptor, &status) != 0) {
    // Saved because the close that follows may change `errno`.
    const int statError = errno;
    ::close(descriptor);
    return failedWith(statError);
  }
  // A second open of a folder this run holds would be refused by the run's own lock.
  for (const LockedFolder& held : locked_) {
    // Device and inode recognise the folder even when it is reached by another path. Asking again
    // for a held lock succeeds and adds nothing to `locked_`.
    if (held.device == status.st_dev && held.inode == status.st_ino) {
      ::close(descriptor);
      return DosError::none;
    }
  }
  // `LOCK_NB` gives an answer at once instead of waiting for the other holder, so the loop repeats
  // only after an interruption.
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int lockError = errno;
    if (lockError == EINTR) {
      interrupted();
      continue;
    }
    ::close(descriptor);
    if (lockError == EWOULDBLOCK) return refusedAs(DosError::lockViolation, lockError);
    return failedWith(lockError);
  }
  // From here the descriptor belongs to `locked_` and stays open, with its lock, until the
  // destructor.
  locked_.push_back({descriptor, status.st_dev, status.st_ino});
  return DosError::none;
}

int PosixFiles::lockHolder(const std::string& folderPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  struct stat status;
  // 0 also answers for a folder that can't be resolved or looked at. The `stat` must succeed
  // before its device and inode are used below.
  if (!resolved.ok() || ::stat(resolved.value.hostFolder.c_str(), &status) != 0) return 0;
  return flockHolder(status.st_dev, status.st_ino);
}

std::optional<std::string> PosixFiles::openedHostPath(const std::string& fullPath,
                                                      const std::string& caseKept) {
  // As openFile finds an existing entry, and createFile names a new one.
  Outcome<ResolvedPath> opened = resolvePath(folders_, fullPath);
  if (!opened.ok()) return std::nullopt;
  // An existing entry, or a path that ends in a folder, already has its host name. Only a new name
  // needs `caseKept`, whose spelling goes into the host path.
  if (opened.value.hostName || opened.value.lastComponent.empty()) return opened.value.hostPath();
  Outcome<ResolvedPath> created = resolvePath(folders_, caseKept, false);
  if (!created.ok()) return std::nullopt;
  return created.value.hostPath();
}

std::string PosixFiles::hostPathOf(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  // A path that can't be resolved gives an empty string, and the recorded failure is left as it
  // was.
  return resolved.ok() ? resolved.value.hostPath() : std::string();
}

std::string PosixFiles::lastFailure() {
  // A reason in words wins over the error number. Successful calls don't clear either of them, so
  // this is worth asking only right after a failure.
  if (!lastReason_.empty()) return lastReason_;
  return lastErrorNumber_ == 0 ? std::string() : std::string(std::strerror(lastErrorNumber_));
}

DosError PosixFiles::failedWith(int errorNumber) {
  lastErrorNumber_ = errorNumber;
  // Cleared so that the words of an earlier refused link don't stand for this failure.
  lastReason_.clear();
  return dosCauseOf(errorNumber);
}

// Unlike `failedWith`, the caller names the DOS cause here, and the number only supplies the words
// for `lastFailure`.
DosError PosixFiles::refusedAs(DosError cause, int errorNumber) {
  lastErrorNumber_ = errorNumber;
  lastReason_.clear();
  return cause;
}

DosError PosixFiles::failedWriting(int errorNumber, const std::string& hostPath) {
  // O_NOFOLLOW says ELOOP for a link in the name's place, as for a loop on the way.
  if (errorNumber == ELOOP && isLink(hostPath)) return refusedLink(hostPath);
  return failedWith(errorNumber);
}

DosError PosixFiles::refusedLink(const std::string& hostPath) {
  lastErrorNumber_ = ELOOP;
  std::vector<char> target(4096);
  // `readlink` writes no ending zero, so the length it returns marks the end of the text.
  const ssize_t length = ::readlink(hostPath.c_str(), target.data(), target.size());
  lastReason_ = "a symbolic link";
  // If the link can't be read, the length is -1 and the target is left out. Otherwise the reason
  // reads, for a link to /tmp/x, "a symbolic link (to /tmp/x), which vorn does not write through".
  if (length > 0) lastReason_ += " (to " + std::string(target.data(), length) + ")";
  lastReason_ += ", which vorn does not write through";
  return DosError::accessDenied;
}

}  // namespace vorn::platform
