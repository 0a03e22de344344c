// SPDX-License-Identifier: MIT
#include "support/vt_screen.h"

#include <algorithm>

namespace vorn::test {

// Emulates a terminal screen from the bytes sent to it. The feed method splits them into control
// bytes, escape sequences and UTF-8 characters; csi carries out the sequences, while print and
// join change the cells at the cursor. A sequence or character cut off at the end of one call
// waits in partial_ for the next, so output may arrive in pieces. Unsupported input is collected
// in strays_. Rows and columns count from 1.
VtScreen::VtScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns)),
      bottom_(rows) {}

std::string VtScreen::row(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) text += at(row, column).glyph;
  // For a blank row the search gives npos, and adding 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void VtScreen::setRow(int row, std::string_view utf8) {
  int column = 1;
  for (std::size_t i = 0; i < utf8.size() && column <= columns_;) {
    std::size_t length = 1;
    // Bytes of the form 10xxxxxx continue a character, so they stay in the same cell as its lead
    // byte.
    while (i + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
      ++length;
    at(row, column++).glyph = std::string(utf8.substr(i, length));
    i += length;
  }
}

void VtScreen::index() {
  // On the bottom row of the scroll region the region moves up instead of the cursor. Copying from
  // the top down reads each row before it is overwritten.
  if (row_ == bottom_) {
    for (int r = top_; r < bottom_; ++r)
      for (int c = 1; c <= columns_; ++c) at(r, c) = at(r + 1, c);
    for (int c = 1; c <= columns_; ++c) at(bottom_, c) = VtCell{" ", sgr_};
  } else if (row_ < rows_) {
    ++row_;
  }
}

void VtScreen::print(std::string glyph) {
  // The wrap is delayed until another glyph arrives, so filling the last column of the bottom row
  // does not scroll by itself.
  if (wrapPending_ && autoWrap_) {
    column_ = 1;
    index();
  }
  wrapPending_ = false;
  at(row_, column_) = VtCell{std::move(glyph), sgr_};
  if (column_ < columns_) {
    ++column_;
  } else if (autoWrap_) {
    wrapPending_ = true;
  }
}

void VtScreen::join(std::string_view accent) {
  // With a wrap pending the cursor still stands on the last glyph; otherwise it is one column past
  // it.
  int column = wrapPending_ ? column_ : column_ - 1;
  if (column < 1) return;
  if (at(row_, column).glyph.empty() && column > 1) --column;  // the second cell of a wide one
  at(row_, column).glyph += accent;
}

void VtScreen::csi(std::string_view params, char final) {
  std::vector<int> numbers;
  bool privateMode = !params.empty() && params[0] == '?';
  std::string_view digits = privateMode ? params.substr(1) : params;
  // -1 marks a parameter left out. For ";5" the list is -1 and 5, and with 'H' the fallback gives
  // row 1, column 5.
  int value = -1;
  bool space = false;
  for (char c : digits) {
    if (c == ';') {
      numbers.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ' ') {
      space = true;
    } else {
      strays_.push_back("CSI " + std::string(params) + final);
      return;
    }
  }
  numbers.push_back(value);
  const auto number = [&](std::size_t i, int fallback) {
    return i < numbers.size() && numbers[i] > 0 ? numbers[i] : fallback;
  };
  wrapPending_ = false;
  if (privateMode && (final == 'h' || final == 'l')) {
    const bool on = final == 'h';
    if (number(0, 0) == 7) {
      autoWrap_ = on;
    } else if (number(0, 0) == 25) {
      cursorVisible_ = on;
    } else {
      strays_.push_back("CSI ?" + std::string(digits) + final);
    }
    return;
  }
  if (space && final == 'q') {
    cursorShape_ = numbers[0] < 0 ? 0 : numbers[0];
    return;
  }
  switch (final) {
    case 'H':
      row_ = std::min(number(0, 1), rows_);
      column_ = std::min(number(1, 1), columns_);
      return;
    case 'r':
      top_ = number(0, 1);
      bottom_ = number(1, rows_);
      // Setting the scroll region also moves the cursor to the top left corner.
      row_ = 1, column_ = 1;
      return;
    case 'K':
      for (int c = column_; c <= columns_; ++c) at(row_, c) = VtCell{" ", sgr_};
      return;
    case 'J':
      if (number(0, 0) == 2) {
        for (auto& cell : cells_) cell = VtCell{" ", sgr_};
        return;
      }
      break;
    case 'm':
      // The new parameters replace the stored ones as a whole and are not merged with them.
      sgr_ = std::string(params.empty() ? "0" : params);
      return;
    case 'n':
      if (number(0, 0) == 6) {
        ++queries_;
        return;
      }
      break;
    default:
      break;
  }
  strays_.push_back("CSI " + std::string(params) + final);
}

void VtScreen::feed(std::string_view bytes) {
  std::string data = partial_ + std::string(bytes);
  partial_.clear();
  for (std::size_t i = 0; i < data.size();) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b == 0x1b) {
      if (i + 1 >= data.size()) {
        partial_ = data.substr(i);
        return;
      }
      if (data[i + 1] == 'D') {
        wrapPending_ = false;
        index();
        i += 2;
        continue;
      }
      if (data[i + 1] != '[') {
        strays_.push_back("ESC " + data.substr(i + 1, 1));
        i += 2;
        continue;
      }
      std::size_t end = i + 2;
      while (end < data.size() && !(data[end] >= 0x40 && data[end] <= 0x7E)) ++end;
      // Without a final byte the sequence is incomplete, so it is kept from its ESC on and parsed
      // again with the next bytes.
      if (end >= data.size()) {
        partial_ = data.substr(i);
        return;
      }
      csi(std::string_view(data).substr(i + 2, end - i - 2), data[end]);
      i = end + 1;
      continue;
    }
    if (b == '\r') {
      column_ = 1, wrapPending_ = false;
    } else if (b == '\n') {
      wrapPending_ = false;
      index();
    } else if (b == '\b') {
      if (column_ > 1) --column_;
      wrapPending_ = false;
    } else if (b == '\a') {
      ++bells_;
    } else if (b < 0x20 || b == 0x7F) {
      strays_.push_back("control byte " + std::to_string(b));
    } else {
      std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + length > data.size()) {
        partial_ = data.substr(i);
        return;
      }
      if (b == 0xC2 && i + 1 < data.size() && static_cast<unsigned char>(data[i + 1]) < 0xA0) {
        strays_.push_back("C1 control " + std::to_string(static_cast<unsigned char>(data[i + 1])));
      }
      // The mask strips the length bits of the lead byte. For E4 B8 AD it leaves 4, and the loop
      // makes that 0x138 and then 0x4E2D.
      char32_t point = length == 1 ? b : b & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k)
        point = point << 6 | (static_cast<unsigned char>(data[i + k]) & 0x3F);
      if (point >= 0x300 && point <= 0x36F) {
        join(std::string_view(data).substr(i, length));
      } else {
        print(data.substr(i, length));
        // The empty glyph takes the second cell of an ideograph. After one in the last column the
        // pending wrap holds it back, as it would otherwise land on the next row.
        if (point >= 0x4E00 && point <= 0x9FFF && !wrapPending_) print("");
      }
      i += length;
      continue;
    }
    ++i;
  }
}

}  // namespace vorn::test
