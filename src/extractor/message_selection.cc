// SPDX-License-Identifier: MIT
// One pass of the message loop: show a message's header and title and act on one key.

#include "extractor/extractor.h"
#include "platform/text_reading.h"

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
  // Header and title are each a text of its own, which a station may have written in another
  // character set; only the screen shows them as such (redirected output takes the bytes).
  const platform::TextReader* texts = machine_.host.texts;
  const auto shownAs = [&](const Text& text) {
    if (texts == nullptr || machine_.screen.outputRedirected()) return platform::TextReading{};
    return texts->read(text);
  };
  out.screenLine(headerItem_, shownAs(headerItem_));
  out.screenLine("");
  out.screenText("Titulo: ");
  out.screenLine(titleItem_, shownAs(titleItem_));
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
