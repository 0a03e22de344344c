// SPDX-License-Identifier: MIT
#include "textfile/file_errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "drive/host_errors.h"

namespace vorn {
namespace {

using platform::DosError;

// Checks how a failure turns into a BASIC-style error code, which depends on both the cause and
// the request that met it. The first table feeds DOS causes straight to hostError; the second
// starts from host error numbers and goes through dosCauseOf first, so it covers both steps in a
// row. A last test asks faultError which causes count as faults. The order of this array fixes the
// columns of both tables: moving or adding a request means changing every row to match.
constexpr std::array kRequests = {
    HostRequest::openForInput, HostRequest::openForOutput, HostRequest::openForAppend,
    HostRequest::create,       HostRequest::transfer,      HostRequest::deviceTransfer,
    HostRequest::remove,       HostRequest::search,        HostRequest::listing,
    HostRequest::lock,
};

// One cause with the error it gives on each request. The array takes its length from kRequests, so
// a row with too many values does not compile, but a row with too few is filled up with the zero
// value and shows up only when the test runs.
struct Row {
  DosError cause;
  // One error per request, in the order of kRequests.
  std::array<ErrorCode, kRequests.size()> errors;
};

constexpr ErrorCode FNF = ErrorCode::fileNotFound;
// Not just for noFreeHandle under a lock: an open for output gives this for many causes that have
// no error of their own there, such as invalidFunction, and so does a create when the folder is
// full.
constexpr ErrorCode TMF = ErrorCode::tooManyFiles;
constexpr ErrorCode PFA = ErrorCode::pathFileAccessError;
// Given to the three opens and to create. The same cause on remove, search or listing is reported
// as a file not found.
constexpr ErrorCode PNF = ErrorCode::pathNotFound;
constexpr ErrorCode PD = ErrorCode::permissionDenied;
// unknownUnit gives this on every request, invalidDrive just on a listing.
constexpr ErrorCode DU = ErrorCode::deviceUnavailable;
constexpr ErrorCode DF = ErrorCode::deviceFault;
// Appears in one place, for notReady on a device transfer; the other requests report the same
// cause as a disk that is not ready.
constexpr ErrorCode DT = ErrorCode::deviceTimeout;
constexpr ErrorCode DNR = ErrorCode::diskNotReady;
// The general answer of a device transfer, and of a lock too, where the cause has no closer one.
constexpr ErrorCode DIO = ErrorCode::deviceIoError;
constexpr ErrorCode DME = ErrorCode::diskMediaError;
// Appears under lock alone; the other requests hide a lack of memory behind their usual error,
// such as file not found for an open for input.
constexpr ErrorCode OOM = ErrorCode::outOfMemory;

// clang-format off
constexpr Row kTable[] = {
    //                           input output append create transfer device remove search listing lock
    {DosError::invalidFunction,  {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {DosError::fileNotFound,     {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {DosError::pathNotFound,     {PNF,  PNF,   PNF,   PNF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {DosError::noFreeHandle,     {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    TMF}},
    {DosError::accessDenied,     {PFA,  PFA,   PFA,   PFA,   PFA,     DIO,   PFA,   FNF,   FNF,    PD}},
    {DosError::invalidHandle,    {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {DosError::noMemory,         {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    OOM}},
    {DosError::invalidDrive,     {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   DU,     DIO}},
    {DosError::noMoreFiles,      {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {DosError::writeProtected,   {PD,   PD,    PD,    PD,    PD,      PD,    PD,    PD,    PD,     PD}},
    {DosError::unknownUnit,      {DU,   DU,    DU,    DU,    DU,      DU,    DU,    DU,    DU,     DU}},
    {DosError::notReady,         {DNR,  DNR,   DNR,   DNR,   DNR,     DT,    DNR,   DNR,   DNR,    DNR}},
    {DosError::unreadableMedium, {DME,  DME,   DME,   DME,   DME,     DIO,   DME,   DME,   DME,    DME}},
    {DosError::writeFault,       {DF,   DF,    DF,    DF,    DF,      DF,    DF,    DF,    DF,     DF}},
    {DosError::readFault,        {DIO,  DIO,   DIO,   DIO,   DIO,     DIO,   DIO,   DIO,   DIO,    DIO}},
    {DosError::generalFault,     {DIO,  DIO,   DIO,   DIO,   DIO,     DIO,   DIO,   DIO,   DIO,    DIO}},
    {DosError::sharingViolation, {PD,   PD,    PD,    PD,    PD,      PD,    PFA,   PD,    PD,     PD}},
    {DosError::lockViolation,    {PD,   PD,    PD,    PD,    PD,      PD,    PFA,   PD,    PD,     PD}},
    {DosError::folderFull,       {FNF,  TMF,   PFA,   TMF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
};
// clang-format on

TEST(HostError, EveryCauseForEveryRequest) {
  for (const Row& row : kTable) {
    // The index picks the request and its column together, so the two must stay in step.
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
      // The message gives plain numbers: the cause by its value and the request by its place in
      // kRequests, where 5 is deviceTransfer.
      EXPECT_EQ(hostError(kRequests[i], row.cause), row.errors[i])
          << "cause " << static_cast<int>(row.cause) << ", request " << i;
    }
  }
}

// Each host error number the file services meet, through its DOS cause, on each request.
struct HostRow {
  // An errno value from the host, not a DosError; the test translates it before asking for the
  // error.
  int errorNumber;
  std::array<ErrorCode, kRequests.size()> errors;
};

// clang-format off
const HostRow kHostTable[] = {
    //             input output append create transfer device remove search listing lock
    {ENOENT,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {ENOTDIR,      {PNF,  PNF,   PNF,   PNF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {ENAMETOOLONG, {PNF,  PNF,   PNF,   PNF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {ELOOP,        {PNF,  PNF,   PNF,   PNF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {EACCES,       {PFA,  PFA,   PFA,   PFA,   PFA,     DIO,   PFA,   FNF,   FNF,    PD}},
    {EPERM,        {PFA,  PFA,   PFA,   PFA,   PFA,     DIO,   PFA,   FNF,   FNF,    PD}},
    {EISDIR,       {PFA,  PFA,   PFA,   PFA,   PFA,     DIO,   PFA,   FNF,   FNF,    PD}},
    {ETXTBSY,      {PD,   PD,    PD,    PD,    PD,      PD,    PFA,   PD,    PD,     PD}},
    {EBUSY,        {PD,   PD,    PD,    PD,    PD,      PD,    PFA,   PD,    PD,     PD}},
    {EROFS,        {PD,   PD,    PD,    PD,    PD,      PD,    PD,    PD,    PD,     PD}},
    {ENOSPC,       {FNF,  TMF,   PFA,   TMF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {EDQUOT,       {FNF,  TMF,   PFA,   TMF,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {EMFILE,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    TMF}},
    {ENFILE,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    TMF}},
    {EIO,          {DF,   DF,    DF,    DF,    DF,      DF,    DF,    DF,    DF,     DF}},
    {ENXIO,        {DU,   DU,    DU,    DU,    DU,      DU,    DU,    DU,    DU,     DU}},
    {ENODEV,       {DU,   DU,    DU,    DU,    DU,      DU,    DU,    DU,    DU,     DU}},
    {ENOMEM,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    OOM}},
    {EBADF,        {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {EINVAL,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {ESPIPE,       {FNF,  TMF,   PFA,   PFA,   PFA,     DIO,   FNF,   FNF,   FNF,    DIO}},
    {EOVERFLOW,    {DIO,  DIO,   DIO,   DIO,   DIO,     DIO,   DIO,   DIO,   DIO,    DIO}},
};
// clang-format on

TEST(HostError, EveryHostErrorNumberForEveryRequest) {
  for (const HostRow& row : kHostTable) {
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
      // A mismatch can come from either step. If the test of the DOS causes passes, the fault lies
      // in dosCauseOf: ENOSPC, for instance, has to come out as a cause with the errors of
      // folderFull, such as too many files on create.
      EXPECT_EQ(hostError(kRequests[i], drive::dosCauseOf(row.errorNumber)), row.errors[i])
          << std::strerror(row.errorNumber) << ", request " << i;
    }
  }
}

TEST(HostError, OnlyFaultsAreFaults) {
  for (const Row& row : kTable) {
    // The comparison relies on the order of the DosError values: the faults lie side by side from
    // writeProtected to lockViolation. accessDenied and folderFull fall outside, so faultError has
    // to return nothing for them.
    const bool isFault =
        row.cause >= DosError::writeProtected && row.cause <= DosError::lockViolation;
    // Checks whether there is an error at all, not which one.
    EXPECT_EQ(faultError(row.cause, false).has_value(), isFault) << static_cast<int>(row.cause);
  }
}

}  // namespace
}  // namespace vorn
