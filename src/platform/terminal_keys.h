// SPDX-License-Identifier: MIT
#pragma once
// Keystrokes from the terminal in raw mode, decoded into PC keys. Keys typed ahead are kept
// in order, also those that arrive while the terminal is asked where its cursor is.

#include <deque>
#include <functional>
#include <optional>

#include "platform/display.h"
#include "platform/key_decoder.h"
#include "platform/key_source.h"
#include "platform/terminal_port.h"

namespace vorn::platform {

class TerminalKeys final : public KeySource {
 public:
  // `escapeTimeoutMs`: how long an ESC waits for the rest of a sequence before it is Esc.
  explicit TerminalKeys(TerminalPort& terminal, int escapeTimeoutMs = 50);

  // Never waits for a key; it waits at most the escape timeout when half a sequence has come.
  bool keyWaiting() override;
  // nullopt once the terminal is gone.
  std::optional<Key> waitKey() override;
  void discardWaiting() override;

  // Asks the terminal where its cursor is (CSI 6n); nullopt when no answer came within
  // `timeoutMs`. A late answer is still taken as the answer, not as a key.
  std::optional<CellPosition> askCursorPosition(int timeoutMs = 300);

  // Done when a key wait is interrupted by a signal that does not end the run (a resized
  // terminal), for instance to draw the screen again.
  void setInterruptAction(std::function<void()> action) { interruptAction_ = std::move(action); }

 private:
  void take(std::string_view bytes);
  void resolveHeld();
  // One read of at most `timeoutMs`, its bytes taken and its outcome acted on.
  ReadOutcome readOnce(int timeoutMs);

  TerminalPort& terminal_;
  int escapeTimeoutMs_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::optional<CellPosition> report_;
  bool ended_ = false;
  std::function<void()> interruptAction_;
};

}  // namespace vorn::platform
