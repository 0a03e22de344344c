// SPDX-License-Identifier: MIT
#include "platform/posix/init_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn::platform {
namespace {

constexpr const char* kFolders[] = {"in", "out"};

std::string reason() {
  return std::strerror(errno);
}

// Makes `name` in `folder` unless a folder of that name is there; gives what failed, or "".
std::string makeFolder(const std::string& folder, const char* name) {
  const std::string path = folder + "/" + name;
  if (::mkdir(path.c_str(), 0777) == 0) return "";
  if (errno == EEXIST) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "";
    return std::string(name) + " is there already and is not a folder";
  }
  return std::string("cannot make the folder ") + name + ": " + reason();
}

// Writes all of `bytes` to a new file; gives what failed, or "". A file that could not be
// written whole is removed again.
std::string writeNewFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot create vorn.ini: " + reason();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const std::string failure = done < bytes.size() ? reason() : "";
  if (::close(fd) != 0 || !failure.empty()) {
    const std::string why = failure.empty() ? reason() : failure;
    ::unlink(path.c_str());
    return "cannot write vorn.ini: " + why;
  }
  return "";
}

}  // namespace

std::string starterSettings(const std::string& unpackerFolder) {
  std::string text;
  for (const std::string& value :
       {std::string("./in/"), std::string("./out/"), std::string("vorn-view"), unpackerFolder}) {
    text += value + "\r\n";
  }
  text +=
      "\r\n"
      "Only the four values above are read, in this order: the source folder (the .zip\r\n"
      "archives), the output folder (extract files and the title log fwd.id), the viewer\r\n"
      "command and the folder of pkunzip. A folder ends with \"/\"; see vorn(1).\r\n";
  return text;
}

InitOutcome initSettings(const std::string& folder, const std::string& unpackerFolder) {
  const std::string path = folder + "/vorn.ini";
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0) {
    return {false,
            "vorn.ini is there already in this folder and is left as it is; move it "
            "away to start from a new one"};
  }
  for (const char* name : kFolders) {
    if (std::string failure = makeFolder(folder, name); !failure.empty()) return {false, failure};
  }
  if (std::string failure = writeNewFile(path, starterSettings(unpackerFolder)); !failure.empty()) {
    return {false, failure};
  }
  std::string message =
      "Wrote vorn.ini and made the folders in/ and out/:\n"
      "  source folder    ./in/   (put the .zip archives here)\n"
      "  output folder    ./out/  (extract files and the title log fwd.id)\n"
      "  viewer           vorn-view\n"
      "  unpacker folder  " +
      unpackerFolder;
  if (::access((unpackerFolder + "pkunzip").c_str(), X_OK) != 0) {
    message += "\n  (no pkunzip is installed there yet: install vorn, or edit the last value)";
  }
  return {true, message};
}

}  // namespace vorn::platform
