// SPDX-License-Identifier: MIT
#include "platform/posix/iconv_converter.h"

#include <cerrno>
#include <utility>

namespace vorn::platform {

IconvConverter::IconvConverter(const std::string& to, const std::string& from)
    : handle_(iconv_open(to.c_str(), from.c_str())) {}

IconvConverter::~IconvConverter() {
  if (usable()) iconv_close(handle_);
}

IconvConverter::IconvConverter(IconvConverter&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

IconvConverter& IconvConverter::operator=(IconvConverter&& other) noexcept {
  if (this != &other) {
    if (usable()) iconv_close(handle_);
    handle_ = std::exchange(other.handle_, kNone);
  }
  return *this;
}

void IconvConverter::reset() const {
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);
}

int IconvConverter::convert(const char*& in, std::size_t& inLeft, char*& out,
                            std::size_t& outLeft) const {
  // glibc's iconv takes the input as char** though it never writes through it.
  char* from = const_cast<char*>(in);
  const std::size_t done = iconv(handle_, &from, &inLeft, &out, &outLeft);
  const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
  in = from;
  return error;
}

}  // namespace vorn::platform
