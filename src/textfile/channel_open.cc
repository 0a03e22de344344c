// SPDX-License-Identifier: MIT
// Opening a channel: name checks, the host's open or create, devices, append positioning.

#include <algorithm>
#include <new>
#include <span>
#include <string_view>

#include "base/run_error.h"
#include "platform/host_files.h"
#include "textfile/channel_table.h"
#include "textfile/file_errors.h"
#include "textfile/path_rules.h"

namespace vorn {

using platform::DosError;
using platform::FileAccess;

namespace {

// The append positioning looks for a ^Z this far back from the end, no further.
constexpr std::uint64_t kAppendScan = 128;

// Needs four characters and a colon, in any letter case, and ignores what follows: "com1:9600" is
// a device, "COM1" alone is not. The length test comes first because name[4] is read right after
// it.
bool isDeviceWord(const Text& name) {
  static constexpr std::string_view kDeviceWords[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                      "LPT1", "LPT2", "LPT3", "PIPE"};
  if (name.size() < 5 || name[4] != ':') return false;
  Text word = upperCase(name.substr(0, 4));
  return std::find(std::begin(kDeviceWords), std::end(kDeviceWords), word) !=
         std::end(kDeviceWords);
}

FileAccess accessFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::input:
      return FileAccess::read;
    case OpenMode::output:
      return FileAccess::write;
    // Appending also reads: the tail of the file is searched for its end mark before anything is
    // written, so write access alone is not enough.
    case OpenMode::append:
      break;
  }
  return FileAccess::readWrite;
}

bool isAccessRefusal(DosError cause) {
  return cause == DosError::accessDenied || cause == DosError::sharingViolation ||
         cause == DosError::lockViolation;
}

HostRequest openRequest(OpenMode mode) {
  switch (mode) {
    case OpenMode::input:
      return HostRequest::openForInput;
    case OpenMode::output:
      return HostRequest::openForOutput;
    case OpenMode::append:
      break;
  }
  return HostRequest::openForAppend;
}

}  // namespace

// A missing file raises in input mode. In the other two it is created under the name with its
// letter case kept, closed, and opened again by path with the access the mode asks for. If that
// second open fails, its error is raised at the bottom.
ChannelTable::HostOpen ChannelTable::openOnHost(const FullPath& path, const Text& name,
                                                OpenMode mode, Place at) {
  auto fail = [&](ErrorCode code) { raise(code, at, hostFileDetail(files_, path.caseKept, name)); };
  FileAccess access = accessFor(mode);
  platform::Outcome<int> opened = files_.openFile(path.path, access);
  if (opened.ok()) return {opened.value};
  if (opened.error == DosError::fileNotFound) {
    if (mode == OpenMode::input) fail(ErrorCode::fileNotFound);
    platform::Outcome<int> created = files_.createFile(path.caseKept);
    if (!created.ok()) fail(hostError(HostRequest::create, created.error));
    DosError closed = files_.closeFile(created.value);
    if (closed != DosError::none) fail(hostError(HostRequest::transfer, closed));
    opened = files_.openFile(path.path, access);
    if (opened.ok()) return {opened.value, true};
  } else if (isAccessRefusal(opened.error) && mode == OpenMode::append) {
    // Whether the file could be written at all decides which refusal is reported.
    platform::Outcome<int> writeOnly = files_.openFile(path.path, FileAccess::write);
    // A write-only open that succeeds shows that the file can be written but not opened for
    // reading as well, which has its own error; the trial handle is closed first. One that fails
    // replaces the earlier error with its own.
    if (writeOnly.ok()) {
      files_.closeFile(writeOnly.value);
      fail(ErrorCode::pathFileAccessError);
    }
    opened = writeOnly;
  }
  fail(hostError(openRequest(mode), opened.error));
  return {};
}

