#pragma once

namespace vorn {
int width();
}  // namespace vorn
