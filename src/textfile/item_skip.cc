// SPDX-License-Identifier: MIT
#include "textfile/item_skip.h"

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

// Whether an item from `lead` on may be the word: its value drops leading blanks (a TAB; an
// LF never leads an item that lies whole), and a quote opens a value of its own.
bool mayBeWord(std::uint8_t lead, const SkipWord& word) {
  return lead == kQuote || lead == kTab ||
         upperCaseByte(static_cast<char>(lead)) == word.text().front();
}

// Whole lines of the next buffer may pass the rest of an item that goes on there: begun in one
// buffer and ended in the next, an item is never too long.
static_assert(2 * kChannelBufferSize <= kMaxGathered);

// Passes plain items where they stand: whole lines of them where the lines allow, else one at
// a time while an item lies in the buffer and cannot be the word. Stops at the start of the
// first other item, or with the buffer spent.
void passPlainItems(ChannelTable& channels, ChannelRecord& record, const SkipWord& word,
                    Place readAt) {
  static const PlainLineScan scanLines = plainLineScan(plainLineScanTarget(targetsRunningHere()));
  const std::uint8_t* at = record.next();
  const std::uint8_t* linesBlocked = at;
  // After lines passed clean to the end: no byte before it stops an item (a last CR may).
  const std::uint8_t* plainTo = nullptr;
  const auto notWord = [&word](std::uint8_t lead) { return !mayBeWord(lead, word); };
  // Whole lines of plain items from `at` on; true when some were passed.
  const auto passLines = [&] {
    const std::uint8_t* const end = record.filled();
    const PlainLines lines = scanLines(at, end, record.readable(), word);
    const std::uint8_t* next = lines.passed;
    // Up to the end of the buffer only plain items: those a comma ends are passed too.
    if (lines.cleanToEnd) {
      plainTo = end - 1;
      if (const void* comma = memrchr(next, kComma, static_cast<std::size_t>(end - next))) {
        next = static_cast<const std::uint8_t*>(comma) + 1;
      }
    }
    linesBlocked = lines.blocked;
    if (next == at) return false;
    at = next;
    return true;
  };
  for (;;) {
    if (at >= linesBlocked && passLines()) continue;
    WholeItem item;
    const InHand inHand = itemInHand(record, at, item, notWord, std::exchange(plainTo, nullptr));
    if (inHand == InHand::needsRules) break;
    if (inHand == InHand::whole) {
      at = item.past;
      continue;
    }
    // The item goes on in the next buffer: there whole lines may pass the rest of it and the
    // items after it, else the item rules finish it.
    const std::size_t gathered = static_cast<std::size_t>(item.stop - item.start);
    WordMatch rest(word.text(), readAt);
    rest.add(*item.start);
    rest.addCounted(gathered - 1);
    if (!channels.nextBuffer(record, readAt)) return;
    at = record.next();
    if (passLines()) continue;
    collectUnquoted(channels, record, rest, channels.readByte(record, readAt), readAt);
    at = record.next();
    linesBlocked = at;
    plainTo = nullptr;
  }
  record.passTo(at);
}

// The word alone on its line, CR LF and all in the buffer: passed as the item rules would
// pass it, or left to them.
bool passWordLine(ChannelRecord& record, const SkipWord& word) {
  const std::string_view text = word.text();
  if (static_cast<std::size_t>(record.filled() - record.next()) < text.size() + 2) return false;
  const std::uint8_t* const bytes = record.next();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upperCaseByte(static_cast<char>(bytes[i])) != text[i]) return false;
  }
  if (bytes[text.size()] != kCarriageReturn || bytes[text.size() + 1] != kLineFeed) return false;
  record.passTo(bytes + text.size() + 2);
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
    if (!record.moreData() || channels.readByte(record, testAt) == kEndOfFile) return true;
    channels.unreadByte(record);
    return false;
  };
  for (;;) {
    if (atEnd()) return;
    passPlainItems(channels, record, word, readAt);
    // Spent at the start of an item: the end test reads on.
    if (record.spent()) continue;
    if (atEnd()) return;
    if (passWordLine(record, word)) break;
    WordMatch item(word.text(), readAt);
    // A quote in a body nobody keeps is prose more often than a quoted item: it never takes
    // the skip past its line, and with it the terminator of the message.
    collectItem<OpenQuote::endsWithLine>(channels, record, item, readAt);
    if (item.matched()) break;
  }
  atEnd();
}

}  // namespace vorn
