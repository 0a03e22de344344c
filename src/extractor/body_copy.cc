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
  out.selectOutput(channel::extractFile);
  out.writeLine(titleItem_);
  for (;;) {
    const Text bodyLine = readLine(channels, channel::forwardFile);
    out.selectOutput(channel::extractFile);
    out.writeLine(bodyLine);
    out.writeText(".");
    if (channels.atEnd(channel::forwardFile) || upperCase(leftPart(bodyLine, 3)) == "/EX") break;
  }
  out.selectOutput(channel::extractFile);
  out.writeLine(kClosingBanner);
  out.selectOutput(channel::extractFile);
  out.writeLine(" ");
  out.writeLine("");
}

}  // namespace vorn
