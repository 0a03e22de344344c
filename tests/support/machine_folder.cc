// SPDX-License-Identifier: MIT
#include "support/machine_folder.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/posix/posix_file_system.h"

namespace vorn::test {

namespace {
// Gives a test one folder to work in, backed either by a temporary folder on disk or by a file
// system in memory. The constructor picks the backing once and sets just one of `real_` and
// `memory_`; the file methods branch on that. In memory, relative names first become full host
// paths through host().
constexpr const char* kMemoryFolder = "/tmp/VTMEMORY";
}  // namespace

MachineFolder::MachineFolder(bool realFiles, const std::string& workingFolder) {
  if (realFiles) {
    real_ = std::make_unique<TempFolder>();
    hostPath_ = real_->hostPath();
    host_ = std::make_unique<platform::PosixFileSystem>(workingFolder.empty() ? hostPath_
                                                                              : workingFolder);
    return;
  }
  hostPath_ = kMemoryFolder;
  auto memory =
      std::make_unique<MemoryFileSystem>(workingFolder.empty() ? hostPath_ : workingFolder);
  memory->makeFolder(hostPath_);
  // Taken before the move below, which leaves `memory` empty. `host_` owns the object and
  // `memory_` only points at it, so replacing `host_` would leave the pointer dangling.
  memory_ = memory.get();
  host_ = std::move(memory);
}

std::string MachineFolder::dosPath() const {
  if (real_) return real_->dosPath();
  // This spells `kMemoryFolder` as a DOS path by hand, so the two must change together.
  return "C:\\TMP\\VTMEMORY";
}

void MachineFolder::write(std::string_view relative, std::string_view bytes) const {
  if (real_) return real_->write(relative, bytes);
  memory_->writeFile(host(relative), std::string(bytes));
}

std::string MachineFolder::read(std::string_view relative) const {
  if (real_) return real_->read(relative);
  if (!memory_->exists(host(relative))) throw std::runtime_error("cannot read " + host(relative));
  return memory_->contents(host(relative));
}

bool MachineFolder::exists(std::string_view relative) const {
  if (real_) return real_->exists(relative);
  return memory_->exists(host(relative));
}

void MachineFolder::makeFolder(std::string_view relative) const {
  if (real_) return real_->makeFolder(relative);
  memory_->makeFolder(host(relative));
}

void MachineFolder::remove(std::string_view relative) const {
  if (real_) {
    std::filesystem::remove_all(host(relative));
    return;
  }
  memory_->remove(host(relative));
}

std::vector<std::string> MachineFolder::names(std::string_view relative) const {
  if (memory_ != nullptr) return memory_->names(host(relative));
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(host(relative))) {
    found.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, so sorting makes the result the same on each run.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace vorn::test
