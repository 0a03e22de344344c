// SPDX-License-Identifier: MIT
#include "base/vector_targets.h"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

// Highway's target bits and names only: the processor is asked here, so that the program needs
// nothing of Highway's run-time library.
#include <hwy/targets.h>

#if HWY_ARCH_X86
#include <cpuid.h>
#endif
#if HWY_ARCH_ARM && defined(__linux__)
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

constexpr ProcessorFeatures features(std::initializer_list<ProcessorFeature> list) {
  ProcessorFeatures all = 0;
  for (ProcessorFeature f : list) all |= feature(f);
  return all;
}

// Each target with what Highway documents it needs, and every instruction set its code is
// compiled for.
struct Requirement {
  VectorTarget target;
  ProcessorFeatures needs;
};

#if HWY_ARCH_X86
constexpr ProcessorFeatures kSsse3Needs = features({kSse2, kSsse3});
constexpr ProcessorFeatures kSse4Needs = kSsse3Needs | features({kSse41, kSse42, kPclmul, kAes});
constexpr ProcessorFeatures kAvx2Needs =
    kSse4Needs | features({kAvx, kAvx2, kBmi1, kBmi2, kFma, kF16c, kYmmSaved});
constexpr ProcessorFeatures kAvx3Needs =
    kAvx2Needs | features({kAvx512F, kAvx512Vl, kAvx512Dq, kAvx512Bw, kAvx512Cd, kZmmSaved});
constexpr ProcessorFeatures kAvx3DlNeeds =
    kAvx3Needs | features({kVpclmulqdq, kAvx512Vbmi, kAvx512Vbmi2, kVaes, kAvx512Vnni,
                           kAvx512Bitalg, kAvx512Vpopcntdq, kGfni});
// Targets that Highway 1.0.3 does not have yet.
[[maybe_unused]] constexpr ProcessorFeatures kAvx3Zen4Needs = kAvx3DlNeeds | feature(kAvx512Bf16);
[[maybe_unused]] constexpr ProcessorFeatures kAvx3SprNeeds = kAvx3Zen4Needs | feature(kAvx512Fp16);
#elif HWY_ARCH_ARM
constexpr ProcessorFeatures kNeonAesNeeds = features({kNeon, kArmAes, kArmPmull});
#endif

constexpr Requirement kRequirements[] = {
#if HWY_ARCH_X86
#ifdef HWY_AVX10_2
    {HWY_AVX10_2, kAvx3SprNeeds | feature(kAvx10Version2)},
#endif
#ifdef HWY_AVX3_SPR
    {HWY_AVX3_SPR, kAvx3SprNeeds},
#endif
#ifdef HWY_AVX3_ZEN4
    {HWY_AVX3_ZEN4, kAvx3Zen4Needs},
#endif
    {HWY_AVX3_DL, kAvx3DlNeeds},
    {HWY_AVX3, kAvx3Needs},
    {HWY_AVX2, kAvx2Needs},
    {HWY_SSE4, kSse4Needs},
    {HWY_SSSE3, kSsse3Needs},
#ifdef HWY_SSE2
    {HWY_SSE2, feature(kSse2)},
#endif
#elif HWY_ARCH_ARM
#ifdef HWY_NEON_BF16
    {HWY_NEON_BF16, kNeonAesNeeds | features({kArmFp16, kArmDotProduct, kArmBf16})},
#endif
#ifdef HWY_NEON_WITHOUT_AES
    {HWY_NEON, kNeonAesNeeds},
    {HWY_NEON_WITHOUT_AES, feature(kNeon)},
#else
    // Highway 1.0.3 has one NEON target, compiled on 64-bit ARM for the crypto extension
    // too, which the scans never use: asking for it would leave a Pi 3 or 4 a byte at a time.
    {HWY_NEON, feature(kNeon)},
#endif
#endif
    {HWY_EMU128, 0},
    {HWY_SCALAR, 0},
};

constexpr VectorTargetSet knownTargets() {
  VectorTargetSet known = 0;
  for (const Requirement& r : kRequirements) known |= r.target;
  return known;
}
static_assert((HWY_TARGETS & ~knownTargets()) == 0,
              "the scans are compiled for a Highway target whose requirements are not listed here");

#if HWY_ARCH_X86
struct CpuidWords {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};
CpuidWords cpuid(unsigned leaf, unsigned subleaf) {
  CpuidWords w;
  if (__get_cpuid_count(leaf, subleaf, &w.eax, &w.ebx, &w.ecx, &w.edx) == 0) return CpuidWords{};
  return w;
}
constexpr bool bit(unsigned word, int index) {
  return ((word >> index) & 1u) != 0;
}

