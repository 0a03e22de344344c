// SPDX-License-Identifier: MIT
#include "drive/folder_cache.h"

#include <algorithm>
#include <numeric>

#include "drive/folder_names.h"

namespace vorn::drive {
namespace {

using platform::HostStatus;
using platform::Outcome;

// Folders kept at once; a run walks only a handful.
constexpr std::size_t kKeptFolders = 16;

constexpr std::int64_t kSecond = 1'000'000'000;

bool sameState(const HostStatus& left, const HostStatus& right) {
  return left.device == right.device && left.inode == right.inode && left.size == right.size &&
         left.modified == right.modified && left.changed == right.changed;
}

// The coarsest step a file system's stamp can have been cut to: stamps are whole multiples
// of a step that divides a second, or whole seconds (FAT's two seconds among them).
std::int64_t stampStep(std::int64_t stamp) {
  const std::int64_t fraction = ((stamp % kSecond) + kSecond) % kSecond;
  if (fraction == 0) return 2 * kSecond;
  return std::gcd(fraction, kSecond);
}

// Whether every change to the folder after `readFrom` must move one of its stamps away from
// `state`. A file system stamps a change with its coarse clock, up to a tick behind, cut down
// to its step: a folder changed within that much of the reading could change again and keep
// the same stamps, so its reading is not kept.
bool settled(const HostStatus& state, std::int64_t readFrom, std::int64_t tick) {
  for (const std::int64_t stamp : {state.modified, state.changed}) {
    const std::int64_t margin = stampStep(stamp) + 2 * tick;
    if (stamp + margin >= readFrom) return false;
  }
  return true;
}

}  // namespace

const NamedEntry* FolderNames::find(const std::string& dosName) const {
  if (!indexed_) {
    byDosName_ = NameIndex(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) byDosName_.add(i, entries);
    indexed_ = true;
  }
  const std::uint32_t number = byDosName_.find(dosName, entries);
  return number == NameIndex::kNone ? nullptr : &entries[number];
}

bool FolderNames::holdsHostName(const std::string& hostName) const {
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), hostName,
      [](const NamedEntry& entry, const std::string& name) { return entry.hostName < name; });
  return it != entries.end() && it->hostName == hostName;
}

bool FolderCache::holds(Kept& kept, const std::string& hostFolder, bool onceInASpan) {
  if (onceInASpan && kept.checkedIn == span_) return true;
  const platform::HostResult<HostStatus> now = host_.status(hostFolder);
  if (!now.ok() || !sameState(now.value, kept.state)) return false;
  kept.checkedIn = span_;
  return true;
}

void FolderCache::confirm(const std::string& hostFolder, const HostStatus& state) {
  const auto it = kept_.find(hostFolder);
  if (it == kept_.end()) return;
  if (sameState(it->second.state, state)) {
    it->second.checkedIn = span_;
  } else {
    kept_.erase(it);
  }
}

const FolderNames* FolderCache::keptNames(const std::string& hostFolder,
                                          std::size_t dosFolderLength) {
  auto it = kept_.find(hostFolder);
  if (it == kept_.end()) return nullptr;
  if (it->second.dosFolderLength != dosFolderLength || !holds(it->second, hostFolder, true)) {
    kept_.erase(it);
    return nullptr;
  }
  it->second.lastUse = ++uses_;
  return &it->second.names;
}

const FolderCache::WalkedFolder* FolderCache::walked(const std::string& dosFolder) {
  auto it = walks_.find(dosFolder);
  if (it == walks_.end()) return nullptr;
  KeptWalk& kept = it->second;
  // One look at the folder the walk led to for each lookup: the walk holds while it is the
  // same folder; whether its names still hold is the names' own question.
  const platform::HostResult<HostStatus> now = host_.status(kept.walk.hostFolder);
  if (!now.ok() || now.value.device != kept.walk.state.device ||
      now.value.inode != kept.walk.state.inode) {
    walks_.erase(it);
    return nullptr;
  }
  kept.walk.state = now.value;
  kept.checkedIn = span_;
  confirm(kept.walk.hostFolder, now.value);
  return &kept.walk;
}

void FolderCache::keepWalk(const std::string& dosFolder, WalkedFolder walk) {
  if (walks_.size() >= kKeptFolders) walks_.clear();
  walks_.insert_or_assign(dosFolder, KeptWalk{std::move(walk), span_});
}

Outcome<const FolderNames*> FolderCache::names(const std::string& hostFolder,
                                               std::size_t dosFolderLength) {
  ++uses_;
  auto it = kept_.find(hostFolder);
  if (it != kept_.end()) {
    if (it->second.dosFolderLength == dosFolderLength && holds(it->second, hostFolder, false)) {
      it->second.lastUse = uses_;
      return {&it->second.names};
    }
    kept_.erase(it);
  }

  const std::int64_t readFrom = host_.now();
  Kept reading{};
  ++folderReads_;
  Outcome<std::vector<std::string>> hostNames = readFolder(host_, hostFolder, &reading.state);
  if (!hostNames.ok()) return {.error = hostNames.error, .hostError = hostNames.hostError};
  reading.names.entries = nameEntries(std::move(hostNames.value), dosFolderLength);
  if (!settled(reading.state, readFrom, host_.stampClockStep())) {
    unsettled_ = std::move(reading.names);
    return {&unsettled_};
  }
  reading.dosFolderLength = dosFolderLength;
  reading.lastUse = uses_;
  reading.checkedIn = span_;
  keep(hostFolder, std::move(reading));
  return {&kept_.at(hostFolder).names};
}

void FolderCache::keep(const std::string& hostFolder, Kept kept) {
  if (kept_.size() >= kKeptFolders) {
    auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    kept_.erase(oldest);
  }
  kept_.insert_or_assign(hostFolder, std::move(kept));
}

}  // namespace vorn::drive
