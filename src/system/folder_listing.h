// SPDX-License-Identifier: MIT
#pragma once
// The listing of the names that match a pattern, in 18-character fields, with the free space.

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/host_files.h"

namespace vorn {

class Screen;

// What the detail of the listing's "File not found" ends with when the folder was read and no
// name in it matched; a folder that could not be read ends with the host's reason instead.
inline constexpr char kNothingMatches[] = "nothing matches";

// What a listing showed: each entry in the order listed, under the name it showed.
struct Listing {
  Text pattern;  // the full path searched
  std::vector<platform::FoundEntry> entries;

  // The entry a name typed for one in this listing's folder means: the one listed under it, in
  // any letter case, or with `extension` left out of a name without its own; else the one whose
  // host name it is, byte for byte, or with its extension left out where that is `extension`
  // in some letter case. nullptr for a path, or a name that means none.
  const platform::FoundEntry* find(const Text& typed, const Text& extension) const;
  // The host path of `entry` as the folder holds it now; nullopt when the entry is gone.
  // "Device I/O error" and the like when the folder cannot be searched.
  std::optional<std::string> hostPathNow(platform::HostFiles& files,
                                         const platform::FoundEntry& entry,
                                         Place at = Place::current()) const;
};

// Heading, entries and free-space line on the screen; "File not found" when nothing matches.
// Gives what was listed.
Listing listFiles(Screen& screen, platform::HostFiles& files, const Text& pattern,
                  Place at = Place::current());

}  // namespace vorn
