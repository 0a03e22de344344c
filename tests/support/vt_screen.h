// SPDX-License-Identifier: MIT
#pragma once
// A small terminal for tests: it acts on the sequences the terminal display sends (UTF-8
// text, CR, LF, BS, BEL, IND, CUP, DECSTBM, EL, ED, SGR, DECAWM, DECTCEM, DECSCUSR, DSR) the
// way xterm does, and notes anything else, above all a control byte that should not be there.
// A CJK ideograph (U+4E00-U+9FFF) takes two cells and a combining accent (U+0300-U+036F) joins
// the cell before it, as wcwidth has them.

#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

class VtScreen {
 public:
  VtScreen(int rows = 25, int columns = 80);

  void feed(std::string_view bytes);

  // A row's glyphs as UTF-8, without the spaces at its end.
  std::string row(int row) const;
  // Sets a row's glyphs from the left, one UTF-8 character per cell (what stood there before).
  void setRow(int row, std::string_view utf8);
  const std::string& sgrAt(int row, int column) const { return at(row, column).sgr; }

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // DECSCUSR parameter, -1 never set
  bool autoWrap() const { return autoWrap_; }
  int bells() const { return bells_; }
  int queries() const { return queries_; }
  // Bytes and sequences the display has no business sending.
  const std::vector<std::string>& strays() const { return strays_; }

 private:
  struct VtCell {
    std::string glyph = " ";
    std::string sgr = "0";
  };
  VtCell& at(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }
  const VtCell& at(int row, int column) const {
    return cells_[(row - 1) * columns_ + (column - 1)];
  }
  void print(std::string glyph);
  void join(std::string_view accent);
  void index();
  void csi(std::string_view params, char final);

  int rows_, columns_;
  std::vector<VtCell> cells_;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1, bottom_;
  std::string sgr_ = "0";
  bool autoWrap_ = true;
  bool cursorVisible_ = true;
  int cursorShape_ = -1;
  int bells_ = 0;
  int queries_ = 0;
  std::vector<std::string> strays_;
  std::string partial_;
};

}  // namespace vorn::test
