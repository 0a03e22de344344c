#include "textfile/item_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string_view>

#include "base/item_conversion.h"
#include "base/run_error.h"
#include "textfile/channel_table.h"

namespace vorn {
namespace {

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kComma = 0x2C;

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

// Stands for the gathered bytes of an item nobody keeps: counts them against the same limit
// and follows convertItem just far enough to tell whether the value, in capitals, is the word.
class WordMatch {
 public:
  WordMatch(std::string_view word, Place at) : word_(word), at_(at) {}
  void add(int byte) {
    count(1);
    if (state_ < State::failed) step(static_cast<char>(byte));
  }
  void add(std::string_view run) {
    count(run.size());
    for (std::size_t i = 0; i < run.size() && state_ < State::failed; ++i) step(run[i]);
  }
  bool matched() const {
    switch (state_) {
      case State::plain:
        return matchedSoFar_ >= word_.size();
      case State::quoted:
        return matchedSoFar_ == word_.size();
      case State::matched:
        return true;
      default:
        return false;
    }
  }

 private:
  // The order matters: every state from `failed` on is final.
  enum class State : std::uint8_t { leading, plain, quoted, failed, matched };

  void count(std::size_t bytes) {
    if (bytes > kMaxGathered - used_) raise(ErrorCode::illegalFunctionCall, at_);
    used_ += bytes;
  }
  bool fits(char c) const {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return matchedSoFar_ < word_.size() && upper == word_[matchedSoFar_];
  }
  void step(char c) {
    switch (state_) {
      case State::leading:
        if (isBlank(c)) return;
        if (c == kQuote) {
          state_ = State::quoted;
          return;
        }
        state_ = State::plain;
        [[fallthrough]];
      case State::plain:
        // The value ends at a comma and loses its trailing spaces.
        if (c == kComma) {
          state_ = matchedSoFar_ >= word_.size() ? State::matched : State::failed;
        } else if (fits(c)) {
          ++matchedSoFar_;
        } else if (matchedSoFar_ < word_.size() || c != kSpace) {
          state_ = State::failed;
        }
        return;
      case State::quoted:
        if (c == kQuote) {
          state_ = matchedSoFar_ == word_.size() ? State::matched : State::failed;
        } else if (fits(c)) {
          ++matchedSoFar_;
        } else {
          state_ = State::failed;
        }
        return;
      default:
        return;
    }
  }

  std::string_view word_;
  Place at_;
  std::size_t used_ = 0;
  std::size_t matchedSoFar_ = 0;
  State state_ = State::leading;
};

// The bytes that end a run of plain bytes: each needs the rules' attention.
constexpr StopBytes kUnquotedStops = {kComma, kCarriageReturn, kLineFeed, kNul, kEndOfText};
constexpr StopBytes kQuotedStops = {kQuote, kNul, kEndOfText};
constexpr StopBytes kLineStops = {kCarriageReturn, kLineFeed, kNul, kEndOfText};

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

// The raw bytes of one item, into `raw`.
template <typename Raw>
void collectItem(ChannelTable& channels, ChannelRecord& record, Raw& raw, Place at) {
  int byte;
  do {
    byte = channels.readByte(record, at);
  } while (byte == kSpace);
  if (byte == kEndOfFile) raise(ErrorCode::inputPastEndOfFile, at);

  if (byte == kQuote) {
    raw.add(kQuote);
    for (;;) {
      byte = channels.readByte(record, at);
      if (byte == kEndOfFile) return;
      if (byte == kQuote) break;
      if (byte != kNul) raw.add(byte);
      raw.add(channels.takeRun(record, kQuotedStops));
    }
    do {
      byte = readPastNuls(channels, record, at);
    } while (byte == kSpace);
    if (byte == kCarriageReturn) {
      passLineFeed(channels, record, at);
    } else if (byte != kComma && byte != kEndOfFile) {
      channels.unreadByte(record);
    }
    return;
  }

  // A line feed does not end an unquoted item; neither does a CR right after line feeds.
  bool afterLineFeed = false;
  for (;; byte = channels.readByte(record, at)) {
    switch (byte) {
      case kEndOfFile:
      case kComma:
        return;
      case kCarriageReturn:
        if (afterLineFeed) {
          afterLineFeed = false;
          continue;
        }
        passLineFeed(channels, record, at);
        return;
      case kLineFeed:
        afterLineFeed = true;
        continue;
      case kNul:
        continue;
      default:
        afterLineFeed = false;
        raw.add(byte);
        raw.add(channels.takeRun(record, kUnquotedStops));
    }
  }
}

// One item: its raw bytes through convertItem.
Text readItemValue(ChannelTable& channels, ChannelRecord& record, Place at) {
  Gathered raw(at);
  collectItem(channels, record, raw, at);
  return raw.convertedItem();
}

}  // namespace

Text readItem(ChannelTable& channels, int channel, Place at) {
  ChannelRecord& record = selectInput(channels, channel, at);
  try {
    return readItemValue(channels, record, at);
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

void skipItemsThrough(ChannelTable& channels, int channel, std::string_view word, Place testAt,
                      Place readAt) {
  ChannelRecord* found = channels.findChannel(channel);
  if (found == nullptr) raise(ErrorCode::badFileNameOrNumber, testAt);
  if (found->mode != OpenMode::input) raise(ErrorCode::badFileMode, testAt);
  ChannelRecord& record = *found;
  // The end is tested before the word, also after the item that is the word.
  for (bool found = false; !found;) {
    if (!record.moreData || channels.readByte(record, testAt) == kEndOfFile) return;
    channels.unreadByte(record);
    WordMatch item(word, readAt);
    collectItem(channels, record, item, readAt);
    found = item.matched();
  }
  if (record.moreData && channels.readByte(record, testAt) != kEndOfFile) {
    channels.unreadByte(record);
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
