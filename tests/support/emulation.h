// SPDX-License-Identifier: MIT
#pragma once
// Whether the tests run on another machine's emulator: a cross build's test runner names the
// emulator in VORN_EMULATOR.

#include <cstdlib>
#include <string>

namespace vorn::test {

// The emulator's command line; empty on the machine the tests were built for.
inline std::string emulator() {
  const char* named = std::getenv("VORN_EMULATOR");
  return named != nullptr ? named : "";
}

// qemu-user runs the child of posix_spawn's vfork in memory of its own: the exec's failure
// that the child writes for the parent never reaches it, and the spawn reports a child that
// exits with 127 instead. Real hardware reports it.
inline constexpr const char* kFailedExecUnseen =
    "qemu-user does not pass a failed exec back to posix_spawn";

}  // namespace vorn::test
