// SPDX-License-Identifier: MIT
#pragma once
// One folder reading's entries by DOS name: a table of entry numbers, open addressed and
// made for a known number of names, so that it never grows and allocates once.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "drive/named_entry.h"

namespace vorn::drive {

class NameIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  NameIndex() = default;
  // Room for `names` names.
  explicit NameIndex(std::size_t names) {
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    slots_.assign(size, kNone);
  }

  // The number of the entry whose DOS name is `dosName`, or kNone.
  std::uint32_t find(std::string_view dosName, const std::vector<NamedEntry>& entries) const {
    if (slots_.empty()) return kNone;
    for (std::size_t slot = firstSlot(dosName);; slot = (slot + 1) & (slots_.size() - 1)) {
      const std::uint32_t number = slots_[slot];
      if (number == kNone || entries[number].dosName == dosName) return number;
    }
  }

  // Entry `number` under its DOS name, unless an entry has that name already: false then.
  bool add(std::uint32_t number, const std::vector<NamedEntry>& entries) {
    const std::string_view dosName = entries[number].dosName;
    for (std::size_t slot = firstSlot(dosName);; slot = (slot + 1) & (slots_.size() - 1)) {
      const std::uint32_t held = slots_[slot];
      if (held == kNone) {
        slots_[slot] = number;
        return true;
      }
      if (entries[held].dosName == dosName) return false;
    }
  }

 private:
  std::size_t firstSlot(std::string_view name) const {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
    return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
  }

  std::vector<std::uint32_t> slots_;
};

}  // namespace vorn::drive
