// SPDX-License-Identifier: MIT
#pragma once
// A parameterised suite run once for each vector target compiled in, named after it.

#include <gtest/gtest.h>

#include <string>

#include "base/vector_targets.h"

namespace vorn::test {

inline auto eachVectorTarget() {
  return testing::ValuesIn(compiledVectorTargets().begin(), compiledVectorTargets().end());
}

inline std::string vectorTargetParamName(const testing::TestParamInfo<VectorTarget>& info) {
  return vectorTargetName(info.param);
}

}  // namespace vorn::test
