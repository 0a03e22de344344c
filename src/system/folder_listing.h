// SPDX-License-Identifier: MIT
#pragma once
// The listing of the names that match a pattern, in 18-character fields, with the free space.

#include "base/text.h"

namespace vorn {

class Screen;
namespace platform {
class HostFiles;
}

// Heading, entries and free-space line on the screen; "File not found" when nothing matches.
void listFiles(Screen& screen, platform::HostFiles& files, const Text& pattern,
               Place at = Place::current());

}  // namespace vorn
