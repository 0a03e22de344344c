// SPDX-License-Identifier: MIT
#pragma once
// The display of a run that has no terminal: nobody can see it, so it keeps its size and its
// cursor and no cells at all. Drawing on it costs nothing.

#include "platform/display.h"

namespace vorn::platform {

class UnseenDisplay final : public Display {
 public:
  UnseenDisplay(int width, int height) : width_(width), height_(height) {}

  int width() const override { return width_; }
  int height() const override { return height_; }

  // Every cell reads as blank.
  Cell cell(Row, Column) const override { return {}; }
  void putCell(Row, Column, Cell) override {}
  void putCells(Row, Column, std::span<const std::uint8_t>, std::uint8_t) override {}
  void scrollUp(Row, Row, std::uint8_t) override {}
  void blank(Row, Column, Row, Column, std::uint8_t) override {}

  CellPosition cursor() const override { return cursor_; }
  CursorLook cursorLook() const override { return look_; }
  void setCursor(CellPosition position, CursorLook look) override {
    cursor_ = position;
    look_ = look;
  }

  void bell() override {}
  // The cursor moves as on any display.
  void writeSystemBytes(std::string_view bytes) override;

  void present() override {}
  void release() override {}
  void retake() override {}
  void shutDown() override {}

 private:
  int width_;
  int height_;
  CellPosition cursor_;
  CursorLook look_ = CursorLook::underline;
};

}  // namespace vorn::platform
