// SPDX-License-Identifier: MIT
// Any terminal bytes, decoded to keys and typed at a prompt: the editor keeps its line within
// bounds and its cursor on the line, and what the line holds does not depend on the echo.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "fuzz_input.h"
#include "platform/headless_display.h"
#include "platform/key_decoder.h"
#include "support/scripted_keys.h"

using namespace vorn;

namespace {

// What one typing session leaves behind, compared field by field between the two echo modes.
struct Outcome {
  Text bytes;
  bool done = false;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Builds a fresh display, screen and key script on each call, so two calls with the same keys
// differ only in their echo.
Outcome edit(const std::vector<platform::Key>& keys, Echo echo, int row, int column,
             bool bytesOnly) {
  platform::HeadlessDisplay display;
  Screen screen(display, nullptr);
  test::ScriptedKeys script;
  for (const platform::Key& key : keys) script.press(key);
  LineEditor editor(screen, script, echo, bytesOnly);
  screen.moveCursor(Row(row), Column(column));
  editor.begin();
  try {
    while (script.remaining() > 0 && !editor.line().done) {
      editor.step();
      const EditLine& line = editor.line();
      // The cursor may equal the line's size, which puts it just after the last byte.
      if (line.bytes.size() > kMaxLineLength || line.cursor > line.bytes.size()) std::abort();
      const platform::CellPosition at = display.cursor();
      if (at.row < 1 || at.row > 25 || at.column < 1 || at.column > 80) std::abort();
    }
  } catch (const RunStop&) {
    // A stop counts as not done, whatever the editor's own flag says.
    return {editor.line().bytes, false};
  } catch (const RunError& error) {
    // This is the one run-time error accepted; the line as it then stands is still compared.
    if (error.code() != ErrorCode::inputPastEndOfFile) std::abort();
  }
  return {editor.line().bytes, editor.line().done};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t mode = input.byte();
  // Row takes the second input byte and column the third: a column byte of 200 gives 1 + 200 % 80
  // = 41, and a missing byte gives 1.
  const int row = input.pick(1, 25), column = input.pick(1, 80);
  const bool bytesOnly = (mode & 1) != 0;
  const std::string bytes = input.rest();

  std::vector<platform::Key> keys;
  if (bytesOnly) {
    for (char c : bytes) keys.push_back({static_cast<std::uint8_t>(c), 0});
  } else {
    platform::KeyDecoder decoder;
    std::vector<platform::DecodedInput> decoded;
    decoder.feed(bytes, decoded);
    // Must come before the loop, so that an escape sequence left unfinished at the end of the
    // bytes is let go.
    decoder.timeOut(decoded);
    for (const platform::DecodedInput& one : decoded) {
      // Decoded input of other kinds is not typed.
      if (one.kind == platform::DecodedInput::Kind::key) keys.push_back(one.key);
    }
  }
  const Outcome shown = edit(keys, Echo::screen, row, column, bytesOnly);
  const Outcome unseen = edit(keys, Echo::nowhere, row, column, bytesOnly);
  if (!(shown == unseen)) std::abort();
  return 0;
}
