// SPDX-License-Identifier: MIT
#pragma once
// The output statement: texts to the screen or to a channel, with or without a line end.

#include <string_view>

#include "base/text.h"

namespace vorn {

class ChannelTable;
class Screen;
class ChannelRecord;

class OutputStatement {
 public:
  OutputStatement(ChannelTable& channels, Screen& screen);

  // The statement goes to this channel, which must be open for output or append: "Bad file
  // name or number" for 0, a number over 255 or a channel not open; "Bad file mode" for input.
  void selectOutput(int channel, Place at = Place::current());
  // Writes the text, on the screen first ending the line when the text would not fit on it;
  // the statement stays open.
  void writeText(std::string_view text, Place at = Place::current());
  // Writes the text and a line end, then ends the statement: the next one goes to the screen.
  void writeLine(std::string_view text, Place at = Place::current());
  // The error stop abandons the statement in progress.
  void abandon();

 private:
  void writeBytes(std::string_view text, Place at);
  void lineEnd(Place at);
  void endOutput(Place at);

  ChannelTable& channels_;
  Screen& screen_;
  ChannelRecord* currentOutput_ = nullptr;  // null: the screen
};

}  // namespace vorn
