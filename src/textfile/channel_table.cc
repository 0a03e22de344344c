// SPDX-License-Identifier: MIT
#include "textfile/channel_table.h"

#include <algorithm>
#include <new>
#include <span>

#include "base/run_error.h"
#include "platform/host_files.h"
#include "textfile/file_errors.h"
#include "textfile/line_end_reading.h"
#include "textfile/path_rules.h"

namespace vorn {

using platform::DosError;

ChannelTable::ChannelTable(platform::HostFiles& files) : files_(files) {}

// Closes the handles only: bytes still in a buffer are not written, and a failing close is not
// reported. For the last output to reach its file, the channel must have been closed before.
ChannelTable::~ChannelTable() {
  for (auto& [number, record] : channels_) files_.closeFile(record->handle);
}

ChannelRecord* ChannelTable::findChannel(int channel) {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : it->second.get();
}

bool ChannelTable::isOpenElsewhere(const Text& fullPath, int channel) const {
  for (const auto& [number, record] : channels_) {
    if (number != channel && samePath(record->fullPath, fullPath)) return true;
  }
  return false;
}

// Drops a channel without flushing it and ignores the result of the close. A number not in the
// table is passed over, which lets close call this after flushBuffer has already released the
// channel.
void ChannelTable::release(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  files_.closeFile(it->second->handle);
  channels_.erase(it);
}

// Gives the record its next block, or returns false at the end of the data. Bytes in held come
// first and cost no read; otherwise the host is asked, and an empty answer is the end.
bool ChannelTable::refill(ChannelRecord& record, Place at) {
  std::size_t count = record.heldCount;
  const std::uint8_t* bytes = record.buffer.data();
  if (count > 0) {
    std::copy_n(record.held.begin(), count, record.buffer.begin());
    record.heldCount = 0;
  } else {
    const std::span<std::uint8_t> into(record.buffer.data(), record.bufferSize);
    platform::Outcome<std::span<const std::uint8_t>> got = files_.readInPlace(record.handle, into);
    if (!got.ok())
      raise(hostError(transferOn(record.isDevice), got.error), at, failureDetail(record));
    if (got.value.empty()) {
      record.endData();
      return false;
    }
    count = got.value.size();
    // The host may answer with bytes that lie outside the record's buffer. A full block with line
    // ends as stored is used where it is; a shorter one, such as the last of a file, is copied in.
    if (got.value.data() != into.data()) {
      // Read where it lies only a whole block whose line ends read as stored.
      if (record.lineEnds == LineEnds::asStored && count == kChannelBufferSize) {
        bytes = got.value.data();
      } else {
        std::copy_n(got.value.data(), count, record.buffer.data());
      }
    }
  }
  record.takeBlock(
      bytes, record.isDevice ? static_cast<std::uint16_t>(count) : readLineEnds(record, count));
  return true;
}

Text ChannelTable::failureDetail(const ChannelRecord& record) {
  return hostFileDetail(files_, record.fullPath, record.fullPath);
}

// Always raises. After a lost path the record has been destroyed, so callers must not touch it
// again; after other causes the channel stays in the table.
void ChannelTable::refusedWrite(ChannelRecord& record, DosError cause, Place at) {
  if (cause == DosError::pathNotFound) {
    // The file's name no longer reaches it: nothing of the buffer goes into it, not even at
    // the close.
    Text detail = files_.lastFailure();
    release(record.number);
    raise(ErrorCode::pathNotFound, at, std::move(detail));
  }
  raise(hostError(transferOn(record.isDevice), cause), at, failureDetail(record));
}

void ChannelTable::flushBuffer(ChannelRecord& record, Place at) {
  // The cut put off at the open is done by an empty write, ahead of any bytes. It stands before
  // the test for pending bytes, so an output channel that never wrote still empties its file at
  // the close.
  if (record.truncatePending) {
    record.truncatePending = false;
    platform::Outcome<std::size_t> cut = files_.writeFile(record.handle, {});
    if (!cut.ok()) refusedWrite(record, cut.error, at);
  }
  const std::span<const std::uint8_t> pending = record.pending();
  if (pending.empty()) return;
  platform::Outcome<std::size_t> written = files_.writeFile(record.handle, pending);
  if (!written.ok()) refusedWrite(record, written.error, at);
  // A short write, say 60 of 100 bytes, raises and drops the channel. The flag and the detail are
  // taken out first because release destroys the record.
  if (written.value < pending.size()) {
    bool device = record.isDevice;
    Text detail = failureDetail(record);
    release(record.number);
    raise(device ? ErrorCode::deviceIoError : ErrorCode::diskFull, at, std::move(detail));
  }
  record.clearPending();
}

void ChannelTable::closeChannel(int channel, Place at) {
  close(channel, nullptr, at);
}

std::optional<AppendedBlock> ChannelTable::closeAppend(int channel, Place at) {
  const ChannelRecord* record = findChannel(channel);
  if (record == nullptr || record->mode != OpenMode::append || record->isDevice) {
    closeChannel(channel, at);
    return std::nullopt;
  }
  AppendedBlock added;
  added.createdEmpty = record->createdEmpty;
  added.from = record->appendFrom;
  added.covered = record->appendCovered;
  close(channel, &added, at);
  return added;
}

void ChannelTable::close(int channel, AppendedBlock* added, Place at) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  ChannelRecord& record = *it->second;
  if (!record.isDevice && record.mode != OpenMode::input) {
    try {
      flushBuffer(record, at);
    } catch (const RunError&) {
      release(channel);
      throw;
    }
  }
  if (added != nullptr) {
    // The stamp is taken after the flush, so that it covers the appended bytes, and while the
    // handle is still open.
    platform::Outcome<platform::FileStamp> stamp = files_.stampFile(record.handle);
    if (!stamp.ok()) {
      Text detail = failureDetail(record);
      release(channel);
      raise(hostError(HostRequest::transfer, stamp.error), at, std::move(detail));
    }
    added->left = stamp.value;
  }
  int handle = record.handle;
  bool device = record.isDevice;
  Text fullPath = std::move(record.fullPath);
  // The channel leaves the table before the host closes the file, so a failing close still frees
  // the number.
  channels_.erase(it);
  DosError closed = files_.closeFile(handle);
  if (closed != DosError::none) {
    raise(hostError(transferOn(device), closed), at, hostFileDetail(files_, fullPath, fullPath));
  }
}

