// SPDX-License-Identifier: MIT
#pragma once
// The DOS cause of a host error number.

#include "platform/host_files.h"

namespace vorn::drive {

// The general cause of `errorNumber`; a service that knows better (where a path failed, a
// short write) decides before asking.
platform::DosError dosCauseOf(int errorNumber);

}  // namespace vorn::drive
