// SPDX-License-Identifier: MIT
#include "system/location_code.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vorn {
namespace {

// Checks the code that stands for a place in the source: it is the same each time for one place,
// different for the places compared, and written as two groups of hexadecimal digits. This helper
// returns the place of its caller, since a default argument is evaluated where the call is
// written.
Place placeOfCall(Place at = Place::current()) {
  return at;
}

TEST(LocationCode, SamePlaceSameCodeAndEveryPlaceItsOwn) {
  std::set<std::pair<std::uint16_t, std::uint16_t>> codes;
  Place first = placeOfCall();
  Place second = placeOfCall();
  // Two calls on one line, so a code made from file and line alone would give only three different
  // codes.
  Place sameLineA = placeOfCall(), sameLineB = placeOfCall();
  for (Place place : {first, second, sameLineA, sameLineB}) {
    LocationCode code = locationCodeOf(place);
    codes.insert({code.segment, code.offset});
    LocationCode again = locationCodeOf(place);
    EXPECT_EQ(code.segment, again.segment);
    EXPECT_EQ(code.offset, again.offset);
  }
  EXPECT_EQ(codes.size(), 4u);
}

TEST(LocationCode, PlacesNameTheirFileFromTheSourceRoot) {
  EXPECT_STREQ(placeOfCall().file_name(), "tests/system/location_code_test.cc");
}

TEST(LocationCode, ShownAsTwoGroupsOfFourUpperCaseHexDigits) {
  EXPECT_EQ(formatLocationCode({0x0A1B, 0x00FF}), "0A1B:00FF");
  EXPECT_EQ(formatLocationCode({0, 0}), "0000:0000");
  EXPECT_EQ(formatLocationCode({0xFFFF, 0xBEEF}), "FFFF:BEEF");
}

}  // namespace
}  // namespace vorn