// Finds where appended bytes go: at the first ^Z within the last 128 bytes, else at the end. With
// 1000 bytes and a ^Z at offset 990, the scan starts at 872, writeFrom becomes 990 and the 10
// bytes from 990 to 999 are kept in covered. A file of 50 bytes is scanned from 0. The record's
// own buffer serves for the reading, so this must run before any output is put in it.
void ChannelTable::positionForAppend(ChannelRecord& record, Place at) {
  auto seek = [&](std::int64_t offset, platform::SeekOrigin origin) {
    platform::Outcome<std::uint64_t> moved = files_.seekFile(record.handle, offset, origin);
    if (!moved.ok()) raise(hostError(HostRequest::transfer, moved.error), at);
    return moved.value;
  };
  std::uint64_t size = seek(0, platform::SeekOrigin::end);
  // A create that met a file already there (an open that missed it) made nothing new.
  if (size > 0) record.createdEmpty = false;
  if (size == 0) return;
  std::uint64_t position = size > kAppendScan ? size - kAppendScan : 0;
  seek(static_cast<std::int64_t>(position), platform::SeekOrigin::start);
  std::uint64_t writeFrom = size;
  // From the first ^Z on, what the appended bytes are written over: kept for a cut back.
  Text covered;
  std::size_t scanned = 0, filled = 0;
  while (position < size) {
    if (scanned == filled) {
      platform::Outcome<std::size_t> got =
          files_.readFile(record.handle, std::span(record.buffer.data(), record.bufferSize));
      if (!got.ok()) raise(hostError(HostRequest::transfer, got.error), at);
      if (got.value == 0) break;
      filled = got.value;
      scanned = 0;
    }
    const std::uint8_t byte = record.buffer[scanned];
    // writeFrom equal to size means that no mark was found yet. position stays below size here, so
    // a mark that was found cannot look like none, and later marks do not move it.
    if (byte == kEndOfFileMark && writeFrom == size) writeFrom = position;
    if (writeFrom != size) covered.push_back(static_cast<char>(byte));
    ++scanned;
    ++position;
  }
  seek(static_cast<std::int64_t>(writeFrom), platform::SeekOrigin::start);
  record.appendFrom = writeFrom;
  record.appendCovered = std::move(covered);
}

void ChannelTable::openChannel(const Text& name, int channel, OpenMode mode, Place at) {
  if (name.empty()) raise(ErrorCode::badFileNameOrNumber, at);
  // The program opens no device by name; these are not served.
  if (isDeviceWord(name)) raise(ErrorCode::deviceUnavailable, at);
  FullPath path = applyFileNameRules(name, files_, at);
  if (path.isPattern) raise(ErrorCode::badFileName, at, "a name to open may not hold * or ?");
  if (!isChannelNumber(channel)) raise(ErrorCode::badFileNameOrNumber, at);
  if (channels_.contains(channel)) raise(ErrorCode::fileAlreadyOpen, at);

  std::unique_ptr<ChannelRecord> record;
  try {
    record = std::make_unique<ChannelRecord>();
    record->fullPath = path.path;
  } catch (const std::bad_alloc&) {
    raise(ErrorCode::outOfMemory, at);
  }
  record->number = static_cast<std::uint8_t>(channel);
  record->mode = mode;
  // Only a channel that writes is refused a file already open on another one; input skips this
  // test.
  if (mode != OpenMode::input && isOpenElsewhere(path.path, channel)) {
    raise(ErrorCode::fileAlreadyOpen, at);
  }

  const HostOpen opened = openOnHost(path, name, mode, at);
  record->handle = opened.handle;
  record->createdEmpty = opened.created;
  platform::Outcome<bool> device = files_.isCharacterDevice(record->handle);
  if (!device.ok()) {
    files_.closeFile(record->handle);
    raise(hostError(HostRequest::transfer, device.error), at);
  }
  if (device.value) {
    record->isDevice = true;
    if (files_.setRawTransfer(record->handle) != DosError::none) {
      files_.closeFile(record->handle);
      raise(ErrorCode::deviceIoError, at);
    }
    record->bufferSize = 1;
    // From here on an append to a device is plain output: positionForAppend is not run for it, and
    // closeAppend gives no block.
    if (mode == OpenMode::append) record->mode = OpenMode::output;
  }
  record->startData();
  // The old contents are not cut at the open but at the first flush, at the latest when the
  // channel closes.
  record->truncatePending = record->mode == OpenMode::output && !record->isDevice;

  ChannelRecord& kept = *record;
  try {
    channels_.emplace(channel, std::move(record));
  } catch (const std::bad_alloc&) {
    files_.closeFile(kept.handle);
    raise(ErrorCode::outOfMemory, at);
  }
  if (kept.mode == OpenMode::append) {
    try {
      positionForAppend(kept, at);
    } catch (const RunError&) {
      // The channel is already in the table, so it is taken out and its handle closed; a failed
      // open leaves the number free.
      release(channel);
      throw;
    }
  }
}

}  // namespace vorn
