/*
 * Declares rows(), and passes width() and columns() on to its includers.
 */
#pragma once

#include "base/width.h"
#include "platform/columns.h"

namespace vorn {
int rows();
}  // namespace vorn
