// SPDX-License-Identifier: MIT
#include "drive/dos_drive.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "base/text.h"
#include "drive/folder_cache.h"
#include "drive/folder_names.h"
#include "drive/host_errors.h"
#include "platform/dos_names.h"

namespace vorn::drive {
namespace {

namespace attribute = platform::attribute;
namespace host_open = platform::host_open;
using platform::HostFileSystem;
using platform::HostHandle;
using platform::HostKind;
using platform::HostResult;
using platform::HostStatus;

// Hidden, system and folder entries need their bit in the mask; the others always match.
bool maskAdmits(std::uint8_t attributes, std::uint8_t mask) {
  // Read-only and archive are not among these bits, so they keep no entry out. A hidden folder
  // needs both its bits: with a mask of hidden alone the folder bit is left over and the entry is
  // refused.
  constexpr std::uint8_t special = attribute::hidden | attribute::system | attribute::folder;
  return (attributes & special & ~mask) == 0;
}

Outcome<FileHandle> refused(DosError cause) {
  return {.value = -1, .error = cause};
}

// The host's error number for a path that resolution refused: the host's own when it gave
// one, else that of a missing entry.
template <typename T>
int errorNumberOf(const Outcome<T>& resolution) {
  return resolution.hostError != 0 ? resolution.hostError : ENOENT;
}

// Device and inode say which file it is, size and time whether it has changed; cutFile compares
// both pairs.
FileStamp stampOf(const HostStatus& status) {
  return {.device = status.device,
          .inode = status.inode,
          .size = status.size,
          .modified = status.modified};
}

// An inode number is unique within one device only, so both must agree. The name plays no part,
// and a renamed file is still the same one.
bool sameFile(const HostStatus& one, std::uint64_t device, std::uint64_t inode) {
  return one.device == device && one.inode == inode;
}

std::string folderOf(const std::string& hostPath) {
  // "/a/b.txt" gives "/a/", with the slash kept. Without a slash the search gives npos, npos + 1
  // wraps to 0, and the result is empty.
  return hostPath.substr(0, hostPath.find_last_of('/') + 1);
}

}  // namespace

// What the drive keeps for one open handle. diskFile decides how the rest is used: a disk file is
// read and written at `position`, while other handles go to the host as streams and `position`
// plays no part.
struct DosDrive::OpenFile {
  HostHandle handle = -1;
  bool diskFile = false;         // a regular file: positioned reads and writes, read-ahead
  std::optional<HostKind> kind;  // as the open handle's status gave it
  // The size the open saw, until anything else is done with the file: where a seek to the
  // end right after the open goes.
  std::optional<std::uint64_t> openedSize;
  // Taken from the open handle. dropReadAhead uses the pair to find other handles on the same
  // file, and checkPlace to see whether the name still leads to it.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // A disk file open for writing: the name it was opened by and its folder, which a write
  // after a wait that blocked checks still reach it.
  std::string hostPath;
  // Used to tell a replaced file from a replaced folder in the words of a refusal.
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
  // Set by waitBlocked and cleared by the next writeFile.
  bool placeToCheck = false;
  // The host is given this offset with each read and write, so seekFile can move it without a host
  // call.
  std::uint64_t position = 0;
};

DosDrive::DosDrive(HostFileSystem& host) : host_(host), folders_(host) {}

DosDrive::~DosDrive() {
  for (auto& [handle, file] : open_) host_.close(file->handle);
  // The locks last as long as these handles, so the folders stay locked until the drive goes.
  for (const LockedFolder& folder : locked_) host_.close(folder.handle);
}

char DosDrive::currentDrive() {
  return 'C';
}

std::optional<std::string> DosDrive::currentFolder(char drive) {
  if (drive != 'C') return std::nullopt;
  const HostResult<std::string> folder = host_.workingFolder();
  if (!folder.ok()) return std::nullopt;
  Outcome<std::string> dosFolder = dosFolderOf(folders_, folder.value);
  if (!dosFolder.ok()) return std::nullopt;
  return dosFolder.value;
}

// Each OpenFile is its own heap object, so the pointer holds while other files are opened, until
// closeFile erases the entry. Null means an unknown handle.
DosDrive::OpenFile* DosDrive::find(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : it->second.get();
}

bool DosDrive::isLink(const std::string& hostPath) {
  const HostResult<HostStatus> status = host_.linkStatus(hostPath);
  // A path whose status cannot be had counts as no link.
  return status.ok() && status.value.kind == HostKind::link;
}

std::uint8_t DosDrive::attributesOf(const std::string& hostPath, const std::string& hostName) {
  std::uint8_t attributes = 0;
  // This look goes through links, so a link to a folder is listed as a folder. When it fails, as
  // for a link whose target is gone, the name alone decides the attributes.
  if (const HostResult<HostStatus> status = host_.status(hostPath); status.ok()) {
    if (status.value.kind == HostKind::folder) {
      attributes |= attribute::folder;
    } else {
      if (status.value.kind == HostKind::file) attributes |= attribute::archive;
      // mayWrite gives 0 when writing is allowed. Folders are not asked, so they do not show as
      // read-only.
      if (host_.mayWrite(hostPath) != 0) attributes |= attribute::readOnly;
    }
  }
  // hostName must not be empty, as front() has no meaning on an empty string.
  if (hostName.front() == '.') attributes |= attribute::hidden;
  return attributes;
}

Outcome<FileHandle> DosDrive::keep(HostHandle handle, const std::string& hostPath,
                                   const std::optional<HostStatus>& folderState, bool forWriting) {
  // A handle whose status cannot be had is still kept: it is treated as a stream, and
  // isCharacterDevice asks for its kind again later.
  auto file = std::make_unique<OpenFile>();
  file->handle = handle;
  const HostResult<HostStatus> status = host_.fileStatus(handle);
  if (status.ok()) file->kind = status.value.kind;
  if (status.ok() && status.value.kind == HostKind::file) {
    file->diskFile = true;
    file->openedSize = status.value.size;
    file->device = status.value.device;
    file->inode = status.value.inode;
    if (forWriting) {
      // The folder's state from the path resolution is used when there is one, which spares a
      // second look at the host.
      const HostResult<HostStatus> folder =
          folderState ? HostResult<HostStatus>{*folderState} : host_.status(folderOf(hostPath));
      // When the folder cannot be seen, hostPath stays empty, and waitBlocked then asks for no
      // check of this file.
      if (folder.ok()) {
        file->hostPath = hostPath;
        file->folderDevice = folder.value.device;
        file->folderInode = folder.value.inode;
      }
    }
  }
  open_[handle] = std::move(file);
  return {handle};
}

DosError DosDrive::checkPlace(const OpenFile& file) {
  // The name is looked up afresh: if it leads to the device and inode that were opened, the file
  // is still in its place.
  if (const HostResult<HostStatus> status = host_.status(file.hostPath);
      status.ok() && sameFile(status.value, file.device, file.inode)) {
    return DosError::none;
  }
  // The write is refused whatever this finds; the folder is looked at to choose between the two
  // reasons.
  const HostResult<HostStatus> folder = host_.status(folderOf(file.hostPath));
  const bool folderKept =
      folder.ok() && sameFile(folder.value, file.folderDevice, file.folderInode);
  return refusedFor(DosError::pathNotFound,
                    file.hostPath + (folderKept ? ": it was removed or replaced while vorn waited"
                                                : ": its folder was removed or replaced while vorn "
                                                  "waited"));
}

Outcome<FileHandle> DosDrive::openFile(const std::string& fullPath, FileAccess access) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refused(refusedAs(resolved.error, errorNumberOf(resolved)));
  // The path resolved, but no existing entry bears the name. createFile goes on from here, an open
  // cannot.
  if (!resolved.value.hostName) return refused(refusedAs(DosError::fileNotFound, ENOENT));
  std::string hostPath = resolved.value.hostPath();
  const bool writes = access != FileAccess::read;
  // One look at the name: what is not a link is what a look through links would find.
  HostResult<HostStatus> status = host_.linkStatus(hostPath);
  const bool link = status.ok() && status.value.kind == HostKind::link;
  // Reading goes through a link, writing does not. The refusal comes before the open so that it
  // can name the link's target.
  if (writes && link) return refused(refusedLink(hostPath));
  // From here on the status is the target's, so a link to a folder is refused as a folder.
  if (link) status = host_.status(hostPath);
  if (status.ok() && status.value.kind == HostKind::folder) {
    return refused(refusedAs(DosError::accessDenied, EISDIR));
  }
  unsigned how = access == FileAccess::read    ? host_open::read
                 : access == FileAccess::write ? host_open::write
                                               : host_open::read | host_open::write;
  // A link put in the name's place after the look above is refused by the open itself.
  if (writes) how |= host_open::noFollow;
  const HostResult<HostHandle> opened = host_.open(hostPath, how);
  if (!opened.ok()) {
    // After a refused write open the name is looked at again, so that a link which appeared in the
    // meantime is reported as one.
    return refused(writes ? failedWriting(opened.error, hostPath) : failedWith(opened.error));
  }
  return keep(opened.value, hostPath, resolved.value.folderState, writes);
}

