// SPDX-License-Identifier: MIT
#include "support/scripted_keys.h"

namespace vorn::test {

// Scripts are built by appending to one queue and played back by popping its front. The flag
// stored with an entry tells whether it counts as typed before the program asks for it.
ScriptedKeys& ScriptedKeys::press(platform::Key key) {
  script_.push_back({key, false});
  return *this;
}

ScriptedKeys& ScriptedKeys::type(std::string_view characters) {
  for (char c : characters) press(charKey(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedKeys& ScriptedKeys::pressAhead(platform::Key key) {
  script_.push_back({key, true});
  return *this;
}

ScriptedKeys& ScriptedKeys::typeAhead(std::string_view characters) {
  for (char c : characters) pressAhead(charKey(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedKeys& ScriptedKeys::script(const std::vector<Stroke>& strokes) {
  for (const Stroke& stroke : strokes) {
    if (const auto* text = std::get_if<std::string>(&stroke.keys)) {
      type(*text);
    } else {
      press(std::get<platform::Key>(stroke.keys));
    }
  }
  return *this;
}

bool ScriptedKeys::keyWaiting() {
  // Only the front entry is looked at, so a key typed ahead stays hidden until the keys before it
  // are taken.
  return !script_.empty() && script_.front().ahead;
}

std::optional<platform::Key> ScriptedKeys::waitKey() {
  // The hook runs before the queue is checked, so it also sees the wait that finds the script
  // empty.
  if (onWait_) onWait_();
  if (script_.empty()) {
    ++readsPastEnd_;
    return std::nullopt;
  }
  platform::Key key = script_.front().key;
  script_.pop_front();
  return key;
}

void ScriptedKeys::discardWaiting() {
  while (keyWaiting()) script_.pop_front();
}

}  // namespace vorn::test
