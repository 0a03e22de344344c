// SPDX-License-Identifier: MIT
#include "system/folder_listing.h"

#include <algorithm>

#include "base/message_table.h"
#include "console/screen.h"
#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "textfile/file_errors.h"
#include "textfile/path_rules.h"

namespace vorn {
namespace {

constexpr int kFieldWidth = 18;
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 4;
constexpr std::string_view kFolderMarker = "<DIR> ";
constexpr std::string_view kNoMarker = "      ";

bool endsWithSeparator(const Text& path) {
  return !path.empty() && platform::isPathSeparator(path.back());
}

// Whether a listed name fits the 8- and 4-character parts of a field.
bool fitsEightThree(const Text& name) {
  std::size_t dot = name.find('.');
  std::size_t namePart = name.front() == '.' ? 0 : std::min(dot, name.size());
  std::size_t extension = dot == Text::npos ? 0 : name.size() - dot;
  return namePart <= kNameWidth && extension <= kExtensionWidth;
}

std::string_view markerOf(const platform::FoundEntry& entry) {
  return entry.attributes == platform::attribute::folder ? kFolderMarker : kNoMarker;
}

// The 8-, 4- and 6-character field of an entry whose name fits 8 + 3.
Text entryField(const platform::FoundEntry& entry) {
  const Text& name = entry.shownName();
  std::size_t dot = name.find('.');
  Text field = name.front() == '.' ? Text() : name.substr(0, dot);
  field.resize(kNameWidth, ' ');
  if (dot != Text::npos) field += name.substr(dot);
  field.resize(kNameWidth + kExtensionWidth, ' ');
  field += markerOf(entry);
  return field;
}

void startRowFor(Screen& screen, std::size_t length) {
  if (screen.needsRowOfItsOwn(length)) screen.newRow();
}

// A DOS name with an extension of more than three characters does not fit 8 + 3: it is shown
// whole, then a space, padding and the marker, so that the field ends where a field of 18
// would: on a multiple of 18 columns of the row it ends on, or too near that row's end for
// another field. A name longer than the rest of the row wraps on the screen, so the row it
// ends on is counted with the wrap.
void putLongField(Screen& screen, const platform::FoundEntry& entry) {
  std::string_view marker = markerOf(entry);
  Text field = entry.shownName() + ' ';
  startRowFor(screen, field.size() + marker.size());
  std::size_t column = static_cast<std::size_t>(screen.cursorColumn() - 1);
  std::size_t width = static_cast<std::size_t>(screen.screenWidth());
  auto endsOnABoundary = [&](std::size_t length) {
    std::size_t end = column + length;
    if (!screen.outputRedirected()) end %= width;
    return end % kFieldWidth == 0 || end + kFieldWidth >= width;
  };
  std::size_t length = field.size() + marker.size();
  while (!endsOnABoundary(length)) ++length;
  field.resize(length - marker.size(), ' ');
  field += marker;
  screen.putText(field);
}

}  // namespace

const platform::FoundEntry* Listing::find(const Text& typed, const Text& extension) const {
  if (typed.empty() || typed.find_first_of("\\/:") != Text::npos) return nullptr;
  const bool hasExtension = typed.find('.') != Text::npos;
  const Text upper = upperCase(typed);
  for (const platform::FoundEntry& entry : entries) {
    if (entry.dosName == upper || (!hasExtension && entry.dosName == upper + extension)) {
      return &entry;
    }
  }
  for (const platform::FoundEntry& entry : entries) {
    const std::string& host = entry.hostName;
    if (host == typed) return &entry;
    if (host.size() == typed.size() + extension.size() && host.starts_with(typed) &&
        upperCase(host.substr(typed.size())) == extension) {
      return &entry;
    }
  }
  return nullptr;
}

std::optional<std::string> Listing::hostPathNow(platform::HostFiles& files,
                                                const platform::FoundEntry& entry, Place at) const {
  platform::DirectorySearch search;
  platform::Outcome<platform::FoundEntry> found =
      files.findFirst(pattern, platform::attribute::folder, search);
  for (; found.ok(); found = files.findNext(search)) {
    if (found.value.hostName != entry.hostName) continue;
    const std::string folder = files.hostPathOf(folderPart(pattern));
    if (folder.empty()) return std::nullopt;
    return folder + entry.hostName;
  }
  if (found.error == platform::DosError::noMoreFiles ||
      found.error == platform::DosError::fileNotFound ||
      found.error == platform::DosError::pathNotFound) {
    return std::nullopt;
  }
  const std::string reason = files.lastFailure();
  raise(hostError(HostRequest::listing, found.error), at,
        files.hostPathOf(folderPart(pattern)) + (reason.empty() ? "" : ": " + reason));
}

Listing listFiles(Screen& screen, platform::HostFiles& files, const Text& pattern, Place at) {
  Text fullPath = normalizePath(pattern, files, at);
  Listing listing;

  char drive = fullPath.front();
  std::optional<std::string> folder = files.currentFolder(drive);
  if (!folder) raise(ErrorCode::deviceUnavailable, at);
  screen.putChar(static_cast<std::uint8_t>(drive));
  screen.putText(":\\");
  screen.putText(*folder);
  screen.newRow();

  if (endsWithSeparator(fullPath)) fullPath += "*.*";
  listing.pattern = fullPath;
  platform::DirectorySearch search;
  platform::Outcome<platform::FoundEntry> found =
      files.findFirst(fullPath, platform::attribute::folder, search);
  if (!found.ok()) {
    // The folder as the host names it, the pattern as it was given.
    Text searched = files.hostPathOf(folderPart(fullPath));
    const std::size_t separator = pattern.find_last_of("\\/");
    searched = searched.empty()
                   ? pattern
                   : searched + pattern.substr(separator == Text::npos ? 0 : separator + 1);
    const std::string reason = found.error == platform::DosError::fileNotFound
                                   ? std::string(kNothingMatches)
                                   : files.lastFailure();
    raise(hostError(HostRequest::listing, found.error), at,
          searched + (reason.empty() ? "" : ": " + reason));
  }
  while (found.ok()) {
    // Listed by its DOS name, the alias of a host name that is none: what is shown is
    // printable and, typed at a prompt, names that entry.
    const platform::FoundEntry& entry = found.value;
    if (fitsEightThree(entry.shownName())) {
      screen.putText(entryField(entry));
    } else {
      putLongField(screen, entry);
    }
    if (screen.cursorColumn() - 1 + kFieldWidth >= screen.screenWidth()) screen.newRow();
    listing.entries.push_back(std::move(found.value));
    found = files.findNext(search);
  }
  if (found.error != platform::DosError::noMoreFiles)
    raise(hostError(HostRequest::listing, found.error), at);
  screen.newRow();

  // The listed folder's own: a host drive holds file systems of their own sizes.
  platform::Outcome<std::uint64_t> space = files.freeSpace(folderPart(fullPath));
  if (!space.ok()) raise(hostError(HostRequest::listing, space.error), at);
  Text count = " " + std::to_string(space.value) + " ";
  startRowFor(screen, count.size());
  screen.putText(count);
  screen.putText(messageText(message::bytesFree));
  return listing;
}

}  // namespace vorn
