// SPDX-License-Identifier: MIT
#pragma once
// The bytes of one fuzz input, taken from the front as choices and from the back as data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }

  // One byte (0 when none is left).
  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    auto value = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return value;
  }
  // A number from low to high.
  int pick(int low, int high) { return low + byte() % (high - low + 1); }
  // Up to `count` bytes.
  std::string take(std::size_t count) {
    std::string taken(bytes_.substr(0, count));
    bytes_.remove_prefix(taken.size());
    return taken;
  }
  std::string rest() { return take(bytes_.size()); }

 private:
  std::string_view bytes_;
};

}  // namespace vorn::fuzz
