// SPDX-License-Identifier: MIT
// The copy of a chosen message's body into its extract file.

#include "extractor/extractor.h"
#include "system/machine.h"
#include "textfile/item_reader.h"

namespace vorn {

namespace {
// 22 asterisks, the words, 23 asterisks, uneven as it has always been: extract files are
// appended to run after run, and whatever splits them into messages looks for this line.
constexpr char kClosingBanner[] = "********************** FIN del TXT ***********************";
}  // namespace

void Extractor::copyBody() {
  OutputStatement& out = machine_.output;
  ChannelTable& channels = machine_.channels;
  out.channelLine(channel::extractFile, titleItem_);
  for (;;) {
    const Text bodyLine = readLine(channels, channel::forwardFile);
    out.channelLine(channel::extractFile, bodyLine);
    // A dot on the screen for each line copied.
    out.screenText(".");
    if (channels.atEnd(channel::forwardFile) || upperCase(leftPart(bodyLine, 3)) == "/EX") break;
  }
  out.channelLine(channel::extractFile, kClosingBanner);
  out.channelLine(channel::extractFile, " ");
  out.screenLine("");
}

}  // namespace vorn
