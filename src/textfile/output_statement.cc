// SPDX-License-Identifier: MIT
#include "textfile/output_statement.h"

#include "base/run_error.h"
#include "console/screen.h"
#include "textfile/channel_table.h"

namespace vorn {

OutputStatement::OutputStatement(ChannelTable& channels, Screen& screen)
    : channels_(channels), screen_(screen) {}

void OutputStatement::screenText(std::string_view text) {
  if (text.empty()) return;
  if (screen_.needsRowOfItsOwn(text.size())) screen_.putChar('\r');
  screen_.putText(text);
}

void OutputStatement::screenLine(std::string_view text) {
  screenText(text);
  screen_.putChar('\r');
}

void OutputStatement::screenLine(std::string_view text, const platform::TextReading& reading) {
  if (!text.empty()) {
    if (screen_.needsRowOfItsOwn(text.size())) screen_.putChar('\r');
    screen_.putText(text, reading);
  }
  screen_.putChar('\r');
}

ChannelRecord& OutputStatement::outputChannel(int channel, Place at) {
  ChannelRecord* record = isChannelNumber(channel) ? channels_.findChannel(channel) : nullptr;
  if (record == nullptr) raise(ErrorCode::badFileNameOrNumber, at);
  if (record->mode == OpenMode::input) raise(ErrorCode::badFileMode, at);
  return *record;
}

void OutputStatement::writeBytes(ChannelRecord& record, std::string_view text, Place at) {
  for (char byte : text) channels_.writeByte(record, static_cast<std::uint8_t>(byte), at);
}

void OutputStatement::channelText(int channel, std::string_view text, Place at) {
  writeBytes(outputChannel(channel, at), text, at);
}

void OutputStatement::channelLine(int channel, std::string_view text, Place at) {
  ChannelRecord& record = outputChannel(channel, at);
  writeBytes(record, text, at);
  channels_.writeByte(record, '\r', at);
  channels_.writeByte(record, '\n', at);
  if (record.isDevice) channels_.flushBuffer(record, at);
}

}  // namespace vorn
