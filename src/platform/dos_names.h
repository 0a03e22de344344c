// SPDX-License-Identifier: MIT
#pragma once
// DOS names: the character rules of one typed path component, the short alias of a host name
// those rules refuse, and DOS wildcard matching.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// The longest full path, drive and folders counted.
inline constexpr std::size_t kMaxFullPath = 129;

// A separator of path components: "\" or "/".
inline bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// A byte that no DOS name may hold: below 0x20, from 0x7F up, or one of "+,:;<=>[]| and the
// double quote.
bool isForbiddenNameByte(std::uint8_t byte);

// One path component by the typed-name rules: a..z upper-cased (unless `keepCase`), a "."
// put before the ninth character of a name part, the first "." starting the extension.
// "." and ".." come back unchanged; nullopt when the rules refuse the component.
std::optional<std::string> dosComponentName(std::string_view component, bool keepCase = false);

// Whether a component holds a wildcard ("*" or "?").
bool holdsWildcard(std::string_view component);

// The FAT-style short alias of a host name: up to six valid characters of its name, "~",
// `number`, and up to three characters of its extension, e.g. JOS~1 or MYLONG~2.TXT.
std::string shortAlias(std::string_view hostName, int number);

// What the short aliases of one host name share, worked out once for all their numbers.
class AliasParts {
 public:
  explicit AliasParts(std::string_view hostName);
  std::string alias(int number) const;  // shortAlias(hostName, number)

 private:
  std::string base_;       // the most characters of the name an alias keeps
  std::string extension_;  // with its dot, or empty
};

// Whether a DOS name matches a pattern as DOS matches names: name part and extension each
// compared position by position, "?" taking any character or none, "*" the rest of its part.
bool matchesPattern(std::string_view pattern, std::string_view dosName);

}  // namespace vorn::platform
