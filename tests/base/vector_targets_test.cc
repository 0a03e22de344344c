// SPDX-License-Identifier: MIT
#include "base/vector_targets.h"

#include <gtest/gtest.h>

#include <hwy/targets.h>

namespace vorn {
namespace {

TEST(VectorTargets, TheWidestThatRunsHereIsTheOneUsed) {
  const auto targets = compiledVectorTargets();
  ASSERT_FALSE(targets.empty());
  VectorTarget expected = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(targets[i - 1], targets[i]) << "widest first, as Highway numbers them";
    }
    if (expected == 0 && runsHere(targets[i])) expected = targets[i];
  }
  EXPECT_EQ(widestVectorTarget(), expected);
  EXPECT_TRUE(runsHere(targets.back())) << vectorTargetName(targets.back());
}

// Whether this processor runs a target, as Highway's own library finds it.
TEST(VectorTargets, RunHereAsHighwayFindsThem) {
  const std::int64_t supported = hwy::SupportedTargets();
  for (VectorTarget target : compiledVectorTargets()) {
#if HWY_ARCH_ARM_A64
    // Highway asks for the crypto extension too, which the scans never use.
    if (target == HWY_NEON) continue;
#elif HWY_ARCH_ARM_V7
    // The library never finds NEON on 32-bit ARM: it looks for HWCAP_NEON in sys/auxv.h, which
    // names the bit HWCAP_ARM_NEON there.
    if (target == HWY_NEON) continue;
#endif
    EXPECT_EQ(runsHere(target), (supported & target) != 0) << vectorTargetName(target);
  }
  const VectorTarget notCompiled = ~HWY_TARGETS & -~HWY_TARGETS;
  EXPECT_FALSE(runsHere(notCompiled)) << vectorTargetName(notCompiled);
}

}  // namespace
}  // namespace vorn
