#pragma once
// The place in the program that called a service; a failing service reports it.

#include <source_location>

namespace vorn {

using Place = std::source_location;

}  // namespace vorn
