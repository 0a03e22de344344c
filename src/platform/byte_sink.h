// SPDX-License-Identifier: MIT
#pragma once
// Where redirected standard output goes: raw bytes, buffered until flushed.

#include <string_view>

namespace vorn::platform {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
};

}  // namespace vorn::platform
