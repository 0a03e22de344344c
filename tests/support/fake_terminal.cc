// SPDX-License-Identifier: MIT
#include "support/fake_terminal.h"

#include <utility>

namespace vorn::test {

// Plays the far end of a terminal for tests. Scripted events wait in one queue that read() empties
// from the front, while output stays pending until flush() moves it to the record. Flushing also
// scans that output for cursor queries and queues the set reply behind events already waiting, so
// a reply can be read only after the flush.
void FakeTerminal::answerCursorQueries(int row, int column) {
  answer_ =
      std::vector<std::string>{"\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R"};
}

std::string FakeTerminal::takeWritten() {
  std::string part = written_.substr(taken_);
  taken_ = written_.size();
  return part;
}

void FakeTerminal::flush() {
  // A query split over two writes is still found, since the pending text joins them before the
  // scan; one split over two flushes is not.
  for (std::size_t at = pending_.find("\x1b[6n"); at != std::string::npos;
       at = pending_.find("\x1b[6n", at + 1)) {
    ++queries_;
    if (answer_) {
      for (const auto& piece : *answer_) type(piece);
    }
  }
  written_ += pending_;
  pending_.clear();
}

platform::ReadOutcome FakeTerminal::read(std::string& into, int timeoutMs) {
  if (script_.empty())
    return timeoutMs < 0 ? platform::ReadOutcome::ended : platform::ReadOutcome::timedOut;
  Event event = std::move(script_.front());
  script_.pop_front();
  switch (event.kind) {
    case Event::typed:
      into += event.bytes;
      return platform::ReadOutcome::bytes;
    case Event::timeout:
      return platform::ReadOutcome::timedOut;
    case Event::interrupt:
      return platform::ReadOutcome::interrupted;
    case Event::end:
      return platform::ReadOutcome::ended;
  }
  return platform::ReadOutcome::ended;
}

void FakeTerminal::enterRawMode() {
  if (!raw_) ++modeSwitches_;
  raw_ = true;
}

void FakeTerminal::restoreMode() {
  if (raw_) ++modeSwitches_;
  raw_ = false;
}

}  // namespace vorn::test
