// Preloaded into a run: the Nth close (VORN_SIGNAL_AT_CLOSE_NTH, 1 unless given) of the file
// named by VORN_SIGNAL_AT_CLOSE (the end of its path) sends the process SIGTERM, at a moment
// no wait of the program's own is near.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool names(int fd, const char* ending) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  const std::size_t size = std::strlen(ending);
  return static_cast<std::size_t>(length) >= size && std::strcmp(path + length - size, ending) == 0;
}

}  // namespace

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  static long closes = 0;
  const char* ending = std::getenv("VORN_SIGNAL_AT_CLOSE");
  if (ending != nullptr && *ending != '\0' && names(fd, ending)) {
    const char* nth = std::getenv("VORN_SIGNAL_AT_CLOSE_NTH");
    if (++closes == (nth != nullptr ? std::atol(nth) : 1)) ::raise(SIGTERM);
  }
  return real(fd);
}
