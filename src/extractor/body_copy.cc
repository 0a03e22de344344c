// The copy of a chosen message's body into its extract file.

#include "extractor/extractor.h"
#include "system/machine.h"
#include "textfile/item_reader.h"

namespace vorn {

namespace {
// 22 asterisks, the words, 23 asterisks.
constexpr char kClosingBanner[] = "********************** FIN del TXT ***********************";
}  // namespace

void Extractor::copyBody() {
  OutputStatement& out = machine_.output;
  ChannelTable& channels = machine_.channels;
  out.selectOutput(channel::extractFile);
  out.writeLine(titleItem_);
  for (;;) {
    bodyLine_ = readLine(channels, channel::forwardFile);
    out.selectOutput(channel::extractFile);
    out.writeLine(bodyLine_);
    out.writeText(".");
    if (channels.atEnd(channel::forwardFile) || upperCase(leftPart(bodyLine_, 3)) == "/EX") break;
  }
  out.selectOutput(channel::extractFile);
  out.writeLine(kClosingBanner);
  out.selectOutput(channel::extractFile);
  out.writeLine(" ");
  out.writeLine("");
}

}  // namespace vorn