Outcome<FileHandle> DosDrive::createFile(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refused(refusedAs(resolved.error, errorNumberOf(resolved)));
  // Without a last component the path names a folder and leaves no name to create.
  if (resolved.value.lastComponent.empty()) {
    return refused(refusedAs(DosError::accessDenied, EISDIR));
  }
  std::string hostPath = resolved.value.hostPath();
  // These checks are for an entry that exists already. For a new name there is nothing to look at,
  // and the open makes it.
  if (resolved.value.hostName) {
    const HostResult<HostStatus> status = host_.linkStatus(hostPath);
    if (status.ok() && status.value.kind == HostKind::link) return refused(refusedLink(hostPath));
    if (status.ok() && status.value.kind == HostKind::folder) {
      return refused(refusedAs(DosError::accessDenied, EISDIR));
    }
    if (host_.mayWrite(hostPath) != 0) return refused(refusedAs(DosError::accessDenied, EACCES));
  }
  const HostResult<HostHandle> opened = host_.open(
      hostPath, host_open::read | host_open::write | host_open::create | host_open::noFollow);
  if (!opened.ok()) return refused(failedWriting(opened.error, hostPath));
  // A new entry changes the folder.
  if (!resolved.value.hostName) folders_.endSpan();
  return keep(opened.value, hostPath, resolved.value.folderState, true);
}

