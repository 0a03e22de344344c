// SPDX-License-Identifier: MIT
#include "platform/posix/folder_cache.h"

#include <time.h>

#include <algorithm>
#include <numeric>

namespace vorn::platform {
namespace {

// Stamps after 2038 on every host, 32-bit ones too (the build asks for 64-bit times).
static_assert(sizeof(time_t) == sizeof(std::int64_t), "build with _TIME_BITS=64");

// Folders kept at once; a run walks only a handful.
constexpr std::size_t kKeptFolders = 16;

constexpr std::int64_t kSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kSecond + time.tv_nsec;
}

bool sameTime(const timespec& left, const timespec& right) {
  return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
}

bool sameState(const struct stat& left, const struct stat& right) {
  return left.st_dev == right.st_dev && left.st_ino == right.st_ino &&
         left.st_size == right.st_size && sameTime(left.st_mtim, right.st_mtim) &&
         sameTime(left.st_ctim, right.st_ctim);
}

// The coarsest step a file system's stamp can have been cut to: stamps are whole multiples
// of a step that divides a second, or whole seconds (FAT's two seconds among them).
std::int64_t stampStep(const timespec& stamp) {
  if (stamp.tv_nsec == 0) return 2 * kSecond;
  return std::gcd(static_cast<std::int64_t>(stamp.tv_nsec), kSecond);
}

// Whether every change to the folder after `readFrom` must move one of its stamps away from
// `state`. A file system stamps a change with its coarse clock, up to a tick behind, cut down
// to its step: a folder changed within that much of the reading could change again and keep
// the same stamps, so its reading is not kept.
bool settled(const struct stat& state, const timespec& readFrom) {
  timespec tick{0, 0};
  if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) tick = {0, 10'000'000};
  for (const timespec& stamp : {state.st_mtim, state.st_ctim}) {
    std::int64_t margin = stampStep(stamp) + 2 * nanoseconds(tick);
    if (nanoseconds(stamp) + margin >= nanoseconds(readFrom)) return false;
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

Outcome<const FolderNames*> FolderCache::names(const std::string& hostFolder,
                                               std::size_t dosFolderLength) {
  ++uses_;
  auto it = kept_.find(hostFolder);
  if (it != kept_.end()) {
    struct stat now;
    if (::stat(hostFolder.c_str(), &now) == 0 && sameState(now, it->second.state) &&
        it->second.dosFolderLength == dosFolderLength) {
      it->second.lastUse = uses_;
      return {&it->second.names};
    }
    kept_.erase(it);
  }

  timespec readFrom{0, 0};
  ::clock_gettime(CLOCK_REALTIME, &readFrom);
  Kept reading{};
  ++folderReads_;
  Outcome<std::vector<std::string>> hostNames = readFolder(hostFolder, &reading.state);
  if (!hostNames.ok()) return {.error = hostNames.error, .hostError = hostNames.hostError};
  reading.names.entries = nameEntries(std::move(hostNames.value), dosFolderLength);
  if (!settled(reading.state, readFrom)) {
    unsettled_ = std::move(reading.names);
    return {&unsettled_};
  }
  reading.dosFolderLength = dosFolderLength;
  reading.lastUse = uses_;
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

}  // namespace vorn::platform