void ChannelTable::closeAll(Place at) {
  while (!channels_.empty()) closeChannel(channels_.begin()->first, at);
}

// Each error comes from a close that has already removed its channel, so calling closeAll again
// goes on with the next one, and the loop ends once the table is empty.
void ChannelTable::closeEach(const std::function<void(const RunError&)>& failed, Place at) {
  for (;;) {
    try {
      closeAll(at);
      return;
    } catch (const RunError& error) {
      failed(error);
    }
  }
}

bool ChannelTable::atEnd(int channel, Place at) {
  ChannelRecord* record = findChannel(channel);
  if (record == nullptr) raise(ErrorCode::badFileNameOrNumber, at);
  if (record->mode != OpenMode::input) raise(ErrorCode::badFileMode, at);
  if (!record->moreData()) return true;
  // Looks one byte ahead and puts it back, so the next read gets the same byte.
  if (readByte(*record, at) == kEndOfFile) return true;
  unreadByte(*record);
  return false;
}

// The name may be a pattern: the matches are deleted one by one. An open or undeletable match
// raises and ends the loop, with the earlier matches already gone.
void ChannelTable::deleteFile(const Text& name, Place at) {
  FullPath full = applyFileNameRules(name, files_, at);
  platform::DirectorySearch search;
  platform::Outcome<platform::FoundEntry> found = files_.findFirst(full.path, 0, search);
  if (!found.ok()) {
    raise(hostError(HostRequest::search, found.error), at,
          hostFileDetail(files_, full.caseKept, name));
  }
  Text folder = folderPart(full.path);
  for (;;) {
    Text path = folder + found.value.dosName;
    if (isOpenElsewhere(path, 0)) raise(ErrorCode::fileAlreadyOpen, at);
    DosError deleted = files_.deleteFile(path);
    if (deleted != DosError::none) {
      raise(hostError(HostRequest::remove, deleted), at, hostFileDetail(files_, path, path));
    }
    found = files_.findNext(search);
    if (found.error == DosError::noMoreFiles) return;
    if (!found.ok()) raise(faultError(found.error, false).value_or(ErrorCode::fileNotFound), at);
  }
}

// Takes the block that closeAppend gave. For an append that began on a ^Z at 990 in a file of 1000
// bytes, from is 990 and covered holds the 10 old bytes; cutFile gets both, with the stamp from
// that close.
void ChannelTable::cutBack(const Text& name, const AppendedBlock& block, Place at) {
  FullPath full = applyFileNameRules(name, files_, at);
  if (full.isPattern) raise(ErrorCode::badFileName, at, "a name to cut may not hold * or ?");
  if (isOpenElsewhere(full.path, 0)) raise(ErrorCode::fileAlreadyOpen, at);
  const std::span<const std::uint8_t> covered(
      reinterpret_cast<const std::uint8_t*>(block.covered.data()), block.covered.size());
  DosError cut = files_.cutFile(full.path, block.from, covered, block.left);
  if (cut != DosError::none) {
    raise(hostError(HostRequest::remove, cut), at, hostFileDetail(files_, full.caseKept, name));
  }
}

}  // namespace vorn
