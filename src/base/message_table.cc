// SPDX-License-Identifier: MIT
#include "base/message_table.h"

#include <array>

namespace vorn {
namespace {

// Searched in order; each number occurs once.
constexpr std::array<MessageEntry, 32> kMessageTable{{
    {0x1005, "Illegal function call"},
    {0x1007, "Out of memory"},
    {0x100E, "Out of string space"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1034, "Bad file name or number"},
    {0x1035, "File not found"},
    {0x1036, "Bad file mode"},
    {0x1037, "File already open"},
    {0x1039, "Device I/O error"},
    {0x103D, "Disk full"},
    {0x103E, "Input past end of file"},
    {0x1040, "Bad file name"},
    {0x1043, "Too many files"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x104B, "Path/File access error"},
    {0x104C, "Path not found"},
    {message::unprintableError, "Unprintable error"},
    {message::redoFromStart, "Redo from start"},
    {message::bytesFree, "Bytes free\r"},
    {message::hitAnyKey, "Hit any key to return to system"},
    {message::in, " in "},
    {message::module, "module "},
    {message::atAddress, " at address "},
    {message::breakText, "*Break*"},
    {message::requiresDos, "Requires DOS 2.10 or later"},
    {message::initializationError, "Error during runtime initialization"},
    {message::startUpOutOfMemory, "Out of memory"},
}};

// An empty view means no entry was found, so an entry with empty text would count as missing. The
// views point at string literals, which last for the whole run.
std::string_view lookUp(std::uint16_t number) {
  for (const MessageEntry& entry : kMessageTable) {
    if (entry.number == number) return entry.text;
  }
  return {};
}

}  // namespace

std::string_view messageText(std::uint16_t number) {
  // Error code 62 becomes 0x103E, "Input past end of file", while 0x8000 is looked up as it
  // stands. Zero becomes 0x1000, which has no entry and so falls back below.
  if ((number >> 8) == 0) number = static_cast<std::uint16_t>(0x1000 + number);
  std::string_view text = lookUp(number);
  // The fallback depends on the table keeping its unprintableError entry; without it the result
  // would be an empty view whose data() is null, which RunError::what() would hand on.
  return text.empty() ? lookUp(message::unprintableError) : text;
}

}  // namespace vorn