DosError DosDrive::closeFile(FileHandle handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return DosError::invalidHandle;
  // The entry is erased even when the close reports an error, so the destructor does not close the
  // same handle again.
  const int closeError = host_.close(it->second->handle);
  open_.erase(it);
  return closeError == 0 ? DosError::none : failedWith(closeError);
}

Outcome<std::size_t> DosDrive::readFile(FileHandle handle, std::span<std::uint8_t> into) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  // openedSize serves a seek that directly follows the open; a read ends that.
  file->openedSize.reset();
  const HostResult<std::size_t> got =
      host_.read(file->handle, file->diskFile ? file->position : HostFileSystem::kStream, into);
  if (!got.ok()) return {.error = failedWith(got.error)};
  // The position moves by what was read, which may be less than asked: 40 bytes got for a block of
  // 128 move it by 40. A failed read leaves it alone.
  if (file->diskFile) file->position += got.value;
  return {got.value};
}

Outcome<std::span<const std::uint8_t>> DosDrive::readInPlace(FileHandle handle,
                                                             std::span<std::uint8_t> into) {
  OpenFile* file = find(handle);
  // A block that lies whole in what was read ahead is handed over where it lies.
  if (file != nullptr && file->diskFile) {
    file->openedSize.reset();
    // The held bytes lie in the host's read-ahead and `into` is not filled, so the caller must use
    // the span returned and not its own buffer.
    const std::span<const std::uint8_t> held =
        host_.heldBytes(file->handle, file->position, into.size());
    if (!held.empty()) {
      file->position += into.size();
      return {held};
    }
  }
  // A block not held whole, a stream and an unknown handle all come here, and readFile gives the
  // error for the last.
  const Outcome<std::size_t> got = readFile(handle, into);
  // On a failure the span is empty and the error goes with it.
  return {into.first(got.ok() ? got.value : 0), got.error};
}

void DosDrive::dropReadAhead(std::uint64_t device, std::uint64_t inode) {
  // One file may be open under several handles, each with bytes read ahead. All of them are
  // dropped, or a read through one would miss what was written through another.
  for (auto& [handle, file] : open_) {
    if (file->diskFile && file->device == device && file->inode == inode) {
      host_.dropReadAhead(file->handle);
    }
  }
}

