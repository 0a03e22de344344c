// SPDX-License-Identifier: MIT
#include "base/vector_targets.h"

#include <array>
#include <bit>
#include <cstdint>

// Highway's target bits and names only: the processor is asked here, so that the program needs
// nothing of Highway's run-time library.
#include <hwy/targets.h>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif
#if defined(__arm__) && defined(__linux__)
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

namespace vorn {
namespace {

constexpr std::size_t kCompiled = std::popcount(static_cast<std::uint64_t>(HWY_TARGETS));

constexpr std::array<VectorTarget, kCompiled> compiledList() {
  std::array<VectorTarget, kCompiled> targets{};
  std::size_t next = 0;
  // A lower bit is a wider target.
  for (int bit = 0; bit < 64; ++bit) {
    if ((HWY_TARGETS & (std::int64_t{1} << bit)) != 0) targets[next++] = std::int64_t{1} << bit;
  }
  return targets;
}
constexpr std::array<VectorTarget, kCompiled> kCompiledTargets = compiledList();

#if HWY_ARCH_X86
// F16C, which not every compiler's __builtin_cpu_supports knows: CPUID leaf 1, ECX bit 29. The
// processor's word is enough, as AVX is asked of the system too.
bool hasF16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 29)) != 0;
}
#endif

// Every feature Highway compiles the target's code for (its HWY_TARGET_STR), asked one by one.
bool processorRuns(VectorTarget target) {
  switch (target) {
#if HWY_ARCH_X86
    case HWY_SSSE3:
      return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
    case HWY_SSE4:
      return processorRuns(HWY_SSSE3) && __builtin_cpu_supports("sse4.1") &&
             __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
             __builtin_cpu_supports("aes");
    case HWY_AVX2:
      return processorRuns(HWY_SSE4) && __builtin_cpu_supports("avx") &&
             __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma") && hasF16c();
    case HWY_AVX3:
      return processorRuns(HWY_AVX2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512bw");
#elif HWY_ARCH_ARM_A64
    // Advanced SIMD is part of every 64-bit ARM processor. Highway also compiles its NEON code
    // for the crypto extension, which the scans never use; many boards lack it.
    case HWY_NEON:
      return true;
#elif HWY_ARCH_ARM_V7 && defined(__linux__)
    case HWY_NEON:
      return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0 && (getauxval(AT_HWCAP) & HWCAP_VFPv4) != 0;
#endif
    case HWY_EMU128:
    case HWY_SCALAR:
      return true;
    default:
      // A target the program is not compiled for (AVX3_DL is left out: the scans use nothing
      // of its instructions beyond AVX3's).
      return false;
  }
}

}  // namespace

std::span<const VectorTarget> compiledVectorTargets() {
  return kCompiledTargets;
}

bool runsHere(VectorTarget target) {
  if ((HWY_TARGETS & target) == 0 || std::popcount(static_cast<std::uint64_t>(target)) != 1) {
    return false;
  }
  return processorRuns(target);
}

VectorTarget widestVectorTarget() {
  static const VectorTarget widest = [] {
    for (VectorTarget target : kCompiledTargets) {
      if (runsHere(target)) return target;
    }
    return kCompiledTargets.back();
  }();
  return widest;
}

const char* vectorTargetName(VectorTarget target) {
#if HWY_ARCH_X86_64
  // Where Highway has no vectors, every x86-64 processor still has SSE2, and the scans use it.
  if (target == HWY_SCALAR || target == HWY_EMU128) return "SSE2";
#endif
  return hwy::TargetName(target);
}

}  // namespace vorn
