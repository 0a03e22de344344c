// One pass of the message loop: show a message's header and title and act on one key.

#include "extractor/extractor.h"
#include "system/machine.h"
#include "textfile/item_reader.h"

namespace vorn {

void Extractor::offerMessage() {
  ChannelTable& channels = machine_.channels;
  headerItem_ = readItem(channels, channel::forwardFile);
  titleItem_ = readItem(channels, channel::forwardFile);

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(Row(10), Column(20));
  OutputStatement& out = machine_.output;
  out.writeLine(headerItem_);
  out.writeLine("");
  out.writeText("Titulo: ");
  out.writeLine(titleItem_);
  out.writeLine("");
  out.writeLine("Extraigo ? {s/n/Esc=Fin}");

  answerKey_ = machine_.keyboard.readKey();
  if (upperCase(answerKey_) == "S") {
    extractMessage();
  } else if (charCode(answerKey_) == 27) {
    endRequested_ = "s";
  } else {
    skipMessage();
  }
}

void Extractor::skipMessage() {
  // A space, so that the first test never sees an item left by an earlier skip.
  skipItem_ = " ";
  while (!machine_.channels.atEnd(channel::forwardFile) &&
         !(skipItem_.size() == 3 && upperCase(skipItem_) == "/EX")) {
    skipItem_ = readItem(machine_.channels, channel::forwardFile);
  }
}

}  // namespace vorn
