// SPDX-License-Identifier: MIT
#pragma once
// Numbered file channels on host files, each with its 512-byte buffer.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/pc_codes.h"
#include "base/run_error.h"
#include "base/stop_bytes.h"
#include "base/text.h"
#include "platform/host_files.h"

namespace vorn {

struct FullPath;

enum class OpenMode : std::uint8_t { input = 1, output = 2, append = 8 };

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;
inline constexpr bool isChannelNumber(int channel) {
  return channel >= kFirstChannel && channel <= kLastChannel;
}

// What a disk file's buffer holds; a device's holds one byte.
inline constexpr std::uint16_t kChannelBufferSize = 512;

// How an input file's line ends read, decided at its first CR or LF.
enum class LineEnds : std::uint8_t { undecided, asStored, bareLf };

class ChannelRecord {
 public:
  std::uint8_t number = 0;
  OpenMode mode = OpenMode::input;
  int handle = -1;
  bool truncatePending = false;
  bool isDevice = false;
  std::uint16_t bufferSize = kChannelBufferSize;
  alignas(64) std::array<std::uint8_t, kChannelBufferSize> buffer{};
  Text fullPath;
  LineEnds lineEnds = LineEnds::undecided;
  bool afterCarriageReturn = false;  // the last raw byte read was a CR
  // Raw bytes read from the file that widened line ends left no room for in the buffer.
  std::uint16_t heldCount = 0;
  std::array<std::uint8_t, kChannelBufferSize> held{};
  // Mode append: where the appended bytes begin, the bytes from there to the end that they
  // are written over (a ^Z and what followed it), and whether the open created the file empty.
  std::uint64_t appendFrom = 0;
  Text appendCovered;
  bool createdEmpty = false;

  // Reading: the bytes in hand run from next() to filled(); past them, up to readable(), a
  // scan may look but not take. moreData() is false once the file's end or its ^Z was met.
  bool moreData() const { return moreData_; }
  std::uint16_t bufferPos() const { return pos_; }
  std::uint16_t bufferFill() const { return fill_; }
  const std::uint8_t* next() const { return input_ + pos_; }
  const std::uint8_t* filled() const { return input_ + fill_; }
  const std::uint8_t* readable() const { return input_ + kChannelBufferSize; }
  bool spent() const { return pos_ == fill_; }
  // Takes the bytes in hand up to `to`, which lies between next() and filled().
  void passTo(const std::uint8_t* to) { pos_ = static_cast<std::uint16_t>(to - input_); }
  void stepBack() { --pos_; }
  // A new block in hand: `count` bytes at `bytes` (the buffer, or where the host holds them).
  void takeBlock(const std::uint8_t* bytes, std::uint16_t count) {
    input_ = bytes;
    pos_ = 0;
    fill_ = count;
  }
  void startData() { moreData_ = true; }
  void endData() { moreData_ = false; }

  // Writing: the bytes put since the buffer was last written out.
  bool writeFull() const { return pos_ >= bufferSize; }
  void put(std::uint8_t byte) { buffer[pos_++] = byte; }
  std::span<const std::uint8_t> pending() const { return {buffer.data(), pos_}; }
  void clearPending() { pos_ = 0; }