void DosDrive::waitBlocked() {
  // Other programs may have changed the disk during the wait, so folder listings, bytes read ahead
  // and sizes seen at the open are all forgotten.
  folders_.endSpan();
  for (auto& [handle, file] : open_) {
    host_.dropReadAhead(file->handle);
    file->openedSize.reset();
    // hostPath is filled for disk files opened for writing, so files opened for reading are not
    // checked.
    file->placeToCheck = !file->hostPath.empty();
  }
}

Outcome<std::size_t> DosDrive::writeFile(FileHandle handle, std::span<const std::uint8_t> bytes) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  file->openedSize.reset();
  if (file->placeToCheck) {
    // Once after each wait that blocked: a stat, not one for every block.
    file->placeToCheck = false;
    // A file that is no longer in its place is refused before a byte is written or the file is
    // cut.
    if (const DosError moved = checkPlace(*file); moved != DosError::none) return {.error = moved};
  }
  // A write of no bytes cuts the file at the position: with 300 bytes in the file and the position
  // at 100, 100 remain. A stream has nothing to cut.
  if (bytes.empty()) {
    if (!file->diskFile) return {0};
    dropReadAhead(file->device, file->inode);
    if (const int cutError = host_.truncate(file->handle, file->position); cutError != 0) {
      return {.error = failedWith(cutError)};
    }
    return {0};
  }
  // This goes before the loop, so that it holds even when the write stops partway.
  if (file->diskFile) dropReadAhead(file->device, file->inode);
  std::size_t done = 0;
  // The host may take fewer bytes than offered: if 200 of 512 are taken, the next turn offers the
  // other 312.
  while (done < bytes.size()) {
    const HostResult<std::size_t> put =
        host_.write(file->handle, file->diskFile ? file->position : HostFileSystem::kStream,
                    bytes.subspan(done));
    if (!put.ok()) {
      if (put.error == ENOSPC || put.error == EDQUOT || put.error == EFBIG) {
        // A full disk, a quota or a size limit is no error to the caller but a count smaller than
        // asked, even 0. The call is made for its record, so that lastFailure can give the reason.
        failedWith(put.error);
        break;  // a short write
      }
      // Bytes already written have to be reported, so the count goes back in place of the error.
      if (done > 0) break;
      return {.error = failedWith(put.error)};
    }
    if (put.value == 0) {
      // A write that takes nothing would repeat without end, so it counts as a full disk.
      failedWith(ENOSPC);
      break;
    }
    done += put.value;
    if (file->diskFile) file->position += put.value;
  }
  return {done};
}

Outcome<std::uint64_t> DosDrive::seekFile(FileHandle handle, std::int64_t offset,
                                          SeekOrigin origin) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  if (!file->diskFile) {
    // The numbers are the usual whence values: 0 from the start, 1 from the current place, 2 from
    // the end.
    const int whence = origin == SeekOrigin::start ? 0 : origin == SeekOrigin::current ? 1 : 2;
    const HostResult<std::uint64_t> position = host_.seek(file->handle, offset, whence);
    if (!position.ok()) return {.error = failedWith(position.error)};
    return {position.value};
  }
  std::int64_t base = 0;
  if (origin == SeekOrigin::current) base = static_cast<std::int64_t>(file->position);
  if (origin == SeekOrigin::end && file->openedSize) {
    // Nothing has been done through this handle since the open, so the size seen then is used
    // without asking the host.
    base = static_cast<std::int64_t>(*file->openedSize);
  } else if (origin == SeekOrigin::end) {
    // After other use the file may have grown or been cut, so its size is asked for again.
    const HostResult<HostStatus> status = host_.fileStatus(file->handle);
    if (!status.ok()) return {.error = failedWith(status.error)};
    base = static_cast<std::int64_t>(status.value.size);
  }
  // From position 10 an offset of -20 would give -10: it is refused and the position stays 10. A
  // position beyond the end is accepted.
  if (base + offset < 0) return {.error = DosError::invalidFunction};
  file->position = static_cast<std::uint64_t>(base + offset);
  return {file->position};
}

Outcome<bool> DosDrive::isCharacterDevice(FileHandle handle) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  // What an open handle is does not change.
  if (file->kind) return {*file->kind == HostKind::characterDevice};
  // Reached when the status at the open failed. An answer got now is kept for later calls.
  const HostResult<HostStatus> status = host_.fileStatus(file->handle);
  if (!status.ok()) return {.error = failedWith(status.error)};
  file->kind = status.value.kind;
  return {status.value.kind == HostKind::characterDevice};
}

