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
// Reads items one after another as readItem does, keeping none, until the channel is at its
// end or an item's value in capitals is `word` (not empty, not ending in a space). The end is
// tested as atEnd does, before each item and after the last one. The end test raises at `testAt`,
// the reading of an item at `readAt`.
void skipItemsThrough(ChannelTable& channels, int channel, std::string_view word, Place testAt,
                      Place readAt);
// One whole line from a channel, without its line end.
Text readLine(ChannelTable& channels, int channel, Place at = Place::current());

}  // namespace vorn
