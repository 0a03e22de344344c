#include "system/folder_listing.h"

#include "console/screen.h"
#include "platform/host_files.h"
#include "system/machine.h"
#include "system/message_table.h"
#include "textfile/file_errors.h"

namespace vorn {
namespace {

constexpr int kFieldWidth = 18;
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kExtensionWidth = 4;
constexpr std::string_view kFolderMarker = "<DIR> ";
constexpr std::string_view kNoMarker = "      ";

bool endsWithSeparator(const Text& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// The 8-, 4- and 6-character field of one entry. A host name that does not fit 8 + 3 is
// shown whole, padded so that the marker still ends a multiple of 18 columns.
Text entryField(const platform::FoundEntry& entry) {
  const Text& name = entry.hostName;
  std::size_t dot = name.find('.');
  Text namePart = name.front() == '.' ? Text() : name.substr(0, dot);
  Text extension = dot == Text::npos ? Text() : name.substr(dot);
  bool isPlainFolder = entry.attributes == platform::attribute::folder;
  std::string_view marker = isPlainFolder ? kFolderMarker : kNoMarker;

  Text field;
  if (namePart.size() <= kNameWidth && extension.size() <= kExtensionWidth) {
    field = namePart;
    field.resize(kNameWidth, ' ');
    field += extension;
    field.resize(kNameWidth + kExtensionWidth, ' ');
  } else {
    field = name + ' ';
    std::size_t width = kFieldWidth;
    while (width < field.size() + marker.size()) width += kFieldWidth;
    field.resize(width - marker.size(), ' ');
  }
  field += marker;
  return field;
}

// A search refusal: a fault the drive reports gives its own message; a folder or name that
// is not there, "File not found".
ErrorCode listingError(platform::DosError cause) {
  if (cause == platform::DosError::invalidDrive) return ErrorCode::deviceUnavailable;
  return faultError(cause, false).value_or(ErrorCode::fileNotFound);
}

// The width check of screen output: a text that does not fit the rest of the row starts on
// the next one, unless the cursor is already in column 1.
void startRowFor(Screen& screen, std::size_t length) {
  std::size_t column = static_cast<std::size_t>(screen.cursorColumn() - 1);
  std::size_t width = static_cast<std::size_t>(screen.screenWidth());
  if (column != 0 && (length >= 256 || column + length > width)) screen.newRow();
}

}  // namespace

void listFiles(Machine& machine, const Text& pattern, Place at) {
  Screen& screen = machine.screen;
  platform::HostFiles& files = machine.host.files;
  Text fullPath = machine.channels.normalizePath(pattern, true, at);

  char drive = fullPath.front();
  std::optional<std::string> folder = files.currentFolder(drive);
  if (!folder) raise(ErrorCode::deviceUnavailable, at);
  screen.putChar(static_cast<std::uint8_t>(drive));
  screen.putText(":\\");
  screen.putText(*folder);
  screen.newRow();

  if (endsWithSeparator(fullPath)) fullPath += "*.*";
  platform::DirectorySearch search;
  platform::Outcome<platform::FoundEntry> found =
      files.findFirst(fullPath, platform::attribute::folder, search);
  if (!found.ok()) raise(listingError(found.error), at);
  while (found.ok()) {
    Text field = entryField(found.value);
    if (field.size() > static_cast<std::size_t>(kFieldWidth)) startRowFor(screen, field.size());
    screen.putText(field);
    if (screen.cursorColumn() - 1 + kFieldWidth >= screen.screenWidth()) screen.newRow();
    found = files.findNext(search);
  }
  if (found.error != platform::DosError::noMoreFiles) raise(listingError(found.error), at);
  screen.newRow();

  platform::Outcome<std::uint64_t> space = files.freeSpace(drive);
  if (!space.ok()) raise(listingError(space.error), at);
  Text count = " " + std::to_string(space.value) + " ";
  startRowFor(screen, count.size());
  screen.putText(count);
  screen.putText(messageText(message::bytesFree));
}

}  // namespace vorn
