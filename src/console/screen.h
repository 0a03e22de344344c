// SPDX-License-Identifier: MIT
#pragma once
// The console's screen: cursor, wrapping, scrolling and the active control codes, on top of
// a Display. When standard output is redirected, characters go to that output instead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "console/redirected_output.h"
#include "platform/byte_sink.h"
#include "platform/display.h"

namespace vorn {

using platform::CellPosition;
using platform::CursorLook;

// The console's own view of the screen, one for the whole run.
struct ScreenState {
  int row = 1;
  int column = 1;  // 1..W+1; W+1 is the pending wrap: the next printable code starts a new row
  CursorLook cursorLook = CursorLook::hidden;
  bool keyLineOn = false;
  CursorLook startLook = CursorLook::underline;
  bool outputRedirected = false;
};

class Screen {
 public:
  // Takes the screen as the display shows it: nothing is cleared, and the cursor starts where
  // the display's cursor stands (on the bottom row: on the row above it, and the first screen
  // operation scrolls the text area first). `redirectedOutput` is null when standard output
  // is the console.
  Screen(platform::Display& display, platform::ByteSink* redirectedOutput);

  // One code through the console: the ten active control codes (7, 9 to 13, 28 to 31) are
  // acted on, every other code is shown as its glyph. Redirected: the byte goes to the output
  // (CR and LF as CR LF) and the screen is not touched.
  void putChar(std::uint8_t code);
  // Each byte as putChar; the empty text does nothing at all.
  void putText(std::string_view text);
  // The same, for a text of a file read as `reading` says: the display is told which cells
  // hold which of its bytes, so that a terminal can show its characters.
  void putText(std::string_view text, const platform::TextReading& reading);
  // The line end: column 1 of the next row, the text area scrolling from its last row.
  // Redirected: CR LF to the output.
  void newRow();
  // Blanks the text area, blanks or redraws the bottom row, cursor to row 1, column 1.
  void clearScreen();
  // "Illegal function call" for a position off the screen (row H only while the
  // function-key line is off); the cursor then stays.
  void moveCursor(Row row, Column column, Place at = Place::current());
  Column cursorColumn() const;  // 1..W+1; on redirected output the column counted on it
  int screenWidth() const;
  // The width check of screen output: a text this long that does not fit the rest of the row,
  // or is 256 bytes or more, starts on the next one, unless the cursor is already in column 1.
  bool needsRowOfItsOwn(std::size_t length) const;
  // One cell back, from column 1 to column W of the row above.
  void stepBack();
  void beep();
  // Places the display's cursor at the console's cursor and gives it the look.
  void setCursorLook(CursorLook look);
  void toggleKeyLine();
  bool keyLineOn() const;
  // Around an external command: the display's cursor shown as an underline at the console's
  // cursor, then the display handed over; afterwards the cursor is where the command left it.
  void releaseScreen();
  void retakeScreen();
  // At the end: the function-key line off and the bottom row blank, the display's cursor
  // shown with its look at start, the display handed back.
  void closeConsole();

  bool outputRedirected() const;

  // The line editor's echo. It always acts on the screen, exactly as putChar does while output
  // is the console, so that typing shows on the screen while output is redirected. Around it
  // the editor uses stepBack and setCursorLook, which always act on the screen too, and reads
  // the screen's cursor with screenCursor() (cursorColumn() counts the redirected output
  // instead). echoChar(13) is a line end on the screen only.
  void echoChar(std::uint8_t code);
  // The console's cursor on the screen, also while output is redirected (column W+1 is the
  // pending wrap).
  CellPosition screenCursor() const;

  // The system's own character output (the end report): at the display's cursor, or to the
  // redirected output; each CR LF also moves the console's cursor down without scrolling.
  void writeSystemOutput(std::string_view bytes);
  // The program is about to wait: bring the display and the redirected output up to date.
  void present();

  platform::Display& display();

 private:
  void beginOperation();
  void showCode(std::uint8_t code);
  void placeGlyph(std::uint8_t code);
  // `reading` and `from`: the text the codes are part of, and where in it they begin.
  // `reading` (null: every byte as its glyph) and `from`: the text the codes are part of, and
  // where in it they begin.
  void placeText(std::string_view text, const platform::TextReading* reading);
  void placeRun(std::string_view codes, const platform::TextReading* reading, std::size_t from);
  void screenNewRow();
  void drawBottomRow();
  void syncCursor();
  void syncCursorIfShown();

  platform::Display& display_;
  int width_;
  int height_;
  ScreenState state_;
  bool started_ = false;
  bool scrollAtStart_ = false;
  bool systemOutputAfterCr_ = false;
  bool systemLineEndOnBottomRow_ = false;
  std::optional<RedirectedOutput> redirected_;
};

}  // namespace vorn
