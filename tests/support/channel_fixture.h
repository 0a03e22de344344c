// SPDX-License-Identifier: MIT
#pragma once
// A channel table on a fresh temporary folder, which is the current folder of C:, through
// the fault-injecting file services.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/faulty_files.h"
#include "support/posix_drive.h"
#include "support/temp_folder.h"
#include "textfile/channel_table.h"

namespace vorn::test {

class ChannelFixture : public testing::Test {
 protected:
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
  test::PosixDrive posix{folder.hostPath()};
  FaultyFiles files{posix};
  ChannelTable channels{files};
};

}  // namespace vorn::test
