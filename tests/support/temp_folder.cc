// SPDX-License-Identifier: MIT
#include "support/temp_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "drive/folder_cache.h"
#include "drive/folder_names.h"
#include "platform/posix/posix_file_system.h"

namespace vorn::test {

// Makes a randomly named directory under /tmp, resolves relative names against it for file access,
// and deletes the whole tree on destruction. The mkdir call is itself the test for a free name:
// EEXIST leads to another of up to 100 attempts, and a different error ends the loop and throws.
TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937 random(seed());
  constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "VT";
    for (int i = 0; i < 6; ++i) name += kCharacters[random() % kCharacters.size()];
    std::string path = "/tmp/" + name;
    if (::mkdir(path.c_str(), 0755) == 0) {
      hostPath_ = path;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot make a folder under /tmp");
}

TempFolder::~TempFolder() {
  // Passing an error code keeps a file system error during removal from being thrown out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(hostPath_, ignored);
}

std::string TempFolder::dosPath() const {
  platform::PosixFileSystem host;
  drive::FolderCache folders(host);
  platform::Outcome<std::string> folder = drive::dosFolderOf(folders, hostPath_);
  if (!folder.ok()) throw std::runtime_error("no DOS form of " + hostPath_);
  return "C:\\" + folder.value;
}

void TempFolder::write(std::string_view relative, std::string_view bytes) const {
  std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open is in a failed state too, so this also reports a missing parent
  // folder.
  if (!out) throw std::runtime_error("cannot write " + host(relative));
}

std::string TempFolder::read(std::string_view relative) const {
  std::ifstream in(host(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + host(relative));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempFolder::exists(std::string_view relative) const {
  struct stat status;
  // lstat does not follow links, so a link whose target is gone still exists here.
  return ::lstat(host(relative).c_str(), &status) == 0;
}

void TempFolder::makeFolder(std::string_view relative) const {
  std::filesystem::create_directories(host(relative));
}

}  // namespace vorn::test
