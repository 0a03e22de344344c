// SPDX-License-Identifier: MIT
#include "base/item_conversion.h"

#include "base/pc_codes.h"

namespace vorn {
namespace {

// A carriage return is not a blank here, so it is kept as part of a value.
bool isBlank(char c) {
  return c == kSpace || c == kTab || c == kLineFeed;
}

}  // namespace

// With " ab ,c" and position 0, the value is "ab" and position ends at 4, on the comma.
void convertItem(std::string_view raw, std::size_t& position, Text& value) {
  while (position < raw.size() && isBlank(raw[position])) ++position;
  if (position < raw.size() && raw[position] == kQuote) {
    std::size_t start = position + 1;
    std::size_t end = raw.find(static_cast<char>(kQuote), start);
    if (end == std::string_view::npos) {
      position = raw.size();
      // Without a closing quote the rest is taken whole, trailing spaces included.
      value.assign(raw.substr(start));
      return;
    }
    position = end + 1;
    value.assign(raw.substr(start, end - start));
    return;
  }
  std::size_t start = position;
  std::size_t end = raw.find(static_cast<char>(kComma), start);
  if (end == std::string_view::npos) end = raw.size();
  // Set before the trim below, so the caller finds the comma and not the spaces ahead of it.
  position = end;
  while (end > start && raw[end - 1] == kSpace) --end;
  value.assign(raw.substr(start, end - start));
}

// A line of blanks only gives an empty value, as start has then reached the end.
void convertLineItem(std::string_view raw, Text& value) {
  std::size_t start = 0;
  while (start < raw.size() && isBlank(raw[start])) ++start;
  std::size_t end = raw.size();
  while (end > start && raw[end - 1] == kSpace) --end;
  value.assign(raw.substr(start, end - start));
}

Text convertItem(std::string_view raw, std::size_t& position) {
  Text value;
  convertItem(raw, position, value);
  return value;
}

// Asking for one item from "a,b" gives nullopt, because the comma is left over; asking for two
// gives "a" and "b".
std::optional<std::vector<Text>> splitTypedLine(std::string_view line, std::size_t count) {
  std::vector<Text> items;
  std::size_t position = 0;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back(convertItem(line, position));
    while (position < line.size() && isBlank(line[position])) ++position;
    if (i + 1 < count) {
      // The end is tested first, so line[position] is not read past the line.
      if (position == line.size() || line[position] != kComma) return std::nullopt;
      ++position;
    } else if (position != line.size()) {
      return std::nullopt;
    }
  }
  return items;
}

}  // namespace vorn
