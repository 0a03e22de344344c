// SPDX-License-Identifier: MIT
#pragma once
// A key source that plays a script of keys. A key is either typed while the program waits
// for it, or typed ahead: already waiting when the key before it is taken (or at the start).
// After the last key the input has ended.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/key_source.h"

namespace vorn::test {

// A piece of a script: a string of plain characters or one key.
struct Stroke {
  Stroke(const char* text) : keys(std::string(text)) {}
  Stroke(std::string text) : keys(std::move(text)) {}
  Stroke(platform::Key key) : keys(key) {}
  std::variant<std::string, platform::Key> keys;
};

class ScriptedKeys : public platform::KeySource {
 public:
  ScriptedKeys() = default;

  // Keys typed one at a time: none of them is waiting before the program waits for it.
  ScriptedKeys& press(platform::Key key);
  ScriptedKeys& type(std::string_view characters);
  // Keys typed ahead of the program.
  ScriptedKeys& pressAhead(platform::Key key);
  ScriptedKeys& typeAhead(std::string_view characters);
  // Strokes typed one at a time.
  ScriptedKeys& script(const std::vector<Stroke>& strokes);

  // After the last key the input fails instead of ending.
  ScriptedKeys& failAfterLast() {
    failAfterLast_ = true;
    return *this;
  }

  bool keyWaiting() override;
  std::optional<platform::Key> waitKey() override;
  void discardWaiting() override;
  bool readFailed() const override { return failAfterLast_ && script_.empty(); }

  // Called whenever the program takes a key, before it gets it: a test looks at the screen
  // as the operator sees it while the program waits.
  void onWait(std::function<void()> look) { onWait_ = std::move(look); }

  std::size_t remaining() const { return script_.size(); }
  // How often waitKey was called after the script ran out.
  int readsPastEnd() const { return readsPastEnd_; }

 private:
  struct Entry {
    platform::Key key;
    bool ahead;
  };
  std::deque<Entry> script_;
  int readsPastEnd_ = 0;
  bool failAfterLast_ = false;
  std::function<void()> onWait_;
};

// The key a plain character gives (no key code).
constexpr platform::Key charKey(std::uint8_t character) {
  return {character, 0};
}

}  // namespace vorn::test
