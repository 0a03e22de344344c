/*
 * Defines width() as the result of lines() from the textfile folder.
 */
#include "base/width.h"
#include "textfile/lines.h"

namespace vorn {
int width() { return lines(); }
}  // namespace vorn
