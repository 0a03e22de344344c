// SPDX-License-Identifier: MIT
#include "platform/headless_display.h"

#include <algorithm>
#include <stdexcept>

#include "platform/teletype.h"

namespace vorn::platform {

// Keeps the screen as one row-major vector of cells, addressed by row and column from 1. Cell
// reads and writes go through `index`, which throws for a position off the grid; the bulk
// operations call it on the ends of their area before changing a cell, so a refused call leaves
// the grid as it was. The constructor sets the size and the cells first, since `setCursor` checks
// the starting cursor against them.
HeadlessDisplay::HeadlessDisplay(int width, int height, CellPosition cursor, CursorLook look)
    : width_(width), height_(height), cursor_(cursor), look_(look) {
  if (width < 1 || height < 1) throw std::invalid_argument("display size");
  cells_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  setCursor(cursor, look);
}

// A position off the grid is a fault of the caller, never something to draw around.
std::size_t HeadlessDisplay::index(int row, int column) const {
  if (row < 1 || row > height_ || column < 1 || column > width_) {
    throw std::out_of_range("cell off the display");
  }
  // On an 80-column grid, row 2, column 3 is 1 * 80 + 2 = 82.
  return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(column - 1);
}

Cell& HeadlessDisplay::at(int row, int column) {
  return cells_[index(row, column)];
}

const Cell& HeadlessDisplay::at(int row, int column) const {
  return cells_[index(row, column)];
}

Cell HeadlessDisplay::cell(Row row, Column column) const {
  return at(row, column);
}

void HeadlessDisplay::putCell(Row row, Column column, Cell cell) {
  at(row, column) = cell;
}

void HeadlessDisplay::putCells(Row row, Column column, std::span<const std::uint8_t> codes,
                               std::uint8_t attribute) {
  if (codes.empty()) return;
  // Three codes from column 79 of 80 would end at 81, so this throws before the first is stored.
  index(row, column + static_cast<int>(codes.size()) - 1);  // the run must fit on the row
  auto cell = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, column));
  for (std::uint8_t code : codes) *cell++ = Cell{code, attribute};
}

void HeadlessDisplay::putTextCells(Row row, Column column, std::span<const std::uint8_t> codes,
                                   std::uint8_t attribute, const TextReading& reading,
                                   std::size_t from) {
  putCells(row, column, codes, attribute);
  // Reached only when the codes fitted; an empty run is still noted, with length 0.
  textPieces_.push_back({row, column, static_cast<int>(codes.size()), reading.charset, from});
}

void HeadlessDisplay::scrollUp(Row top, Row bottom, std::uint8_t attribute) {
  if (top > bottom) return;
  index(top, 1);
  index(bottom, width_);
  // Not `index`, which would throw for the row after the last, needed here as an end position.
  auto rowStart = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * width_;
  };
  // The ranges overlap, but a forward copy to lower rows is sound. With top equal to bottom
  // nothing is copied and the row is just blanked.
  std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
  std::fill(rowStart(bottom), rowStart(bottom + 1), Cell{' ', attribute});
}

void HeadlessDisplay::blank(Row top, Column left, Row bottom, Column right,
                            std::uint8_t attribute) {
  if (top > bottom || left > right) return;
  // With the order checked above, two opposite corners on the grid put the whole rectangle on it.
  index(top, left);
  index(bottom, right);
  for (int row = top; row <= bottom; ++row) {
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, left));
    std::fill(first, first + (right - left + 1), Cell{' ', attribute});
  }
}

void HeadlessDisplay::setCursor(CellPosition position, CursorLook look) {
  // Throws before either field changes.
  index(position.row, position.column);
  cursor_ = position;
  look_ = look;
}

void HeadlessDisplay::writeSystemBytes(std::string_view bytes) {
  writeTeletype(*this, bytes);
}

std::string HeadlessDisplay::rowText(int row) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(width_));
  for (int column = 1; column <= width_; ++column) {
    text.push_back(static_cast<char>(at(row, column).code));
  }
  return text;
}

std::string HeadlessDisplay::trimmedRow(int row) const {
  std::string text = rowText(row);
  // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace vorn::platform
