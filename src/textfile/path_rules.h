// SPDX-License-Identifier: MIT
#pragma once
// The file-name rules: a typed name becomes a full path of drive, folders and DOS names.

#include <cstddef>
#include <optional>

#include "base/text.h"

namespace vorn {

namespace platform {
class HostFiles;
}

struct FullPath {
  Text path;               // letters upper-cased: what channels compare and searches match
  Text caseKept;           // the same path with the name's own letters: what a new file is called
  bool isPattern = false;  // "*" or "?" in the last component
};

// Drive, current folder, upper case, forbidden characters, dots and "." / ".." components,
// long name parts, patterns and the length limit. A drive without a current folder gives
// "Device unavailable"; whatever the rules refuse, "Bad file name".
FullPath applyFileNameRules(const Text& name, platform::HostFiles& files, Place at);

// The same rules for a name that may break them without ending the run: nullopt where
// applyFileNameRules would raise its error.
std::optional<FullPath> fullPathOf(const Text& name, platform::HostFiles& files);

// The full path of a name or a pattern, as applyFileNameRules gives it.
Text normalizePath(const Text& name, platform::HostFiles& files, Place at = Place::current());

// Whether two full paths name the same file ("\" and "/" both separate).
bool samePath(const Text& left, const Text& right);

// The folder part of a full path: everything up to and including its last separator.
Text folderPart(const Text& fullPath);

}  // namespace vorn
