#include "textfile/file_errors.h"

namespace vorn {

using platform::DosError;

std::optional<ErrorCode> faultError(DosError cause, bool onDevice) {
  switch (cause) {
    case DosError::sharingViolation:
    case DosError::lockViolation:
    case DosError::writeProtected:
      return ErrorCode::permissionDenied;
    case DosError::unknownUnit:
      return ErrorCode::deviceUnavailable;
    case DosError::writeFault:
      return ErrorCode::deviceFault;
    case DosError::notReady:
      return onDevice ? ErrorCode::deviceTimeout : ErrorCode::diskNotReady;
    case DosError::unreadableMedium:
      return onDevice ? ErrorCode::deviceIoError : ErrorCode::diskMediaError;
    case DosError::readFault:
    case DosError::generalFault:
      return ErrorCode::deviceIoError;
    default:
      return std::nullopt;
  }
}

ErrorCode transferError(DosError cause, bool onDevice) {
  if (std::optional<ErrorCode> fault = faultError(cause, onDevice)) return *fault;
  return onDevice ? ErrorCode::deviceIoError : ErrorCode::pathFileAccessError;
}

Text hostFileDetail(platform::HostFiles& files, const Text& fullPath, const Text& asGiven) {
  Text detail = files.hostPathOf(fullPath);
  if (detail.empty()) detail = asGiven;
  const std::string reason = files.lastFailure();
  if (!reason.empty()) detail += ": " + reason;
  return detail;
}

}  // namespace vorn
