#include "textfile/output_statement.h"

#include "base/run_error.h"
#include "console/screen.h"
#include "textfile/channel_table.h"

namespace vorn {

namespace {
// A text this long always starts a row of its own on the screen.
constexpr std::size_t kAlwaysOwnRow = 256;
}  // namespace

OutputStatement::OutputStatement(ChannelTable& channels, Screen& screen)
    : channels_(channels), screen_(screen) {}

void OutputStatement::selectOutput(int channel, Place at) {
  ChannelRecord* record = channel >= 1 && channel <= 255 ? channels_.findChannel(channel) : nullptr;
  if (record == nullptr) raise(ErrorCode::badFileNameOrNumber, at);
  if (record->mode == OpenMode::input) raise(ErrorCode::badFileMode, at);
  currentOutput_ = record;
}

// On a channel the width is 255, which means unlimited: nothing to check.
void OutputStatement::widthCheck(std::size_t length, Place at) {
  if (currentOutput_ != nullptr) return;
  const long column = screen_.cursorColumn() - 1;  // counted from 0
  if (column == 0) return;
  const long room = screen_.screenWidth() - column;
  if (length >= kAlwaysOwnRow || static_cast<long>(length) > room) lineEnd(at);
}

void OutputStatement::writeBytes(const Text& text, Place at) {
  if (currentOutput_ == nullptr) {
    screen_.putText(text);
    return;
  }
  for (char byte : text) channels_.writeByte(*currentOutput_, static_cast<std::uint8_t>(byte), at);
}

void OutputStatement::lineEnd(Place at) {
  if (currentOutput_ == nullptr) {
    screen_.putChar('\r');
    return;
  }
  channels_.writeByte(*currentOutput_, '\r', at);
  channels_.writeByte(*currentOutput_, '\n', at);
}

void OutputStatement::endOutput(Place at) {
  ChannelRecord* record = currentOutput_;
  currentOutput_ = nullptr;
  if (record != nullptr && record->isDevice) channels_.flushBuffer(*record, at);
}

void OutputStatement::writeText(const Text& text, Place at) {
  if (text.empty()) return;
  widthCheck(text.size(), at);
  writeBytes(text, at);
}

void OutputStatement::writeLine(const Text& text, Place at) {
  writeText(text, at);
  lineEnd(at);
  endOutput(at);
}

void OutputStatement::abandon() {
  currentOutput_ = nullptr;
}

}  // namespace vorn
