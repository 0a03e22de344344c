// One pass of the message loop: show a message's header and title and act on one key.

#include "extractor/extractor.h"
#include "system/machine.h"
#include "textfile/item_reader.h"
#include "textfile/item_skip.h"

namespace vorn {
namespace {
constexpr SkipWord kTerminator("/EX");
}  // namespace

void Extractor::offerMessage() {
  ChannelTable& channels = machine_.channels;
  headerItem_ = readItem(channels, channel::forwardFile);
  titleItem_ = readItem(channels, channel::forwardFile);

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(10, 20);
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
  const Place endTest = Place::current();
  const Place itemRead = Place::current();
  skipItemsThrough(machine_.channels, channel::forwardFile, kTerminator, endTest, itemRead);
}

}  // namespace vorn
