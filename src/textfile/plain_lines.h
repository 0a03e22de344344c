// SPDX-License-Identifier: MIT
#pragma once
// The scan that finds how many whole lines of plain items lie ahead in a channel's buffer,
// in the widest vector steps the machine has.

#include <cstdint>

#include "base/vector_targets.h"
#include "textfile/item_skip.h"

namespace vorn {

// From an item start, whole lines of plain items: every CR followed by an LF, every LF after a
// CR, and none of the word's line breakers. `passed` is just past the last such line (the start
// when there is none); no line is passed at or after `blocked`. The bytes up to `readable`, and
// the kWidestVector + 1 before it, may be read.
struct PlainLines {
  const std::uint8_t* passed;
  const std::uint8_t* blocked;
  bool cleanToEnd = false;  // nothing but plain bytes and commas from `passed` to the end
};

using PlainLineScan = PlainLines (*)(const std::uint8_t* at, const std::uint8_t* end,
                                     const std::uint8_t* readable, const SkipWord& word);

// The scan compiled for `target`; every one that runs here gives the same lines.
PlainLineScan plainLineScan(VectorTarget target);
// The target whose scan is the fastest of those in `running` (a set of compiled targets that
// run): the widest, except where it measured slower than a narrower one.
VectorTarget plainLineScanTarget(VectorTargetSet running);

// A byte at a time: the measure every vector scan is held to, and the scan where vectors are
// missing.
PlainLines passPlainLinesByteByByte(const std::uint8_t* at, const std::uint8_t* end,
                                    const SkipWord& word);

}  // namespace vorn
