// SPDX-License-Identifier: MIT
#pragma once
// The rules that split a channel's bytes into items, shared by the readers that keep the
// bytes and the skip that keeps none.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/pc_codes.h"
#include "base/run_error.h"
#include "base/stop_bytes.h"
#include "textfile/channel_table.h"

namespace vorn::item_rules {

// The bytes gathered for one item or line may number this many at most.
inline constexpr std::size_t kMaxGathered = 32766;
// The detail of the error an item or a line over that limit raises.
inline constexpr char kOverLongDetail[] =
    "a line or item longer than the 32,766 bytes a read can take";

inline bool isBlank(char c) {
  return c == kSpace || c == kTab || c == kLineFeed;
}

// The bytes that end a run of plain bytes: each needs the rules' attention.
inline constexpr StopBytes kUnquotedStops = {kComma, kCarriageReturn, kLineFeed, kNul,
                                             kEndOfFileMark};
inline constexpr StopBytes kQuotedStops = {kQuote, kNul, kEndOfFileMark};
inline constexpr StopBytes kQuotedLineStops = {kQuote, kCarriageReturn, kNul, kEndOfFileMark};
inline constexpr StopBytes kLineStops = {kCarriageReturn, kLineFeed, kNul, kEndOfFileMark};

// An item in the bytes in hand: from `start`, after its leading spaces, up to `stop`, the
// comma or CR that ends it; `past` is just past that comma or the CR LF.
struct WholeItem {
  const std::uint8_t* start;
  const std::uint8_t* stop;
  const std::uint8_t* past;
};

// How much of an unquoted item the bytes in hand hold: all of it with the comma or CR LF that
// ends it, or all they hold from its start on, it going on in the next buffer (then `stop` and
// `past` are the end of the bytes in hand). Either way nothing in it that the rules below must
// see; else they must take it.
enum class InHand : std::uint8_t { whole, goesOn, needsRules };

// Any first byte of an item, the quote aside.
struct AnyLead {
  constexpr bool operator()(std::uint8_t) const { return true; }
};

// The unquoted item from `from` on, as far as the bytes in hand hold it; an item whose first
// byte `leads` refuses is left to the rules below too. The bytes before `plainTo`, when given,
// are known to hold none of kUnquotedStops.
template <typename Leads = AnyLead>
inline InHand itemInHand(const ChannelRecord& record, const std::uint8_t* from, WholeItem& item,
                         Leads leads = {}, const std::uint8_t* plainTo = nullptr) {
  if (!record.moreData()) return InHand::needsRules;
  const std::uint8_t* const end = record.filled();
  while (from != end && *from == kSpace) ++from;
  if (from == end || *from == kQuote || !leads(*from)) return InHand::needsRules;
  const std::uint8_t* const scanFrom = plainTo != nullptr && plainTo > from ? plainTo : from;
  // A few bytes are looked at where they stand.
  const std::uint8_t* const stop = end - scanFrom < 16
                                       ? kUnquotedStops.find(scanFrom, end)
                                       : kUnquotedStops.find(scanFrom, end, record.readable());
  if (stop == end) {
    item = {from, end, end};
    return InHand::goesOn;
  }
  if (*stop == kCarriageReturn) {
    if (stop + 1 == end || stop[1] != kLineFeed) return InHand::needsRules;
    item = {from, stop, stop + 2};
  } else if (*stop == kComma) {
    item = {from, stop, stop + 1};
  } else {
    return InHand::needsRules;
  }
  return InHand::whole;
}

// The line item from the read position on, when it lies whole in the bytes in hand with the
// CR LF that ends it and holds nothing else the rules below must see; false when they must
// take it.
inline bool wholeLineItem(const ChannelRecord& record, WholeItem& item) {
  if (!record.moreData()) return false;
  const std::uint8_t* const end = record.filled();
  const std::uint8_t* start = record.next();
  while (start != end && *start == kSpace) ++start;
  const std::uint8_t* const stop = kLineStops.find(start, end, record.readable());
  if (stop == end || *stop != kCarriageReturn || stop + 1 == end || stop[1] != kLineFeed) {
    return false;
  }
  item = {start, stop, stop + 2};
  return true;
}

// The next byte that is not NUL: NULs count for nothing wherever they stand.
inline int readPastNuls(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte;
  do {
    byte = channels.readByte(record, at);
  } while (byte == kNul);
  return byte;
}

// After a line-ending CR: an LF is taken too, any other byte left for the next read.
inline void passLineFeed(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte = readPastNuls(channels, record, at);
  if (byte != kLineFeed && byte != kEndOfFile) channels.unreadByte(record);
}

// The rest of an unquoted item from `byte` on, the raw bytes before it already in `raw`.
// Without `commaEnds` only the line end ends it, and a comma is a byte like any other.
template <bool commaEnds = true, typename Raw>
void collectUnquoted(ChannelTable& channels, ChannelRecord& record, Raw& raw, int byte, Place at) {
  constexpr const StopBytes& stops = commaEnds ? kUnquotedStops : kLineStops;
  // A line feed does not end an unquoted item; neither does a CR right after line feeds.
  bool afterLineFeed = false;
  for (;; byte = channels.readByte(record, at)) {
    switch (byte) {
      case kEndOfFile:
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
      case kComma:
        if constexpr (commaEnds) return;
        [[fallthrough]];
      default:
        afterLineFeed = false;
        raw.add(byte);
        raw.add(channels.takeRun(record, stops));
    }
  }
}

// The first byte of an item, after the spaces before it; "Input past end of file" when the
// file ends first.
inline int firstItemByte(ChannelTable& channels, ChannelRecord& record, Place at) {
  int byte;
  do {
    byte = channels.readByte(record, at);
  } while (byte == kSpace);
  if (byte == kEndOfFile) raise(ErrorCode::inputPastEndOfFile, at);
  return byte;
}

// Where a quoted item ends when no closing quote comes: at the end of the file, or already
// at the end of its line.
enum class OpenQuote : bool { spansLines, endsWithLine };

// The raw bytes of one item, into `raw`.
template <OpenQuote openQuote = OpenQuote::spansLines, typename Raw>
void collectItem(ChannelTable& channels, ChannelRecord& record, Raw& raw, Place at) {
  constexpr bool lineEnds = openQuote == OpenQuote::endsWithLine;
  int byte = firstItemByte(channels, record, at);
  if (byte == kQuote) {
    raw.add(kQuote);
    // Where the line end closes it: as in a line read, a CR right after a line feed is no end.
    bool afterLineFeed = false;
    for (;;) {
      byte = channels.readByte(record, at);
      if (byte == kEndOfFile) return;
      if (byte == kQuote) break;
      if constexpr (lineEnds) {
        if (byte == kCarriageReturn && !afterLineFeed) {
          passLineFeed(channels, record, at);
          return;
        }
        if (byte != kNul) afterLineFeed = byte == kLineFeed;
      }
      if (byte != kNul) raw.add(byte);
      const std::string_view run =
          channels.takeRun(record, lineEnds ? kQuotedLineStops : kQuotedStops);
      raw.add(run);
      if constexpr (lineEnds) {
        if (!run.empty()) afterLineFeed = run.back() == kLineFeed;
      }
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

  collectUnquoted(channels, record, raw, byte, at);
}

// The raw bytes of a line item, into `raw`: an unquoted item that only the line end ends, a
// comma and a quote being bytes like any other.
template <typename Raw>
void collectLineItem(ChannelTable& channels, ChannelRecord& record, Raw& raw, Place at) {
  collectUnquoted<false>(channels, record, raw, firstItemByte(channels, record, at), at);
}

}  // namespace vorn::item_rules
