// SPDX-License-Identifier: MIT
#pragma once
// The listing of the names that match a pattern, in 18-character fields, with the free space.

#include "base/text.h"

namespace vorn {

class Screen;
namespace platform {
class HostFiles;
}

// What the detail of the listing's "File not found" ends with when the folder was read and no
// name in it matched; a folder that could not be read ends with the host's reason instead.
inline constexpr char kNothingMatches[] = "nothing matches";

// Heading, entries and free-space line on the screen; "File not found" when nothing matches.
void listFiles(Screen& screen, platform::HostFiles& files, const Text& pattern,
               Place at = Place::current());

}  // namespace vorn
