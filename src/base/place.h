// SPDX-License-Identifier: MIT
#pragma once
// The place in the program that called a service; a failing service reports it.

#include <cstdint>
#include <source_location>

namespace vorn {

#if defined(__cpp_lib_source_location)
using Place = std::source_location;
#else
// The same for a compiler that the library's std::source_location does not serve (clang 14
// with libstdc++ 12), from the builtins it does have.
class Place {
 public:
  static constexpr Place current(const char* file = __builtin_FILE(),
                                 std::uint_least32_t line = __builtin_LINE(),
                                 std::uint_least32_t column = __builtin_COLUMN(),
                                 const char* function = __builtin_FUNCTION()) noexcept {
    Place place;
    place.file_ = file;
    place.line_ = line;
    place.column_ = column;
    place.function_ = function;
    return place;
  }
  constexpr Place() noexcept = default;
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

}  // namespace vorn
