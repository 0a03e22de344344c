// SPDX-License-Identifier: MIT
#pragma once
// The line editor: one line typed and edited on the screen, up to Enter.

#include <cstddef>
#include <string_view>

#include "base/text.h"
#include "platform/key_source.h"

namespace vorn {

class Screen;

inline constexpr std::size_t kMaxLineLength = 255;

struct EditLine {
  Text bytes;
  std::size_t cursor = 0;   // index into bytes; the screen cursor stands on this byte
  bool insertMode = false;  // false: overwrite mode
  bool done = false;        // set by Enter
};

// Where the typing is shown: through the screen; on the display only (the screen's output
// is redirected but the keys come from the console); or nowhere.
enum class Echo { screen, display, nowhere };

// What the line after the run says of keys that could not be read: "standard input could
// not be read", with the host's reason when it gave one.
Text inputFailure(const platform::KeySource& keys);

class LineEditor {
 public:
  // `bytesOnly`: the keys are bytes of redirected input.
  LineEditor(Screen& screen, platform::KeySource& keys, Echo echo, bool bytesOnly);

  // Reads one line up to Enter and returns it. Ctrl-C and Ctrl-Break throw
  // RunStop(breakKey) with the cursor at the end of the text; the end of the input is
  // "Input past end of file", likewise with the cursor at the end.
  Text readLine(Place at = Place::current());

  // readLine in steps: begin, then step until the line is done.
  void begin();
  // Waits for one key and carries it out, together with the printable keys waiting behind it.
  void step(Place at = Place::current());
  const EditLine& line() const { return line_; }

 private:
  void carryOut(platform::Key key);
  void typeChars(std::string_view chars);
  void deleteAt(std::size_t index);
  void moveRight();
  void wordLeft();
  void wordRight();
  void moveTo(std::size_t cursor);
  void accept();
  void moveToEnd();
  void leaveAtEnd();
  [[noreturn]] void inputEnded(Place at);

  // Writes the text again from `first` on and puts the cursor back, after a change that
  // left the text `oldLength` bytes long.
  void redisplay(std::size_t first, std::size_t oldLength);
  void showFrom(std::size_t first);  // the bytes from `first` to the end
  void stepBackTo(std::size_t index);
  void leavePendingWrap();

  // The echo of the typing.
  void show(std::uint8_t code);
  void back();
  bool inPendingWrap() const;
  void showCursor(bool shown);

  Screen& screen_;
  platform::KeySource& keys_;
  Echo echo_;
  bool bytesOnly_;
  EditLine line_;
  std::size_t shown_ = 0;  // the index of the byte the screen cursor stands on
};

}  // namespace vorn
