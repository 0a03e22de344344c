// SPDX-License-Identifier: MIT
// Preloaded into a run: opening a folder whose path ends in VORN_FOLDER_FAULT (a closing "/"
// not counted) fails with the error number VORN_FOLDER_FAULT_ERRNO, as a failing disk, a full
// descriptor table or a refused folder would make it fail.

#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

bool faulted(std::string_view path) {
  const char* ending = std::getenv("VORN_FOLDER_FAULT");
  if (ending == nullptr || *ending == '\0') return false;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path.ends_with(ending);
}

}  // namespace

extern "C" DIR* opendir(const char* path) {
  using OpenDir = DIR* (*)(const char*);
  static OpenDir real = reinterpret_cast<OpenDir>(dlsym(RTLD_NEXT, "opendir"));
  if (faulted(path)) {
    const char* number = std::getenv("VORN_FOLDER_FAULT_ERRNO");
    errno = number != nullptr ? std::atoi(number) : EIO;
    return nullptr;
  }
  return real(path);
}
