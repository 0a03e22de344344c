// SPDX-License-Identifier: MIT
#include "drive/folder_names.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/text.h"
#include "drive/folder_cache.h"
#include "drive/host_errors.h"
#include "drive/name_index.h"
#include "platform/dos_names.h"

namespace vorn::drive {
namespace {

using platform::AliasParts;
using platform::dosComponentName;
using platform::DosError;
using platform::holdsWildcard;
using platform::HostFileSystem;
using platform::HostKind;
using platform::isPathSeparator;
using platform::kMaxFullPath;

// Whether a name holds a blank that a listed cell cannot give back when typed: the prompt drops
// one at its start, and the cell's padding hides one before the dot or at the end.
bool hasBlankAtAnEdge(std::string_view name) {
  if (name.empty()) return false;
  const std::size_t dot = name.find('.');
  return name.front() == ' ' || name.back() == ' ' ||
         (dot != std::string_view::npos && dot > 0 && name[dot - 1] == ' ');
}

// The name the typed-name rules give a host name, when it can serve as its DOS name.
std::optional<std::string> naturalName(const std::string& hostName, std::size_t dosFolderLength) {
  std::optional<std::string> name = dosComponentName(hostName);
  if (!name || *name == "." || *name == ".." || holdsWildcard(*name)) return std::nullopt;
  if (hasBlankAtAnEdge(*name)) return std::nullopt;
  if (name->find('\\') != std::string::npos) return std::nullopt;
  if (dosFolderLength + 1 + name->size() > kMaxFullPath) return std::nullopt;
  return name;
}

// The host entry that a DOS path component names in a folder; nullopt when none does. The
// exact host name is tried first, in the kept names when the folder's reading is kept, else by
// a look at it, so the folder is read only when that misses.
Outcome<std::optional<std::string>> findEntry(FolderCache& folders, const std::string& hostFolder,
                                              std::size_t dosFolderLength,
                                              const std::string& component) {
  const FolderNames* names = folders.keptNames(hostFolder, dosFolderLength);
  if (names != nullptr && names->holdsHostName(component)) return {component};
  if (names == nullptr) {
    if (folders.host().linkStatus(hostFolder + component).ok()) return {component};
    Outcome<const FolderNames*> read = folders.names(hostFolder, dosFolderLength);
    if (!read.ok()) return {.error = read.error, .hostError = read.hostError};
    names = read.value;
  }
  const NamedEntry* entry = names->find(upperCase(component));
  if (entry == nullptr) return {std::nullopt};
  return {entry->hostName};
}

// The status of a folder on the way, else the host's error number for using the path as one.
platform::HostResult<platform::HostStatus> asFolder(HostFileSystem& host,
                                                    const std::string& hostPath) {
  platform::HostResult<platform::HostStatus> status = host.status(hostPath);
  if (status.ok() && status.value.kind != HostKind::folder) status.error = ENOTDIR;
  return status;
}

// A refusal the host gave with its error number.
template <typename T>
Outcome<T> hostRefusal(int errorNumber) {
  return {.error = dosCauseOf(errorNumber), .hostError = errorNumber};
}

}  // namespace

Outcome<std::vector<std::string>> readFolder(HostFileSystem& host, const std::string& hostFolder,
                                             platform::HostStatus* state) {
  platform::HostResult<std::vector<std::string>> read = host.readFolder(hostFolder, state);
  if (!read.ok()) return hostRefusal<std::vector<std::string>>(read.error);
  std::vector<std::string> names = std::move(read.value);
  // A host folder keeps its entries in no order of its own (a hash, on most file systems):
  // in byte order, what a listing shows and how aliases are numbered follow the names, so
  // dated names get their aliases by date.
  std::sort(names.begin(), names.end());
  return {std::move(names)};
}

std::vector<NamedEntry> nameEntries(std::vector<std::string> hostNames,
                                    std::size_t dosFolderLength) {
  std::vector<NamedEntry> entries;
  entries.reserve(hostNames.size());
  for (std::string& name : hostNames) entries.push_back({std::move(name), {}});
  NameIndex taken(entries.size());
  const auto claim = [&](std::uint32_t number, std::string name) {
    entries[number].dosName = std::move(name);
    if (taken.add(number, entries)) return true;
    entries[number].dosName.clear();
    return false;
  };

  // An entry whose own name is its DOS name first, then the others the rules leave a name.
  std::vector<std::pair<std::uint32_t, std::string>> renamed;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    std::optional<std::string> natural = naturalName(entries[i].hostName, dosFolderLength);
    if (!natural) continue;
    if (*natural == entries[i].hostName) {
      claim(i, std::move(*natural));
    } else {
      renamed.emplace_back(i, std::move(*natural));
    }
  }
  for (auto& [number, name] : renamed) claim(number, std::move(name));

  // Names with the same first alias share every alias after it, and the numbers an earlier
  // one tried stay taken: each such group goes on from where the last of it stopped.
  std::unordered_map<std::string, int> nextNumber;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].dosName.empty()) continue;
    const AliasParts parts(entries[i].hostName);
    std::string first = parts.alias(1);
    int& number = nextNumber.try_emplace(first, 1).first->second;
    for (bool named = false; !named; ++number) {
      std::string alias = number == 1 ? first : parts.alias(number);
      named = taken.find(alias, entries) == NameIndex::kNone && claim(i, std::move(alias));
    }
  }
  return entries;
}

