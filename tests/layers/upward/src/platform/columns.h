#pragma once

#include "base/width.h"

namespace vorn {
int columns();
}  // namespace vorn
