#include "textfile/item_reader.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/run_error.h"
#include "textfile/channel_table.h"
#include "textfile/item_conversion.h"

namespace vorn {
namespace {

constexpr int kSpace = 0x20;
constexpr int kTab = 0x09;
constexpr int kLineFeed = 0x0A;
constexpr int kCarriageReturn = 0x0D;
constexpr int kNul = 0x00;
constexpr int kQuote = 0x22;
constexpr int kComma = 0x2C;

// The bytes gathered for one item or line may number this many at most.
constexpr std::size_t kMaxGathered = 32766;

bool isBlank(char c) {
  return c == kSpace || c == kTab || c == kLineFeed;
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
  Text take() {
    bytes_.append(area_.data(), used_);
    return std::move(bytes_);
  }

 private:
  void spill() {
    if (bytes_.size() + used_ == kMaxGathered) raise(ErrorCode::illegalFunctionCall, at_);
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

// The next byte that is not NUL: NULs count for nothing wherever they stand.
int readPastNuls(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte;
  do {
    byte = channels.readByte(record, at);
  } while (byte == kNul);
  return byte;
}

// After a line-ending CR: an LF is taken too, any other byte left for the next read.
void passLineFeed(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte = readPastNuls(channels, record, at);
  if (byte != kLineFeed && byte != kEndOfFile) channels.unreadByte(record);
}

Text collectItem(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte;
  do {
    byte = channels.readByte(record, at);
  } while (byte == kSpace);
  if (byte == kEndOfFile) raise(ErrorCode::inputPastEndOfFile, at);
  Gathered raw(at);

  if (byte == kQuote) {
    raw.add(kQuote);
    for (;;) {
      byte = channels.readByte(record, at);
      if (byte == kEndOfFile) return raw.take();
      if (byte == kQuote) break;
      if (byte != kNul) raw.add(byte);
    }
    do {
      byte = readPastNuls(channels, record, at);
    } while (byte == kSpace);
    if (byte == kCarriageReturn) {
      passLineFeed(channels, record, at);
    } else if (byte != kComma && byte != kEndOfFile) {
      channels.unreadByte(record);
    }
    return raw.take();
  }

  // A line feed does not end an unquoted item; neither does a CR right after line feeds.
  bool afterLineFeed = false;
  for (;; byte = channels.readByte(record, at)) {
    switch (byte) {
      case kEndOfFile:
      case kComma:
        return raw.take();
      case kCarriageReturn:
        if (afterLineFeed) {
          afterLineFeed = false;
          continue;
        }
        passLineFeed(channels, record, at);
        return raw.take();
      case kLineFeed:
        afterLineFeed = true;
        continue;
      case kNul:
        continue;
      default:
        afterLineFeed = false;
        raw.add(byte);
    }
  }
}

}  // namespace

Text convertItem(std::string_view raw, std::size_t& position) {
  while (position < raw.size() && isBlank(raw[position])) ++position;
  if (position < raw.size() && raw[position] == kQuote) {
    std::size_t start = position + 1;
    std::size_t end = raw.find(static_cast<char>(kQuote), start);
    if (end == std::string_view::npos) {
      position = raw.size();
      return Text(raw.substr(start));
    }
    position = end + 1;
    return Text(raw.substr(start, end - start));
  }
  std::size_t start = position;
  std::size_t end = raw.find(static_cast<char>(kComma), start);
  if (end == std::string_view::npos) end = raw.size();
  position = end;
  while (end > start && raw[end - 1] == kSpace) --end;
  return Text(raw.substr(start, end - start));
}

std::vector<Text> readItems(ChannelTable& channels, int channel, std::size_t count, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  try {
    std::vector<Text> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Text raw = collectItem(channels, record, at);
      std::size_t position = 0;
      items.push_back(convertItem(raw, position));
    }
    return items;
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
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
    }
    return line.take();
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfStringSpace, at);
  }
}

std::optional<std::vector<Text>> splitTypedLine(std::string_view line, std::size_t count) {
  std::vector<Text> items;
  std::size_t position = 0;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(convertItem(line, position));
    while (position < line.size() && isBlank(line[position])) ++position;
    if (i + 1 < count) {
      if (position == line.size() || line[position] != kComma) return std::nullopt;
      ++position;
    } else if (position != line.size()) {
      return std::nullopt;
    }
  }
  return items;
}

}  // namespace vorn
