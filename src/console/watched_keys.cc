// SPDX-License-Identifier: MIT
#include "console/watched_keys.h"

namespace vorn {

std::optional<platform::Key> WatchedKeys::waitKey() {
  // Keys typed ahead, or bytes of the input already there, are taken without a wait.
  const bool blocks = afterBlockedWait_ && !waiting_ && !keys_.keyWaiting();
  waiting_ = false;
  std::optional<platform::Key> key = keys_.waitKey();
  if (blocks) afterBlockedWait_();
  return key;
}

}  // namespace vorn