DosError DosDrive::setRawTransfer(FileHandle handle) {
  // Host devices already pass bytes unchanged; a terminal's own modes belong to the console.
  return find(handle) == nullptr ? DosError::invalidHandle : DosError::none;
}

Outcome<FoundEntry> DosDrive::findFirst(const std::string& pattern, std::uint8_t attributeMask,
                                        DirectorySearch& search) {
  // The caller's search is emptied first, so that it holds nothing of an earlier pattern, also
  // when this call fails.
  search = DirectorySearch{};
  Outcome<ResolvedPath> resolved = resolvePath(folders_, pattern, false);
  if (!resolved.ok()) return {.error = refusedAs(resolved.error, errorNumberOf(resolved))};
  const ResolvedPath& folder = resolved.value;
  std::string wanted = upperCase(folder.lastComponent);
  // A name without wildcards reaches its own entry even when it is hidden, so that a file the
  // program created (".txt", say) it can also delete.
  if (!platform::holdsWildcard(wanted)) attributeMask |= attribute::hidden;
  // A pattern that ends at a folder leaves no name to match and falls through to "file not found".
  if (!wanted.empty()) {
    Outcome<const FolderNames*> names = folders_.names(folder.hostFolder, folder.dosFolderLength);
    if (!names.ok()) return {.error = refusedAs(names.error, errorNumberOf(names))};
    // The two dot entries do not come from the listing and are added here, except in the host's
    // root. They are folders, so the mask must ask for folders.
    if (folder.hostFolder != "/" && maskAdmits(attribute::folder, attributeMask)) {
      for (const char* dots : {".", ".."}) {
        if (platform::matchesPattern(wanted, dots)) {
          search.matches.push_back({dots, dots, attribute::folder});
        }
      }
    }
    for (const NamedEntry& entry : names.value->entries) {
      // The DOS name is compared first, so that the host is asked for attributes for matching
      // entries only.
      if (!platform::matchesPattern(wanted, entry.dosName)) continue;
      std::uint8_t attributes = attributesOf(folder.hostFolder + entry.hostName, entry.hostName);
      if (!maskAdmits(attributes, attributeMask)) continue;
      search.matches.push_back({entry.hostName, entry.dosName, attributes});
    }
  }
  if (search.matches.empty()) return {.error = refusedAs(DosError::fileNotFound, ENOENT)};
  // All matches are gathered by now, so files the caller deletes between two findNext calls do not
  // disturb the walk.
  return findNext(search);
}

Outcome<FoundEntry> DosDrive::findNext(DirectorySearch& search) {
  // The end of the list is not a host failure, so what lastFailure reports is left as it was.
  if (search.next >= search.matches.size()) return {.error = DosError::noMoreFiles};
  return {search.matches[search.next++]};
}

DosError DosDrive::deleteFile(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refusedAs(resolved.error, errorNumberOf(resolved));
  if (!resolved.value.hostName) return refusedAs(DosError::fileNotFound, ENOENT);
  std::string hostPath = resolved.value.hostPath();
  // The entry itself is looked at and not what a link leads to, as it is the entry that gets
  // removed.
  const HostResult<HostStatus> status = host_.linkStatus(hostPath);
  if (!status.ok()) return failedWith(status.error);
  if (status.value.kind == HostKind::folder) return refusedAs(DosError::accessDenied, EISDIR);
  // The host's unlink goes by the folder's permissions, so a read-only file has to be refused
  // here. For a link, mayWrite would judge the target, which the removal does not touch.
  if (status.value.kind != HostKind::link && host_.mayWrite(hostPath) != 0) {
    return refusedAs(DosError::accessDenied, EACCES);
  }
  const int unlinkError = host_.unlink(hostPath);
  // The listing is dropped before the result is looked at, since a failed removal may mean that
  // the entry had already gone.
  folders_.endSpan();
  if (unlinkError != 0) return failedWith(unlinkError);
  return DosError::none;
}

int DosDrive::writeAllAt(HostHandle handle, std::span<const std::uint8_t> bytes,
                         std::uint64_t offset) {
  // Gives 0 or the host's error number. With offset 1000 and 300 of 500 bytes taken, the next
  // write goes to 1300.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const HostResult<std::size_t> put = host_.write(handle, offset + done, bytes.subspan(done));
    if (!put.ok()) return put.error;
    // No progress counts as a full disk, as in writeFile, and keeps the loop from running on.
    if (put.value == 0) return ENOSPC;
    done += put.value;
  }
  return 0;
}

