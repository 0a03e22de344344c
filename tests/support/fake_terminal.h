// SPDX-License-Identifier: MIT
#pragma once
// A scripted terminal: reads give what the test typed, in order; writes are recorded.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal_port.h"

namespace vorn::test {

class FakeTerminal : public platform::TerminalPort {
 public:
  // What the next reads give, in order: bytes as one read, a read that times out, a read
  // interrupted by a signal, or the end of the terminal. With nothing scripted a read with a
  // time limit times out and one without ends.
  void type(std::string bytes) { script_.push_back({Event::typed, std::move(bytes)}); }
  void pause() { script_.push_back({Event::timeout, {}}); }
  void interrupt() { script_.push_back({Event::interrupt, {}}); }
  void hangUp() { script_.push_back({Event::end, {}}); }

  // How the terminal answers a cursor position query: the pieces of its reply, scripted
  // after whatever is already waiting. Without this it never answers.
  void answerCursorQueries(int row, int column);
  void answerCursorQueriesInPieces(std::vector<std::string> pieces) { answer_ = std::move(pieces); }

  void resize(platform::TerminalSize size) { size_ = size, resized_ = true; }

  // Everything flushed so far, and the part since the last call.
  const std::string& written() const { return written_; }
  std::string takeWritten();
  const std::string& unflushed() const { return pending_; }
  bool raw() const { return raw_; }
  int modeSwitches() const { return modeSwitches_; }
  int queries() const { return queries_; }

  void write(std::string_view bytes) override { pending_.append(bytes); }
  void flush() override;
  platform::ReadOutcome read(std::string& into, int timeoutMs) override;
  platform::TerminalSize size() override { return size_; }
  bool takeResized() override { return std::exchange(resized_, false); }
  void enterRawMode() override;
  void restoreMode() override;

 private:
  struct Event {
    enum Kind { typed, timeout, interrupt, end } kind;
    std::string bytes;
  };
  std::deque<Event> script_;
  std::optional<std::vector<std::string>> answer_;
  std::string pending_, written_;
  std::size_t taken_ = 0;
  platform::TerminalSize size_;
  bool resized_ = false;
  bool raw_ = false;
  int modeSwitches_ = 0;
  int queries_ = 0;
};

}  // namespace vorn::test
