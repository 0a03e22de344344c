// SPDX-License-Identifier: MIT
#pragma once
// A channel table on a fresh temporary folder, which is the current folder of C:, through the
// drive over the host's files with any host call failed with any error number. A test of the
// channels' answer to DOS causes no host error number gives serves them through the DOS-level
// refusals instead.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/posix/posix_file_system.h"
#include "support/counting_drive.h"
#include "support/dos_refusals.h"
#include "support/faulty_host.h"
#include "support/temp_folder.h"
#include "textfile/channel_table.h"

namespace vorn::test {

class ChannelFixture : public testing::Test {
 protected:
  ChannelFixture() = default;
  explicit ChannelFixture(bool dosRefusals) : dosRefusals_(dosRefusals) {}

  ChannelRecord& record(int channel) {
    ChannelRecord* found = channels.findChannel(channel);
    if (found == nullptr) throw std::logic_error("channel not open");
    return *found;
  }
  void put(int channel, std::string_view bytes) {
    for (char c : bytes) channels.writeByte(record(channel), static_cast<std::uint8_t>(c), here);
  }
  // Every byte left before the end of the file.
  std::string drain(int channel) {
    std::string bytes;
    for (int byte; (byte = channels.readByte(record(channel), here)) != kEndOfFile;) {
      bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
  }

  const Place here = Place::current();
  TempFolder folder;
  platform::PosixFileSystem realHost{folder.hostPath()};
  FaultyHost host{realHost};
  CountingDrive files{host};
  DosRefusals refusals{files};

 private:
  bool dosRefusals_ = false;

 protected:
  ChannelTable channels{dosRefusals_ ? static_cast<platform::HostFiles&>(refusals)
                                     : static_cast<platform::HostFiles&>(files)};
};

}  // namespace vorn::test
