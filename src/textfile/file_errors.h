#pragma once
// The run-time errors that the host's refusals and faults become.

#include <optional>

#include "base/run_error.h"
#include "platform/host_files.h"

namespace vorn {

// A hardware fault as its error: sharing or lock violation or a write-protected disk
// "Permission denied", a missing unit "Device unavailable", a write fault "Device fault", a
// unit not ready "Device timeout" on a device and "Disk not ready" on a disk, an unreadable
// medium "Disk-media error" on a disk, any other fault "Device I/O error". nullopt when the
// cause is not a fault.
std::optional<ErrorCode> faultError(platform::DosError cause, bool onDevice);

// A refused read, write, close or seek: a fault as above, otherwise "Device I/O error" on a
// device and "Path/File access error" on a disk file.
ErrorCode transferError(platform::DosError cause, bool onDevice);

// "HOSTPATH: REASON", what failed on a file in the host's terms: the host path of
// `fullPath`, or `asGiven` when a folder on its way is missing; then the host's reason for
// its last failure, when it gave one.
Text hostFileDetail(platform::HostFiles& files, const Text& fullPath, const Text& asGiven);

}  // namespace vorn
