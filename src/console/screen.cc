// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <algorithm>

#include "base/pc_codes.h"
#include "base/run_error.h"
#include "console/function_key_line.h"

namespace vorn {

namespace {

// Turns console codes into cell writes, cursor moves and scrolls on a Display, or passes them to
// the redirected output when there is one. Text goes from putText to placeText, which splits it at
// the active control codes: runs of glyphs go to placeRun, single control codes to showCode.
// state_ holds the console's own cursor, and the display's cursor is brought to it by syncCursor,
// so a change of state_ alone shows nothing. beginOperation has to run before the screen is first
// drawn on, since it hides the display's cursor and makes the scroll still owed from a start on
// the bottom row.
bool isActiveControl(std::uint8_t code) {
  return code == kBell || (code >= kTab && code <= kCarriageReturn) ||
         (code >= kCursorRight && code <= kCursorDown);
}

}  // namespace

Screen::Screen(platform::Display& display, platform::ByteSink* redirectedOutput)
    : display_(display), width_(display.width()), height_(display.height()) {
  const CellPosition start = display.cursor();
  state_.row = start.row;
  state_.column = start.column;
  state_.startLook = display.cursorLook();
  state_.cursorLook = state_.startLook;
  state_.outputRedirected = redirectedOutput != nullptr;
  if (redirectedOutput != nullptr) redirected_.emplace(*redirectedOutput);
  // The text area is rows 1 to H-1. On 25 rows a start on row 25 is recorded as row 24, and the
  // scroll that frees row 24 waits for the first operation, so building a Screen changes nothing
  // on the display. A display of one row is left out, as its row would become 0.
  if (state_.row == height_ && height_ > 1) {
    state_.row = height_ - 1;
    scrollAtStart_ = true;
  }
}

// Every operation that changes the screen or its cursor starts here: the first one hides the
// display's cursor, and scrolls when the run began on the bottom row.
void Screen::beginOperation() {
  if (started_) return;
  started_ = true;
  state_.cursorLook = CursorLook::hidden;
  // This takes the display's own position, not state_, which may already be a row higher; only the
  // look changes here.
  display_.setCursor(display_.cursor(), CursorLook::hidden);
  if (scrollAtStart_) display_.scrollUp(Row(1), Row(height_ - 1), platform::kNormalAttribute);
}

void Screen::syncCursor() {
  // Once the console places the cursor itself, the special place that closeConsole gives it after
  // a system line end no longer applies.
  systemLineEndOnBottomRow_ = false;
  // Column W+1 has no cell, so at width 80 a pending wrap in column 81 is shown on column 80 while
  // state_ keeps 81.
  display_.setCursor({Row(state_.row), Column(std::min(state_.column, width_))}, state_.cursorLook);
}

// A printable code written while the cursor is hidden leaves the display's cursor alone.
void Screen::syncCursorIfShown() {
  if (state_.cursorLook != CursorLook::hidden) syncCursor();
}

void Screen::putChar(std::uint8_t code) {
  if (state_.outputRedirected) {
    redirected_->put(code);
    return;
  }
  showCode(code);
}

void Screen::echoChar(std::uint8_t code) {
  showCode(code);
}

void Screen::showCode(std::uint8_t code) {
  beginOperation();
  if (!isActiveControl(code)) {
    placeGlyph(code);
    syncCursorIfShown();
    return;
  }
  const int lastTextRow = height_ - 1;
  // moveCursor can put the cursor on row H while the key line is off. There the vertical moves,
  // and the wrapping of left and right, do nothing.
  const bool inTextArea = state_.row <= lastTextRow;
  switch (code) {
    case kBell:
      display_.bell();
      break;
    case kTab:
      // At least one blank is written, also from a tab stop: column 1 goes to 9, and 9 to 17. At
      // width 80 a TAB from column 73 ends in the pending wrap, column 81.
      do {
        placeGlyph(' ');
      } while ((state_.column - 1) % kTabStop != 0);
      break;
    case kLineFeed:
    case kCarriageReturn:
      screenNewRow();
      break;
    case kHome:
      state_.row = 1;
      state_.column = 1;
      break;
    case kFormFeed:
      clearScreen();
      break;
    case kCursorRight:
      // A pending wrap counts as column W here: from 80 or 81 at width 80 the cursor goes to
      // column 1 of the next row. On the last text row it stays, since cursor moves do not scroll.
      if (state_.column < width_) {
        ++state_.column;
      } else if (inTextArea && state_.row < lastTextRow) {
        ++state_.row;
        state_.column = 1;
      }
      break;
    case kCursorLeft:
      if (state_.column > 1) {
        --state_.column;
      } else if (inTextArea && state_.row > 1) {
        --state_.row;
        state_.column = width_;
      }
      break;
    case kCursorUp:
      if (inTextArea && state_.row > 1) --state_.row;
      break;
    case kCursorDown:
      if (inTextArea && state_.row < lastTextRow) ++state_.row;
      break;
  }
  syncCursor();
}

void Screen::placeGlyph(std::uint8_t code) {
  // The wrap comes before the glyph and not after it, so filling the last cell of row H-1 does not
  // scroll until another glyph follows. The display's cursor is left to the caller.
  if (state_.column > width_) screenNewRow();
  display_.putCell(Row(state_.row), Column(state_.column), {code, platform::kNormalAttribute});
  ++state_.column;
}

// Codes that are all shown as glyphs, placed a row's piece at a time: the same cells and
// cursor as one placeGlyph per code.
void Screen::placeRun(std::string_view codes, const platform::TextReading* reading,
                      std::size_t from) {
  while (!codes.empty()) {
    if (state_.column > width_) screenNewRow();
    // At column 75 of 80 there is room for 6 codes. The wrap above makes this at least 1, so the
    // loop gets on with every pass.
    const auto room = static_cast<std::size_t>(width_ - state_.column + 1);
    const std::string_view piece = codes.substr(0, room);
    if (reading != nullptr) {
      display_.putTextCells(Row(state_.row), Column(state_.column), platform::codesOf(piece),
                            platform::kNormalAttribute, *reading, from);
      // The offset moves with the pieces, so that the cells of a later row are still matched to
      // their own bytes of the text.
      from += piece.size();
    } else {
      display_.putCells(Row(state_.row), Column(state_.column), platform::codesOf(piece),
                        platform::kNormalAttribute);
    }
    state_.column += static_cast<int>(piece.size());
    codes.remove_prefix(piece.size());
  }
}

void Screen::putText(std::string_view text) {
  placeText(text, nullptr);
}

void Screen::putText(std::string_view text, const platform::TextReading& reading) {
  placeText(text, reading.asCodes() ? nullptr : &reading);
}

void Screen::placeText(std::string_view text, const platform::TextReading* reading) {
  // Leaving before beginOperation keeps an empty text from hiding the cursor or making the delayed
  // scroll.
  if (text.empty()) return;
  if (state_.outputRedirected) {
    redirected_->putText(text);
    return;
  }
  beginOperation();
  std::size_t from = 0;
  while (from < text.size()) {
    const std::string_view rest = text.substr(from);
    const auto runEnd = std::find_if(rest.begin(), rest.end(), [](char byte) {
      return isActiveControl(static_cast<std::uint8_t>(byte));
    });
    const auto runLength = static_cast<std::size_t>(runEnd - rest.begin());
    if (runLength > 0) {
      placeRun(rest.substr(0, runLength), reading, from);
      syncCursorIfShown();
      from += runLength;
    }
    // The run stopped at a control code, which is carried out alone: "AB", CR, "C" becomes a run
    // of two, a line end and a run of one.
    if (from < text.size()) {
      showCode(static_cast<std::uint8_t>(text[from]));
      ++from;
    }
  }
}

void Screen::screenNewRow() {
  state_.column = 1;
  // Row H does not scroll. On 25 rows a line end on row 25 counts as one on row 24: rows 1 to 24
  // scroll and the cursor ends on row 24.
  if (state_.row == height_) state_.row = height_ - 1;
  if (state_.row < height_ - 1) {
    ++state_.row;
  } else {
    display_.scrollUp(Row(1), Row(height_ - 1), platform::kNormalAttribute);
  }
}

void Screen::newRow() {
  if (state_.outputRedirected) {
    redirected_->put('\r');
    return;
  }
  beginOperation();
  screenNewRow();
  syncCursor();
}

void Screen::drawBottomRow() {
  if (state_.keyLineOn) {
    const Text line = functionKeyLine(width_);
    display_.putCells(Row(height_), Column(1), platform::codesOf(line), platform::kNormalAttribute);
  } else {
    display_.blank(Row(height_), Column(1), Row(height_), Column(width_),
                   platform::kNormalAttribute);
  }
}

void Screen::clearScreen() {
  beginOperation();
  display_.blank(Row(1), Column(1), Row(height_ - 1), Column(width_), platform::kNormalAttribute);
  drawBottomRow();
  state_.row = 1;
  state_.column = 1;
  syncCursor();
}

void Screen::moveCursor(Row row, Column column, Place at) {
  const bool rowFits = row >= 1 && (row < height_ || (row == height_ && !state_.keyLineOn));
  const bool columnFits = column >= 1 && column <= width_;
  // The check comes before beginOperation, so a refused position leaves the display untouched as
  // well.
  if (row < 0 || row > 255 || column < 0 || column > 255 || !rowFits || !columnFits) {
    raise(ErrorCode::illegalFunctionCall, at);
  }
  beginOperation();
  state_.row = row;
  state_.column = column;
  syncCursor();
}

Column Screen::cursorColumn() const {
  return Column(redirected_ ? redirected_->column() : state_.column);
}

bool Screen::needsRowOfItsOwn(std::size_t length) const {
  constexpr std::size_t kAlwaysOwnRow = 256;
  // At width 80 with the cursor in column 71 this is 70: 10 bytes still fit and 11 do not. In the
  // pending wrap it is 80, which leaves no room at all.
  const long long column = cursorColumn() - 1;  // counted from 0
  if (column == 0) return false;
  return length >= kAlwaysOwnRow || static_cast<long long>(length) > width_ - column;
}

int Screen::screenWidth() const {
  return width_;
}
bool Screen::keyLineOn() const {
  return state_.keyLineOn;
}
bool Screen::outputRedirected() const {
  return state_.outputRedirected;
}
CellPosition Screen::screenCursor() const {
  return {Row(state_.row), Column(state_.column)};
}
platform::Display& Screen::display() {
  return display_;
}

void Screen::stepBack() {
  beginOperation();
  if (state_.column > 1) {
    // From the pending wrap this goes from W+1 to W, the cell of the last glyph. Unlike the
    // cursor-left code, the step also goes from row H up to the row above.
    --state_.column;
  } else if (state_.row > 1) {  // above row 1 there is no cell to stand on
    --state_.row;
    state_.column = width_;
  }
  syncCursorIfShown();
}

void Screen::beep() {
  // No beginOperation here: a beep alone neither hides the cursor nor scrolls.
  display_.bell();
}

void Screen::setCursorLook(CursorLook look) {
  beginOperation();
  state_.cursorLook = look;
  // The sync is unconditional, because hiding the cursor has to reach the display too.
  syncCursor();
}

void Screen::toggleKeyLine() {
  beginOperation();
  state_.keyLineOn = !state_.keyLineOn;
  drawBottomRow();
}

void Screen::releaseScreen() {
  beginOperation();
  if (redirected_) redirected_->flush();
  state_.cursorLook = CursorLook::underline;
  syncCursor();
  display_.release();
}

void Screen::retakeScreen() {
  display_.retake();
  // The position is read after the display is taken back and replaces the console's own, which the
  // command may have made stale.
  const CellPosition left = display_.cursor();
  state_.row = left.row;
  state_.column = left.column;
  state_.cursorLook = CursorLook::hidden;
  syncCursor();
}

void Screen::closeConsole() {
  const bool onFreshBottomRow = systemLineEndOnBottomRow_;
  // A run that has shown nothing yet still makes the scroll owed from a start on the bottom row.
  beginOperation();
  state_.keyLineOn = false;
  drawBottomRow();
  state_.cursorLook = state_.startLook;
  // A line end of the system's output that scrolled on the bottom row leaves the cursor on the
  // fresh row, so that what the shell writes next does not cover the last line.
  if (onFreshBottomRow) {
    display_.setCursor({Row(height_), Column(1)}, state_.cursorLook);
  } else {
    syncCursor();
  }
  if (redirected_) redirected_->flush();
  display_.shutDown();
}

void Screen::writeSystemOutput(std::string_view bytes) {
  if (state_.outputRedirected) {
    redirected_->writeRaw(bytes);
    return;
  }
  display_.writeSystemBytes(bytes);
  for (char byte : bytes) {
    // The CR is remembered in a member, so a CR LF split between two calls still counts. A CR or
    // LF alone does not move the console's row.
    if (byte == '\n' && systemOutputAfterCr_) {
      state_.column = 1;
      if (state_.row == height_) state_.row = height_ - 1;
      if (state_.row < height_ - 1) ++state_.row;
    }
    systemOutputAfterCr_ = byte == '\r';
  }
  systemLineEndOnBottomRow_ = !bytes.empty() && bytes.back() == '\n' &&
                              display_.cursor() == CellPosition{Row(height_), Column(1)};
}

void Screen::present() {
  if (redirected_) redirected_->flush();
  display_.present();
}

}  // namespace vorn
