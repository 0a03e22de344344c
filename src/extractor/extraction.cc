// Extraction and review of one chosen message.

#include "extractor/extractor.h"
#include "system/machine.h"
#include "system/run_command.h"

namespace vorn {

Text Extractor::extractPath() const {
  return joinText(joinText(settings_.outputFolder, extractName_), ".txt");
}

void Extractor::extractMessage() {
  Keyboard& keyboard = machine_.keyboard;
  ChannelTable& channels = machine_.channels;
  extractName_ = keyboard.promptLine({"Nombre para el Archivo Destino "})[0];
  channels.openChannel(extractPath(), channel::extractFile, OpenMode::append);
  copyBody();
  // Closed before the viewer runs, so that the viewer sees all of it.
  channels.closeChannel(channel::extractFile);
  logMark_ = charOf(13);

  runCommand(machine_.screen, machine_.host.commands,
             joinText(joinText(settings_.viewerCommand, " "), extractPath()));

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(Row(10), Column(5));
  keepAnswer_ = keyboard.promptLine({"Conserva este archivo. (s/n)", PromptForm::question})[0];
  if (upperCase(keepAnswer_) == "N") {
    channels.deleteFile(extractPath());
    logMark_ = " <-- Eliminado";
  }
  machine_.output.selectOutput(channel::titleLog);
  machine_.output.writeLine(joinText(titleItem_, logMark_));
}

}  // namespace vorn
