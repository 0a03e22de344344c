// SPDX-License-Identifier: MIT
#pragma once
// The instruction sets the byte scans are compiled for, named as Highway names its targets, and
// which of them this processor runs.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorn {

// One of Highway's target bits (HWY_AVX2, HWY_NEON, ...). On its targets without vectors
// (HWY_SCALAR, HWY_EMU128) the scans use SSE2 on x86-64, and go a byte at a time elsewhere.
using VectorTarget = std::int64_t;

// Every target the scans are compiled for, widest first.
std::span<const VectorTarget> compiledVectorTargets();
bool runsHere(VectorTarget target);
// The first compiled target that runs here, looked for once.
VectorTarget widestVectorTarget();
// Highway's name of the target, such as "AVX2"; "SSE2" for the one without vectors on x86-64.
const char* vectorTargetName(VectorTarget target);

// The most bytes one vector load takes: a scan may read this many before the end it is given.
inline constexpr std::size_t kWidestVector = 64;

}  // namespace vorn
