// SPDX-License-Identifier: MIT
#include "base/vector_targets.h"

#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <initializer_list>

namespace vorn {
namespace {

// Checks which vector targets are compiled, which of them this processor runs, and which one is
// chosen. The first tests ask the machine they run on and compare the answers with each other and
// with Highway's own detection. The last test needs no particular machine: it passes the feature
// sets of known processors to targetsRunWith and compares the result with a table, chosen by
// architecture when compiling.
TEST(VectorTargets, TheWidestThatRunsHereIsTheOneUsed) {
  const auto targets = compiledVectorTargets();
  ASSERT_FALSE(targets.empty());
  // Zero is no target's bit, so it stands for none found yet. The list goes from widest to
  // narrowest, so the first target that runs is the widest one and later ones must not replace it.
  VectorTarget expected = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(targets[i - 1], targets[i]) << "widest first, as Highway numbers them";
    }
    if (expected == 0 && runsHere(targets[i])) expected = targets[i];
  }
  EXPECT_EQ(widestVectorTarget(), expected);
  // The last target is the narrowest and has to run on whatever machine runs the test, so that
  // there is a scan to fall back on.
  EXPECT_TRUE(runsHere(targets.back())) << vectorTargetName(targets.back());
  EXPECT_EQ(targetsRunningHere(), targetsRunWith(processorFeatures()));
}

// Every compiled target has its requirements: a processor with every feature runs them all.
TEST(VectorTargets, AProcessorWithEveryFeatureRunsEveryCompiledTarget) {
  // The complement of zero sets all the bits, so no requirement can be missing.
  const VectorTargetSet all = targetsRunWith(~ProcessorFeatures{0});
  for (VectorTarget target : compiledVectorTargets()) {
    EXPECT_NE(all & target, 0) << vectorTargetName(target);
  }
  EXPECT_EQ(all, HWY_TARGETS);
}

// Whether this processor runs a target, as Highway's own library finds it.
TEST(VectorTargets, RunHereAsHighwayFindsThem) {
  const std::int64_t supported = hwy::SupportedTargets();
  for (VectorTarget target : compiledVectorTargets()) {
#if HWY_ARCH_ARM_A64 && !defined(HWY_NEON_WITHOUT_AES)
    // Highway asks for the crypto extension too, which the scans never use.
    if (target == HWY_NEON) continue;
#elif HWY_ARCH_ARM_V7 && !defined(HWY_NEON_WITHOUT_AES)
    // The library never finds NEON on 32-bit ARM: it looks for HWCAP_NEON in sys/auxv.h, which
    // names the bit HWCAP_ARM_NEON there.
    if (target == HWY_NEON) continue;
#endif
#ifdef HWY_AVX3_ZEN4
    // Highway takes AVX3_ZEN4 on AMD processors only, for the speed of an operation the scans
    // never use; every processor that has its instructions runs it.
    if (target == HWY_AVX3_ZEN4) {
      // Checked in one direction only: where Highway finds the target it must run here, but it may
      // also run where Highway turns it down.
      if ((supported & target) != 0) {
        EXPECT_TRUE(runsHere(target));
      }
      continue;
    }
#endif
    EXPECT_EQ(runsHere(target), (supported & target) != 0) << vectorTargetName(target);
  }
  // x & -x keeps the lowest set bit of x, here the lowest target bit that is not compiled. If
  // HWY_TARGETS ended in 1011, the complement would end in 0100 and the result would be 0100.
  const VectorTarget notCompiled = ~HWY_TARGETS & -~HWY_TARGETS;
  EXPECT_FALSE(runsHere(notCompiled)) << vectorTargetName(notCompiled);
}

ProcessorFeatures with(std::initializer_list<ProcessorFeature> list) {
  ProcessorFeatures all = 0;
  for (ProcessorFeature f : list) all |= feature(f);
  return all;
}

// The targets without vectors, which every processor runs.
constexpr VectorTargetSet kNoVectors = HWY_EMU128 | HWY_SCALAR;

// One row of the table: the features a processor has and the targets it must then run.
struct Processor {
  const char* name;
  ProcessorFeatures features;
  VectorTargetSet runs;  // of every target Highway has; only the compiled ones count
};

#if HWY_ARCH_X86
#ifdef HWY_SSE2
// Targets that some Highway versions do not define get a constant that is 0 there, so the table
// can OR them in without a condition of its own.
constexpr VectorTargetSet kSse2Target = HWY_SSE2;
#else
constexpr VectorTargetSet kSse2Target = 0;
#endif
#ifdef HWY_AVX3_ZEN4
constexpr VectorTargetSet kZen4Target = HWY_AVX3_ZEN4;
#else
constexpr VectorTargetSet kZen4Target = 0;
#endif
#ifdef HWY_AVX3_SPR
constexpr VectorTargetSet kSprTarget = HWY_AVX3_SPR;
#else
constexpr VectorTargetSet kSprTarget = 0;
#endif

