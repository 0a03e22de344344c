// SPDX-License-Identifier: MIT
#pragma once
// A line editor on a headless 80 by 25 screen, fed by scripted keys.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/scripted_keys.h"

namespace vorn::test {

class LineEditorFixture : public ::testing::Test {
 protected:
  // The prompt at the start of row `row`, then every scripted key carried out.
  void run(std::string_view prompt = "> ", int row = 5) {
    screen.moveCursor(Row(row), Column(1));
    screen.putText(prompt);
    editor.begin();
    while (keys.remaining() > 0 && !editor.line().done) editor.step();
  }

  platform::HeadlessDisplay display;
  Screen screen{display, nullptr};
  ScriptedKeys keys;
  LineEditor editor{screen, keys, Echo::screen, false};
};

inline std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

}  // namespace vorn::test
