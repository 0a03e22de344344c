// SPDX-License-Identifier: MIT
#include "textfile/item_skip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/run_error.h"
#include "base/text.h"
#include "textfile/channel_table.h"
#include "textfile/item_rules.h"
#include "textfile/plain_lines.h"

namespace vorn {
namespace {

using namespace item_rules;

// Stands for the gathered bytes of an item nobody keeps: counts them against the same limit
// and follows convertItem just far enough to tell whether the value, in capitals, is the word.
class WordMatch {
 public:
  WordMatch(std::string_view word, Place at) : word_(word), at_(at) {}
  void add(int byte) {
    count(1);
    if (state_ < State::failed) step(static_cast<char>(byte));
  }
  // Bytes that cannot change the outcome, once it has failed.
  void addCounted(std::size_t bytes) { count(bytes); }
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
    if (bytes > kMaxGathered - used_) raise(ErrorCode::illegalFunctionCall, at_, kOverLongDetail);
    used_ += bytes;
  }
  bool fits(char c) const {
    return matchedSoFar_ < word_.size() && upperCaseByte(c) == word_[matchedSoFar_];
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

// How a run of plain items was left: at the start of an item, or inside one whose leading
// spaces are taken.
enum class Left : std::uint8_t { atItemStart, inItem };

// The end of what a scan may look at in the channel's buffer.
const std::uint8_t* readableEnd(const ChannelRecord& record) {
  return record.input + kChannelBufferSize;
}

// Passes plain items: whole lines of them at once where the lines allow, else one at a time:
// spaces, a first byte that neither starts a quoted value, nor is blank or the word's first
// letter, bytes up to a comma or a CR, and an LF after the CR. Such an item is never the word;
// one that goes on past the buffer is finished by the item rules. Stops at the first other
// item, ready for the item rules to take it.
Left passPlainItems(ChannelTable& channels, ChannelRecord& record, const SkipWord& word,
                    Place readAt) {
  static const PlainLineScan scanLines = plainLineScan(plainLineScanTarget(targetsRunningHere()));
  const char first = word.text().front();
  const std::uint8_t* end = record.input + record.bufferFill;
  const std::uint8_t* at = record.input + record.bufferPos;
  const std::uint8_t* linesBlocked = at;
  // After lines passed clean to the end: no byte up to the end stops an item, but a last CR.
  bool restIsClean = false;
  // Whole lines of plain items from `at` on; true when some were passed.
  const auto passLines = [&] {
    const PlainLines lines = scanLines(at, end, readableEnd(record), word);
    const std::uint8_t* next = lines.passed;
    // Up to the end of the buffer only plain items: those a comma ends are passed too.
    if (lines.cleanToEnd) {
      if (const void* comma = memrchr(next, kComma, static_cast<std::size_t>(end - next))) {
        next = static_cast<const std::uint8_t*>(comma) + 1;
      }
    }
    linesBlocked = lines.blocked;
    if (next == at) return false;
    restIsClean = lines.cleanToEnd;
    at = next;
    return true;
  };
  for (;;) {
    // The end test of the item: a byte in the buffer, and not ^Z.
    if (at == end || *at == kEndOfFileMark) break;
    if (at >= linesBlocked && passLines()) continue;
    const std::uint8_t* const itemStart = at;
    while (at != end && *at == kSpace) ++at;
    const Left left = at == itemStart ? Left::atItemStart : Left::inItem;
    if (at == end) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.input);
      return left;
    }
    const std::uint8_t lead = *at;
    const char upperLead = upperCaseByte(static_cast<char>(lead));
    if (kUnquotedStops.contains(lead) || lead == kQuote || lead == kTab || upperLead == first) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.input);
      return left;
    }
    const std::uint8_t* stop;
    if (std::exchange(restIsClean, false)) {
      stop = end[-1] == kCarriageReturn && end - 1 > at ? end - 1 : end;
    } else {
      stop = kUnquotedStops.find(at + 1, end, readableEnd(record));
    }
    if (stop == end) {
      // The item goes on past the buffer: its plain bytes are counted buffer after buffer, as
      // the item rules would gather them, up to the first byte that needs those rules.
      std::size_t gathered = static_cast<std::size_t>(end - at);
      if (!channels.nextBuffer(record, readAt)) {
        at = end;
        break;
      }
      at = record.input;
      end = at + record.bufferFill;
      // Where the item cannot grow too long, whole lines may pass it and the items after it:
      // all its bytes up to its comma or CR are then plain.
      if (gathered + record.bufferFill <= kMaxGathered && passLines()) continue;
      for (;;) {
        stop = kUnquotedStops.find(at, end, readableEnd(record));
        if (stop != at && gathered + static_cast<std::size_t>(stop - at) > kMaxGathered) {
          // Where the item rules stand when they refuse: past the byte that went over.
          const std::size_t taken = gathered + 1 > kMaxGathered ? 1 : stop - at;
          record.bufferPos = static_cast<std::uint16_t>(taken);
          raise(ErrorCode::illegalFunctionCall, readAt, kOverLongDetail);
        }
        gathered += static_cast<std::size_t>(stop - at);
        if (stop != end || !channels.nextBuffer(record, readAt)) break;
        at = record.input;
        end = at + record.bufferFill;
      }
      if (!record.moreData) {
        at = end;
        break;
      }
      linesBlocked = stop;
      if (*stop != kComma && *stop != kCarriageReturn) {
        // A NUL, an LF or ^Z: the item rules finish the item from that byte.
        WordMatch rest(word.text(), readAt);
        rest.add(lead);
        rest.addCounted(gathered - 1);
        record.bufferPos = static_cast<std::uint16_t>(stop - record.input);
        collectUnquoted(channels, record, rest, channels.readByte(record, readAt), readAt);
        end = record.input + record.bufferFill;
        at = record.input + record.bufferPos;
        linesBlocked = at;
        if (!record.moreData) break;
        continue;
      }
    } else if (*stop != kComma && *stop != kCarriageReturn) {
      record.bufferPos = static_cast<std::uint16_t>(at - record.input);
      return left;
    }
    at = stop + 1;
    if (*stop == kCarriageReturn) {
      if (at != end && *at == kLineFeed) {
        ++at;
      } else {
        record.bufferPos = static_cast<std::uint16_t>(at - record.input);
        passLineFeed(channels, record, readAt);
        end = record.input + record.bufferFill;
        at = record.input + record.bufferPos;
        linesBlocked = at;
        if (!record.moreData) break;
      }
    }
  }
  record.bufferPos = static_cast<std::uint16_t>(at - record.input);
  return Left::atItemStart;
}

