// SPDX-License-Identifier: MIT
#pragma once
// The statements that read: items (comma or line-end separated, optionally quoted) and lines.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace vorn {

class ChannelTable;

// One item statement on a channel: `count` items, in order.
std::vector<Text> readItems(ChannelTable& channels, int channel, std::size_t count,
                            Place at = Place::current());
// An item statement of one item.
Text readItem(ChannelTable& channels, int channel, Place at = Place::current());
// The same into `value`, whose room is kept for the next; unchanged when the read fails.
void readItem(ChannelTable& channels, int channel, Text& value, Place at = Place::current());
// A header or a title: the rest of the line read as an unquoted item (leading blanks and
// trailing spaces dropped, NULs and stray LFs too, the same limit), except that a comma and a
// quote are plain text; the read goes on at the next line. Into `value`, as readItem does.
void readLineItem(ChannelTable& channels, int channel, Text& value, Place at = Place::current());
// Passes lines that hold only spaces, TABs and NULs (and stray LFs), up to the first other
// byte; false when the end of the file comes first.
bool passBlankLines(ChannelTable& channels, int channel, Place at = Place::current());
// One whole line from a channel, without its line end.
Text readLine(ChannelTable& channels, int channel, Place at = Place::current());

}  // namespace vorn
