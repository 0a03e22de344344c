// SPDX-License-Identifier: MIT
// Any terminal bytes, cut into reads anywhere: the same keys as from one read, and nothing
// held once the escape timeout has passed.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/key_decoder.h"

using namespace vorn;
using platform::DecodedInput;
using platform::KeyDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t cuts = input.byte();
  const bool awaited = (cuts & 0x80) != 0;
  const std::string bytes = input.rest();

  KeyDecoder whole;
  if (awaited) whole.awaitCursorReport();
  std::vector<DecodedInput> once;
  whole.feed(bytes, once);
  whole.timeOut(once);
  if (whole.holding()) std::abort();

  KeyDecoder decoder;
  if (awaited) decoder.awaitCursorReport();
  std::vector<DecodedInput> pieces;
  // Piece sizes from 1 to 8, taken from the bytes themselves so that a cut lands anywhere.
  for (std::size_t at = 0, piece = 0; at < bytes.size(); ++piece) {
    const std::size_t length =
        1 + ((static_cast<std::uint8_t>(bytes[piece % bytes.size()]) + cuts + piece) % 8);
    decoder.feed(std::string_view(bytes).substr(at, length), pieces);
    at += length;
  }
  decoder.timeOut(pieces);
  if (pieces != once || decoder.holding()) std::abort();
  return 0;
}
