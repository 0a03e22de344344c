// SPDX-License-Identifier: MIT
#pragma once
// A display held in memory only: the grid that tests read, and the display of a run that has
// no terminal.

#include <ostream>
#include <string>
#include <vector>

#include "platform/display.h"

namespace vorn::platform {

class HeadlessDisplay final : public Display {
 public:
  // A blank grid (spaces, attribute 0x07) with the cursor where a program would find it.
  explicit HeadlessDisplay(int width = 80, int height = 25, CellPosition cursor = {},
                           CursorLook look = CursorLook::underline);

  int width() const override { return width_; }
  int height() const override { return height_; }

  Cell cell(Row row, Column column) const override;
  void putCell(Row row, Column column, Cell cell) override;
  void putCells(Row row, Column column, std::span<const std::uint8_t> codes,
                std::uint8_t attribute) override;
  // Places the codes, and notes the piece.
  void putTextCells(Row row, Column column, std::span<const std::uint8_t> codes,
                    std::uint8_t attribute, const TextReading& reading, std::size_t from) override;
  void scrollUp(Row top, Row bottom, std::uint8_t attribute) override;
  void blank(Row top, Column left, Row bottom, Column right, std::uint8_t attribute) override;

  CellPosition cursor() const override { return cursor_; }
  CursorLook cursorLook() const override { return look_; }
  void setCursor(CellPosition position, CursorLook look) override;

  void bell() override { ++bells_; }

  // Acts on CR, LF, BS and BEL; every other byte is shown as its glyph. After the last column
  // the cursor goes at once to column 1 of the next row, and a line feed on the last row
  // scrolls the whole screen, as the PC's teletype output does.
  void writeSystemBytes(std::string_view bytes) override;

  void present() override { ++presents_; }
  void release() override { released_ = true; }
  void retake() override { released_ = false; }
  void shutDown() override { shutDown_ = true; }

  // The codes of one row, all `width()` of them.
  std::string rowText(int row) const;
  // The same without the blanks at its end.
  std::string trimmedRow(int row) const;
  // The pieces of texts placed with putTextCells, in order.
  struct TextPiece {
    int row, column, length;
    std::string charset;
    std::size_t from;
    friend bool operator==(const TextPiece&, const TextPiece&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TextPiece& piece) {
      return out << piece.row << "," << piece.column << " " << piece.length << " of "
                 << piece.charset << " from " << piece.from;
    }
  };
  const std::vector<TextPiece>& textPieces() const { return textPieces_; }
  int bells() const { return bells_; }
  int presents() const { return presents_; }
  bool released() const { return released_; }
  bool isShutDown() const { return shutDown_; }

 private:
  std::size_t index(int row, int column) const;
  Cell& at(int row, int column);
  const Cell& at(int row, int column) const;

  int width_;
  int height_;
  std::vector<Cell> cells_;
  CellPosition cursor_;
  CursorLook look_;
  std::vector<TextPiece> textPieces_;
  int bells_ = 0;
  int presents_ = 0;
  bool released_ = false;
  bool shutDown_ = false;
};

}  // namespace vorn::platform
