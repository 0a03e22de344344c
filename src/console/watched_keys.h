// SPDX-License-Identifier: MIT
#pragma once
// The keys of a run, with a word to whoever needs it after each wait that blocked: a key that
// was not there yet, so the rest of the world had time to change.

#include <functional>
#include <optional>
#include <utility>

#include "platform/key_source.h"

namespace vorn {

class WatchedKeys final : public platform::KeySource {
 public:
  // `afterBlockedWait` runs once a wait for a key that was not waiting has ended; empty for
  // none.
  WatchedKeys(platform::KeySource& keys, std::function<void()> afterBlockedWait)
      : keys_(keys), afterBlockedWait_(std::move(afterBlockedWait)) {}

  bool keyWaiting() override { return waiting_ = keys_.keyWaiting(); }
  std::optional<platform::Key> waitKey() override;
  bool readFailed() const override { return keys_.readFailed(); }
  std::string lastFailure() const override { return keys_.lastFailure(); }
  void discardWaiting() override {
    keys_.discardWaiting();
    waiting_ = false;
  }

 private:
  platform::KeySource& keys_;
  std::function<void()> afterBlockedWait_;
  // A key was seen waiting since the last one was taken: the next wait cannot block.
  bool waiting_ = false;
};

}  // namespace vorn
