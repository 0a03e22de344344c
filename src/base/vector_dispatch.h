// SPDX-License-Identifier: MIT
#pragma once
// A scan's version for each compiled target, picked by target. Included after a scan's code
// has been compiled once for every target (hwy/foreach_target.h).

#include <hwy/highway.h>

#include <cstddef>

#include "base/vector_targets.h"

// The versions of FUNC in Highway's order of targets: the first entry is never picked.
#define VORN_VECTOR_VERSIONS(FUNC) \
  { &HWY_STATIC_DISPATCH(FUNC), HWY_CHOOSE_TARGET_LIST(FUNC), HWY_CHOOSE_FALLBACK(FUNC) }

namespace vorn {

// Where a target's version stands among VORN_VECTOR_VERSIONS; a target that is not compiled
// gets the version without vectors.
inline std::size_t vectorVersionIndex(VectorTarget target) {
  hwy::ChosenTarget chosen;
  chosen.Update(target);
  return chosen.GetIndex();
}

}  // namespace vorn

// Whether the code being compiled has vectors: on the targets without (HWY_SCALAR, HWY_EMU128)
// the scans go a byte at a time.
#define VORN_HAS_VECTORS (HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128)
