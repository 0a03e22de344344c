// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/pc_codes.h"
#include "base/run_error.h"
#include "console/editor_keys.h"
#include "console/screen.h"

namespace vorn {

namespace {

// Printable keys typed ahead are taken in groups of this many at most.
constexpr std::size_t kGroupSize = 16;

// ASCII letters and digits only: the word moves treat an accented letter or an underscore as a gap
// between words.
bool isWordByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

Text inputFailure(const platform::KeySource& keys) {
  const std::string reason = keys.lastFailure();
  return "standard input could not be read" + (reason.empty() ? Text() : ": " + reason);
}

LineEditor::LineEditor(Screen& screen, platform::KeySource& keys, Echo echo, bool bytesOnly)
    : screen_(screen), keys_(keys), echo_(echo), bytesOnly_(bytesOnly) {}

Text LineEditor::readLine(Place at) {
  begin();
  while (!line_.done) step(at);
  return line_.bytes;
}

// shown_ is the index of the byte under the screen cursor, while line_.cursor is where editing
// happens. The two agree between keys until the line is accepted; inside an action they part, and
// redisplay or stepBackTo joins them again.
void LineEditor::begin() {
  line_ = EditLine{};
  shown_ = 0;
  // A prompt that ended in the last column: the typing starts on the next row.
  if (inPendingWrap()) {
    show(' ');
    back();
  }
}

// Takes one key, or a run of printable keys typed ahead, which enters the line as one change and
// so is redisplayed once instead of for each byte.
void LineEditor::step(Place at) {
  // Keys typed ahead need no cursor and no update of the display.
  bool mustWait = !keys_.keyWaiting();
  if (mustWait) {
    showCursor(true);
    screen_.present();
  }
  std::optional<platform::Key> key = keys_.waitKey();
  if (mustWait) showCursor(false);
  if (!key) inputEnded(at);
  if (editActionOf(*key, bytesOnly_) != EditAction::type || !keys_.keyWaiting()) {
    carryOut(*key);
    return;
  }
  std::string group(1, static_cast<char>(key->character));
  std::optional<platform::Key> after;
  bool ended = false;
  while (group.size() < kGroupSize && keys_.keyWaiting()) {
    std::optional<platform::Key> next = keys_.waitKey();
    if (!next) {
      ended = true;
      break;
    }
    if (editActionOf(*next, bytesOnly_) != EditAction::type) {
      // The key that stopped the run is already taken from the source, so it is kept and carried
      // out after the group, in the order typed.
      after = next;
      break;
    }
    group.push_back(static_cast<char>(next->character));
  }
  typeChars(group);
  if (ended) inputEnded(at);
  if (after) carryOut(*after);
}

void LineEditor::carryOut(platform::Key key) {
  EditAction action = editActionOf(key, bytesOnly_);
  if (endsInsertMode(action)) line_.insertMode = false;
  std::size_t length = line_.bytes.size();
  switch (action) {
    case EditAction::accept:
      accept();
      break;
    case EditAction::erase: {
      line_.bytes.clear();
      line_.cursor = 0;
      redisplay(0, length);
      break;
    }
    case EditAction::backspace:
      if (length == 0) break;
      // At the start of the line the cursor stays and the byte under it goes, as with Del.
      if (line_.cursor > 0) --line_.cursor;
      deleteAt(line_.cursor);
      break;
    case EditAction::deleteChar:
      if (line_.cursor < length) deleteAt(line_.cursor);
      break;
    case EditAction::left:
      if (line_.cursor > 0) stepBackTo(--line_.cursor);
      break;
    case EditAction::right:
      moveRight();
      break;
    case EditAction::wordLeft:
      wordLeft();
      break;
    case EditAction::wordRight:
      wordRight();
      break;
    case EditAction::home:
      moveTo(0);
      break;
    case EditAction::end:
      moveTo(length);
      break;
    case EditAction::cutToEnd:
      if (line_.cursor < length) {
        line_.bytes.resize(line_.cursor);
        redisplay(line_.cursor, length);
      }
      break;
    case EditAction::tab:
      // At least one space and at most kTabStop: a cursor already on a stop goes on to the next
      // one.
      typeChars(std::string(kTabStop - line_.cursor % kTabStop, ' '));
      break;
    case EditAction::toggleInsert:
      line_.insertMode = !line_.insertMode;
      break;
    case EditAction::toggleKeyLine:
      screen_.toggleKeyLine();
      break;
    case EditAction::breakLine:
      leaveAtEnd();
      throw RunStop(RunStop::Way::breakKey);
    case EditAction::refuse:
      screen_.beep();
      break;
    case EditAction::type:
      typeChars(std::string(1, static_cast<char>(key.character)));
      break;
    case EditAction::lineFeed:
    case EditAction::nothing:
    case EditAction::ignore:
      break;
  }
}

// Pushes the rest of the line right in insert mode and overwrites it otherwise. The length is
// checked before any change, so a run that does not fit leaves the line as it was.
void LineEditor::typeChars(std::string_view chars) {
  std::size_t length = line_.bytes.size();
  std::size_t cursor = line_.cursor;
  std::size_t newLength =
      line_.insertMode ? length + chars.size() : std::max(length, cursor + chars.size());
  if (newLength > kMaxLineLength) {
    screen_.beep();
    return;
  }
  if (line_.insertMode) {
    line_.bytes.insert(cursor, chars);
  } else {
    // Overwriting may run past the end: with ABC, cursor 2 and XY, one byte is replaced and the
    // line becomes ABXY.
    line_.bytes.replace(cursor, std::min(chars.size(), length - cursor), chars);
  }
  line_.cursor = cursor + chars.size();
  redisplay(cursor, length);
}

void LineEditor::deleteAt(std::size_t index) {
  std::size_t length = line_.bytes.size();
  line_.bytes.erase(index, 1);
  redisplay(index, length);
}

void LineEditor::moveRight() {
  if (line_.cursor == line_.bytes.size()) {
    // Moving right from the end lengthens the line by a space, or beeps when the line is full.
    typeChars(" ");
    return;
  }
  // Writing the byte again is what moves the screen cursor; this relies on shown_ being equal to
  // line_.cursor here.
  show(static_cast<std::uint8_t>(line_.bytes[shown_]));
  line_.cursor = ++shown_;
  leavePendingWrap();
}

// Skips the gap to the left, then the word before it: in "AB  CD" the cursor goes from the C to
// the A, but from the D to the C.
void LineEditor::wordLeft() {
  std::size_t i = line_.cursor;
  while (i > 0 && !isWordByte(line_.bytes[i - 1])) --i;
  while (i > 0 && isWordByte(line_.bytes[i - 1])) --i;
  line_.cursor = i;
  stepBackTo(i);
}

void LineEditor::wordRight() {
  std::size_t i = line_.cursor;
  std::size_t length = line_.bytes.size();
  while (i < length && isWordByte(line_.bytes[i])) ++i;
  while (i < length && !isWordByte(line_.bytes[i])) ++i;
  while (shown_ < i) show(static_cast<std::uint8_t>(line_.bytes[shown_++]));
  line_.cursor = i;
  leavePendingWrap();
}

void LineEditor::moveTo(std::size_t cursor) {
  line_.cursor = cursor;
  redisplay(shown_, line_.bytes.size());
}

void LineEditor::accept() {
  std::size_t pressedAt = line_.cursor;
  moveToEnd();
  // The screen cursor goes back to where Enter was pressed; the line end starts there.
  stepBackTo(pressedAt);
  line_.done = true;
}

void LineEditor::moveToEnd() {
  showFrom(line_.cursor);
  line_.cursor = line_.bytes.size();
}

// The run ends here: what follows ("*Break*", the error report) is written at the display's
// cursor, which printable characters do not move, so it is brought to the end of the text.
void LineEditor::leaveAtEnd() {
  moveToEnd();
  leavePendingWrap();
  showCursor(false);
}

void LineEditor::inputEnded(Place at) {
  leaveAtEnd();
  // The screen reports a failed read as the end it is for the program; the line names it.
  if (keys_.readFailed()) {
    raise(ErrorCode::inputPastEndOfFile, at, inputFailure(keys_));
  }
  raise(ErrorCode::inputPastEndOfFile, at, "standard input ended in the middle of an answer");
}

// Brings the screen in line with line_ after a change at first. Deleting the E of HELLO calls it
// with first 1 and oldLength 5: LLO is written from index 1, one blank covers the old O, and the
// cursor steps back to index 1.
void LineEditor::redisplay(std::size_t first, std::size_t oldLength) {
  showFrom(first);
  std::size_t length = line_.bytes.size();
  if (length < oldLength) {
    std::size_t gone = oldLength - length;
    // These blanks are not counted in shown_, so exactly as many steps back must follow.
    for (std::size_t i = 0; i < gone; ++i) show(' ');
    for (std::size_t i = 0; i < gone; ++i) back();
  }
  stepBackTo(line_.cursor);
  leavePendingWrap();
}

void LineEditor::showFrom(std::size_t first) {
  stepBackTo(first);
  while (shown_ < line_.bytes.size()) show(static_cast<std::uint8_t>(line_.bytes[shown_++]));
}

// Goes left only: an index at or beyond shown_ changes nothing, so showFrom then writes on from
// shown_.
void LineEditor::stepBackTo(std::size_t index) {
  while (shown_ > index) {
    back();
    --shown_;
  }
}

// The cursor is never left in the pending wrap: what stands under it (a byte of the text, or
// a space after its end) is written again at the start of the next row.
void LineEditor::leavePendingWrap() {
  if (!inPendingWrap()) return;
  bool onByte = line_.cursor < line_.bytes.size();
  show(onByte ? static_cast<std::uint8_t>(line_.bytes[line_.cursor]) : ' ');
  back();
}

// Leaves shown_ to the caller, which counts bytes of the line but not blanks. With Echo::nowhere
// the count still runs, so editing works the same unseen.
void LineEditor::show(std::uint8_t code) {
  switch (echo_) {
    case Echo::screen:
      screen_.putChar(code);
      break;
    case Echo::display:
      screen_.echoChar(code);
      break;
    case Echo::nowhere:
      break;
  }
}

void LineEditor::back() {
  if (echo_ != Echo::nowhere) screen_.stepBack();
}

bool LineEditor::inPendingWrap() const {
  // The cursor stands one past the last column after a character was written there and before the
  // row wraps: column 81 on a screen 80 wide.
  return echo_ != Echo::nowhere && screen_.screenCursor().column == screen_.screenWidth() + 1;
}

void LineEditor::showCursor(bool shown) {
  if (echo_ == Echo::nowhere) return;
  CursorLook look = !shown             ? CursorLook::hidden
                    : line_.insertMode ? CursorLook::halfBlock
                                       : CursorLook::underline;
  screen_.setCursorLook(look);
}

}  // namespace vorn
