// SPDX-License-Identifier: MIT
#include "platform/terminal_keys.h"

#include <chrono>
#include <string>
#include <vector>

namespace vorn::platform {

// Turns terminal bytes into a queue of keys, with cursor reports split off into a single slot
// where the newest one wins. Reading goes through readOnce, which feeds the decoder and remembers
// when input has ended; the public methods loop on it. An unfinished sequence stays in the decoder
// until more bytes come or resolveHeld settles it.
TerminalKeys::TerminalKeys(TerminalPort& terminal, int escapeTimeoutMs)
    : terminal_(terminal), escapeTimeoutMs_(escapeTimeoutMs) {}

void TerminalKeys::take(std::string_view bytes) {
  std::vector<DecodedInput> decoded;
  decoder_.feed(bytes, decoded);
  for (const auto& input : decoded) {
    if (input.kind == DecodedInput::Kind::key) {
      keys_.push_back(input.key);
    } else {
      report_ = input.position;
    }
  }
}

void TerminalKeys::resolveHeld() {
  std::vector<DecodedInput> decoded;
  decoder_.timeOut(decoded);
  for (const auto& input : decoded) {
    if (input.kind == DecodedInput::Kind::key) {
      keys_.push_back(input.key);
    } else {
      report_ = input.position;
    }
  }
}

ReadOutcome TerminalKeys::readOnce(int timeoutMs) {
  if (ended_) return ReadOutcome::ended;
  std::string bytes;
  const ReadOutcome outcome = terminal_.read(bytes, timeoutMs);
  switch (outcome) {
    case ReadOutcome::bytes:
      take(bytes);
      break;
    case ReadOutcome::ended:
      ended_ = true;
      break;
    case ReadOutcome::interrupted:
      if (interruptAction_) interruptAction_();
      break;
    case ReadOutcome::timedOut:
      break;
  }
  return outcome;
}

bool TerminalKeys::keyWaiting() {
  while (keys_.empty() && readOnce(0) == ReadOutcome::bytes) {
  }
  if (keys_.empty() && decoder_.holding()) {
    // One more read gives the sequence its chance to go on; an interruption settles it just as a
    // timeout does.
    if (readOnce(escapeTimeoutMs_) != ReadOutcome::bytes) resolveHeld();
  }
  return !keys_.empty();
}

std::optional<Key> TerminalKeys::waitKey() {
  while (keys_.empty()) {
    if (ended_) {
      // Bytes still held when input ends can yield a last key, delivered before nullopt.
      resolveHeld();
      if (keys_.empty()) return std::nullopt;
      break;
    }
    const bool holding = decoder_.holding();
    if (readOnce(holding ? escapeTimeoutMs_ : -1) == ReadOutcome::timedOut && holding) {
      resolveHeld();
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeys::discardWaiting() {
  while (readOnce(0) == ReadOutcome::bytes) {
  }
  // Settled before the clear, so that held bytes cannot turn into a key later.
  resolveHeld();
  keys_.clear();
}

std::optional<CellPosition> TerminalKeys::askCursorPosition(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // A report that came too late for an earlier question must not answer this one.
  report_.reset();
  decoder_.awaitCursorReport();
  terminal_.write("\x1b[6n");  // DSR: report the cursor position
  terminal_.flush();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!report_ && !ended_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The deadline is fixed, so typing cannot prolong the wait: keys read 120 ms into 300 leave
    // 180.
    if (left <= 0) break;
    if (readOnce(static_cast<int>(left)) == ReadOutcome::timedOut) break;
  }
  auto answer = report_;
  report_.reset();
  return answer;
}

}  // namespace vorn::platform
