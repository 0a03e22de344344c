// SPDX-License-Identifier: MIT
// One pass of the message loop: show a message's header and title and act on one key.

#include "extractor/extractor.h"

#include "base/pc_codes.h"
#include "system/machine.h"
#include "textfile/item_reader.h"
#include "textfile/item_skip.h"

namespace vorn {
namespace {
constexpr SkipWord kTerminator("/EX");
}  // namespace

bool Extractor::offerMessage() {
  ChannelTable& channels = machine_.channels;
  // Bulletins are stored with an empty line after their terminator: blank lines before a
  // header belong to no message, and the end of the file after them is the normal end.
  if (!passBlankLines(channels, channel::forwardFile)) return false;
  step::Walk& walk = step_.as<step::Walk>();
  ++walk.messageNumber;
  walk.piece = step::Walk::Piece::header;
  // Header and title are whole lines: a comma or a quote in them is text, and the body starts
  // on the line after the title.
  readLineItem(channels, channel::forwardFile, headerItem_);
  walk.piece = step::Walk::Piece::title;
  readLineItem(channels, channel::forwardFile, titleItem_);
  walk.piece = step::Walk::Piece::body;

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(Row(10), Column(20));
  OutputStatement& out = machine_.output;
  out.screenLine(headerItem_);
  out.screenLine("");
  out.screenText("Titulo: ");
  out.screenLine(titleItem_);
  out.screenLine("");
  out.screenLine("Extraigo ? {s/n/Esc=Fin}");

  const Text answerKey = machine_.keyboard.readKey();
  if (upperCase(answerKey) == "S") {
    extractMessage();
  } else if (charCode(answerKey) == kEscape) {
    endRequested_ = true;
  } else {
    skipMessage();
  }
  return true;
}

void Extractor::skipMessage() {
  const Place endTest = Place::current();
  const Place itemRead = Place::current();
  skipItemsThrough(machine_.channels, channel::forwardFile, kTerminator, endTest, itemRead);
}

}  // namespace vorn
