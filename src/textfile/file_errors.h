// SPDX-License-Identifier: MIT
#pragma once
// The run-time errors that the host's refusals and faults become.

#include <cstdint>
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

// What the host was asked to do when it refused.
enum class HostRequest : std::uint8_t {
  openForInput,
  openForOutput,
  openForAppend,
  create,
  transfer,        // a read, write, close or seek on a disk file
  deviceTransfer,  // the same on a device
  remove,
  search,  // the first match of a name to delete
  listing,
  lock,  // the run's lock on a folder
};

inline HostRequest transferOn(bool onDevice) {
  return onDevice ? HostRequest::deviceTransfer : HostRequest::transfer;
}

// The error of a refusal or fault: a refusal the request names gives its own error, then a
// fault its error as above, then anything else the request's own.
ErrorCode hostError(HostRequest request, platform::DosError cause);

// "HOSTPATH: REASON", what failed on a file in the host's terms: the host path of
// `fullPath`, or `asGiven` when a folder on its way is missing; then the host's reason for
// its last failure, when it gave one.
Text hostFileDetail(platform::HostFiles& files, const Text& fullPath, const Text& asGiven);

}  // namespace vorn