ProcessorFeatures askProcessor() {
  ProcessorFeatures found = 0;
  const auto set = [&](ProcessorFeature f, bool there) {
    if (there) found |= feature(f);
  };
  const CpuidWords one = cpuid(1, 0);
  set(kSse2, bit(one.edx, 26));
  set(kSsse3, bit(one.ecx, 9));
  set(kSse41, bit(one.ecx, 19));
  set(kSse42, bit(one.ecx, 20));
  set(kPclmul, bit(one.ecx, 1));
  set(kAes, bit(one.ecx, 25));
  set(kAvx, bit(one.ecx, 28));
  set(kFma, bit(one.ecx, 12));
  set(kF16c, bit(one.ecx, 29));
  const CpuidWords seven = cpuid(7, 0);
  set(kBmi1, bit(seven.ebx, 3));
  set(kAvx2, bit(seven.ebx, 5));
  set(kBmi2, bit(seven.ebx, 8));
  set(kAvx512F, bit(seven.ebx, 16));
  set(kAvx512Dq, bit(seven.ebx, 17));
  set(kAvx512Cd, bit(seven.ebx, 28));
  set(kAvx512Bw, bit(seven.ebx, 30));
  set(kAvx512Vl, bit(seven.ebx, 31));
  set(kAvx512Vbmi, bit(seven.ecx, 1));
  set(kAvx512Vbmi2, bit(seven.ecx, 6));
  set(kGfni, bit(seven.ecx, 8));
  set(kVaes, bit(seven.ecx, 9));
  set(kVpclmulqdq, bit(seven.ecx, 10));
  set(kAvx512Vnni, bit(seven.ecx, 11));
  set(kAvx512Bitalg, bit(seven.ecx, 12));
  set(kAvx512Vpopcntdq, bit(seven.ecx, 14));
  set(kAvx512Fp16, bit(seven.edx, 23));
  const CpuidWords sevenOne = cpuid(7, 1);
  set(kAvx512Bf16, bit(sevenOne.eax, 5));
  // AVX10: its version in leaf 0x24.
  if (bit(sevenOne.edx, 19)) set(kAvx10Version2, (cpuid(0x24, 0).ebx & 0xFF) >= 2);
  // The vector registers are only usable where the system saves them (OSXSAVE, then XCR0):
  // SSE and AVX state for AVX, and the opmask and both halves of the ZMM state for AVX-512.
  if (bit(one.ecx, 27)) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    set(kYmmSaved, (low & 0x6u) == 0x6u);
    set(kZmmSaved, (low & 0xE6u) == 0xE6u);
  }
  return found;
}
#elif HWY_ARCH_ARM_A64 && defined(__linux__)
ProcessorFeatures askProcessor() {
  const unsigned long hwcap = getauxval(AT_HWCAP), hwcap2 = getauxval(AT_HWCAP2);
  ProcessorFeatures found = 0;
  const auto set = [&](ProcessorFeature f, bool there) {
    if (there) found |= feature(f);
  };
  set(kNeon, (hwcap & HWCAP_ASIMD) != 0);
  set(kArmAes, (hwcap & HWCAP_AES) != 0);
  set(kArmPmull, (hwcap & HWCAP_PMULL) != 0);
  set(kArmFp16, (hwcap & HWCAP_FPHP) != 0 && (hwcap & HWCAP_ASIMDHP) != 0);
  set(kArmDotProduct, (hwcap & HWCAP_ASIMDDP) != 0);
  set(kArmBf16, (hwcap2 & HWCAP2_BF16) != 0);
  return found;
}
#elif HWY_ARCH_ARM_V7 && defined(__linux__)
ProcessorFeatures askProcessor() {
  const unsigned long hwcap = getauxval(AT_HWCAP), hwcap2 = getauxval(AT_HWCAP2);
  ProcessorFeatures found = 0;
  const auto set = [&](ProcessorFeature f, bool there) {
    if (there) found |= feature(f);
  };
  set(kNeon, (hwcap & HWCAP_NEON) != 0 && (hwcap & HWCAP_VFPv4) != 0);
  set(kArmAes, (hwcap2 & HWCAP2_AES) != 0);
  set(kArmPmull, (hwcap2 & HWCAP2_PMULL) != 0);
  return found;
}
#else
// A processor the scans have no vectors for.
ProcessorFeatures askProcessor() {
  return 0;
}
#endif

}  // namespace

std::span<const VectorTarget> compiledVectorTargets() {
  return kCompiledTargets;
}

VectorTargetSet targetsRunWith(ProcessorFeatures found) {
  VectorTargetSet runs = 0;
  for (const Requirement& r : kRequirements) {
    if ((found & r.needs) == r.needs) runs |= r.target;
  }
  return runs & HWY_TARGETS;
}

ProcessorFeatures processorFeatures() {
  static const ProcessorFeatures found = askProcessor();
  return found;
}

VectorTargetSet targetsRunningHere() {
  static const VectorTargetSet running = targetsRunWith(processorFeatures());
  return running;
}

bool runsHere(VectorTarget target) {
  return std::popcount(static_cast<std::uint64_t>(target)) == 1 &&
         (targetsRunningHere() & target) != 0;
}

VectorTarget widestVectorTarget() {
  const VectorTargetSet running = targetsRunningHere();
  return running != 0 ? running & -running : kCompiledTargets.back();
}

const char* vectorTargetName(VectorTarget target) {
#if HWY_ARCH_X86_64 && !defined(HWY_SSE2)
  // Where Highway has no vectors, every x86-64 processor still has SSE2, and the scans use it.
  if (target == HWY_SCALAR || target == HWY_EMU128) return "SSE2";
#endif
  return hwy::TargetName(target);
}

}  // namespace vorn
