// SPDX-License-Identifier: MIT
#pragma once
// One conversion of the C library's iconv, opened once and used for many texts.

#include <iconv.h>

#include <cstddef>
#include <string>

namespace vorn::platform {

class IconvConverter {
 public:
  // An unusable converter when iconv does not know one of the two sets (see usable()).
  IconvConverter(const std::string& to, const std::string& from);
  ~IconvConverter();
  IconvConverter(IconvConverter&& other) noexcept;
  IconvConverter& operator=(IconvConverter&& other) noexcept;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool usable() const { return handle_ != kNone; }
  // Back to the initial shift state, for the next text.
  void reset() const;
  // One iconv(3) call: moves `in` and `out` on; gives 0 or the error number.
  int convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) const;

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t handle_ = kNone;
};

}  // namespace vorn::platform
