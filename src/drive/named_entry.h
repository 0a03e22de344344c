// SPDX-License-Identifier: MIT
#pragma once
// A host folder's entry with the name the DOS view gives it.

#include <string>

namespace vorn::drive {

struct NamedEntry {
  std::string hostName;
  std::string dosName;
};

}  // namespace vorn::drive