// Each set adds to the one before it, so the order of these definitions matters: they are
// initialized from top to bottom.
const ProcessorFeatures kCore2 = with({kSse2, kSsse3});
const ProcessorFeatures kNehalem = kCore2 | with({kSse41, kSse42, kPclmul, kAes});
// kYmmSaved tells of the operating system, not of the processor: AVX registers are of use only
// when the system keeps them across task switches.
const ProcessorFeatures kHaswell =
    kNehalem | with({kAvx, kAvx2, kBmi1, kBmi2, kFma, kF16c, kYmmSaved});
const ProcessorFeatures kSkylakeX =
    kHaswell | with({kAvx512F, kAvx512Vl, kAvx512Dq, kAvx512Bw, kAvx512Cd, kZmmSaved});
const ProcessorFeatures kIceLake =
    kSkylakeX | with({kAvx512Vbmi, kAvx512Vbmi2, kAvx512Vnni, kAvx512Bitalg, kAvx512Vpopcntdq,
                      kVpclmulqdq, kVaes, kGfni});
const ProcessorFeatures kZen4Processor = kIceLake | with({kAvx512Bf16});
const ProcessorFeatures kSapphireRapids = kZen4Processor | with({kAvx512Fp16});

constexpr VectorTargetSet kUpToSsse3 = kNoVectors | kSse2Target | HWY_SSSE3;
constexpr VectorTargetSet kUpToAvx2 = kUpToSsse3 | HWY_SSE4 | HWY_AVX2;
constexpr VectorTargetSet kUpToAvx3 = kUpToAvx2 | HWY_AVX3;

// Some rows take a single feature away from a fuller set. Without kF16c or kYmmSaved the AVX2
// target must drop out and SSE4 remain; without kZmmSaved the AVX-512 targets go and AVX2 stays.
const Processor kProcessors[] = {
    {"the first x86-64", with({kSse2}), kNoVectors | kSse2Target},
    {"Core 2", kCore2, kUpToSsse3},
    {"Nehalem", kNehalem, kUpToSsse3 | HWY_SSE4},
    {"Haswell", kHaswell, kUpToAvx2},
    {"Haswell on a system that does not keep the AVX registers", kHaswell & ~with({kYmmSaved}),
     kUpToSsse3 | HWY_SSE4},
    {"AVX2 without F16C", kHaswell & ~with({kF16c}), kUpToSsse3 | HWY_SSE4},
    {"Skylake-X", kSkylakeX, kUpToAvx3},
    {"Skylake-X on a system that does not keep the AVX-512 registers",
     kSkylakeX & ~with({kZmmSaved}), kUpToAvx2},
    {"Ice Lake", kIceLake, kUpToAvx3 | HWY_AVX3_DL},
    {"Zen 4", kZen4Processor, kUpToAvx3 | HWY_AVX3_DL | kZen4Target},
    {"Sapphire Rapids", kSapphireRapids, kUpToAvx3 | HWY_AVX3_DL | kZen4Target | kSprTarget},
};
#elif HWY_ARCH_ARM
#ifdef HWY_NEON_WITHOUT_AES
// Where Highway has a NEON target without AES, HWY_NEON itself requires AES, so a processor
// without it runs only the former. Otherwise HWY_NEON serves for both constants.
constexpr VectorTargetSet kNeonAlone = HWY_NEON_WITHOUT_AES;
constexpr VectorTargetSet kNeonAes = HWY_NEON | HWY_NEON_WITHOUT_AES;
#else
constexpr VectorTargetSet kNeonAlone = HWY_NEON;
constexpr VectorTargetSet kNeonAes = HWY_NEON;
#endif
#ifdef HWY_NEON_BF16
constexpr VectorTargetSet kNeonBf16 = HWY_NEON_BF16;
#else
constexpr VectorTargetSet kNeonBf16 = 0;
#endif

const ProcessorFeatures kCortexA76 = with({kNeon, kArmAes, kArmPmull, kArmFp16, kArmDotProduct});
const Processor kProcessors[] = {
    {"an ARMv7 without NEON", 0, kNoVectors},
    {"Cortex-A72 without the crypto extension (a Pi 4)", with({kNeon}), kNoVectors | kNeonAlone},
    {"Cortex-A76 (a Pi 5)", kCortexA76, kNoVectors | kNeonAes},
    {"Neoverse V2", kCortexA76 | with({kArmBf16}), kNoVectors | kNeonAes | kNeonBf16},
};
#else
const Processor kProcessors[] = {{"a processor without vectors", 0, kNoVectors}};
#endif

TEST(VectorTargets, AProcessorRunsTheTargetsWhoseRequirementsItMeets) {
  for (const Processor& p : kProcessors) {
    // The table names targets whether compiled or not; the mask leaves those that targetsRunWith
    // can return.
    EXPECT_EQ(targetsRunWith(p.features), p.runs & HWY_TARGETS) << p.name;
  }
}

}  // namespace
}  // namespace vorn
