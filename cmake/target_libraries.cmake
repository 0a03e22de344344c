# SPDX-License-Identifier: MIT
# In a cross build: the target's own libraries are the ones found. Highway is looked up the
# way a build of the program looks it up, a small program is linked with it and run through
# the emulator, and it must report the target's processor and a Highway library of the
# target's folders.
find_package(hwy CONFIG REQUIRED)

get_target_property(vorn_hwy_library hwy::hwy LOCATION)
if(NOT vorn_hwy_library MATCHES "^/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/")
  message(FATAL_ERROR "Highway found at ${vorn_hwy_library}, not in /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/")
endif()

set(vorn_check_folder ${PROJECT_BINARY_DIR}/target-libraries)
file(WRITE ${vorn_check_folder}/hwy_check.cc [=[
#include <hwy/targets.h>

#include <cstdint>
#include <cstdio>

int main() {
#if defined(__aarch64__)
  std::printf("processor aarch64\n");
#elif defined(__arm__)
  std::printf("processor arm\n");
#else
  std::printf("processor other\n");
#endif
  const std::int64_t supported = hwy::SupportedTargets();
  std::printf("highway targets");
  for (std::int64_t bit = 1; bit != 0 && bit <= supported; bit <<= 1) {
    if ((supported & bit) != 0) std::printf(" %s", hwy::TargetName(bit));
  }
  std::printf("\n");
  return 0;
}
]=])
try_run(vorn_hwy_ran vorn_hwy_built ${vorn_check_folder}/build ${vorn_check_folder}/hwy_check.cc
  CXX_STANDARD 20
  LINK_LIBRARIES hwy::hwy
  COMPILE_OUTPUT_VARIABLE vorn_hwy_build_log
  RUN_OUTPUT_VARIABLE vorn_hwy_run_log)
if(NOT vorn_hwy_built)
  message(FATAL_ERROR "a program linked with ${vorn_hwy_library} does not build:\n${vorn_hwy_build_log}")
endif()
if(NOT vorn_hwy_ran EQUAL 0 OR NOT vorn_hwy_run_log MATCHES "processor ${CMAKE_SYSTEM_PROCESSOR}\n")
  message(FATAL_ERROR "a program linked with ${vorn_hwy_library} does not run as ${CMAKE_SYSTEM_PROCESSOR} through ${CMAKE_CROSSCOMPILING_EMULATOR}: ${vorn_hwy_ran}\n${vorn_hwy_run_log}")
endif()
string(REGEX MATCH "highway targets[^\n]*" vorn_hwy_targets "${vorn_hwy_run_log}")
message(STATUS "Highway for ${CMAKE_SYSTEM_PROCESSOR}: ${vorn_hwy_library}, ${vorn_hwy_targets}")
