/*
 * Defines lines() as whatever rows() from the console folder returns.
 */
#include "console/rows.h"
#include "textfile/lines.h"

namespace vorn {
int lines() { return rows(); }
}  // namespace vorn
