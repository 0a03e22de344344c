// SPDX-License-Identifier: MIT
#pragma once
// The DOS names of host folders, each folder read once and kept while its change times show
// that no entry was added, removed or renamed since.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "drive/name_index.h"
#include "drive/named_entry.h"
#include "platform/host_file_system.h"
#include "platform/host_files.h"

namespace vorn::drive {

// One reading of a folder: its entries in byte order of their names and where each DOS name
// is.
struct FolderNames {
  std::vector<NamedEntry> entries;
  // The entry whose DOS name is `dosName`; nullptr when none is.
  const NamedEntry* find(const std::string& dosName) const;
  // Whether an entry has this host name.
  bool holdsHostName(const std::string& hostName) const;

 private:
  // Made at the first find: a search only walks the entries.
  mutable NameIndex byDosName_;
  mutable bool indexed_ = false;
};

class FolderCache {
 public:
  explicit FolderCache(platform::HostFileSystem& host) : host_(host) {}

  // The names of `hostFolder` (ending in "/") as listFolder gives them, read again when the
  // folder may have changed (it is looked at each time). The answer stays valid until the
  // next call.
  platform::Outcome<const FolderNames*> names(const std::string& hostFolder,
                                              std::size_t dosFolderLength);

  // The kept names of `hostFolder`, when a reading is kept and the folder is unchanged since;
  // nullptr otherwise, without reading it.
  const FolderNames* keptNames(const std::string& hostFolder, std::size_t dosFolderLength);

  // A folder is looked at again (a stat) only once in each span: a span is one lookup, and
  // also ends after a wait that blocked and where the run changed a folder itself (a create,
  // a delete).
  void endSpan() { ++span_; }

  // Where a DOS folder path (up to its last separator, as given) led when it was walked: its
  // host folder ("/"-ended), the length of its DOS path and the folder's status then.
  struct WalkedFolder {
    std::string hostFolder;
    std::size_t dosFolderLength = 0;
    platform::HostStatus state;
  };
  // The walk of `dosFolder` kept, when the folder it led to is still the same folder (one look
  // at it); nullptr otherwise. Names kept of that folder go when it changed.
  const WalkedFolder* walked(const std::string& dosFolder);
  void keepWalk(const std::string& dosFolder, WalkedFolder walk);

  // How many times a folder was read from the host.
  std::uint64_t folderReads() const { return folderReads_; }

  platform::HostFileSystem& host() { return host_; }

 private:
  struct Kept {
    platform::HostStatus state;
    std::size_t dosFolderLength = 0;
    std::uint64_t lastUse = 0;
    std::uint64_t checkedIn = 0;  // the span in which the folder was last seen unchanged
    FolderNames names;
  };
  struct KeptWalk {
    WalkedFolder walk;
    std::uint64_t checkedIn = 0;
  };
  void keep(const std::string& hostFolder, Kept kept);
  // Whether the kept reading still holds, looking at the folder (only once in a span when
  // `onceInASpan`).
  bool holds(Kept& kept, const std::string& hostFolder, bool onceInASpan);
  // A folder seen unchanged by a walk's look at it: its reading needs no look of its own.
  void confirm(const std::string& hostFolder, const platform::HostStatus& state);

  platform::HostFileSystem& host_;
  std::unordered_map<std::string, Kept> kept_;
  std::unordered_map<std::string, KeptWalk> walks_;
  std::uint64_t span_ = 1;
  FolderNames unsettled_;  // a reading too recent to keep
  std::uint64_t uses_ = 0;
  std::uint64_t folderReads_ = 0;
};

}  // namespace vorn::drive
