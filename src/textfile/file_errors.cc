// SPDX-License-Identifier: MIT
#include "textfile/file_errors.h"

#include <cstddef>
#include <iterator>
#include <span>

namespace vorn {

using platform::DosError;

namespace {

// Turns a host failure cause into a run-time error, and builds the text that describes a failed
// file. A constant table holds one rule per kind of request, and hostError uses the request's
// value as the index into it. The rule's own refusals are tried first, then the shared fault
// mapping in faultError, and last the rule's fallback. No state is kept between calls.
struct Refusal {
  DosError cause;
  ErrorCode error;
};

struct RequestRule {
  HostRequest request;
  std::span<const Refusal> refusals;  // looked at before the faults
  ErrorCode otherwise;
  bool onDevice = false;
};

constexpr Refusal kOpenRefusals[] = {
    {DosError::pathNotFound, ErrorCode::pathNotFound},
    {DosError::accessDenied, ErrorCode::pathFileAccessError},
};
// accessDenied needs no row here: it is no fault either, so it drops through to the fallback,
// pathFileAccessError.
constexpr Refusal kCreateRefusals[] = {
    {DosError::folderFull, ErrorCode::tooManyFiles},
    {DosError::pathNotFound, ErrorCode::pathNotFound},
};
// A file that may not be deleted is an access error even where a fault would say otherwise.
constexpr Refusal kRemoveRefusals[] = {
    {DosError::accessDenied, ErrorCode::pathFileAccessError},
    {DosError::sharingViolation, ErrorCode::pathFileAccessError},
    {DosError::lockViolation, ErrorCode::pathFileAccessError},
};
// faultError does not know invalidDrive, so without this row a listing would report fileNotFound.
constexpr Refusal kListingRefusals[] = {
    {DosError::invalidDrive, ErrorCode::deviceUnavailable},
};
constexpr Refusal kLockRefusals[] = {
    {DosError::accessDenied, ErrorCode::permissionDenied},
    {DosError::noFreeHandle, ErrorCode::tooManyFiles},
    {DosError::noMemory, ErrorCode::outOfMemory},
};

// Rows must stand in the order of HostRequest, and a request added there needs its row here.
constexpr RequestRule kRules[] = {
    {HostRequest::openForInput, kOpenRefusals, ErrorCode::fileNotFound},
    {HostRequest::openForOutput, kOpenRefusals, ErrorCode::tooManyFiles},
    {HostRequest::openForAppend, kOpenRefusals, ErrorCode::pathFileAccessError},
    {HostRequest::create, kCreateRefusals, ErrorCode::pathFileAccessError},
    {HostRequest::transfer, {}, ErrorCode::pathFileAccessError},
    {HostRequest::deviceTransfer, {}, ErrorCode::deviceIoError, true},
    {HostRequest::remove, kRemoveRefusals, ErrorCode::fileNotFound},
    {HostRequest::search, {}, ErrorCode::fileNotFound},
    {HostRequest::listing, kListingRefusals, ErrorCode::fileNotFound},
    {HostRequest::lock, kLockRefusals, ErrorCode::deviceIoError},
};

// Compares only the rows that exist, so a missing last row goes unnoticed.
constexpr bool rulesInRequestOrder() {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    if (kRules[i].request != static_cast<HostRequest>(i)) return false;
  }
  return true;
}
static_assert(rulesInRequestOrder(), "kRules is looked up by request");

}  // namespace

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
    // Not a fault: nullopt lets hostError use the request's fallback.
    default:
      return std::nullopt;
  }
}

ErrorCode hostError(HostRequest request, DosError cause) {
  const RequestRule& rule = kRules[static_cast<std::size_t>(request)];
  // Must run before faultError: a sharingViolation on remove gives pathFileAccessError here, while
  // on transfer, which lists no refusals, it becomes permissionDenied.
  for (const Refusal& refusal : rule.refusals) {
    if (refusal.cause == cause) return refusal.error;
  }
  return faultError(cause, rule.onDevice).value_or(rule.otherwise);
}

Text hostFileDetail(platform::HostFiles& files, const Text& fullPath, const Text& asGiven) {
  Text detail = files.hostPathOf(fullPath);
  if (detail.empty()) detail = asGiven;
  const std::string reason = files.lastFailure();
  // Without a reason the path stands alone, with no trailing colon.
  if (!reason.empty()) detail += ": " + reason;
  return detail;
}

}  // namespace vorn
