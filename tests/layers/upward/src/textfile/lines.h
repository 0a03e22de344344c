#pragma once

namespace vorn {
int lines();
}  // namespace vorn
