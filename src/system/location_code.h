// SPDX-License-Identifier: MIT
#pragma once
// The place of a failing call as the error report shows it: two 16-bit numbers.

#include <cstdint>

#include "base/text.h"

namespace vorn {

struct LocationCode {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// Derived from the calling place alone, so the same place gives the same code in every run
// and two places differ.
LocationCode locationCodeOf(const Place& place);

// "SSSS:OOOO" in upper-case hexadecimal.
Text formatLocationCode(LocationCode code);

}  // namespace vorn
