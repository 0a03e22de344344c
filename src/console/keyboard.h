// SPDX-License-Identifier: MIT
#pragma once
// The keyboard side of the console: prompted line input and the single keystroke.

#include <cstddef>
#include <functional>
#include <vector>

#include "base/text.h"
#include "console/watched_keys.h"

namespace vorn {

class Screen;

enum class PromptForm { plain, question };

struct PromptDescription {
  Text prompt;
  PromptForm form = PromptForm::plain;
  bool lineEndAfter = true;
  std::size_t items = 1;
};

// The statement's assignment of the accepted items to its variables, in order.
using AssignItems = std::function<void(std::vector<Text>&& items)>;

class Keyboard {
 public:
  // `inputRedirected`: the keys are the bytes of a redirected standard input.
  // `afterBlockedWait` runs after each wait for a key that had not come yet.
  Keyboard(Screen& screen, platform::KeySource& keys, bool inputRedirected,
           std::function<void()> afterBlockedWait = {});

  // Shows the prompt and reads lines until one splits into the wanted items ("Redo from
  // start" otherwise). Ctrl-C throws RunStop(breakKey); the end of the input while a line is
  // read is "Input past end of file".
  std::vector<Text> promptLine(const PromptDescription& prompt, Place at = Place::current());
  // The same, with the items handed to `assign`. A run-time error raised while the items are
  // made or stored (no memory left for Texts) shows its message and asks again.
  void promptLine(const PromptDescription& prompt, const AssignItems& assign,
                  Place at = Place::current());
  // One keystroke as a one-character text, not shown; 0 for a key without a character
  // code. The end of the input throws RunStop(normalEnd).
  Text readKey(Place at = Place::current());

  bool inputRedirected() const { return inputRedirected_; }

 private:
  void redoFromStart();

  Screen& screen_;
  WatchedKeys keys_;
  bool inputRedirected_;
};

}  // namespace vorn
