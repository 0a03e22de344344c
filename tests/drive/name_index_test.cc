// SPDX-License-Identifier: MIT
#include "drive/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::drive {
namespace {

// Fills an index with the positions of 3000 entries, then looks each DOS name up against the same
// vector that was used to add it.
TEST(NameIndex, FindsEveryNameAddedAndRefusesARepeat) {
  std::vector<NamedEntry> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back({"host" + std::to_string(i), {}});
  for (int i = 0; i < 3000; ++i) entries[i].dosName = "BOLET~" + std::to_string(i) + ".TXT";
  entries.push_back({"again", "BOLET~17.TXT"});
  NameIndex index(entries.size());
  for (std::uint32_t i = 0; i < 3000; ++i) ASSERT_TRUE(index.add(i, entries)) << i;
  // Entry 3000 repeats the name of entry 17. The loop below also shows that the refused entry did
  // not displace the first.
  EXPECT_FALSE(index.add(3000, entries));

  for (std::uint32_t i = 0; i < 3000; ++i) {
    ASSERT_EQ(index.find(entries[i].dosName, entries), i) << entries[i].dosName;
  }
  // These misses cover a part of a stored name and another letter case.
  for (const char* missing : {"BOLET~3000.TXT", "BOLET~1", "", "bolet~1.txt"}) {
    EXPECT_EQ(index.find(missing, entries), NameIndex::kNone) << missing;
  }
  EXPECT_EQ(NameIndex().find("ANY", entries), NameIndex::kNone);
}

}  // namespace
}  // namespace vorn::drive
