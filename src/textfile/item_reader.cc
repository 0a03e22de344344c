// SPDX-License-Identifier: MIT
#include "textfile/item_reader.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <utility>

#include "base/item_conversion.h"
#include "base/pc_codes.h"
#include "base/run_error.h"
#include "textfile/channel_table.h"
#include "textfile/item_rules.h"

namespace vorn {
namespace {

using namespace item_rules;

// Out of the way of the gathering loops.
[[noreturn, gnu::cold, gnu::noinline]] void refuseOverLong(Place at) {
  raise(ErrorCode::illegalFunctionCall, at, kOverLongDetail);
}

// The bytes of one item or line: gathered in a work area, joined to the text when it fills.
// The area never holds more than the limit leaves room for, so the byte past the limit is
// refused the moment it comes.
class Gathered {
 public:
  explicit Gathered(Place at) : at_(at) {}
  void add(int byte) {
    if (used_ == room_) spill();
    area_[used_++] = static_cast<char>(byte);
  }
  void add(std::string_view run) {
    while (!run.empty()) {
      if (used_ == room_) spill();
      const std::size_t count = std::min(run.size(), room_ - used_);
      std::copy_n(run.data(), count, area_.data() + used_);
      used_ += count;
      run.remove_prefix(count);
    }
  }
  Text take() {
    bytes_.append(area_.data(), used_);
    return std::move(bytes_);
  }
  // The item's value by convertItem; an item that never left the work area is converted
  // where it stands.
  Text convertedItem() {
    std::size_t position = 0;
    if (bytes_.empty()) return convertItem(std::string_view(area_.data(), used_), position);
    const Text raw = take();
    return convertItem(raw, position);
  }
  void convertLineItemTo(Text& value) {
    if (bytes_.empty()) return convertLineItem(std::string_view(area_.data(), used_), value);
    const Text raw = take();
    convertLineItem(raw, value);
  }

 private:
  void spill() {
    if (bytes_.size() + used_ == kMaxGathered) refuseOverLong(at_);
    bytes_.append(area_.data(), used_);
    used_ = 0;
    room_ = std::min(area_.size(), kMaxGathered - bytes_.size());
  }

  std::array<char, 255> area_;
  std::size_t used_ = 0;
  std::size_t room_ = area_.size();
  Text bytes_;
  Place at_;
};

// The statement in progress reads from this channel.
ChannelRecord& selectInput(ChannelTable& channels, int channel, Place at) {
  ChannelRecord* record = channels.findChannel(channel);
  if (record == nullptr) raise(ErrorCode::badFileNameOrNumber, at);
  if (record->mode != OpenMode::input) raise(ErrorCode::inputPastEndOfFile, at);
  return *record;
}

// An item or a line item whole in the buffer is converted where it stands, as the rules would
// convert it.
std::string_view bytesOf(const WholeItem& item) {
  return {reinterpret_cast<const char*>(item.start),
          static_cast<std::size_t>(item.stop - item.start)};
}

bool readItemInBuffer(ChannelRecord& record, Text& value) {
  WholeItem item;
  if (itemInHand(record, record.next(), item) != InHand::whole) return false;
  std::size_t position = 0;
  convertItem(bytesOf(item), position, value);
  record.passTo(item.past);
  return true;
}

bool readLineItemInBuffer(ChannelRecord& record, Text& value) {
  WholeItem item;
  if (!wholeLineItem(record, item)) return false;
  convertLineItem(bytesOf(item), value);
  record.passTo(item.past);
  return true;
}

// One item: its raw bytes through convertItem.
void readItemValue(ChannelTable& channels, ChannelRecord& record, Place at, Text& value) {
  if (readItemInBuffer(record, value)) return;
  Gathered raw(at);
  collectItem(channels, record, raw, at);
  value = raw.convertedItem();
}

Text readItemValue(ChannelTable& channels, ChannelRecord& record, Place at) {
  Text value;
  readItemValue(channels, record, at, value);
  return value;
}

}  // namespace

Text readItem(ChannelTable& channels, int channel, Place at) {
  Text value;
  readItem(channels, channel, value, at);
  return value;
}

void readItem(ChannelTable& channels, int channel, Text& value, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  try {
    readItemValue(channels, record, at, value);
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
  }
}

std::vector<Text> readItems(ChannelTable& channels, int channel, std::size_t count, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  try {
    std::vector<Text> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      items.push_back(readItemValue(channels, record, at));
    }
    return items;
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
  }
}

void readLineItem(ChannelTable& channels, int channel, Text& value, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  try {
    if (readLineItemInBuffer(record, value)) return;
    Gathered raw(at);
    collectLineItem(channels, record, raw, at);
    raw.convertLineItemTo(value);
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
  }
}

bool passBlankLines(ChannelTable& channels, int channel, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  for (;;) {
    switch (channels.readByte(record, at)) {
      case kEndOfFile:
        return false;
      case kSpace:
      case kTab:
      case kNul:
      // Dropped wherever an unquoted item meets it, a stray LF starts nothing.
      case kLineFeed:
        continue;
      case kCarriageReturn:
        passLineFeed(channels, record, at);
        continue;
      default:
        channels.unreadByte(record);
        return true;
    }
  }
}

Text readLine(ChannelTable& channels, int channel, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  int byte = channels.readByte(record, at);
  if (byte == kEndOfFile) raise(ErrorCode::inputPastEndOfFile, at);
  try {
    Gathered line(at);
    // A CR right after a line feed stays in the line.
    bool afterLineFeed = false;
    for (; byte != kEndOfFile; byte = channels.readByte(record, at)) {
      if (byte == kNul) continue;
      if (byte == kCarriageReturn && !afterLineFeed) {
        passLineFeed(channels, record, at);
        break;
      }
      line.add(byte);
      afterLineFeed = byte == kLineFeed;
      if (const std::string_view run = channels.takeRun(record, kLineStops); !run.empty()) {
        line.add(run);
        afterLineFeed = false;
      }
    }
    return line.take();
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
  }
}

}  // namespace vorn
