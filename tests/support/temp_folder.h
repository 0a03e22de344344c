// SPDX-License-Identifier: MIT
#pragma once
// A fresh folder under /tmp for one test, removed with all it holds at the end. Its name
// (VT and six letters or digits) is its own DOS name.

#include <string>
#include <string_view>

namespace vorn::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The host path, without a closing "/".
  const std::string& hostPath() const { return hostPath_; }
  // The DOS full path (C:\TMP\VT...), without a closing "\".
  std::string dosPath() const;
  std::string host(std::string_view relative) const {
    return hostPath_ + "/" + std::string(relative);
  }

  void write(std::string_view relative, std::string_view bytes) const;
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void makeFolder(std::string_view relative) const;

 private:
  std::string hostPath_;
};

}  // namespace vorn::test
