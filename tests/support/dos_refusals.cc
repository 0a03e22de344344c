// SPDX-License-Identifier: MIT
#include "support/dos_refusals.h"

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
    // Folds ASCII letters only, whatever the locale; bytes from 0x80 up stay as they are.
    // "c:/dir/a.txt" becomes "C:\DIR\A.TXT".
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

// Requests add up and are tried in the order they were made; a new one doesn't replace an earlier
// one for the same service.
void DosRefusals::failCalls(FileService service, DosError cause, int skip, int times) {
  faults_.push_back({service, cause, skip, times});
}

void DosRefusals::markReadOnly(const std::string& fullPath) {
  readOnly_.insert(comparable(fullPath));
}

// Runs once at the start of each service that can be refused, before the drive is touched, so
// refused calls are counted too.
DosError DosRefusals::enter(FileService service) {
  ++calls_[static_cast<std::size_t>(service)];
  // Cleared on every entry, so that a drive failure after an injected one is reported in the
  // drive's own words.
  injected_ = false;
  for (Fault& fault : faults_) {
    // A spent fault stays in the list at 0 and is passed over; a negative count never gets there.
    if (fault.service != service || fault.times == 0) continue;
    // With skip 2 and times 1, calls one and two pass, the third fails and the fourth passes. A
    // skipped call goes on to the later faults, so it can count down several skips at once.
    if (fault.skip > 0) {
      --fault.skip;
      continue;
    }
    if (fault.times > 0) --fault.times;
    injected_ = true;
    // The first fault that fires ends the search: later faults for this service neither count down
    // nor get used up by this call.
    return fault.cause;
  }
  return DosError::none;
}

Outcome<FileHandle> DosRefusals::openFile(const std::string& fullPath, FileAccess access) {
  if (DosError cause = enter(FileService::open); cause != DosError::none) {
    return {-1, cause};
  }
  return real_.openFile(fullPath, access);
}

Outcome<FileHandle> DosRefusals::createFile(const std::string& fullPath) {
  if (DosError cause = enter(FileService::create); cause != DosError::none) {
    return {-1, cause};
  }
  return real_.createFile(fullPath);
}

DosError DosRefusals::closeFile(FileHandle handle) {
  // The injected cause is held back until the drive has closed the handle, and then wins over
  // whatever the drive's close returned.
  DosError cause = enter(FileService::close);
  DosError closed = real_.closeFile(handle);
  return cause != DosError::none ? cause : closed;
}

Outcome<std::size_t> DosRefusals::readFile(FileHandle handle, std::span<std::uint8_t> into) {
  if (DosError cause = enter(FileService::read); cause != DosError::none) {
    return {0, cause};
  }
  return real_.readFile(handle, into);
}

Outcome<std::span<const std::uint8_t>> DosRefusals::readInPlace(FileHandle handle,
                                                                std::span<std::uint8_t> into) {
  // Draws on the same counter and faults as readFile, so a skip counts both kinds of read
  // together.
  if (DosError cause = enter(FileService::read); cause != DosError::none) {
    return {{}, cause};
  }
  return real_.readInPlace(handle, into);
}

Outcome<std::size_t> DosRefusals::writeFile(FileHandle handle,
                                            std::span<const std::uint8_t> bytes) {
  if (DosError cause = enter(FileService::write); cause != DosError::none) {
    return {0, cause};
  }
  return real_.writeFile(handle, bytes);
}

Outcome<std::uint64_t> DosRefusals::seekFile(FileHandle handle, std::int64_t offset,
                                             platform::SeekOrigin origin) {
  if (DosError cause = enter(FileService::seek); cause != DosError::none) {
    return {0, cause};
  }
  return real_.seekFile(handle, offset, origin);
}

Outcome<bool> DosRefusals::isCharacterDevice(FileHandle handle) {
  if (DosError cause = enter(FileService::deviceQuery); cause != DosError::none) {
    return {false, cause};
  }
  return real_.isCharacterDevice(handle);
}

DosError DosRefusals::setRawTransfer(FileHandle handle) {
  if (DosError cause = enter(FileService::rawSwitch); cause != DosError::none) return cause;
  return real_.setRawTransfer(handle);
}

Outcome<platform::FoundEntry> DosRefusals::findFirst(const std::string& pattern,
                                                     std::uint8_t attributeMask,
                                                     platform::DirectorySearch& search) {
  if (DosError cause = enter(FileService::findFirst); cause != DosError::none) {
    return {{}, cause};
  }
  Outcome<platform::FoundEntry> found = real_.findFirst(pattern, attributeMask, search);
  std::string folder = folderOf(pattern);
  auto mark = [&](platform::FoundEntry& entry) {
    // The mark is added after the drive has chosen its matches, so it has no influence on what
    // attributeMask lets through.
    if (readOnly_.contains(folder + comparable(entry.dosName))) {
      entry.attributes |= platform::attribute::readOnly;
    }
  };
  // findNext adds no mark of its own, so the entries held in the search must be marked here. The
  // returned entry is a separate object and needs its own mark.
  for (platform::FoundEntry& entry : search.matches) mark(entry);
  if (found.ok()) mark(found.value);
  return found;
}

Outcome<platform::FoundEntry> DosRefusals::findNext(platform::DirectorySearch& search) {
  // A refusal leaves the search untouched, so a later call carries on from the same place.
  if (DosError cause = enter(FileService::findNext); cause != DosError::none) {
    return {{}, cause};
  }
  return real_.findNext(search);
}

DosError DosRefusals::deleteFile(const std::string& fullPath) {
  if (DosError cause = enter(FileService::remove); cause != DosError::none) return cause;
  return real_.deleteFile(fullPath);
}

Outcome<platform::FileStamp> DosRefusals::stampFile(FileHandle handle) {
  if (DosError cause = enter(FileService::stamp); cause != DosError::none) {
    return {{}, cause};
  }
  return real_.stampFile(handle);
}

DosError DosRefusals::cutFile(const std::string& fullPath, std::uint64_t length,
                              std::span<const std::uint8_t> tail,
                              const platform::FileStamp& stamp) {
  if (DosError cause = enter(FileService::cut); cause != DosError::none) return cause;
  return real_.cutFile(fullPath, length, tail, stamp);
}

Outcome<std::uint64_t> DosRefusals::freeSpace(const std::string& folderPath) {
  if (DosError cause = enter(FileService::freeSpace); cause != DosError::none) {
    return {0, cause};
  }
  return real_.freeSpace(folderPath);
}

DosError DosRefusals::lockFolder(const std::string& folderPath) {
  // A refused lock never reaches the drive, so no lock is left behind to release.
  if (DosError cause = enter(FileService::lock); cause != DosError::none) return cause;
  return real_.lockFolder(folderPath);
}

std::string DosRefusals::lastFailure() {
  // Speaks for the latest call that went through enter; services forwarded without it leave the
  // flag as it was.
  return injected_ ? std::string(kInjected) : real_.lastFailure();
}

}  // namespace vorn::test
