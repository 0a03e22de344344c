/*
 * Sorts DOS error causes into hardware faults and the rest by a fixed list.
 */
#include "platform/host_files.h"

namespace vorn::platform {

bool isHardwareFault(DosError cause) {
  switch (cause) {
    case DosError::writeProtected:
    case DosError::unknownUnit:
    case DosError::notReady:
    case DosError::unreadableMedium:
    case DosError::writeFault:
    case DosError::readFault:
    case DosError::generalFault:
    case DosError::sharingViolation:
    case DosError::lockViolation:
      return true;
    // `none` and `folderFull` end here too, the latter despite its higher number.
    default:
      return false;
  }
}

}  // namespace vorn::platform