// The word alone on its line, CR LF and all in the buffer: passed as the item rules would
// pass it, or left to them.
bool passWordLine(ChannelRecord& record, const SkipWord& word) {
  const std::string_view text = word.text();
  if (static_cast<std::size_t>(record.bufferFill - record.bufferPos) < text.size() + 2)
    return false;
  const std::uint8_t* const bytes = record.input + record.bufferPos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upperCaseByte(static_cast<char>(bytes[i])) != text[i]) return false;
  }
  if (bytes[text.size()] != kCarriageReturn || bytes[text.size() + 1] != kLineFeed) return false;
  record.bufferPos = static_cast<std::uint16_t>(record.bufferPos + text.size() + 2);
  return true;
}

}  // namespace

void skipItemsThrough(ChannelTable& channels, int channel, const SkipWord& word, Place testAt,
                      Place readAt) {
  ChannelRecord* found = channels.findChannel(channel);
  if (found == nullptr) raise(ErrorCode::badFileNameOrNumber, testAt);
  if (found->mode != OpenMode::input) raise(ErrorCode::badFileMode, testAt);
  ChannelRecord& record = *found;
  // The end is tested before the word, also after the item that is the word.
  const auto atEnd = [&channels, &record, testAt] {
    if (!record.moreData || channels.readByte(record, testAt) == kEndOfFile) return true;
    channels.unreadByte(record);
    return false;
  };
  for (bool found = false; !found;) {
    if (atEnd()) return;
    // Plain items are passed where they stand; the item rules take the first other one.
    if (passPlainItems(channels, record, word, readAt) == Left::atItemStart) {
      if (atEnd()) return;
      if (passWordLine(record, word)) break;
    }
    WordMatch item(word.text(), readAt);
    // A quote in a body nobody keeps is prose more often than a quoted item: it never takes
    // the skip past its line, and with it the terminator of the message.
    collectItem<OpenQuote::endsWithLine>(channels, record, item, readAt);
    found = item.matched();
  }
  atEnd();
}

}  // namespace vorn
