// SPDX-License-Identifier: MIT
#include "platform/terminal_display.h"

#include <algorithm>
#include <limits>

#include "platform/cp437.h"
#include "platform/ecma48.h"
#include "platform/teletype.h"

namespace vorn::platform {
namespace {

// Keeps two grids of slots, wanted_ for what callers drew and shown_ for what the terminal is
// taken to show, and sends the terminal the difference. Drawing changes wanted_ alone, except that
// scrollUp moves both grids and queues the scroll. present sends the queued scrolls, the changed
// cells and the cursor, gathered in out_. The remembered cursor, attribute and modes save repeated
// sequences; an empty one means unknown, so the sequence is sent. release lends the terminal out,
// retake takes it back, and shutDown gives it up for good.
constexpr Cell kBlank{' ', kNormalAttribute};
// A run of up to this many unchanged cells between two changed ones is written again: that is
// no longer than moving the cursor over it.
constexpr int kRewriteGap = 4;
// A blank row end with more changed cells than this is erased instead of written.
constexpr int kEraseFrom = 3;

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalPort& terminal, TerminalKeys& keys,
                                 const TerminalCharacters* characters)
    : terminal_(terminal),
      keys_(keys),
      characters_(characters),
      looks_{{"", 1}, {"", 0}, {" ", 1}, {"?", 1}} {
  // The old flag is cleared before the size is asked, so a resize in between is still noticed by
  // the first present.
  terminal_.takeResized();
  terminalSize_ = terminal_.size();
  width_ = terminalSize_.columns;
  height_ = terminalSize_.rows;
  rowsDrawn_ = height_;
  columnsDrawn_ = width_;
  const auto cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // Both grids start as unknown blanks, since nothing here has seen what the terminal already
  // shows.
  wanted_.assign(cells, Slot{kBlank, false, kCodeLook});
  shown_.assign(cells, Slot{kBlank, false, kCodeLook});
  const auto at = takeOver();
  // Without an answer the cursor is put at the start of the last row, and terminalCursor_ stays
  // empty so that the first move is really sent.
  cursor_ = at ? CellPosition{Row(std::clamp(at->row, 1, height_)),
                              Column(std::clamp(at->column, 1, width_))}
               : CellPosition{Row(height_), Column(1)};
  if (at) terminalCursor_ = cursor_;
}

TerminalDisplay::~TerminalDisplay() {
  shutDown();
}

// Rows and columns count from 1 and are not checked here: on 80 columns, row 2, column 3 is slot
// 82.
std::size_t TerminalDisplay::index(int row, int column) const {
  return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(column - 1);
}

Cell TerminalDisplay::cell(Row row, Column column) const {
  return wanted_[index(row, column)].cell;
}

// Called before columns first to last are overwritten: a wide character cut by either edge leaves
// a half outside, which turns blank. With one in columns 5 and 6, writing 6 blanks 5 and writing 5
// blanks 6.
void TerminalDisplay::splitWide(int row, int first, int last) {
  const std::size_t rowStart = index(row, 1);
  if (first > 1 && wanted_[rowStart + first - 1].look == kCoveredLook &&
      isWide(wanted_[rowStart + first - 2].look))
    wanted_[rowStart + first - 2].look = kBlankLook;
  const LookId end = wanted_[rowStart + last - 1].look;
  if (last < width_ && end != kCodeLook && isWide(end)) wanted_[rowStart + last].look = kBlankLook;
}

// The caller has already clipped the range, and `codes` holds a byte for each of its columns; null
// fills it with spaces. Every slot goes back to kCodeLook, so other looks have to be set after
// this.
void TerminalDisplay::place(int row, int first, int last, std::uint8_t attribute,
                            const std::uint8_t* codes) {
  splitWide(row, first, last);
  Slot* slot = &wanted_[index(row, first)];
  for (int column = first; column <= last; ++column, ++slot)
    *slot = {{codes != nullptr ? *codes++ : std::uint8_t(' '), attribute}, true, kCodeLook};
}

// Gives each pair of bytes and width one id, its index in looks_, so slots store and compare a
// number. When the ids run out, the entry just added is taken out again, as no look stands behind
// it.
TerminalDisplay::LookId TerminalDisplay::lookOf(const std::string& bytes, int columns) {
  const auto [at, added] = lookIds_.try_emplace({bytes, columns}, LookId(looks_.size()));
  if (added) {
    if (looks_.size() == std::numeric_limits<LookId>::max()) {
      lookIds_.erase(at);
      return kUnknownLook;
    }
    looks_.push_back({bytes, columns});
  }
  return at->second;
}

void TerminalDisplay::putCell(Row row, Column column, Cell cell) {
  if (row < 1 || row > height_ || column < 1 || column > width_) return;
  place(row, column, column, cell.attribute, &cell.code);
}

void TerminalDisplay::putCells(Row row, Column column, std::span<const std::uint8_t> codes,
                               std::uint8_t attribute) {
  if (row < 1 || row > height_ || codes.empty()) return;
  const int first = std::max<int>(column, 1);
  // Codes left of column 1 are skipped: five codes at column -1 give first 1 and last 3, and the
  // codes from index 2 on fill those columns.
  const int last = std::min<int>(column + static_cast<int>(codes.size()) - 1, width_);
  if (first > last) return;
  place(row, first, last, attribute, codes.data() + (first - column));
}

// The codes go in first, for cells and attributes; the looks of the characters that start within
// these bytes are then laid over them. Columns left over turn blank: a character of three bytes
// and one column leaves two blanks at the end of the piece.
void TerminalDisplay::putTextCells(Row row, Column column, std::span<const std::uint8_t> codes,
                                   std::uint8_t attribute, const TextReading& reading,
                                   std::size_t from) {
  putCells(row, column, codes, attribute);
  if (characters_ == nullptr || reading.asCodes() || row < 1 || row > height_ || column < 1) return;
  const int end = std::min<int>(column + static_cast<int>(codes.size()), width_ + 1);
  const std::size_t until = from + codes.size();
  const auto& characters = reading.characters;
  // The search needs `characters` in order of offset. A character that began before `from` is not
  // shown in this piece.
  auto next = std::lower_bound(
      characters.begin(), characters.end(), from,
      [](const TextCharacter& character, std::size_t offset) { return character.offset < offset; });
  int at = column;
  // The character last placed, whose look waits for the accents that may join it.
  int last = 0;
  std::string lastBytes;
  int lastColumns = 1;
  const auto settle = [&] {
    if (last != 0) wanted_[index(row, last)].look = lookOf(lastBytes, lastColumns);
  };
  for (; next != characters.end() && next->offset < until; ++next) {
    const char32_t point = next->point;
    // The control codes show as their glyphs here too, as in a text of plain ASCII.
    const bool control = point < 0x20 || point == 0x7F;
    const CharacterShape shape = control ? CharacterShape{} : characters_->shape(point);
    const std::string_view bytes =
        control ? cp437::glyph(static_cast<std::uint8_t>(point)) : shape.text();
    const int columns = control ? 1 : shape.columns;
    if (columns == 0) {
      if (last != 0) lastBytes += bytes;  // nothing to join at the start of the row
      continue;
    }
    // A character too wide for what is left of the piece leaves it blank from there.
    if (at + columns > end) break;
    settle();
    // Holds the place until settle gives the column its real look.
    wanted_[index(row, at)].look = kBlankLook;
    if (columns == 2) wanted_[index(row, at + 1)].look = kCoveredLook;
    last = at;
    lastBytes = bytes;
    lastColumns = columns;
    at += columns;
  }
  settle();
  for (; at < end; ++at) wanted_[index(row, at)].look = kBlankLook;
}

void TerminalDisplay::scrollSlots(std::vector<Slot>& slots, int width, int top, int bottom,
                                  std::uint8_t attribute) {
  const auto rowStart = [&](int row) {
    return slots.begin() + static_cast<std::ptrdiff_t>(row - 1) * width;
  };
  // The copy runs downwards from the top, so each row is read before it is overwritten. With top
  // equal to bottom it copies nothing and the row is only filled.
  std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
  std::fill(rowStart(bottom), rowStart(bottom + 1), Slot{{' ', attribute}, true, kCodeLook});
}

void TerminalDisplay::scrollUp(Row topRow, Row bottomRow, std::uint8_t attribute) {
  const int top = std::max<int>(topRow, 1);
  const int bottom = std::min<int>(bottomRow, height_);
  if (top > bottom) return;
  scrollSlots(wanted_, width_, top, bottom, attribute);
  if (top == bottom) return;  // a single row is only blanked
  // From here shown_ describes the screen as it will be after the queued scrolls, which is why
  // present sends them before any row.
  scrollSlots(shown_, width_, top, bottom, attribute);
  // Scrolls of one region between two waits go out together; past the region's height more
  // scrolling only blanks it again.
  if (!scrolls_.empty()) {
    Scroll& last = scrolls_.back();
    if (last.top == top && last.bottom == bottom && last.attribute == attribute) {
      // For rows 5 to 10 the count stops at 6.
      last.count = std::min(last.count + 1, bottom - top + 1);
      return;
    }
  }
  scrolls_.push_back({top, bottom, 1, attribute});
}

void TerminalDisplay::blank(Row top, Column left, Row bottom, Column right,
                            std::uint8_t attribute) {
  const int first = std::max<int>(left, 1);
  const int last = std::min<int>(right, width_);
  if (first > last) return;
  for (int row = std::max<int>(top, 1); row <= std::min<int>(bottom, height_); ++row)
    place(row, first, last, attribute, nullptr);
}

void TerminalDisplay::setCursor(CellPosition position, CursorLook look) {
  cursor_ = {Row(std::clamp(position.row, 1, height_)),
             Column(std::clamp(position.column, 1, width_))};
  look_ = look;
}

// Goes past out_ straight to the terminal, so cells drawn but not presented are not on the screen
// yet when it sounds.
void TerminalDisplay::bell() {
  terminal_.write(ecma48::kBell);
  terminal_.flush();
}

void TerminalDisplay::writeSystemBytes(std::string_view bytes) {
  // A bell sounds once what stands before it is shown.
  for (std::size_t start = 0;;) {
    const std::size_t bell = bytes.find('\a', start);
    // With no bell left, `bell` is npos and the count reaches past the end, so substr takes all
    // the rest.
    writeTeletype(*this, bytes.substr(start, bell - start));
    if (bell == std::string_view::npos) break;
    present();
    this->bell();
    start = bell + 1;
  }
  present();
}

// A command may change any of these while the terminal is lent out, so none can be relied on
// afterwards.
void TerminalDisplay::forgetTerminalState() {
  terminalCursor_.reset();
  cursorShown_.reset();
  cursorShape_.reset();
  terminalAttribute_.reset();
  autoWrap_.reset();
}

// The grids keep the size they were made with and only the drawn part follows the terminal. A
// screen of 80 by 25 draws 60 by 20 on a terminal shrunk to that, and still 80 by 25 on one grown
// to 120 by 40.
void TerminalDisplay::noticeResize() {
  if (!terminal_.takeResized()) return;
  terminalSize_ = terminal_.size();
  rowsDrawn_ = std::min(height_, terminalSize_.rows);
  columnsDrawn_ = std::min(width_, terminalSize_.columns);
  // The terminal has rearranged what it showed; what this copy never knew (the text that stood
  // there before, a command's output) cannot be put back and is drawn blank.
  for (Slot& slot : wanted_) {
    if (!slot.known) slot = {kBlank, true, kCodeLook};
  }
  for (Slot& slot : shown_) slot.known = false;
  scrolls_.clear();
  terminalCursor_.reset();
}

void TerminalDisplay::present() {
  if (released_ || shutDown_) return;
  noticeResize();
  int changed = 0;
  bool allKnown = true;
  for (int row = 1; row <= rowsDrawn_; ++row) {
    for (int column = 1; column <= columnsDrawn_; ++column) {
      const std::size_t at = index(row, column);
      changed += differs(at) ? 1 : 0;
      allKnown = allKnown && wanted_[at].known;
    }
  }
  if (changed > 0 || !scrolls_.empty()) {
    // An empty cursorShown_ differs from false too, so an unknown state also sends the sequence.
    if (cursorShown_ != false) {
      out_ += ecma48::kHideCursor;  // no cursor running along while cells are drawn
      cursorShown_ = false;
    }
    sendScrolls();
    const bool wholeTerminal =
        rowsDrawn_ == terminalSize_.rows && columnsDrawn_ == terminalSize_.columns;
    // Erasing pays once more than half the cells changed, from 1001 of 2000 on 80 by 25. It clears
    // the whole terminal, so every slot must be known and nothing may lie outside the drawn part.
    if (allKnown && wholeTerminal && changed * 2 > rowsDrawn_ * columnsDrawn_) {
      // Erased cells take the current background, so the attribute is set first; kBlank then
      // describes them truly.
      useAttribute(kNormalAttribute);
      out_ += ecma48::kEraseScreen;
      for (Slot& slot : shown_) slot = {kBlank, true, kCodeLook};
    }
    for (int row = 1; row <= rowsDrawn_; ++row) sendRow(row);
  }
  sendCursor();
  terminal_.write(out_);
  out_.clear();
  terminal_.flush();
}

void TerminalDisplay::sendScrolls() {
  for (const Scroll& scroll : scrolls_) {
    if (scroll.bottom > terminalSize_.rows) {
      // The terminal is smaller than the run's screen now: those rows are drawn again instead.
      for (int row = scroll.top; row <= scroll.bottom; ++row)
        for (int column = 1; column <= width_; ++column) shown_[index(row, column)].known = false;
      continue;
    }
    useAttribute(scroll.attribute);  // the rows scrolled in take the current background
    const bool wholeScreen = scroll.top == 1 && scroll.bottom == terminalSize_.rows;
    if (!wholeScreen) ecma48::scrollRegion(out_, scroll.top, scroll.bottom);
    // An index scrolls only when the cursor is on the region's last row; higher up it would just
    // move down.
    ecma48::cursorTo(out_, scroll.bottom, 1);
    for (int i = 0; i < scroll.count; ++i) out_ += ecma48::kIndex;
    if (wholeScreen) {
      terminalCursor_ = CellPosition{Row(scroll.bottom), Column(1)};
    } else {
      out_ += ecma48::kWholeScreenScrolls;
      // Changing the scroll region also sends the terminal's cursor to the top left.
      terminalCursor_ = CellPosition{Row(1), Column(1)};
    }
  }
  scrolls_.clear();
}

// Under a look other than kCodeLook the code may be one byte of a longer character, so it does not
// tell what is seen.
bool TerminalDisplay::showsBlank(const Slot& slot) {
  return slot.look == kCodeLook ? slot.cell.code == ' ' : slot.look == kBlankLook;
}

void TerminalDisplay::sendRow(int row) {
  const int last = columnsDrawn_;
  // The blank end of the row: known blanks of one attribute from `tail` to the last column.
  int tail = last + 1;
  const Slot& lastSlot = wanted_[index(row, last)];
  if (lastSlot.known && showsBlank(lastSlot)) {
    tail = last;
    while (tail > 1) {
      const Slot& before = wanted_[index(row, tail - 1)];
      if (!before.known || !showsBlank(before) || before.cell.attribute != lastSlot.cell.attribute)
        break;
      --tail;
    }
  }
  int tailChanges = 0;
  for (int column = tail; column <= last; ++column)
    tailChanges += differs(index(row, column)) ? 1 : 0;
  // With text up to column 10 of 80 and blanks after it, tail is 11: four changes there are erased
  // at once, three are written as cells.
  const bool erase = tailChanges > kEraseFrom;
  const int end = erase ? tail - 1 : last;

  for (int column = 1; column <= end; ++column) {
    if (!differs(index(row, column))) continue;
    // With the cursor at column 10, a change at 14 is reached by sending 10 to 13 again, one at 15
    // by a cursor move. An unknown cell in the gap forces the move, since its content cannot be
    // repeated. sendCell returns the next column, so a wide character is stepped over whole.
    if (terminalCursor_ && terminalCursor_->row == row && terminalCursor_->column < column &&
        column - terminalCursor_->column <= kRewriteGap) {
      const int from = terminalCursor_->column;
      bool known = true;
      for (int c = from; c < column; ++c) known = known && wanted_[index(row, c)].known;
      if (known)
        for (int c = from; c < column;) c = sendCell(row, c);
    }
    sendCell(row, column);
  }
  if (erase) {
    moveTo(row, tail);
    // The erased end takes the current background, so it needs the attribute of the blanks it
    // stands for.
    useAttribute(lastSlot.cell.attribute);
    out_ += ecma48::kEraseToRowEnd;
    for (int column = tail; column <= last; ++column)
      shown_[index(row, column)] = wanted_[index(row, column)];
  }
}

int TerminalDisplay::sendCell(int row, int column) {
  const std::size_t at = index(row, column);
  const LookId look = wanted_[at].look;
  // The second column of a wide character is drawn with its first.
  if (look == kCoveredLook && column > 1 && isWide(wanted_[index(row, column - 1)].look))
    return sendCell(row, column - 1);
  moveTo(row, column);
  useAttribute(wanted_[at].cell.attribute);
  // With wrapping off, a glyph in the bottom right corner cannot scroll the screen.
  useAutoWrap(false);
  int columns = 1;
  if (look == kCodeLook) {
    out_ += cp437::glyph(wanted_[at].cell.code);
  } else if (look == kCoveredLook || (isWide(look) && column >= terminalSize_.columns)) {
    out_ += ' ';  // no room for it on a terminal made narrower
  } else {
    out_ += looks_[look].bytes;
    columns = looks_[look].columns;
  }
  shown_[at] = wanted_[at];
  // Its second column went out with it and is recorded too, so that sendRow need not send it
  // again.
  if (columns == 2) shown_[at + 1] = wanted_[at + 1];
  // In the last column the cursor stays or waits to wrap, by terminal: it is not counted on.
  if (column + columns <= terminalSize_.columns) {
    terminalCursor_ = CellPosition{Row(row), Column(column + columns)};
  } else {
    terminalCursor_.reset();
  }
  return column + columns;
}

// Positions beyond a terminal that has shrunk are held at its edge, so terminalCursor_ never
// records a place the terminal does not have.
void TerminalDisplay::moveTo(int row, int column) {
  const CellPosition target{Row(std::min(row, terminalSize_.rows)),
                            Column(std::min(column, terminalSize_.columns))};
  if (terminalCursor_ == target) return;
  ecma48::cursorTo(out_, target.row, target.column);
  terminalCursor_ = target;
}

void TerminalDisplay::useAttribute(std::uint8_t attribute) {
  if (terminalAttribute_ == attribute) return;
  ecma48::attribute(out_, attribute);
  terminalAttribute_ = attribute;
}

void TerminalDisplay::useAutoWrap(bool on) {
  if (autoWrap_ == on) return;
  out_ += on ? ecma48::kAutoWrapOn : ecma48::kAutoWrapOff;
  autoWrap_ = on;
}

void TerminalDisplay::sendCursor() {
  if (look_ == CursorLook::hidden) {
    if (cursorShown_ != false) out_ += ecma48::kHideCursor;
    cursorShown_ = false;
    return;
  }
  // The cursor is moved and shaped before it is shown, so it appears only in its final place. A
  // hidden one is not moved at all.
  moveTo(cursor_.row, cursor_.column);
  if (cursorShape_ != look_) {
    out_ += look_ == CursorLook::underline ? ecma48::kUnderlineCursor : ecma48::kBlockCursor;
    cursorShape_ = look_;
    // Lets handBack reset the shape only if the run ever changed it.
    shapeSent_ = true;
  }
  if (cursorShown_ != true) out_ += ecma48::kShowCursor;
  cursorShown_ = true;
}

std::optional<CellPosition> TerminalDisplay::takeOver() {
  // Raw mode comes first: otherwise the terminal's answer could be echoed, or held back until a
  // line end.
  terminal_.enterRawMode();
  return keys_.askCursorPosition();
}

void TerminalDisplay::handBack(bool forGood) {
  if (!released_) {
    present();
    // present leaves a hidden cursor wherever drawing stopped; what follows the run has to start
    // from cursor_.
    if (forGood) moveTo(cursor_.row, cursor_.column);
  }
  useAutoWrap(true);
  useAttribute(kNormalAttribute);
  if (forGood) {
    if (shapeSent_) out_ += ecma48::kDefaultCursor;
    out_ += ecma48::kShowCursor;
  }
  terminal_.write(out_);
  out_.clear();
  terminal_.flush();
  // Comes after the flush, so that the last bytes still go out in raw mode.
  terminal_.restoreMode();
}

void TerminalDisplay::release() {
  if (released_ || shutDown_) return;
  handBack(false);
  // Set only after handBack, whose present would otherwise return without drawing; shutDown_ is
  // set late for the same reason.
  released_ = true;
  forgetTerminalState();
}

void TerminalDisplay::retake() {
  if (!released_ || shutDown_) return;
  const auto at = takeOver();
  released_ = false;
  // May empty terminalCursor_, so the position in the answer is stored after it.
  noticeResize();
  // What the command left on the screen is known to nobody: it stays until written over.
  for (Slot& slot : wanted_) slot.known = false;
  for (Slot& slot : shown_) slot.known = false;
  if (at) {
    cursor_ = {Row(std::clamp(at->row, 1, height_)), Column(std::clamp(at->column, 1, width_))};
    // cursor_ is held to the run's screen, terminalCursor_ to the terminal's present size. With 25
    // rows on a terminal grown to 40, an answer of row 30 gives 25 and 30, and the next visible
    // cursor is moved up.
    terminalCursor_ = CellPosition{Row(std::min(at->row, terminalSize_.rows)),
                                   Column(std::min(at->column, terminalSize_.columns))};
  }
  look_ = CursorLook::hidden;
  out_ += ecma48::kHideCursor;
  cursorShown_ = false;
  terminal_.write(out_);
  out_.clear();
  terminal_.flush();
}

void TerminalDisplay::shutDown() {
  if (shutDown_) return;
  handBack(true);
  shutDown_ = true;
}

}  // namespace vorn::platform
