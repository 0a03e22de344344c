// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <new>
#include <optional>
#include <utility>

#include "base/item_conversion.h"
#include "base/message_table.h"
#include "base/run_error.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/key_source.h"

namespace vorn {

// Reads whole answers and single keys from one key source, keys_, so the waits of both go through
// the same wrapper. For an answer, promptLine runs a fresh LineEditor for each attempt, splits the
// finished line and hands the items over, going round again when the line does not split or an
// error is raised on the way. readKey bypasses the editor.
Keyboard::Keyboard(Screen& screen, platform::KeySource& keys, bool inputRedirected,
                   std::function<void()> afterBlockedWait)
    : screen_(screen),
      keys_(keys, std::move(afterBlockedWait)),
      inputRedirected_(inputRedirected) {}

std::vector<Text> Keyboard::promptLine(const PromptDescription& prompt, Place at) {
  std::vector<Text> result;
  promptLine(
      prompt, [&result](std::vector<Text>&& items) { result = std::move(items); }, at);
  return result;
}

void Keyboard::promptLine(const PromptDescription& prompt, const AssignItems& assign, Place at) {
  bool outputRedirected = screen_.outputRedirected();
  // Both ends redirected gives Echo::nowhere; redirected output with a real keyboard gives
  // Echo::display, so that the typing can still be seen.
  Echo echo = !outputRedirected ? Echo::screen : inputRedirected_ ? Echo::nowhere : Echo::display;
  for (;;) {
    screen_.putText(prompt.prompt);
    if (prompt.form == PromptForm::question) {
      screen_.putChar('?');
      screen_.putChar(' ');
    }
    LineEditor editor(screen_, keys_, echo, inputRedirected_);
    Text line = editor.readLine(at);
    // Only Echo::screen has put the line out through putChar while it was typed; otherwise the
    // finished line goes out here, once.
    if (outputRedirected) screen_.putText(line);
    if (prompt.lineEndAfter) {
      screen_.newRow();
      if (echo == Echo::display) screen_.echoChar('\r');
    }
    // Reading stays outside the try: what readLine throws, such as Ctrl-C or the end of the input,
    // must leave the loop instead of asking again.
    try {
      std::optional<std::vector<Text>> items = splitTypedLine(line, prompt.items);
      if (items) {
        assign(std::move(*items));
        return;
      }
    } catch (const RunError& error) {
      screen_.newRow();
      screen_.putText(messageText(static_cast<std::uint16_t>(error.code())));
    } catch (const std::bad_alloc&) {
      screen_.newRow();
      screen_.putText(messageText(static_cast<std::uint16_t>(ErrorCode::outOfStringSpace)));
    }
    redoFromStart();
  }
}

void Keyboard::redoFromStart() {
  screen_.newRow();
  screen_.putText(messageText(message::redoFromStart));
  screen_.newRow();
}

Text Keyboard::readKey(Place at) {
  // Only a wait that would block needs the display and the output brought up to date.
  if (!keys_.keyWaiting()) screen_.present();
  std::optional<platform::Key> key = keys_.waitKey();
  // Only the end of the input ends the run quietly; an input that fails is reported as the
  // line editor reports it.
  if (!key && keys_.readFailed()) raise(ErrorCode::inputPastEndOfFile, at, inputFailure(keys_));
  if (!key) throw RunStop(RunStop::Way::normalEnd);
  return Text(1, static_cast<char>(key->character));
}

}  // namespace vorn
