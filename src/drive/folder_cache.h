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

 private:
  // Made at the first find: a search only walks the entries.
  mutable NameIndex byDosName_;
  mutable bool indexed_ = false;
};

class FolderCache {
 public:
  explicit FolderCache(platform::HostFileSystem& host) : host_(host) {}

  // The names of `hostFolder` (ending in "/") as listFolder gives them, read again when the
  // folder may have changed. The answer stays valid until the next call.
  platform::Outcome<const FolderNames*> names(const std::string& hostFolder,
                                              std::size_t dosFolderLength);

  // How many times a folder was read from the host.
  std::uint64_t folderReads() const { return folderReads_; }

  platform::HostFileSystem& host() { return host_; }

 private:
  struct Kept {
    platform::HostStatus state;
    std::size_t dosFolderLength = 0;
    std::uint64_t lastUse = 0;
    FolderNames names;
  };
  void keep(const std::string& hostFolder, Kept kept);

  platform::HostFileSystem& host_;
  std::unordered_map<std::string, Kept> kept_;
  FolderNames unsettled_;  // a reading too recent to keep
  std::uint64_t uses_ = 0;
  std::uint64_t folderReads_ = 0;
};

}  // namespace vorn::drive
