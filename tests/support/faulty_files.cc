// SPDX-License-Identifier: MIT
#include "support/faulty_files.h"

#include <algorithm>

namespace vorn::test {

using platform::DosError;
using platform::FileAccess;
using platform::FileHandle;
using platform::Outcome;

namespace {

// Paths compare as the file-name rules give them: upper case, either separator.
std::string comparable(const std::string& fullPath) {
  std::string key = fullPath;
  for (char& c : key) {
    // Only ASCII letters change case, one byte for one byte, so the key keeps the length of the
    // path and positions in one hold in the other.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return key;
}

std::string folderOf(const std::string& fullPath) {
  std::size_t separator = comparable(fullPath).find_last_of('\\');
  return separator == std::string::npos ? std::string()
                                        : comparable(fullPath.substr(0, separator + 1));
}

}  // namespace

void FaultyFiles::failCalls(FileService service, DosError cause, int skip, int times) {
  faults_.push_back({service, cause, skip, times});
}

void FaultyFiles::refuseOpen(FileAccess access, DosError cause) {
  refusedOpens_.emplace_back(access, cause);
}

void FaultyFiles::makeReadOnly(const std::string& fullPath) {
  readOnly_.insert(comparable(fullPath));
}

bool FaultyFiles::isReadOnly(const std::string& fullPath) const {
  return readOnly_.contains(comparable(fullPath));
}

// Service calls come here before anything else, so a call counts even when it is then refused.
// Clearing `injected_` makes lastFailure() fall back to the real services' words unless this call
// sets new ones.
DosError FaultyFiles::enter(FileService service) {
  ++calls_[static_cast<std::size_t>(service)];
  injected_.clear();
  for (Fault& fault : faults_) {
    if (fault.service != service || fault.times == 0) continue;
    if (fault.skip > 0) {
      // One call can use up a skip in several entries, because the search goes on after this. It
      // stops at the first entry that fails the call, so entries added later do not count that
      // call. With skip 2 and times 1, calls one and two pass, the third fails and the fourth
      // passes.
      --fault.skip;
      continue;
    }
    // A negative count is never lowered and so fails for good, while a count that reaches 0 leaves
    // the entry in the list but spent.
    if (fault.times > 0) --fault.times;
    injected_ = kInjected;
    return fault.cause;
  }
  return DosError::none;
}

std::optional<std::string> FaultyFiles::currentFolder(char drive) {
  if (currentFolderLost_) return std::nullopt;
  return real_.currentFolder(drive);
}

Outcome<FileHandle> FaultyFiles::openFile(const std::string& fullPath, FileAccess access) {
  // The order decides which cause a test sees: a scripted fault first, then a refusal by access,
  // then the read-only check. The real file is touched only when all three let the call through.
  if (DosError cause = enter(FileService::open); cause != DosError::none) {
    return {-1, cause};
  }
  for (const auto& [refused, cause] : refusedOpens_) {
    // The access must match exactly, so refusing one kind of open leaves the others alone.
    if (refused == access) {
      injected_ = kInjected;
      return {-1, cause};
    }
  }
  if (access != FileAccess::read && isReadOnly(fullPath)) return readOnlyRefusal();
  return real_.openFile(fullPath, access);
}

Outcome<FileHandle> FaultyFiles::createFile(const std::string& fullPath) {
  if (DosError cause = enter(FileService::create); cause != DosError::none) {
    return {-1, cause};
  }
  if (isReadOnly(fullPath)) return readOnlyRefusal();
  return real_.createFile(fullPath);
}

DosError FaultyFiles::closeFile(FileHandle handle) {
  DosError cause = enter(FileService::close);
  // The real close runs even when a fault is due, otherwise the handle would stay open behind the
  // failure. The scripted cause then wins over the real result.
  DosError closed = real_.closeFile(handle);
  return cause != DosError::none ? cause : closed;
}

Outcome<std::size_t> FaultyFiles::readFile(FileHandle handle, std::span<std::uint8_t> into) {
  if (DosError cause = enter(FileService::read); cause != DosError::none) {
    return {0, cause};
  }
  // The limit starts at the largest size and so changes nothing until a test lowers it. With a
  // limit of 10, a 512-byte buffer is offered to the real service as its first 10 bytes.
  return real_.readFile(handle, into.first(std::min(into.size(), readLimit_)));
}

Outcome<std::span<const std::uint8_t>> FaultyFiles::readInPlace(FileHandle handle,
                                                                std::span<std::uint8_t> into) {
  if (DosError cause = enter(FileService::read); cause != DosError::none) {
    return {{}, cause};
  }
  return real_.readInPlace(handle, into.first(std::min(into.size(), readLimit_)));
}

Outcome<std::size_t> FaultyFiles::writeFile(FileHandle handle,
                                            std::span<const std::uint8_t> bytes) {
  if (DosError cause = enter(FileService::write); cause != DosError::none) {
    return {0, cause};
  }
  // The room is applied before any shortening, so the half is taken of what fits: 100 bytes with
  // room for 60 become 60, then 30.
  std::span<const std::uint8_t> fitting = bytes.first(std::min<std::uint64_t>(bytes.size(), room_));
  // The counter drops with each write that gets this far and rests at -1, which means off.
  // Starting from 2, two writes pass and the third finds 0 and is cut. Writes failed by enter() do
  // not count.
  if (shortenAfter_ >= 0 && shortenAfter_-- == 0) {
    fitting = fitting.first(keepHalf_ ? fitting.size() / 2 : 0);
  }
  if (fitting.size() < bytes.size()) injected_ = "No space left on device";
  // When nothing fits, the caller gets a count of 0 and the real service is not called. A request
  // that was empty to begin with still goes through.
  if (fitting.empty() && !bytes.empty()) return {0};
  Outcome<std::size_t> written = real_.writeFile(handle, fitting);
  // Room shrinks by what the real service wrote, not by what was asked, so a failed write uses
  // none.
  if (written.ok()) room_ -= written.value;
  return written;
}

Outcome<std::uint64_t> FaultyFiles::seekFile(FileHandle handle, std::int64_t offset,
                                             platform::SeekOrigin origin) {
  if (DosError cause = enter(FileService::seek); cause != DosError::none) {
    return {0, cause};
  }
  return real_.seekFile(handle, offset, origin);
}

Outcome<bool> FaultyFiles::isCharacterDevice(FileHandle handle) {
  if (DosError cause = enter(FileService::deviceQuery); cause != DosError::none) {
    return {false, cause};
  }
  return real_.isCharacterDevice(handle);
}

DosError FaultyFiles::setRawTransfer(FileHandle handle) {
  if (DosError cause = enter(FileService::rawSwitch); cause != DosError::none) return cause;
  return real_.setRawTransfer(handle);
}

Outcome<platform::FoundEntry> FaultyFiles::findFirst(const std::string& pattern,
                                                     std::uint8_t attributeMask,
                                                     platform::DirectorySearch& search) {
  if (DosError cause = enter(FileService::findFirst); cause != DosError::none) {
    return {{}, cause};
  }
  Outcome<platform::FoundEntry> found = real_.findFirst(pattern, attributeMask, search);
  std::string folder = folderOf(pattern);
  // findNext() adds no marks of its own, so the entries held in the search are marked here, at the
  // start. The entry returned below is a separate value and needs its own mark.
  for (platform::FoundEntry& entry : search.matches) {
    if (isReadOnly(folder + entry.dosName)) entry.attributes |= platform::attribute::readOnly;
  }
  if (found.ok() && isReadOnly(folder + found.value.dosName)) {
    found.value.attributes |= platform::attribute::readOnly;
  }
  return found;
}

Outcome<platform::FoundEntry> FaultyFiles::findNext(platform::DirectorySearch& search) {
  if (DosError cause = enter(FileService::findNext); cause != DosError::none) {
    return {{}, cause};
  }
  return real_.findNext(search);
}

DosError FaultyFiles::deleteFile(const std::string& fullPath) {
  if (DosError cause = enter(FileService::remove); cause != DosError::none) return cause;
  // Only the error is wanted here, but the call also sets the words that lastFailure() gives.
  if (isReadOnly(fullPath)) return readOnlyRefusal().error;
  return real_.deleteFile(fullPath);
}

Outcome<std::uint64_t> FaultyFiles::freeSpace(const std::string& folderPath) {
  if (DosError cause = enter(FileService::freeSpace); cause != DosError::none) {
    return {0, cause};
  }
  Outcome<std::uint64_t> space = real_.freeSpace(folderPath);
  // The smaller figure wins, so a room larger than the real free space has no effect on the
  // report.
  if (space.ok()) space.value = std::min(space.value, room_);
  return space;
}

DosError FaultyFiles::lockFolder(const std::string& folderPath) {
  if (DosError cause = enter(FileService::lock); cause != DosError::none) return cause;
  return real_.lockFolder(folderPath);
}

Outcome<FileHandle> FaultyFiles::readOnlyRefusal() {
  injected_ = "Permission denied";
  return {-1, DosError::accessDenied};
}

std::string FaultyFiles::hostPathOf(const std::string& fullPath) {
  return real_.hostPathOf(fullPath);
}

std::string FaultyFiles::lastFailure() {
  // Injected words last until the next call that passes through enter(), so they must be read
  // before another service is used.
  return injected_.empty() ? real_.lastFailure() : injected_;
}

}  // namespace vorn::test