Outcome<std::vector<NamedEntry>> listFolder(HostFileSystem& host, const std::string& hostFolder,
                                            std::size_t dosFolderLength) {
  Outcome<std::vector<std::string>> names = readFolder(host, hostFolder);
  if (!names.ok()) return {.error = names.error, .hostError = names.hostError};
  return {nameEntries(std::move(names.value), dosFolderLength)};
}

Outcome<ResolvedPath> resolvePath(FolderCache& folders, const std::string& fullPath,
                                  bool findLast) {
  if (fullPath.size() < 3 || (fullPath[0] != 'C' && fullPath[0] != 'c') || fullPath[1] != ':' ||
      !isPathSeparator(fullPath[2])) {
    return {.error = DosError::pathNotFound, .hostError = ENOENT};
  }
  // Another program may have changed a folder since the last lookup, waits or not: each
  // resolution looks at the folders it uses once.
  folders.endSpan();
  ResolvedPath resolved;
  resolved.hostFolder = "/";
  resolved.dosFolderLength = 2;
  const std::size_t lastSeparator = fullPath.find_last_of("\\/");
  resolved.lastComponent = fullPath.substr(lastSeparator + 1);
  // A folder walked before, and unchanged since, is not walked again.
  const std::string dosFolder = fullPath.substr(0, lastSeparator);
  if (const FolderCache::WalkedFolder* walk =
          lastSeparator > 2 ? folders.walked(dosFolder) : nullptr) {
    resolved.hostFolder = walk->hostFolder;
    resolved.dosFolderLength = walk->dosFolderLength;
    resolved.folderState = walk->state;
  } else {
    std::size_t start = 3;
    while (start <= lastSeparator) {
      const std::size_t end = fullPath.find_first_of("\\/", start);
      std::string component = fullPath.substr(start, end - start);
      if (component.empty() || component == "." || component == "..") {
        return {.error = DosError::pathNotFound, .hostError = ENOENT};
      }
      Outcome<std::optional<std::string>> entry =
          findEntry(folders, resolved.hostFolder, resolved.dosFolderLength, component);
      if (!entry.ok()) {
        return {
            .error = entry.error == DosError::fileNotFound ? DosError::pathNotFound : entry.error,
            .hostError = entry.hostError};
      }
      if (!entry.value) return {.error = DosError::pathNotFound, .hostError = ENOENT};
      // A folder on the way that is none, or that the host cannot reach (a loop of links, a
      // name too long): the path is not found, for the host's own reason.
      const platform::HostResult<platform::HostStatus> folder =
          asFolder(folders.host(), resolved.hostFolder + *entry.value);
      if (!folder.ok()) return {.error = DosError::pathNotFound, .hostError = folder.error};
      resolved.hostFolder += *entry.value + "/";
      resolved.dosFolderLength += 1 + component.size();
      resolved.folderState = folder.value;
      start = end + 1;
    }
    if (resolved.folderState) {
      folders.keepWalk(dosFolder, {.hostFolder = resolved.hostFolder,
                                   .dosFolderLength = resolved.dosFolderLength,
                                   .state = *resolved.folderState});
    }
  }
  const std::string& last = resolved.lastComponent;
  if (findLast && !last.empty() && last != "." && last != "..") {
    Outcome<std::optional<std::string>> entry =
        findEntry(folders, resolved.hostFolder, resolved.dosFolderLength, last);
    if (!entry.ok()) return {.error = entry.error, .hostError = entry.hostError};
    resolved.hostName = entry.value;
  }
  return {std::move(resolved)};
}

Outcome<std::string> dosFolderOf(FolderCache& folders, const std::string& hostFolder) {
  std::string dosFolder;
  std::string parent = "/";
  std::size_t dosFolderLength = 2;
  std::size_t start = 0;
  while (start < hostFolder.size()) {
    std::size_t end = hostFolder.find('/', start);
    if (end == std::string::npos) end = hostFolder.size();
    std::string component = hostFolder.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::optional<std::string> dosName;
    // A name that is its own DOS name keeps it, so the folder need not be read.
    std::optional<std::string> natural = naturalName(component, dosFolderLength);
    if (natural == component) {
      dosName = natural;
    } else {
      Outcome<const FolderNames*> names = folders.names(parent, dosFolderLength);
      if (!names.ok()) return {.error = names.error, .hostError = names.hostError};
      for (const NamedEntry& entry : names.value->entries) {
        if (entry.hostName == component) dosName = entry.dosName;
      }
      if (!dosName) return {.error = DosError::pathNotFound, .hostError = ENOENT};
    }
    if (!dosFolder.empty()) dosFolder += '\\';
    dosFolder += *dosName;
    dosFolderLength += 1 + dosName->size();
    parent += component + "/";
  }
  return {std::move(dosFolder)};
}

}  // namespace vorn::drive
