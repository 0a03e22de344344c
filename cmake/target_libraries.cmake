# SPDX-License-Identifier: MIT
# In a cross build: the target's own libraries are the ones found. Highway is looked up both
# ways a build may look it up, its CMake package and pkg-config, each must point into the
# target's folders, and a small program linked through each is run through the emulator and
# must report the target's processor.
find_package(hwy CONFIG REQUIRED)
get_target_property(vorn_hwy_library hwy::hwy LOCATION)
if(NOT vorn_hwy_library MATCHES "^/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/")
  message(FATAL_ERROR "Highway found at ${vorn_hwy_library}, not in /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/")
endif()
set(vorn_hwy_links hwy::hwy)
set(vorn_hwy_found_hwy__hwy ${vorn_hwy_library})

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(VORN_HWY_PC QUIET IMPORTED_TARGET libhwy)
  if(NOT VORN_HWY_PC_FOUND OR NOT VORN_HWY_PC_LIBDIR STREQUAL "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}")
    message(FATAL_ERROR "pkg-config finds no libhwy in /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} (found: '${VORN_HWY_PC_LIBDIR}')")
  endif()
  list(APPEND vorn_hwy_links PkgConfig::VORN_HWY_PC)
  set(vorn_hwy_found_PkgConfig__VORN_HWY_PC "${VORN_HWY_PC_LINK_LIBRARIES}")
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
foreach(link ${vorn_hwy_links})
  string(MAKE_C_IDENTIFIER ${link} name)
  try_run(vorn_hwy_ran vorn_hwy_built ${vorn_check_folder}/${name} ${vorn_check_folder}/hwy_check.cc
    CXX_STANDARD 20
    LINK_LIBRARIES ${link}
    COMPILE_OUTPUT_VARIABLE vorn_hwy_build_log
    RUN_OUTPUT_VARIABLE vorn_hwy_run_log)
  if(NOT vorn_hwy_built)
    message(FATAL_ERROR "a program linked with ${link} does not build:\n${vorn_hwy_build_log}")
  endif()
  if(NOT vorn_hwy_ran EQUAL 0 OR NOT vorn_hwy_run_log MATCHES "processor ${CMAKE_SYSTEM_PROCESSOR}\n")
    message(FATAL_ERROR "a program linked with ${link} does not run as ${CMAKE_SYSTEM_PROCESSOR} through ${CMAKE_CROSSCOMPILING_EMULATOR}: ${vorn_hwy_ran}\n${vorn_hwy_run_log}")
  endif()
  string(REGEX MATCH "highway targets[^\n]*" vorn_hwy_targets "${vorn_hwy_run_log}")
  message(STATUS "Highway for ${CMAKE_SYSTEM_PROCESSOR} through ${link}: ${vorn_hwy_found_${name}}, ${vorn_hwy_targets}")
endforeach()
