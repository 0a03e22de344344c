// SPDX-License-Identifier: MIT
#pragma once
// The text display: a grid of code-and-attribute cells with one cursor. Rows and columns
// count from 1. Implementations: a headless grid for tests, and the terminal.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/row_column.h"
#include "platform/text_reading.h"

namespace vorn::platform {

enum class CursorLook : std::uint8_t { hidden, underline, halfBlock };

// Light grey on black: the attribute of everything the program shows.
inline constexpr std::uint8_t kNormalAttribute = 0x07;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = kNormalAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellPosition {
  constexpr CellPosition() = default;
  constexpr CellPosition(Row row, Column column) : row(row), column(column) {}
  int row = 1;
  int column = 1;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// The bytes of a text as the codes of a run of cells.
inline std::span<const std::uint8_t> codesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class Display {
 public:
  virtual ~Display() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual Cell cell(Row row, Column column) const = 0;
  virtual void putCell(Row row, Column column, Cell cell) = 0;
  // Places a run of codes on one row from `column` on; the run never passes the last column.
  virtual void putCells(Row row, Column column, std::span<const std::uint8_t> codes,
                        std::uint8_t attribute) = 0;
  // Places part of a text as putCells does: `codes` are the bytes of the text `reading` was
  // made of from byte `from` on. A display that draws characters shows the characters whose
  // first byte is among them from `column` on, and blanks after them; the cells keep the codes.
  virtual void putTextCells(Row row, Column column, std::span<const std::uint8_t> codes,
                            std::uint8_t attribute, const TextReading& reading, std::size_t from) {
    static_cast<void>(reading);
    static_cast<void>(from);
    putCells(row, column, codes, attribute);
  }
  // Moves rows top+1..bottom up to top..bottom-1 and blanks row `bottom`.
  virtual void scrollUp(Row top, Row bottom, std::uint8_t attribute) = 0;
  // Blanks the rectangle of rows top..bottom, columns left..right.
  virtual void blank(Row top, Column left, Row bottom, Column right, std::uint8_t attribute) = 0;

  // The display's own cursor: where it stands and how it looks.
  virtual CellPosition cursor() const = 0;
  virtual CursorLook cursorLook() const = 0;
  virtual void setCursor(CellPosition position, CursorLook look) = 0;

  virtual void bell() = 0;

  // The system's own character output: bytes written at the display's cursor as a teletype
  // does (CR, LF, BS and BEL acted on, the whole screen scrolling at the bottom).
  virtual void writeSystemBytes(std::string_view bytes) = 0;

  // The program is about to wait: bring the real display up to date.
  virtual void present() = 0;
  // Around an external command: hand the display back to the system, then take it again
  // (the cursor position is then wherever the command left it).
  virtual void release() = 0;
  virtual void retake() = 0;
  // The run is over: leave the last screen visible and the display in its normal mode.
  virtual void shutDown() = 0;
};

}  // namespace vorn::platform
