// SPDX-License-Identifier: MIT
#pragma once
// The DOS view of host folders: every host entry named by a DOS name or a short alias, and
// DOS full paths on drive C: resolved to host paths from "/".

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "drive/named_entry.h"
#include "platform/host_file_system.h"
#include "platform/host_files.h"

namespace vorn::drive {

using platform::Outcome;

class FolderCache;

// The names of a host folder's entries (not "." and ".."), in byte order; `state`, when
// given, gets the folder's status as it was opened, before the first entry was read.
Outcome<std::vector<std::string>> readFolder(platform::HostFileSystem& host,
                                             const std::string& hostFolder,
                                             platform::HostStatus* state = nullptr);

// Host names of one folder, in the order given, each with its DOS name: its own name by the
// typed-name rules or, where those refuse it, that name has a blank at its start, before its
// dot or at its end (which no typed name keeps), it would make a pattern, would give a full path
// over kMaxFullPath or repeat a name already given, a short alias unique in the folder. An entry
// whose own name is its DOS name keeps it before any other. `dosFolderLength` is the length of
// the folder's DOS path ("C:\TMP" is 6).
std::vector<NamedEntry> nameEntries(std::vector<std::string> hostNames,
                                    std::size_t dosFolderLength);

// readFolder and nameEntries: the entries of a host folder with their DOS names.
Outcome<std::vector<NamedEntry>> listFolder(platform::HostFileSystem& host,
                                            const std::string& hostFolder,
                                            std::size_t dosFolderLength);

struct ResolvedPath {
  std::string hostFolder;  // the host folder of the last component, ending in "/"
  std::size_t dosFolderLength = 0;
  std::string lastComponent;            // as the path gives it
  std::optional<std::string> hostName;  // its host entry; nullopt when there is none
  // The host folder's status as the walk found it; nullopt for the root.
  std::optional<platform::HostStatus> folderState;
  std::string hostPath() const { return hostFolder + hostName.value_or(lastComponent); }
};

// Walks a DOS full path (C:\... or C:/...) from "/": each component is the entry whose own
// name equals it exactly, else the one whose DOS name equals it in upper case. A folder that
// is missing on the way, or another drive, is pathNotFound. Without `findLast` only the
// folders are walked (for a pattern). Folders are read through `folders`.
Outcome<ResolvedPath> resolvePath(FolderCache& folders, const std::string& fullPath,
                                  bool findLast = true);

// The DOS form of an absolute host folder: DOS names joined with "\", no leading "\".
Outcome<std::string> dosFolderOf(FolderCache& folders, const std::string& hostFolder);

}  // namespace vorn::drive
