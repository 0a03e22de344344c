#pragma once
// The console's screen: cursor, wrapping, scrolling and the active control codes, on top of
// a Display. When standard output is redirected, characters go to that output instead.

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "platform/byte_sink.h"
#include "platform/display.h"

namespace vorn {

using platform::CursorLook;

class Screen {
 public:
  // `redirectedOutput` is null when standard output is the console.
  Screen(platform::Display& display, platform::ByteSink* redirectedOutput);

  void putChar(std::uint8_t code);
  void putText(std::string_view text);
  void newRow();
  void clearScreen();
  // "Illegal function call" for a position off the screen; the cursor then stays.
  void moveCursor(int row, int column, Place at = Place::current());
  int cursorColumn() const;  // 1..W+1; on redirected output the column counted on it
  int cursorRow() const;
  int screenWidth() const;
  int screenHeight() const;
  void stepBack();
  void beep();
  void setCursorLook(CursorLook look);
  void toggleKeyLine();
  bool keyLineOn() const;
  void releaseScreen();
  void retakeScreen();
  void closeConsole();

  bool outputRedirected() const;
  // The line editor's echo: written on the display even while output is redirected.
  void echoChar(std::uint8_t code);
  // The system's own character output (the end report): at the display's cursor, or to the
  // redirected output; each CR LF also moves the console's cursor down without scrolling.
  void writeSystemOutput(std::string_view bytes);
  // The program is about to wait: bring the display up to date.
  void present();

  platform::Display& display();
};

}  // namespace vorn
