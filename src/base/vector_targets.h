// SPDX-License-Identifier: MIT
#pragma once
// The instruction sets the byte scans are compiled for, named as Highway names its targets, and
// which of them this processor runs.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vorn {

// One of Highway's target bits (HWY_AVX2, HWY_NEON, ...). On its targets without vectors
// (HWY_SCALAR, HWY_EMU128) the scans use SSE2 on x86-64 where Highway has no SSE2 target of its
// own, and go a byte at a time elsewhere.
using VectorTarget = std::int64_t;
// Several targets, one bit each.
using VectorTargetSet = std::int64_t;

// What the processor reports it runs (CPUID and the system's saved register state on x86, the
// HWCAP words on ARM), one bit for each ProcessorFeature.
using ProcessorFeatures = std::uint64_t;
enum ProcessorFeature : unsigned {
  kSse2,
  kSsse3,
  kSse41,
  kSse42,
  kPclmul,
  kAes,
  kAvx,
  kAvx2,
  kBmi1,
  kBmi2,
  kFma,
  kF16c,
  kAvx512F,
  kAvx512Vl,
  kAvx512Dq,
  kAvx512Bw,
  kAvx512Cd,
  kAvx512Vbmi,
  kAvx512Vbmi2,
  kAvx512Vnni,
  kAvx512Bitalg,
  kAvx512Vpopcntdq,
  kVpclmulqdq,
  kVaes,
  kGfni,
  kAvx512Bf16,
  kAvx512Fp16,
  kAvx10Version2,
  kYmmSaved,  // the system keeps the AVX registers across a switch
  kZmmSaved,  // and the AVX-512 ones
  kNeon,      // Advanced SIMD with VFPv4 (always there on 64-bit ARM)
  kArmAes,
  kArmPmull,
  kArmFp16,
  kArmDotProduct,
  kArmBf16,
};
constexpr ProcessorFeatures feature(ProcessorFeature f) {
  return ProcessorFeatures{1} << f;
}

// Every target the scans are compiled for, widest first.
std::span<const VectorTarget> compiledVectorTargets();
// The compiled targets whose documented requirements `features` meet.
VectorTargetSet targetsRunWith(ProcessorFeatures features);
// What this processor reports, asked once.
ProcessorFeatures processorFeatures();
bool runsHere(VectorTarget target);
// The compiled targets that run here.
VectorTargetSet targetsRunningHere();
// The first compiled target that runs here.
VectorTarget widestVectorTarget();
// Highway's name of the target, such as "AVX2"; "SSE2" for the one without vectors on x86-64
// when the scans have it by hand.
const char* vectorTargetName(VectorTarget target);

// The most bytes one vector load takes: a scan may read this many before the end it is given.
inline constexpr std::size_t kWidestVector = 64;

}  // namespace vorn
