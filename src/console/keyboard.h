#pragma once
// The keyboard side of the console: prompted line input and the single keystroke.

#include <cstddef>
#include <vector>

#include "base/text.h"

namespace vorn {

namespace platform {
class KeySource;
}
class Screen;

enum class PromptForm { plain, question };

struct PromptDescription {
  Text prompt;
  PromptForm form = PromptForm::plain;
  bool lineEndAfter = true;
  std::size_t items = 1;
};

class Keyboard {
 public:
  Keyboard(Screen& screen, platform::KeySource& keys, bool inputRedirected);

  // Shows the prompt and reads lines until one splits into the wanted items ("Redo from
  // start" otherwise). Ctrl-C throws RunStop(breakKey); the end of redirected input while a
  // line is read is "Input past end of file".
  std::vector<Text> promptLine(const PromptDescription& prompt, Place at = Place::current());
  // One keystroke as a one-character text, not shown; the end of redirected input throws
  // RunStop(normalEnd).
  Text readKey(Place at = Place::current());

  bool inputRedirected() const;
};

}  // namespace vorn
