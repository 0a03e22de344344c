// SPDX-License-Identifier: MIT
#pragma once
// Terminal input bytes to PC keystrokes. Driven by tables: the CSI and SS3 forms of the
// cursor, editing and function keys with the xterm modifier parameter, an ESC prefix for Alt,
// single bytes (control keys, ASCII), UTF-8 characters as their code page 437 codes, and the
// terminal's cursor position report while one is awaited.

#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/key_source.h"

namespace vorn::platform {

struct DecodedInput {
  enum class Kind { key, cursorReport };
  Kind kind = Kind::key;
  Key key;
  CellPosition position;  // of a cursor report
  friend bool operator==(const DecodedInput&, const DecodedInput&) = default;
};

class KeyDecoder {
 public:
  // `CSI row;col R` is also Shift-F3 and the like; it counts as the report only while one is
  // awaited. Decoding a report ends the wait.
  void awaitCursorReport() { reportAwaited_ = true; }

  // Takes bytes as they arrived; complete keys and reports are appended to `out` in order. A
  // sequence cut off at the end of `bytes` is held for the next call.
  void feed(std::string_view bytes, std::vector<DecodedInput>& out);
  // Nothing more came within the escape timeout: what is held is resolved (ESC alone is Esc,
  // ESC and an unfinished introducer is Alt with that key, anything else unfinished is dropped).
  void timeOut(std::vector<DecodedInput>& out);
  // Whether bytes are held, waiting for the rest of a sequence.
  bool holding() const { return !held_.empty(); }

 private:
  void decodeHeld(bool timedOut, std::vector<DecodedInput>& out);

  std::string held_;
  bool reportAwaited_ = false;
};

}  // namespace vorn::platform
