// SPDX-License-Identifier: MIT
#include "support/scripted_keys.h"

#include <gtest/gtest.h>

#include "support/pc_keys.h"

namespace vorn {
namespace {

using platform::Key;
using test::ScriptedKeys;
namespace pc = test::pc;

// Plays short scripts and checks after each step which key comes out and whether another one
// counts as waiting. The tests cover keys typed one at a time, keys typed ahead, and scripts that
// mix text with single keys.
TEST(ScriptedKeysTest, KeysTypedOneAtATimeAreNeverWaiting) {
  ScriptedKeys keys;
  keys.type("ab").press(pc::enter);
  EXPECT_FALSE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), test::charKey('a'));
  EXPECT_FALSE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), test::charKey('b'));
  EXPECT_EQ(keys.waitKey(), pc::enter);
  EXPECT_EQ(keys.waitKey(), std::nullopt);
  EXPECT_EQ(keys.readsPastEnd(), 1);
}

TEST(ScriptedKeysTest, KeysTypedAheadWaitAndAreDiscardedTogether) {
  ScriptedKeys keys;
  keys.typeAhead("xy").type("a").typeAhead("bc").press(pc::left);
  EXPECT_TRUE(keys.keyWaiting());
  keys.discardWaiting();
  // Discarding stops at the first key not typed ahead: "x" and "y" go, while "a", "b", "c" and the
  // left key stay.
  EXPECT_EQ(keys.remaining(), 4u);
  EXPECT_FALSE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), test::charKey('a'));
  EXPECT_TRUE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), test::charKey('b'));
  EXPECT_TRUE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), test::charKey('c'));
  EXPECT_FALSE(keys.keyWaiting());
  EXPECT_EQ(keys.waitKey(), pc::left);
}

TEST(ScriptedKeysTest, AScriptMixesTextAndKeysAndTheHookSeesEveryWait) {
  ScriptedKeys keys;
  int waits = 0;
  keys.onWait([&] { ++waits; });
  keys.script({"ab", pc::home, Key{200, 0}});
  EXPECT_EQ(keys.remaining(), 4u);
  while (keys.waitKey()) {
  }
  // Four waits return a key, and the fifth finds the script empty and ends the loop.
  EXPECT_EQ(waits, 5);
}

}  // namespace
}  // namespace vorn
