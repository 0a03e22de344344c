// SPDX-License-Identifier: MIT
#include "console/watched_keys.h"

namespace vorn {

std::optional<platform::Key> WatchedKeys::waitKey() {
  // Keys typed ahead, or bytes of the input already there, are taken without a wait.
  if (!afterBlockedWait_ || keys_.keyWaiting()) return keys_.waitKey();
  std::optional<platform::Key> key = keys_.waitKey();
  afterBlockedWait_();
  return key;
}

}  // namespace vorn
