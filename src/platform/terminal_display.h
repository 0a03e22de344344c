// SPDX-License-Identifier: MIT
#pragma once
// The display on a terminal. It keeps a copy of what the terminal shows and, when the program
// is about to wait, sends only the cells that changed. It takes the screen as it finds it
// (no alternate screen, nothing cleared, the cursor position asked of the terminal) and
// leaves its last screen visible at the end. Rows scroll with the terminal's own scrolling,
// so what a command wrote moves with them. After a resize the whole copy is drawn again,
// cells it never knew as blanks. The pieces of a text read in another character set than code
// page 437 show as that text's characters, in the terminal's own character set.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/terminal_characters.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_port.h"

namespace vorn::platform {

class TerminalDisplay final : public Display {
 public:
  // Puts the terminal in raw mode and asks where its cursor is (on the bottom row at the
  // first column when it does not say). W and H are its size now, for the whole run. Without
  // `characters` every text shows as code page 437 glyphs.
  TerminalDisplay(TerminalPort& terminal, TerminalKeys& keys,
                  const TerminalCharacters* characters = nullptr);
  ~TerminalDisplay() override;  // shuts down when that has not been done
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  int width() const override { return width_; }
  int height() const override { return height_; }

  Cell cell(Row row, Column column) const override;
  void putCell(Row row, Column column, Cell cell) override;
  void putCells(Row row, Column column, std::span<const std::uint8_t> codes,
                std::uint8_t attribute) override;
  void putTextCells(Row row, Column column, std::span<const std::uint8_t> codes,
                    std::uint8_t attribute, const TextReading& reading, std::size_t from) override;
  void scrollUp(Row top, Row bottom, std::uint8_t attribute) override;
  void blank(Row top, Column left, Row bottom, Column right, std::uint8_t attribute) override;

  CellPosition cursor() const override { return cursor_; }
  CursorLook cursorLook() const override { return look_; }
  void setCursor(CellPosition position, CursorLook look) override;

  void bell() override;
  // As the PC's teletype: after the last column the cursor goes at once to the next row, a
  // line feed on the last row scrolls the whole screen. Sent at once.
  void writeSystemBytes(std::string_view bytes) override;

  void present() override;
  void release() override;
  void retake() override;
  void shutDown() override;

 private:
  // A cell and whether its content is known: after a command ran, neither the program nor
  // this copy knows what the terminal shows until the cell is written again.
  // What a cell shows: its code's glyph, or in a piece of a text one of the text's characters
  // (a blank after the last), or nothing, as the second column of a wide character. Each look
  // is kept once, so that two cells show the same when their looks are the same number.
  using LookId = std::uint16_t;
  static constexpr LookId kCodeLook = 0;
  static constexpr LookId kCoveredLook = 1;
  static constexpr LookId kBlankLook = 2;
  static constexpr LookId kUnknownLook = 3;  // "?", once no room for more looks is left
  struct Look {
    std::string bytes;
    int columns;
  };
  struct Slot {
    Cell cell;
    bool known = false;
    LookId look = kCodeLook;
  };
  struct Scroll {
    int top, bottom, count;
    std::uint8_t attribute;
  };

  // The terminal in raw mode and where its cursor is, at the start and after a command.
  std::optional<CellPosition> takeOver();
  // Output settled and the terminal's own mode back: for a command, or for good (the cursor
  // shown where the program left it, in its default shape).
  void handBack(bool forGood);

  std::size_t index(int row, int column) const;
  // Cells the program put on columns first..last of a row, their codes (null: blanks) shown as
  // themselves; the other half of a wide character they cover becomes a blank.
  void place(int row, int first, int last, std::uint8_t attribute, const std::uint8_t* codes);
  void splitWide(int row, int first, int last);
  static bool showsBlank(const Slot& slot);
  LookId lookOf(const std::string& bytes, int columns);
  bool isWide(LookId look) const { return looks_[look].columns == 2; }
  static void scrollSlots(std::vector<Slot>& slots, int width, int top, int bottom,
                          std::uint8_t attribute);
  bool differs(std::size_t at) const {
    const Slot& want = wanted_[at];
    const Slot& have = shown_[at];
    return want.known && !(have.known && have.cell == want.cell && have.look == want.look);
  }
  void forgetTerminalState();
  void noticeResize();

  // What present() sends, into out_.
  void sendScrolls();
  void sendRow(int row);
  // Gives the column after what it drew.
  int sendCell(int row, int column);
  void moveTo(int row, int column);
  void useAttribute(std::uint8_t attribute);
  void useAutoWrap(bool on);
  void sendCursor();

  TerminalPort& terminal_;
  TerminalKeys& keys_;
  const TerminalCharacters* characters_;
  std::vector<Look> looks_;
  std::map<std::pair<std::string, int>, LookId> lookIds_;
  int width_;
  int height_;
  std::vector<Slot> wanted_;  // what the program has put
  std::vector<Slot> shown_;   // what the terminal shows once out_ and the scrolls are sent
  std::vector<Scroll> scrolls_;
  CellPosition cursor_;
  CursorLook look_ = CursorLook::underline;

  // The terminal's own state as far as it is known.
  TerminalSize terminalSize_;
  int rowsDrawn_, columnsDrawn_;  // W and H, or less while the terminal is smaller
  std::optional<CellPosition> terminalCursor_;
  std::optional<bool> cursorShown_;
  std::optional<CursorLook> cursorShape_;
  std::optional<std::uint8_t> terminalAttribute_;
  std::optional<bool> autoWrap_;
  bool shapeSent_ = false;
  bool released_ = false;
  bool shutDown_ = false;
  std::string out_;
};

}  // namespace vorn::platform