 private:
  bool moreData_ = false;
  std::uint16_t fill_ = 0;
  // The read position in the bytes in hand, or the count of bytes put to write.
  std::uint16_t pos_ = 0;
  // The bytes being read: the buffer, or a whole block where the host already holds it.
  const std::uint8_t* input_ = buffer.data();
};

// What an append channel added to its disk file: enough to take it off again, and to know
// that the file is still the one it was added to.
struct AppendedBlock {
  bool createdEmpty = false;  // the open created the file: before the block there was none
  std::uint64_t from = 0;     // where the block begins
  Text covered;               // what the file held from there on before the block (a ^Z, ...)
  platform::FileStamp left;   // the file as the channel left it
};

inline constexpr int kEndOfFile = -1;

class ChannelTable {
 public:
  explicit ChannelTable(platform::HostFiles& files);
  // Channels still open are released without writing their buffers: the program's ends
  // run closeAll first.
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  void openChannel(const Text& name, int channel, OpenMode mode, Place at = Place::current());
  // A channel that is not open is ignored.
  void closeChannel(int channel, Place at = Place::current());
  // Closes a channel as closeChannel does; for one in mode append on a disk file, gives what
  // it added, else nullopt.
  std::optional<AppendedBlock> closeAppend(int channel, Place at = Place::current());
  // Closes every channel; a channel that fails while closing is released first, so a second
  // closeAll after the error never closes it again.
  void closeAll(Place at = Place::current());
  // Closes every channel, the rest still closed after one fails: each failure is handed to
  // `failed` in turn, after that channel is released.
  void closeEach(const std::function<void(const RunError&)>& failed, Place at = Place::current());
  bool atEnd(int channel, Place at = Place::current());
  void deleteFile(const Text& name, Place at = Place::current());
  // Gives the file of `name` (no pattern) back what it held before `block`, cut to where the
  // block begins and what the block was written over put back, only when it is the very file
  // the block was added to and unchanged since; refused as deleteFile refuses a file ("File
  // not found" when it is gone, "Path/File access error" when it may not be cut, is another
  // file, or was changed), and then left as it is.
  void cutBack(const Text& name, const AppendedBlock& block, Place at = Place::current());
  // Null when the channel is not open.
  ChannelRecord* findChannel(int channel);

  // Byte level, for the item, line and output statements.
  int readByte(ChannelRecord& record, Place at);  // a byte 0..255, or kEndOfFile
  void unreadByte(ChannelRecord& record);
  // The bytes already in the buffer from the read position on, up to the first byte of
  // `stops` (which holds ^Z), taken as readByte would take them one by one. Empty when the
  // next byte is such a byte or the buffer is spent: readByte goes on from there.
  std::string_view takeRun(ChannelRecord& record, const StopBytes& stops);
  // With the buffer spent: the next one, read as readByte would read it; false at the end.
  bool nextBuffer(ChannelRecord& record, Place at);
  void writeByte(ChannelRecord& record, std::uint8_t byte, Place at);
  void flushBuffer(ChannelRecord& record, Place at);

 private:
  // Refills an empty buffer with one read; false at the physical end of the file.
  bool refill(ChannelRecord& record, Place at);
  struct HostOpen {
    int handle = -1;
    bool created = false;  // the open made the file
  };
  HostOpen openOnHost(const FullPath& path, const Text& name, OpenMode mode, Place at);
  // Closes the channel; with `added`, the stamp of its file is taken once its buffer is written.
  void close(int channel, AppendedBlock* added, Place at);
  // What failed on the channel's file, in the host's terms.
  Text failureDetail(const ChannelRecord& record);
  // Raises the error of a refused write; one refused because the file's name no longer
  // reaches it (pathNotFound) releases the channel first.
  [[noreturn]] void refusedWrite(ChannelRecord& record, platform::DosError cause, Place at);
  void positionForAppend(ChannelRecord& record, Place at);
  bool isOpenElsewhere(const Text& fullPath, int channel) const;
  // Closes the handle, ignoring its errors, and drops the record.
  void release(int channel);

  platform::HostFiles& files_;
  std::map<int, std::unique_ptr<ChannelRecord>> channels_;
};

inline int ChannelTable::readByte(ChannelRecord& record, Place at) {
  if (!record.moreData()) return kEndOfFile;
  if (record.spent() && !refill(record, at)) return kEndOfFile;
  const std::uint8_t byte = *record.next();
  if (byte == kEndOfFileMark && !record.isDevice) {
    record.endData();
    return kEndOfFile;
  }
  record.passTo(record.next() + 1);
  return byte;
}

inline bool ChannelTable::nextBuffer(ChannelRecord& record, Place at) {
  if (!record.moreData()) return false;
  record.passTo(record.filled());
  return refill(record, at);
}

inline void ChannelTable::unreadByte(ChannelRecord& record) {
  record.stepBack();
}

inline std::string_view ChannelTable::takeRun(ChannelRecord& record, const StopBytes& stops) {
  const std::uint8_t* const start = record.next();
  const std::uint8_t* const at = stops.find(start, record.filled(), record.readable());
  record.passTo(at);
  return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(at - start)};
}

inline void ChannelTable::writeByte(ChannelRecord& record, std::uint8_t byte, Place at) {
  if (byte == kEndOfFileMark && record.isDevice) return;
  if (record.writeFull()) flushBuffer(record, at);
  record.put(byte);
}

}  // namespace vorn