Outcome<FileStamp> DosDrive::stampFile(FileHandle handle) {
  OpenFile* file = find(handle);
  if (file == nullptr) return {.error = DosError::invalidHandle};
  // The stamp comes from the open handle and not from the name, so it describes the file that was
  // written. Any later write makes it out of date.
  const HostResult<HostStatus> status = host_.fileStatus(file->handle);
  if (!status.ok()) return {.error = failedWith(status.error)};
  return {stampOf(status.value)};
}

DosError DosDrive::cutFile(const std::string& fullPath, std::uint64_t length,
                           std::span<const std::uint8_t> tail, const FileStamp& stamp) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  if (!resolved.ok()) return refusedAs(resolved.error, errorNumberOf(resolved));
  if (!resolved.value.hostName) return refusedAs(DosError::fileNotFound, ENOENT);
  // Neither through a link that took the name's place nor waiting on a FIFO there.
  const HostResult<HostHandle> opened = host_.open(
      resolved.value.hostPath(), host_open::write | host_open::noFollow | host_open::nonBlocking);
  if (!opened.ok()) {
    if (opened.error == ELOOP) {
      return refusedFor(DosError::accessDenied, "a symbolic link stands in the file's place");
    }
    if (opened.error == ENXIO) {
      // ENXIO is what a write open that does not wait gets from a FIFO without a reader.
      return refusedFor(DosError::accessDenied, "it is no longer a plain file");
    }
    return failedWith(opened.error);
  }
  DosError result = DosError::none;
  // The checks are made on the opened handle, so the file that is checked is the file that is cut,
  // whatever happens to the name meanwhile. The chain reaches the truncate after every check has
  // passed.
  const HostResult<HostStatus> status = host_.fileStatus(opened.value);
  if (!status.ok()) {
    result = failedWith(status.error);
  } else if (status.value.kind != HostKind::file ||
             !sameFile(status.value, stamp.device, stamp.inode)) {
    result = refusedFor(DosError::accessDenied, "another file took its place since vorn wrote it");
  } else if (stampOf(status.value) != stamp) {
    result = refusedFor(DosError::accessDenied, "it was changed since vorn wrote it");
  } else if (const int cutError = host_.truncate(opened.value, length); cutError != 0) {
    // The file has its old length still. Once the cut succeeds the tail goes in at `length`: cut
    // to 900 with a tail of 1 byte, the file ends with 901.
    result = failedWith(cutError);
  } else if (const int writeError = writeAllAt(opened.value, tail, length); writeError != 0) {
    result = failedWith(writeError);
  } else {
    // Other handles of this run on the same file may hold bytes from before the cut.
    dropReadAhead(status.value.device, status.value.inode);
  }
  // Every outcome after the open comes through here, so the handle does not stay open.
  host_.close(opened.value);
  return result;
}

Outcome<std::uint64_t> DosDrive::freeSpace(const std::string& folderPath) {
  // The empty path is tested first, because front() needs a byte to look at. The drive letter may
  // be in either case.
  if (folderPath.empty() || upperCaseByte(folderPath.front()) != 'C') {
    return {.error = DosError::invalidDrive};
  }
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  if (!resolved.ok()) return {.error = refusedAs(resolved.error, errorNumberOf(resolved))};
  const HostResult<std::uint64_t> space = host_.freeSpace(resolved.value.hostFolder);
  if (!space.ok()) return {.error = failedWith(space.error)};
  return {space.value};
}

