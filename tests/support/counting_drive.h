// SPDX-License-Identifier: MIT
#pragma once
// The program's drive over a host file system, counting what the channels ask of it: the
// reads of a block, the writes, and the waits that blocked it is told of.

#include "drive/dos_drive.h"

namespace vorn::test {

class CountingDrive final : public drive::DosDrive {
 public:
  using drive::DosDrive::DosDrive;

  platform::Outcome<std::size_t> readFile(platform::FileHandle handle,
                                          std::span<std::uint8_t> into) override {
    if (!inPlace_) ++reads_;
    return drive::DosDrive::readFile(handle, into);
  }
  // Counted as a read; the copy it may fall back on is not counted again.
  platform::Outcome<std::span<const std::uint8_t>> readInPlace(
      platform::FileHandle handle, std::span<std::uint8_t> into) override {
    ++reads_;
    inPlace_ = true;
    const platform::Outcome<std::span<const std::uint8_t>> got =
        drive::DosDrive::readInPlace(handle, into);
    inPlace_ = false;
    return got;
  }
  platform::Outcome<std::size_t> writeFile(platform::FileHandle handle,
                                           std::span<const std::uint8_t> bytes) override {
    ++writes_;
    return drive::DosDrive::writeFile(handle, bytes);
  }
  void waitBlocked() override {
    ++blockedWaits_;
    drive::DosDrive::waitBlocked();
  }

  int reads() const { return reads_; }
  int writes() const { return writes_; }
  int blockedWaits() const { return blockedWaits_; }

 private:
  bool inPlace_ = false;
  int reads_ = 0;
  int writes_ = 0;
  int blockedWaits_ = 0;
};

}  // namespace vorn::test
