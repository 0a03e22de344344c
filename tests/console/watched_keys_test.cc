// SPDX-License-Identifier: MIT
#include "console/watched_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/headless_display.h"
#include "support/pc_keys.h"
#include "support/scripted_keys.h"

namespace vorn {
namespace {

using test::ScriptedKeys;
namespace pc = test::pc;

// Only a wait for a key that was not there yet is told: keys typed ahead are taken at once.
TEST(WatchedKeys, OnlyAWaitThatBlockedIsTold) {
  struct Case {
    const char* name;
    void (*script)(ScriptedKeys&);
    int blockedWaits;
  };
  const Case cases[] = {
      {"typed ahead", [](ScriptedKeys& k) { k.typeAhead("abc"); }, 0},
      {"typed one by one", [](ScriptedKeys& k) { k.type("abc"); }, 3},
      {"one typed, two ahead", [](ScriptedKeys& k) { k.type("a").typeAhead("bc"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeys keys;
    c.script(keys);
    int told = 0;
    WatchedKeys watched(keys, [&told] { ++told; });
    std::string got;
    while (std::optional<platform::Key> key = watched.waitKey()) {
      got += static_cast<char>(key->character);
    }
    EXPECT_EQ(got, "abc");
    // The end of the input is a wait of its own.
    EXPECT_EQ(told, c.blockedWaits + 1);
  }
}

// The keyboard's question and its line editor both wait through the watch.
TEST(WatchedKeys, TheKeyboardTellsEachWaitForAKeyThatHadNotCome) {
  platform::HeadlessDisplay display;
  Screen screen{display, nullptr};
  ScriptedKeys keys;
  int told = 0;
  Keyboard keyboard(screen, keys, false, [&told] { ++told; });
  keys.type("s");
  EXPECT_EQ(keyboard.readKey(), "s");
  EXPECT_EQ(told, 1);
  keys.typeAhead("n");
  EXPECT_EQ(keyboard.readKey(), "n");
  EXPECT_EQ(told, 1);
  keys.type("ab").press(pc::enter);
  EXPECT_EQ(keyboard.promptLine({"Nombre ", PromptForm::plain}), std::vector<Text>{"ab"});
  EXPECT_EQ(told, 4);
}

}  // namespace
}  // namespace vorn
