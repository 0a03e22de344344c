// SPDX-License-Identifier: MIT
#pragma once
// Files of several GiB that take almost no room: what lies between their pieces is a hole the
// file system does not store.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

// The 4 GiB mark, past which an offset needs more than 32 bits.
inline constexpr std::uint64_t kFourGibibytes = std::uint64_t{1} << 32;

// Whether the file system of `folder` leaves the unwritten part of a file out, as a large
// sparse file needs; found with a probe of 1 MiB that is removed again.
bool keepsHoles(const std::string& folder);

// Writes a file of the given pieces, each at its offset, with holes between them.
void writeSparse(const std::string& path,
                 const std::vector<std::pair<std::uint64_t, std::string>>& pieces);

// `count` bytes of a file from `offset` on, fewer at its end.
std::string readAt(const std::string& path, std::uint64_t offset, std::size_t count);

}  // namespace vorn::test
