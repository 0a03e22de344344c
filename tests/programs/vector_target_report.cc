// SPDX-License-Identifier: MIT
// Writes which Highway the scans were built with, the targets they are compiled for, which of
// them this processor runs, and the target each scan takes here.

#include <hwy/highway.h>

#include <cstdio>

#include "base/vector_targets.h"
#include "textfile/plain_lines.h"

int main() {
  using namespace vorn;
  std::printf("Highway %d.%d.%d\n", HWY_MAJOR, HWY_MINOR, HWY_PATCH);
  std::printf("compiled:");
  for (VectorTarget target : compiledVectorTargets()) {
    std::printf(" %s%s", vectorTargetName(target), runsHere(target) ? "" : "(does not run here)");
  }
  std::printf("\nbyte search takes %s\n", vectorTargetName(widestVectorTarget()));
  std::printf("line scan takes %s\n", vectorTargetName(plainLineScanTarget(targetsRunningHere())));
  return 0;
}
