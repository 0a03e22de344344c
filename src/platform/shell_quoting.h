// SPDX-License-Identifier: MIT
#pragma once
// Words for the POSIX shell: a text that the shell reads back as exactly itself.

#include <string>
#include <string_view>

namespace vorn::platform {

// `text` in single quotes, each ' in it written '\'': no byte of it is shell syntax.
std::string shellQuoted(std::string_view text);

}  // namespace vorn::platform