DosError DosDrive::lockFolder(const std::string& folderPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  if (!resolved.ok()) return refusedAs(resolved.error, errorNumberOf(resolved));
  // A folder opened for reading takes the lock as a file does; the lock belongs to this open,
  // so it goes when the run's handle does, and a command, which does not get the handle,
  // never holds it.
  const HostResult<HostHandle> opened =
      host_.open(resolved.value.hostFolder, host_open::read | host_open::folder);
  if (!opened.ok()) return failedWith(opened.error);
  // The folder is known by device and inode, so a second path to the same folder is recognised
  // below.
  const HostResult<HostStatus> status = host_.fileStatus(opened.value);
  if (!status.ok()) {
    host_.close(opened.value);
    return failedWith(status.error);
  }
  // A second open of a folder this run holds would be refused by the run's own lock.
  for (const LockedFolder& held : locked_) {
    // The folder is already locked through the first handle, so the new one is closed and the call
    // succeeds.
    if (sameFile(status.value, held.device, held.inode)) {
      host_.close(opened.value);
      return DosError::none;
    }
  }
  if (const int lockError = host_.lock(opened.value); lockError != 0) {
    host_.close(opened.value);
    // EWOULDBLOCK means that another open holds the lock. Other errors are the host's own and go
    // through the usual translation.
    if (lockError == EWOULDBLOCK) return refusedAs(DosError::lockViolation, lockError);
    return failedWith(lockError);
  }
  // The handle stays open on purpose: closing it would give up the lock.
  locked_.push_back({opened.value, status.value.device, status.value.inode});
  return DosError::none;
}

int DosDrive::lockHolder(const std::string& folderPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, folderPath, false);
  if (!resolved.ok()) return 0;
  // The holder is looked up by device and inode, so any path that leads to the folder gives the
  // same answer. A folder that cannot be reached gives 0.
  const HostResult<HostStatus> status = host_.status(resolved.value.hostFolder);
  if (!status.ok()) return 0;
  return host_.lockHolder(status.value.device, status.value.inode);
}

std::optional<std::string> DosDrive::openedHostPath(const std::string& fullPath,
                                                    const std::string& caseKept) {
  // As openFile finds an existing entry, and createFile names a new one.
  Outcome<ResolvedPath> opened = resolvePath(folders_, fullPath);
  if (!opened.ok()) return std::nullopt;
  // An existing entry gives its host name as it stands, and so does a path that ends at a folder.
  // What remains is a new name, taken from caseKept.
  if (opened.value.hostName || opened.value.lastComponent.empty()) return opened.value.hostPath();
  Outcome<ResolvedPath> created = resolvePath(folders_, caseKept, false);
  if (!created.ok()) return std::nullopt;
  return created.value.hostPath();
}

std::string DosDrive::hostPathOf(const std::string& fullPath) {
  Outcome<ResolvedPath> resolved = resolvePath(folders_, fullPath);
  // An empty string means that the path could not be resolved.
  return resolved.ok() ? resolved.value.hostPath() : std::string();
}

std::string DosDrive::lastFailure() {
  // Words set by refusedLink or refusedFor go before the host's text for the number. The recording
  // helpers below set both fields, so the answer belongs to the latest recorded failure.
  if (!lastReason_.empty()) return lastReason_;
  return lastErrorNumber_ == 0 ? std::string() : std::string(std::strerror(lastErrorNumber_));
}

DosError DosDrive::failedWith(int errorNumber) {
  lastErrorNumber_ = errorNumber;
  // Words left from an earlier refusal would otherwise hide this error in lastFailure.
  lastReason_.clear();
  return dosCauseOf(errorNumber);
}

// For refusals the drive decides itself: the caller gives the DOS cause, and the number serves for
// the text of lastFailure. failedWith derives the cause from the number instead.
DosError DosDrive::refusedAs(DosError cause, int errorNumber) {
  lastErrorNumber_ = errorNumber;
  lastReason_.clear();
  return cause;
}

DosError DosDrive::failedWriting(int errorNumber, const std::string& hostPath) {
  // A no-follow open says ELOOP for a link in the name's place, as for a loop on the way.
  if (errorNumber == ELOOP && isLink(hostPath)) return refusedLink(hostPath);
  return failedWith(errorNumber);
}

DosError DosDrive::refusedLink(const std::string& hostPath) {
  lastErrorNumber_ = ELOOP;
  // The target is wanted for the message alone. If it cannot be read, the part in brackets is left
  // out and the refusal stands.
  const HostResult<std::string> target = host_.linkTarget(hostPath);
  lastReason_ = "a symbolic link";
  if (target.ok() && !target.value.empty()) lastReason_ += " (to " + target.value + ")";
  lastReason_ += ", which vorn does not write through";
  return DosError::accessDenied;
}

DosError DosDrive::refusedFor(DosError cause, std::string words) {
  // No host error lies behind this refusal, so the number is cleared and the words alone explain
  // it.
  lastErrorNumber_ = 0;
  lastReason_ = std::move(words);
  return cause;
}

}  // namespace vorn::drive
