// SPDX-License-Identifier: MIT
#include "support/memory_files.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"

namespace vorn::test {

using platform::DosError;
using platform::FileHandle;
using platform::Outcome;

namespace {

// Serves DOS file calls from a flat map of file contents keyed by full path, with letters a to z
// raised and slashes turned into backslashes so that spelling variants meet at one entry. Opening
// or creating a file gives a handle that stores this key and a position; reads, writes and seeks
// find the handle first and then look up the bytes by key. Handles on the same path therefore
// share contents but not positions. Folders are not stored: they exist only as the leading part of
// a file's key.
std::string key(const std::string& fullPath) {
  std::string upper = fullPath;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  return upper;
}

// Index just past the last backslash, 8 for "C:\FUZZ\A.TXT", or 0 when there is none. It expects a
// path that has been through key, as a forward slash is not seen as a separator.
std::size_t nameStart(const std::string& path) {
  std::size_t separator = path.find_last_of('\\');
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

void MemoryFiles::put(const std::string& fullPath, std::string bytes) {
  // Replaces the contents of an existing file; handles open on it see the new bytes from their old
  // positions.
  files_[key(fullPath)] = std::move(bytes);
}

std::optional<std::string> MemoryFiles::currentFolder(char drive) {
  if (drive != 'C') return std::nullopt;
  // Given without the drive or a leading backslash.
  return "FUZZ";
}

MemoryFiles::Open* MemoryFiles::find(FileHandle handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

Outcome<FileHandle> MemoryFiles::openFile(const std::string& fullPath, platform::FileAccess) {
  std::string path = key(fullPath);
  if (!files_.contains(path)) return {-1, DosError::fileNotFound};
  // The requested access is not kept, so a handle from here can both read and write.
  open_[nextHandle_] = {path, 0};
  return {nextHandle_++};
}

Outcome<FileHandle> MemoryFiles::createFile(const std::string& fullPath) {
  std::string path = key(fullPath);
  // A path that ends in a backslash, or is empty, has no file name to create.
  if (path.size() <= nameStart(path)) return {-1, DosError::accessDenied};
  // Adds an empty file only when there is none; an existing one keeps its bytes until they are
  // overwritten or cut by an empty write.
  files_.try_emplace(path);
  open_[nextHandle_] = {path, 0};
  return {nextHandle_++};
}

DosError MemoryFiles::closeFile(FileHandle handle) {
  return open_.erase(handle) == 1 ? DosError::none : DosError::invalidHandle;
}

Outcome<std::size_t> MemoryFiles::readFile(FileHandle handle, std::span<std::uint8_t> into) {
  Open* file = find(handle);
  if (file == nullptr) return {0, DosError::invalidHandle};
  const std::string& bytes = files_[file->path];
  // Checked before the subtraction below, which would wrap for a position past the end.
  if (file->position >= bytes.size()) return {0};
  std::size_t count = std::min<std::size_t>(into.size(), bytes.size() - file->position);
  std::memcpy(into.data(), bytes.data() + file->position, count);
  file->position += count;
  return {count};
}

Outcome<std::size_t> MemoryFiles::writeFile(FileHandle handle,
                                            std::span<const std::uint8_t> bytes) {
  Open* file = find(handle);
  if (file == nullptr) return {0, DosError::invalidHandle};
  std::string& content = files_[file->path];
  if (bytes.empty()) {
    // An empty write cuts the file at the position: 10 bytes with the position at 4 leave 4. The
    // minimum keeps a position past the end from making the file longer.
    content.resize(std::min<std::size_t>(content.size(), file->position));
    return {0};
  }
  // After a seek past the end, the gap up to the position is filled with zero bytes.
  if (content.size() < file->position + bytes.size()) content.resize(file->position + bytes.size());
  std::memcpy(content.data() + file->position, bytes.data(), bytes.size());
  file->position += bytes.size();
  return {bytes.size()};
}

Outcome<std::uint64_t> MemoryFiles::seekFile(FileHandle handle, std::int64_t offset,
                                             platform::SeekOrigin origin) {
  Open* file = find(handle);
  if (file == nullptr) return {0, DosError::invalidHandle};
  std::int64_t base = origin == platform::SeekOrigin::start ? 0
                      : origin == platform::SeekOrigin::current
                          ? std::int64_t(file->position)
                          : std::int64_t(files_[file->path].size());
  // A target before the start is refused and the position stays; one past the end is accepted.
  if (base + offset < 0) return {0, DosError::invalidFunction};
  file->position = static_cast<std::uint64_t>(base + offset);
  return {file->position};
}

Outcome<bool> MemoryFiles::isCharacterDevice(FileHandle handle) {
  if (find(handle) == nullptr) return {false, DosError::invalidHandle};
  return {false};
}

DosError MemoryFiles::setRawTransfer(FileHandle handle) {
  return find(handle) == nullptr ? DosError::invalidHandle : DosError::none;
}

Outcome<platform::FoundEntry> MemoryFiles::findFirst(const std::string& pattern, std::uint8_t,
                                                     platform::DirectorySearch& search) {
  // Clears what an earlier search left, so its matches and index do not run into this one.
  search = platform::DirectorySearch{};
  std::string wanted = key(pattern);
  // "C:\FUZZ\*.INI" splits into "C:\FUZZ\" and "*.INI". The folder must match exactly; the
  // wildcards apply to the name alone.
  std::string folder = wanted.substr(0, nameStart(wanted));
  std::string name = wanted.substr(folder.size());
  for (const auto& [path, bytes] : files_) {
    if (path.compare(0, folder.size(), folder) != 0) continue;
    std::string entry = path.substr(folder.size());
    // A further backslash means the file lies in a deeper folder.
    if (entry.find('\\') != std::string::npos) continue;
    if (platform::matchesPattern(name, entry)) {
      search.matches.push_back({entry, entry, platform::attribute::archive});
    }
  }
  if (search.matches.empty()) return {{}, DosError::fileNotFound};
  // All matches are gathered beforehand, so files added or deleted during the search do not change
  // what findNext gives.
  return findNext(search);
}

Outcome<platform::FoundEntry> MemoryFiles::findNext(platform::DirectorySearch& search) {
  if (search.next >= search.matches.size()) return {{}, DosError::noMoreFiles};
  // Moves the index on after taking the entry, so each call gives the next match until
  // noMoreFiles.
  return {search.matches[search.next++]};
}

DosError MemoryFiles::deleteFile(const std::string& fullPath) {
  return files_.erase(key(fullPath)) == 1 ? DosError::none : DosError::fileNotFound;
}

Outcome<std::uint64_t> MemoryFiles::freeSpace(const std::string& folderPath) {
  if (!folderPath.starts_with('C')) return {0, DosError::invalidDrive};
  // A fixed figure, whatever the files hold.
  return {1u << 30};
}

std::optional<std::string> MemoryFiles::openedHostPath(const std::string& fullPath,
                                                       const std::string&) {
  // One level of files named by their DOS paths: the name is the path.
  return key(fullPath);
}

std::string MemoryFiles::hostPathOf(const std::string& fullPath) {
  return key(fullPath);
}

}  // namespace vorn::test
