#include "platform/terminal_keys.h"

#include <chrono>
#include <string>
#include <vector>

namespace vorn::platform {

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

bool TerminalKeys::readOnce(int timeoutMs) {
  if (ended_) return false;
  std::string bytes;
  switch (terminal_.read(bytes, timeoutMs)) {
    case ReadOutcome::bytes:
      take(bytes);
      return true;
    case ReadOutcome::timedOut:
      return false;
    case ReadOutcome::interrupted:
      if (interruptAction_) interruptAction_();
      return false;
    case ReadOutcome::ended:
      ended_ = true;
      return false;
  }
  return false;
}

bool TerminalKeys::keyWaiting() {
  while (keys_.empty() && readOnce(0)) {
  }
  if (keys_.empty() && decoder_.holding()) {
    if (!readOnce(escapeTimeoutMs_)) resolveHeld();
  }
  return !keys_.empty();
}

std::optional<Key> TerminalKeys::waitKey() {
  while (keys_.empty()) {
    if (ended_) {
      resolveHeld();
      if (keys_.empty()) return std::nullopt;
      break;
    }
    if (decoder_.holding()) {
      std::string bytes;
      const ReadOutcome outcome = terminal_.read(bytes, escapeTimeoutMs_);
      if (outcome == ReadOutcome::bytes) {
        take(bytes);
      } else if (outcome == ReadOutcome::ended) {
        ended_ = true;
      } else if (outcome == ReadOutcome::timedOut) {
        resolveHeld();
      } else if (interruptAction_) {
        interruptAction_();
      }
    } else {
      readOnce(-1);
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeys::discardWaiting() {
  while (readOnce(0)) {
  }
  resolveHeld();
  keys_.clear();
}

std::optional<CellPosition> TerminalKeys::askCursorPosition(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  report_.reset();
  decoder_.awaitCursorReport();
  terminal_.write("\x1b[6n");  // DSR: report the cursor position
  terminal_.flush();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!report_ && !ended_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    std::string bytes;
    const ReadOutcome outcome = terminal_.read(bytes, static_cast<int>(left));
    if (outcome == ReadOutcome::bytes) {
      take(bytes);
    } else if (outcome == ReadOutcome::timedOut) {
      break;
    } else if (outcome == ReadOutcome::ended) {
      ended_ = true;
    }
  }
  auto answer = report_;
  report_.reset();
  return answer;
}

}  // namespace vorn::platform
