#pragma once
// The output statement: texts to the screen or to a channel, with or without a line end.

#include "base/text.h"

namespace vorn {

class ChannelTable;
class Screen;
struct ChannelRecord;

class OutputStatement {
 public:
  OutputStatement(ChannelTable& channels, Screen& screen);

  void selectOutput(int channel, Place at = Place::current());
  void writeText(const Text& text, Place at = Place::current());
  // Writes the text and a line end, then ends the statement: the next one goes to the screen.
  void writeLine(const Text& text, Place at = Place::current());
  // The error stop abandons the statement in progress.
  void abandon();

 private:
  ChannelTable& channels_;
  Screen& screen_;
  ChannelRecord* currentOutput_ = nullptr;  // null: the screen
};

}  // namespace vorn
