// SPDX-License-Identifier: MIT
#pragma once
// A scan's version for each compiled target, picked by target. Included after a scan's code
// has been compiled once for every target (hwy/foreach_target.h).

#include <hwy/highway.h>

#include <cstddef>

#include "base/vector_targets.h"

namespace vorn {

#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
// One target compiled (as on processors Highway knows no vectors of): one version for all.
#define VORN_VECTOR_VERSIONS(FUNC) \
  { &HWY_STATIC_DISPATCH(FUNC) }
inline std::size_t vectorVersionIndex(VectorTarget) {
  return 0;
}
#else
// The versions of FUNC in Highway's order of targets: the first entry is never picked.
#define VORN_VECTOR_VERSIONS(FUNC) \
  { &HWY_STATIC_DISPATCH(FUNC), HWY_CHOOSE_TARGET_LIST(FUNC), HWY_CHOOSE_FALLBACK(FUNC) }
// Where a target's version stands among VORN_VECTOR_VERSIONS; a target that is not compiled
// gets the fallback version.
inline std::size_t vectorVersionIndex(VectorTarget target) {
  hwy::ChosenTarget chosen;
  chosen.Update(target);
  return chosen.GetIndex();
}
#endif

}  // namespace vorn

// Whether the code being compiled has vectors: on the targets without (HWY_SCALAR, HWY_EMU128)
// each scan has its own way, SSE2 by hand on x86-64 where Highway has no SSE2 target (1.0.3
// has none), and a byte at a time elsewhere.
#define VORN_HAS_VECTORS (HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128)
#if HWY_ARCH_X86_64 && !defined(HWY_SSE2)
#define VORN_SSE2_BY_HAND 1
#else
#define VORN_SSE2_BY_HAND 0
#endif
