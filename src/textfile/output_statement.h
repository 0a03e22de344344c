// SPDX-License-Identifier: MIT
#pragma once
// The output statement: texts to the screen or to a channel, with or without a line end.
// Each write names where it goes.

#include <string_view>

#include "base/text.h"
#include "platform/text_reading.h"

namespace vorn {

class ChannelTable;
class Screen;
class ChannelRecord;

class OutputStatement {
 public:
  OutputStatement(ChannelTable& channels, Screen& screen);

  // Writes the text on the screen, first ending the line when the text would not fit on it.
  void screenText(std::string_view text);
  // The same, then a line end.
  void screenLine(std::string_view text);
  // The same for a text of a file, shown as `reading` says.
  void screenLine(std::string_view text, const platform::TextReading& reading);

  // Writes the text to the channel as it is: a channel's width is unlimited. The channel must
  // be open for output or append: "Bad file name or number" for 0, a number over 255 or a
  // channel not open; "Bad file mode" for input.
  void channelText(int channel, std::string_view text, Place at = Place::current());
  // The same, then CR LF; a device is then given what its buffer holds.
  void channelLine(int channel, std::string_view text, Place at = Place::current());

 private:
  ChannelRecord& outputChannel(int channel, Place at);
  void writeBytes(ChannelRecord& record, std::string_view text, Place at);

  ChannelTable& channels_;
  Screen& screen_;
};

}  // namespace vorn
