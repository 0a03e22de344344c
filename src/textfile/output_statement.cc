// SPDX-License-Identifier: MIT
#include "textfile/output_statement.h"

#include "base/run_error.h"
#include "console/screen.h"
#include "textfile/channel_table.h"

namespace vorn {

OutputStatement::OutputStatement(ChannelTable& channels, Screen& screen)
    : channels_(channels), screen_(screen) {}

void OutputStatement::selectOutput(int channel, Place at) {
  ChannelRecord* record = isChannelNumber(channel) ? channels_.findChannel(channel) : nullptr;
  if (record == nullptr) raise(ErrorCode::badFileNameOrNumber, at);
  if (record->mode == OpenMode::input) raise(ErrorCode::badFileMode, at);
  currentOutput_ = record;
}

void OutputStatement::writeBytes(std::string_view text, const platform::TextReading* reading,
                                 Place at) {
  if (currentOutput_ == nullptr) {
    if (reading != nullptr) {
      screen_.putText(text, *reading);
    } else {
      screen_.putText(text);
    }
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

void OutputStatement::writeText(std::string_view text, Place at) {
  if (text.empty()) return;
  // A channel's width is unlimited: only the screen breaks lines.
  if (currentOutput_ == nullptr && screen_.needsRowOfItsOwn(text.size())) lineEnd(at);
  writeBytes(text, nullptr, at);
}

void OutputStatement::writeLine(std::string_view text, Place at) {
  writeText(text, at);
  lineEnd(at);
  endOutput(at);
}

void OutputStatement::writeLine(std::string_view text, const platform::TextReading& reading,
                                Place at) {
  if (!text.empty()) {
    if (currentOutput_ == nullptr && screen_.needsRowOfItsOwn(text.size())) lineEnd(at);
    writeBytes(text, &reading, at);
  }
  lineEnd(at);
  endOutput(at);
}

void OutputStatement::abandon() {
  currentOutput_ = nullptr;
}

}  // namespace vorn
