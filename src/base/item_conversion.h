// SPDX-License-Identifier: MIT
#pragma once
// Turning the raw bytes of one item into its value; shared by channel items and typed lines.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace vorn {

// From `position` on: blanks (space, TAB, LF) are skipped; a quote starts a value that runs to
// the next quote or the end, and the position moves past that quote; otherwise the value runs
// to the first comma or the end, loses its trailing spaces, and the position stays there.
Text convertItem(std::string_view raw, std::size_t& position);
// The same into `value`, whose room is kept for the next.
void convertItem(std::string_view raw, std::size_t& position, Text& value);

// The raw bytes of a line item (a header or a title): blanks skipped, then the value runs to
// the end and loses its trailing spaces; a quote and a comma are plain bytes.
void convertLineItem(std::string_view raw, Text& value);

// A typed keyboard line split into exactly `count` items, or nullopt when it does not split
// (the caller then asks again with "Redo from start").
std::optional<std::vector<Text>> splitTypedLine(std::string_view line, std::size_t count);

}  // namespace vorn
